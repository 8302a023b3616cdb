// The library the host loads: the three exports and the work done at load and unload.
#include "Module.h"
#ifdef NAVIR_WITH_WEBSERVICES
#include "WebServices.h"
#endif

namespace {
// Runs when the host loads the library (it has created its QApplication before) and when it
// unloads it.
struct Lifetime {
    Lifetime() {
#ifdef NAVIR_WITH_WEBSERVICES
        webservices::RegisterAll();  // the web-service units register first, before DBSync
#endif
        ModuleLoad();
    }
    ~Lifetime() {
        ModuleUnload();
#ifdef NAVIR_WITH_WEBSERVICES
        webservices::UnregisterAll();  // the registries must not keep pointers into an unloaded library
#endif
    }
} lifetime;
} // namespace

extern "C" {

// Adopts the host's connection, its parameters and language. Errors reach the host.
__attribute__((visibility("default"))) void DBSync(void* /*ignored*/, data::Connection* handle, void* /*ignored*/) {
    DBSyncImpl(handle);
}

// Opens the category screen, modal (after the clock check) or not.
__attribute__((visibility("default"))) void ex_categoria_nota_entrada(void* /*ignored*/, unsigned char modal) {
    ExCategoriaNotaEntradaImpl(modal != 0);
}

__attribute__((visibility("default"))) void LibExit() { LibExitImpl(); }

} // extern "C"
