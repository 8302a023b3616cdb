/*
 * Drives the module's entry points against a real database file and checks what the host and the
 * user would see. The first tests cover the hand-over: DBSyncImpl adopts the host's connection,
 * turns the marked session rows into parameters and sets the language. The others cover a login
 * without a hand-over, the translation file, the clock check before a modal screen, and the error
 * dialog. Modal screens and dialogs block their caller, so the code that inspects and closes them
 * is queued on a timer before the call that opens them.
 */
#include "ModuleFixture.h"
#include "categories/U_Categoria_Nota_Entrada.h"
#include "errors/U_Erro.h"
#include "i18n/LanguageDispatcher.h"
#include <QPlainTextEdit>
#include "i18n/GridLocalizer.h"
#include <QCoreApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>

TEST_F(ModuleTest, DBSyncAdoptsTheHandleAndConsumesTheHandOverRowsInOrder) {
    // rows written out of order; n_value decides
    host_->execute(QStringLiteral("INSERT INTO navir.navir_session (name, c_value, n_value) VALUES ('*BDE*B KEY', 'second', 2)"), {});
    // The *BDE* prefix marks a row for the module and is cut off, as is the same mark at the end:
    // this row becomes A KEY=first. The row named OTHER has no prefix and must stay in the table.
    host_->execute(QStringLiteral("INSERT INTO navir.navir_session (name, c_value, n_value) VALUES ('*BDE*A KEY*BDE*', 'first', 1)"), {});
    host_->execute(QStringLiteral("INSERT INTO navir.navir_session (name, c_value, n_value) VALUES ('OTHER', 'kept', 3)"), {});
    DBSyncImpl(host_.get());
    data::Database* db = DataModule_Library->Database1;
    EXPECT_EQ(db->Handle(), host_.get());
    EXPECT_EQ(db->Params(), (QStringList{QStringLiteral("A KEY=first"), QStringLiteral("B KEY=second")}));
    EXPECT_EQ(hostScalar(QStringLiteral("SELECT COUNT(*) FROM navir.navir_session WHERE name LIKE '*BDE*%'")).toInt(), 0);
    EXPECT_EQ(hostScalar(QStringLiteral("SELECT COUNT(*) FROM navir.navir_session")).toInt(), 1);
    // a second DBSync without new rows: empty list, language 1, handle still adopted
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(3);
    // The language was moved to 3 first, so the 1 expected below proves a reset and not just an
    // untouched start value.
    DBSyncImpl(host_.get());
    EXPECT_TRUE(db->Params().isEmpty());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);
    EXPECT_EQ(db->Handle(), host_.get());
    EXPECT_EQ(moduleScalar(QStringLiteral("SELECT COUNT(*) FROM navir_mat.categoria_nota_entrada")).toInt(),
              hostScalar(QStringLiteral("SELECT COUNT(*) FROM navir_mat.categoria_nota_entrada")).toInt());
}

// A missing, empty or non-numeric LANGUAGE falls back to 1. The module is not reloaded between
// rows, so a later sync has to replace the earlier parameters and language.
TEST_F(ModuleTest, LanguageFromTheHandOver) {
    struct C { QStringList params; int language; const char* name; } cases[] = {
        {{}, 1, "Portuguese"},
        {{QStringLiteral("LANGUAGE=")}, 1, "Portuguese"},
        {{QStringLiteral("LANGUAGE=abc")}, 1, "Portuguese"},
        {{QStringLiteral("LANGUAGE=2")}, 2, "Spanish"},
        {{QStringLiteral("LANGUAGE=3")}, 3, "English"},
    };
    for (const C& c : cases) {
        sync(c.params);
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), c.language) << c.params.join(u',').toStdString();
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->Language(), QString::fromLatin1(c.name));
    }
}

TEST_F(ModuleTest, DBSyncWithoutAHandOverTableFailsAndKeepsTheParameters) {
    // A good sync comes first, so that there are parameters to keep when the next one fails.
    sync({QStringLiteral("LANGUAGE=2"), QStringLiteral("X=1")});
    host_->execute(QStringLiteral("DROP TABLE navir.navir_session"), {});
    EXPECT_THROW(DBSyncImpl(host_.get()), data::DatabaseError);
    // the steps before the failure stay done; the list is replaced only after a successful read
    EXPECT_EQ(DataModule_Library->Database1->Params(), (QStringList{QStringLiteral("LANGUAGE=2"), QStringLiteral("X=1")}));
    EXPECT_EQ(DataModule_Library->Database1->Handle(), host_.get());
}

// There is no sync() here: opening the query makes the module's database connect from its own
// parameters.
TEST_F(ModuleTest, ADataSetOpenedBeforeDBSyncLogsInByItself) {
    qputenv("NAVIR_ROLE_PASSWORD", "ROLEPASSWORD0123456789ABCDEFG");
    data::Database* db = DataModule_Library->Database1;
    QStringList params = db->Params();
    // Points the existing SERVER NAME entry at this test's database file; replaceInStrings changes
    // matching entries and adds none.
    params.replaceInStrings(QRegularExpression(QStringLiteral("^SERVER NAME=.*")), QStringLiteral("SERVER NAME=") + path_);
    params.removeAll(QStringLiteral("DEFAULT COMPANY=1"));  // missing: company 1
    db->setParams(params);
    EXPECT_EQ(moduleScalar(QStringLiteral("select NAVIR.PKG_NAVIR.Get_Empresa EMPRESA from dual")).toInt(), 1);
    // A handle other than the host's shows that the module opened its own connection.
    EXPECT_NE(db->Handle(), host_.get());
    // Closing makes the next open log in again, this time with the changed company parameter.
    db->Close();
    params << QStringLiteral("DEFAULT COMPANY=2");
    db->setParams(params);
    EXPECT_EQ(moduleScalar(QStringLiteral("select NAVIR.PKG_NAVIR.Get_Empresa EMPRESA from dual")).toInt(), 2);
    db->Close();
    // a wrong role password reaches whoever opened the dataset
    qputenv("NAVIR_ROLE_PASSWORD", "WRONG");
    try {
        // The login runs inside Open(), so its error surfaces here; ORA-01979 is Oracle's code for
        // a missing or invalid role password.
        moduleScalar(QStringLiteral("SELECT 1 FROM DUAL"));
        FAIL();
    } catch (const data::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-01979"))) << e.what();
    }
    // The variable belongs to the process, so leaving it set would pass the wrong password on to
    // later tests.
    qunsetenv("NAVIR_ROLE_PASSWORD");
    db->Close();
}

TEST_F(ModuleTest, TranslationFileBesideTheHostExecutable) {
    // no file: built-in texts, the data module loads fine
    EXPECT_FALSE(DataModule_Library->cxLocalizer->isActive());
    const QString path = TDataModule_Library::hostExecutableFolder() + QStringLiteral("/traducaodevexpress.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[English]\ncxSFilterBoxCaption=Filter\n[Portuguese]\ncxSFilterBoxCaption=Filtro\n");
    f.close();
    // The file is picked up while the module loads, so the module has to be unloaded and loaded
    // again to see it.
    LibExitImpl();
    ModuleUnload();
    ModuleLoad();
    // Removed before the checks, so a failing one leaves no file behind for other tests; the texts
    // are already in memory.
    QFile::remove(path);
    EXPECT_TRUE(DataModule_Library->cxLocalizer->isActive());
    // Language 1 selects the [Portuguese] section, giving Filtro; the text passed as "builtin"
    // differs from both entries and cannot be mistaken for them.
    EXPECT_EQ(DataModule_Library->cxLocalizer->text(QStringLiteral("cxSFilterBoxCaption"), QStringLiteral("builtin")), QStringLiteral("Filtro"));
}

// The clock check of the modal path: more than 3 hours apart shows the warning and no screen.
TEST_F(ModuleTest, ModalScreenOpensOnlyWhenTheClocksAgree) {
    sync();
    host_->execute(QStringLiteral("UPDATE navir.relogio_servidor SET hora_fixa = TO_DATE('2026-03-10 10:00:00','YYYY-MM-DD HH24:MI:SS')"), {});
    // With the server fixed at 10:00:00, 13:00:00 and 07:00:00 are exactly 3 hours away and still
    // open the screen; 13:00:01 and 06:59:59 are one second beyond and do not.
    struct C { QTime local; QDate day; bool opens; } cases[] = {
        {QTime(13, 0, 0), QDate(2026, 3, 10), true},
        {QTime(13, 0, 1), QDate(2026, 3, 10), false},
        {QTime(7, 0, 0), QDate(2026, 3, 10), true},
        {QTime(6, 59, 59), QDate(2026, 3, 10), false},
    };
    for (const C& c : cases) {
        // The row is captured by copy because the clock function stays installed after this pass
        // of the loop ends.
        ModuleApplication::instance()->setClock([c] { return QDateTime(c.day, c.local); });
        bool shown = false;
        // the screen lets pending events run while it shows: look again until its list is open
        std::function<void()> check = [&] {
            if (F_Categoria_Nota_Entrada && !F_Categoria_Nota_Entrada->Q_Categoria->Active()) {
                QTimer::singleShot(5, check);
                return;
            }
            if (F_Categoria_Nota_Entrada && F_Categoria_Nota_Entrada->isVisible()) {
                shown = true;
                EXPECT_GT(F_Categoria_Nota_Entrada->Q_Categoria->RecordCount(), 0);
                F_Categoria_Nota_Entrada->Close();
            }
        };
        // Queued before the call, since a modal screen returns control when closed, and it is
        // check that closes it.
        QTimer::singleShot(0, check);
        if (!c.opens) DialogService::script({DialogAnswer(mrOk)});
        // The list of shown dialogs grows over the passes, so the count before the call is the
        // base for comparison.
        const int before = DialogService::shown().size();
        ExCategoriaNotaEntradaImpl(true);
        // If the call was refused without running events, check is still queued; it must run now,
        // while the local variables it refers to exist.
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, c.opens) << c.local.toString().toStdString();
        if (!c.opens) {
            // ASSERT ends the test here, so last() is not called on an empty list.
            ASSERT_EQ(DialogService::shown().size(), before + 1);
            EXPECT_EQ(DialogService::shown().last().text, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
            EXPECT_EQ(DialogService::shown().last().icon, DialogIcon::Warning);
        } else {
            EXPECT_EQ(DialogService::shown().size(), before);
        }
        EXPECT_TRUE(F_Categoria_Nota_Entrada.isNull());  // freed in both cases
    }
}

TEST_F(ModuleTest, ModelessScreenOpensWithoutTheClockCheck) {
    sync();
    // A server date in 2000 is far beyond the 3-hour limit, so a clock check on this path would
    // show a warning.
    host_->execute(QStringLiteral("UPDATE navir.relogio_servidor SET hora_fixa = TO_DATE('2000-01-01','YYYY-MM-DD')"), {});
    ExCategoriaNotaEntradaImpl(false);
    ASSERT_FALSE(F_Categoria_Nota_Entrada.isNull());
    EXPECT_TRUE(F_Categoria_Nota_Entrada->isVisible());
    EXPECT_TRUE(DialogService::shown().isEmpty());
    F_Categoria_Nota_Entrada->Close();
    // A plain processEvents() does not run a pending deleteLater() here, so the deferred deletions
    // are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(F_Categoria_Nota_Entrada.isNull());  // the modeless screen frees itself
}

// After DBSync an error escaping a handler reaches the error dialog with the host's translation.
TEST_F(ModuleTest, DBSyncInstallsTheErrorDialogAsTheHandler) {
    sync();
    ASSERT_TRUE(F_Erro);
    QString shown;
    // Runs inside the dialog's own event loop; the click closes the dialog and lets guard()
    // return.
    QTimer::singleShot(0, [&] {
        shown = F_Erro->Memo1->toPlainText();
        F_Erro->SpeedButton1Click();
    });
    ModuleApplication::guard(nullptr, [] { throw data::DatabaseError(QStringLiteral("ORA-20001: Categoria inválida")); });
    // The user's text drops the ORA-20001 prefix, while the technical text keeps the whole
    // message.
    EXPECT_EQ(shown, QStringLiteral("Categoria inválida"));
    EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("ORA-20001: Categoria inválida"));
    LibExitImpl();
    EXPECT_TRUE(F_Erro.isNull());
}

// A screen that fails while it is first shown: the error dialog shows the host's translation, the
// screen is freed and the call returns; the next call works again.
TEST_F(ModuleTest, AScreenThatFailsWhileShownIsFreedAndTheErrorShown) {
    sync();
    host_->execute(QStringLiteral("UPDATE navir.relogio_servidor SET hora_fixa = TO_DATE('2026-03-10 10:00:00','YYYY-MM-DD HH24:MI:SS')"), {});
    // Local time equals the fixed server time, so the modal pass gets through the clock check and
    // reaches the missing table.
    ModuleApplication::instance()->setFixedNow(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    auto rename = [&](const char* from, const char* to) {
        // Schema and table form one quoted SQLite name with a dot in it, so the rename goes
        // straight to the SQLite handle.
        const QByteArray sql = QByteArray("ALTER TABLE \"") + from + "\" RENAME TO \"" + to + '"';
        ASSERT_EQ(sqlite3_exec(host_->raw(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    };
    rename("NAVIR.PERMISSAO_USUARIO", "NAVIR.PERMISSAO_USUARIO_OUTRA");
    for (const bool modal : {true, false}) {
        QString shown;
        int dialogs = 0;
        std::function<void()> answer = [&] {
            // The dialog object exists since sync(), so its visibility, not its existence, tells
            // that the error is being shown.
            if (!F_Erro || !F_Erro->isVisible()) {
                QTimer::singleShot(5, answer);
                return;
            }
            ++dialogs;
            shown = F_Erro->Memo1->toPlainText();
            F_Erro->SpeedButton1Click();
        };
        QTimer::singleShot(0, answer);
        ExCategoriaNotaEntradaImpl(modal);  // returns normally
        // A modeless screen may be freed by a deferred deletion, which has to run before the
        // pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(dialogs, 1) << (modal ? "modal" : "modeless");
        // the user reads the host's Portuguese text; the engine's own words stay in the technical text
        EXPECT_EQ(shown.toStdString(), "Tabela ou visão inexistente.");
        EXPECT_TRUE(F_Erro->sMensagemTecnica.startsWith(QStringLiteral("ORA-00942"))) << F_Erro->sMensagemTecnica.toStdString();
        EXPECT_TRUE(F_Erro->sMensagemTecnica.contains(QStringLiteral("PERMISSAO_USUARIO"))) << F_Erro->sMensagemTecnica.toStdString();
        EXPECT_TRUE(F_Categoria_Nota_Entrada.isNull());
        bool left = false;
        // A null F_Categoria_Nota_Entrada could also mean that just the pointer was cleared, so
        // the application's owned objects are searched by class name for a leftover screen.
        for (QObject* o : ModuleApplication::instance()->owned()) left = left || o->inherits("TF_Categoria_Nota_Entrada");
        EXPECT_FALSE(left) << "the screen was not freed";
    }
    // with the table back, the next call opens the screen
    rename("NAVIR.PERMISSAO_USUARIO_OUTRA", "NAVIR.PERMISSAO_USUARIO");
    ExCategoriaNotaEntradaImpl(false);
    ASSERT_FALSE(F_Categoria_Nota_Entrada.isNull());
    EXPECT_TRUE(F_Categoria_Nota_Entrada->isVisible());
    EXPECT_TRUE(F_Categoria_Nota_Entrada->Q_Categoria->Active());
    // Closed and freed here so that no screen is open when TearDown unloads the module.
    F_Categoria_Nota_Entrada->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
