#pragma once

// How a lookup dialog shows itself: the rows only, or the rows with the search panel.
// C_PesquisaGlobal2 and C_PesquisaGlobal5 both declare it; they share this one definition.
enum pgStyle : int { pgSingle = 0, pgWordSearch = 1 };
