#pragma once
// The module-wide lookup dialogs: created at load, owned by the module's application object,
// freed by LibExit; F_PesquisaGlobal5Report goes with the application object at unload.
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
