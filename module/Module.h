#pragma once
// Load, unload and the three exports of the module, callable from tests without the library.
namespace data { class Connection; }

void ModuleLoad();
void ModuleUnload();
void DBSyncImpl(data::Connection* handle);
void ExCategoriaNotaEntradaImpl(bool modal);
void LibExitImpl();
