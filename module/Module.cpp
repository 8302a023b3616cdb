#include "Module.h"
#include "U_Datamodule_Library.h"
#include "categories/U_Categoria_Nota_Entrada.h"
#include "lookup/LookupDialogs.h"
#include "errors/U_Erro.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "i18n/LanguageDispatcher.h"
#include "grid/DataGrid.h"
#include "routines/Rotinas.h"
#include "ui/DialogService.h"
#include "ui/ModuleApplication.h"
#include <exception>
#include <memory>
#include "i18n/Tr.h"

static ModuleApplication* moduleApp = nullptr;

void ModuleLoad() {
    moduleApp = new ModuleApplication;
    F_PesquisaGlobal = moduleApp->createForm<TF_PesquisaGlobal>();
    F_PesquisaGlobal2 = moduleApp->createForm<TF_PesquisaGlobal2>();
    F_PesquisaGlobal5 = moduleApp->createForm<TF_PesquisaGlobal5>();
    F_PesquisaGlobal5Report = moduleApp->createForm<TF_PesquisaGlobal5Report>();  // freed at unload, not by LibExit
    F_Erro = moduleApp->createForm<TF_Erro>();
    // errors of the grid's own moves go where every handler's errors go
    grid::DBGrid::setExceptionHandler([](const std::exception& e) {
        if (ModuleApplication::instance()) ModuleApplication::instance()->handleException(nullptr, e);
    });
    DataModule_Library = moduleApp->createForm<TDataModule_Library>();
    DataModule_Library->DataModuleCreate();
    data::FormatSettings::global().ShortDateFormat = QStringLiteral("dd/MM/yyyy");
}

void ModuleUnload() {
    delete moduleApp;  // frees what the application object still owns
    moduleApp = nullptr;
    grid::DBGrid::setExceptionHandler(nullptr);
}

// The host's connection parameters, consumed from the hand-over table.
static QStringList readHandOver() {
    auto q = std::make_unique<data::Query>();
    q->setDatabaseName(QStringLiteral("data_base"));
    q->SQL().setText(TextoRecurso(QStringLiteral("LeSessao.sql")));
    q->Open();
    QStringList lines;
    for (; !q->Eof(); q->Next()) {
        QString key = q->FieldByName(QStringLiteral("name")).AsString();
        key.remove(QStringLiteral("*BDE*"));
        lines << key + u'=' + q->FieldByName(QStringLiteral("c_value")).AsString();
    }
    q->SQL().setText(TextoRecurso(QStringLiteral("ApagaSessao.sql")));
    q->ExecSQL();
    return lines;
}

void DBSyncImpl(data::Connection* handle) {
    // every error that escapes a handler ends in the error dialog
    ModuleApplication::instance()->setExceptionHandler([](QObject* sender, const std::exception& e) {
        if (F_Erro) F_Erro->Translate(sender, e);
        else DialogService::error(QString::fromUtf8(e.what()));
    });
    data::Database* db = DataModule_Library->Database1;
    db->CloseDataSets();
    db->Close();
    db->setHandle(handle);
    const QStringList params = readHandOver();
    db->setHandle(nullptr);
    db->setParams(params);
    db->setHandle(handle);
    DataModule_Library->SessaoAdotada();
    bool ok = false;
    int language = db->paramValue(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    if (!ok) language = 1;
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(language);
}

// A screen that fails while it is first shown goes away, and its error goes where every handler's
// errors go; the host gets control back as from a screen that was closed.
static void showOrDrop(TF_Categoria_Nota_Entrada* screen, bool modal) {
    std::exception_ptr failure;
    try {
        if (modal) screen->ShowModal();
        else screen->Show();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure && !modal) return;  // the open screen's lifetime is its own
    if (F_Categoria_Nota_Entrada == screen) F_Categoria_Nota_Entrada = nullptr;
    if (failure) screen->hide();
    screen->Free();
    if (failure) ModuleApplication::guard(nullptr, [&] { std::rethrow_exception(failure); });
}

void ExCategoriaNotaEntradaImpl(bool modal) {
    ModuleApplication* app = ModuleApplication::instance();
    TF_Categoria_Nota_Entrada* screen = nullptr;
    const bool created = ModuleApplication::guard(nullptr, [&] { screen = app->createForm<TF_Categoria_Nota_Entrada>(); });
    if (!created) return;
    F_Categoria_Nota_Entrada = screen;
    if (!modal) {
        showOrDrop(screen, false);
        return;
    }
    // the clocks may be at most 3 hours apart; exactly 3 hours passes
    const QDateTime server = DataHoraServidor();
    const QDateTime local = app->now();
    const qint64 apart = server.msecsTo(local);
    if (apart > 3 * 3600 * 1000LL || apart < -3 * 3600 * 1000LL) {
        DialogService::warning(Navir::tr("Data/hora do servidor é muito diferente do computador local."));
        if (F_Categoria_Nota_Entrada == screen) F_Categoria_Nota_Entrada = nullptr;
        screen->Free();
        return;
    }
    showOrDrop(screen, true);
}

// Each global is emptied before its object is freed.
template <class T>
static void freeGlobal(QPointer<T>& global) {
    if (T* f = global) {
        global = nullptr;
        f->Free();
    }
}

void LibExitImpl() {
    freeGlobal(F_PesquisaGlobal);
    freeGlobal(F_PesquisaGlobal2);
    freeGlobal(F_PesquisaGlobal5);
    freeGlobal(F_Erro);
    TDataModule_Library* dm = DataModule_Library;
    DataModule_Library = nullptr;
    delete dm;
}
