// The library the host loads: the three exports and the work done at load and unload.
#include "Module.h"
#ifdef NAVIR_WITH_WEBSERVICES
#include "WebServices.h"
#endif
#include <QCoreApplication>

namespace {
bool tornDown = false;

// Frees what the module's application object owns and empties the registries, once.
void tearDown() {
    if (tornDown) return;
    tornDown = true;
    ModuleUnload();
#ifdef NAVIR_WITH_WEBSERVICES
    webservices::UnregisterAll();  // the registries must not keep pointers into an unloaded library
#endif
}

// Runs when the host loads the library (it has created its QApplication before) and when it
// unloads it.
struct Lifetime {
    Lifetime() {
#ifdef NAVIR_WITH_WEBSERVICES
        webservices::RegisterAll();  // the web-service units register first, before DBSync
#endif
        ModuleLoad();
    }
    // The teardown belongs to LibExit. A library the system keeps mapped runs this only at the
    // process's end, after the host's application object and the registries may be gone: then
    // no widget can be freed safely, and the process's end frees the memory anyway.
    ~Lifetime() {
        if (tornDown || !QCoreApplication::instance()) return;
        tearDown();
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

// Frees the module-wide objects, then what the application object still owns
// (F_PesquisaGlobal5Report with it): after LibExit only the unload is valid.
__attribute__((visibility("default"))) void LibExit() {
    LibExitImpl();
    tearDown();
}

} // extern "C"
