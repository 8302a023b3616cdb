// Loads the built module through its exports, exactly as the host does.
#include "TestPaths.h"
#include "data/Errors.h"
#include "data/SqliteConnection.h"
#include "host/HandOver.h"
#include "host/HostDatabase.h"
#include "ui/DialogService.h"
#include "ui/ModuleApplication.h"
#include <QApplication>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using DBSyncFn = void (*)(void*, data::Connection*, void*);
using ExFn = void (*)(void*, unsigned char);
using LibExitFn = void (*)();

static int countOf(data::Connection& c, const QString& sql) {
    auto cur = c.openCursor(sql, {});
    struct Sink : data::RowSink {
        int v = -1;
        void null(int) override {}
        void number(int, double d) override { v = int(d); }
        void text(int, const char*, int) override {}
        void blob(int, const void*, int) override {}
    } s;
    cur->fetch(s);
    return s.v;
}

static QWidget* topLevel(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

TEST(ModuleLibrary, HostLoadsSynchronisesOpensAndUnloads) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("host.db"));
    host::createHostDatabase(path);
    data::SqliteConnection conn(path, QStringLiteral("NAVIR"));
    conn.execute(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(1); END;"), {});
    host::writeHandOver(conn, {QStringLiteral("SERVER NAME=") + path, QStringLiteral("LANGUAGE=3"), QStringLiteral("PASSWORD=segredo")});
    EXPECT_EQ(countOf(conn, QStringLiteral("SELECT COUNT(*) FROM navir.navir_session WHERE c_value = 'segredo'")), 0);

    QLibrary lib(navir_paths::caminho(navir_paths::plugin));
    ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
    auto dbSync = reinterpret_cast<DBSyncFn>(lib.resolve("DBSync"));
    auto ex = reinterpret_cast<ExFn>(lib.resolve("ex_categoria_nota_entrada"));
    auto libExit = reinterpret_cast<LibExitFn>(lib.resolve("LibExit"));
    ASSERT_TRUE(dbSync && ex && libExit);
    ASSERT_TRUE(ModuleApplication::instance()) << "the load creates the module's application object";

    dbSync(nullptr, &conn, nullptr);
    EXPECT_EQ(countOf(conn, QStringLiteral("SELECT COUNT(*) FROM navir.navir_session WHERE name LIKE '*BDE*%'")), 0);

    DialogService::reset();
    DialogService::script({});
    // modal, clocks 3 hours apart exactly: the screen opens and shows the categories
    conn.execute(QStringLiteral("UPDATE navir.relogio_servidor SET hora_fixa = TO_DATE('2026-03-10 10:00:00','YYYY-MM-DD HH24:MI:SS')"), {});
    ModuleApplication::instance()->setClock([] { return QDateTime(QDate(2026, 3, 10), QTime(13, 0, 0)); });
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* w = topLevel(QStringLiteral("F_Categoria_Nota_Entrada"))) {
            opened = true;
            w->close();
        }
    });
    ex(nullptr, 1);
    EXPECT_TRUE(opened);

    // modal, one second more: the warning, no screen
    ModuleApplication::instance()->setClock([] { return QDateTime(QDate(2026, 3, 10), QTime(13, 0, 1)); });
    DialogService::script({DialogAnswer(mrOk)});
    opened = false;
    QTimer::singleShot(0, [&] { opened = topLevel(QStringLiteral("F_Categoria_Nota_Entrada")) != nullptr; });
    ex(nullptr, 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    ASSERT_FALSE(DialogService::shown().isEmpty());
    // the host handed over language 3: the warning is in English
    EXPECT_EQ(DialogService::shown().last().text, QStringLiteral("The server date/time differs greatly from the local computer."));

    // modeless: the call returns while the screen is open
    ex(nullptr, 0);
    QWidget* screen = topLevel(QStringLiteral("F_Categoria_Nota_Entrada"));
    ASSERT_TRUE(screen);
    screen->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(DialogService::failures().isEmpty());

    libExit();
    // LibExit tears the module down itself: a library the system keeps mapped is never torn down
    // later, from a static destructor that runs after the host's application object is gone
    EXPECT_FALSE(ModuleApplication::instance()) << "LibExit frees the application object";
    EXPECT_TRUE(lib.unload());
    EXPECT_FALSE(ModuleApplication::instance());
    // the host's connection is still the host's
    EXPECT_GT(countOf(conn, QStringLiteral("SELECT COUNT(*) FROM navir_mat.categoria_nota_entrada")), 0);
    DialogService::reset();
}
