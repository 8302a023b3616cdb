#pragma once

namespace grid { class DBGrid; }

// Sorts a grid over a SQL query by the clicked column, rewriting the statement text: the first
// click on a column sorts ascending, the next one on the same column descending, and so on.
// The values of the statement's parameters are kept. A statement that no longer opens shows
// "Erro no filtro!", is put back as it was, reopened, and the click ends silently.
void OrdenaGrid(grid::DBGrid* grid, int column);
