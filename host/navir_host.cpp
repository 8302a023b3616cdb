// Stand-in for the ERP's host program: opens the host database, hands its connection to the
// module and opens the incoming-invoice category screen.
#include "HandOver.h"
#include "HostDatabase.h"
#include "data/Errors.h"
#include "data/SqliteConnection.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStandardPaths>
#include <cstdio>

using DBSyncFn = void (*)(void*, data::Connection*, void*);
using ExFn = void (*)(void*, unsigned char);
using LibExitFn = void (*)();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr,
                     "navir-host: no display. Run it under a virtual display, for example:\n"
                     "  xvfb-run -a %s [options]\n"
                     "or headless with QT_QPA_PLATFORM=offscreen.\n",
                     argv[0]);
        return 3;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("navir"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Opens the incoming-invoice category screen of the Navir module."));
    p.addHelpOption();
    const QString defaultDb = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/demo.db");
    p.addOption({QStringLiteral("db"), QStringLiteral("Host database file (created with demo data when missing)."), QStringLiteral("file"), defaultDb});
    p.addOption({QStringLiteral("language"), QStringLiteral("1 Portuguese, 2 Spanish, 3 English."), QStringLiteral("n"), QStringLiteral("1")});
    p.addOption({QStringLiteral("company"), QStringLiteral("Company code."), QStringLiteral("code"), QStringLiteral("1")});
    p.addOption({QStringLiteral("user"), QStringLiteral("User name."), QStringLiteral("name"), QStringLiteral("NAVIR")});
    p.addOption({QStringLiteral("modeless"), QStringLiteral("Open the screen without waiting for it.")});
    p.addOption({QStringLiteral("module"), QStringLiteral("The module's library."), QStringLiteral("path"),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libnavir_categoria_nota_entrada.so")});
    p.process(app);

    bool ok = false;
    const double company = p.value(QStringLiteral("company")).toDouble(&ok);
    if (!ok) {
        std::fprintf(stderr, "navir-host: the company code must be a number: %s\n", qPrintable(p.value(QStringLiteral("company"))));
        return 2;
    }
    const QString language = p.value(QStringLiteral("language"));
    if (language != QLatin1String("1") && language != QLatin1String("2") && language != QLatin1String("3")) {
        std::fprintf(stderr, "navir-host: language must be 1, 2 or 3\n");
        return 2;
    }
    const QString dbPath = p.value(QStringLiteral("db"));
    try {
        if (!QFileInfo::exists(dbPath)) {
            std::printf("Creating the demo host database at %s\n", qPrintable(dbPath));
            host::createHostDatabase(dbPath, {true, host::installationRolePassword()});
        }
        data::SqliteConnection conn(dbPath, p.value(QStringLiteral("user")));
        conn.execute(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(:e); END;"), {{QStringLiteral("e"), company}});
        host::writeHandOver(conn, {QStringLiteral("SERVER NAME=") + dbPath, QStringLiteral("USER NAME=") + p.value(QStringLiteral("user")),
                                   QStringLiteral("LANGUAGE=") + language, QStringLiteral("DEFAULT COMPANY=") + p.value(QStringLiteral("company")),
                                   QStringLiteral("ENABLE BCD=FALSE")});

        QLibrary lib(p.value(QStringLiteral("module")));
        if (!lib.load()) {
            std::fprintf(stderr, "navir-host: cannot load the module: %s\n", qPrintable(lib.errorString()));
            return 1;
        }
        auto dbSync = reinterpret_cast<DBSyncFn>(lib.resolve("DBSync"));
        auto ex = reinterpret_cast<ExFn>(lib.resolve("ex_categoria_nota_entrada"));
        auto libExit = reinterpret_cast<LibExitFn>(lib.resolve("LibExit"));
        if (!dbSync || !ex || !libExit) {
            std::fprintf(stderr, "navir-host: the module lacks its exports\n");
            return 1;
        }
        dbSync(nullptr, &conn, nullptr);
        const bool modeless = p.isSet(QStringLiteral("modeless"));
        ex(nullptr, modeless ? 0 : 1);
        if (modeless) {
            QApplication::setQuitOnLastWindowClosed(true);
            app.exec();
        }
        libExit();
        lib.unload();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "navir-host: %s\n", e.what());
        return 1;
    }
    return 0;
}
