// Stand-in for the ERP's host program: opens the host database, hands its connection to the
// module and opens the incoming-invoice category screen.
#include "HandOver.h"
#include "HostDatabase.h"
#include "data/Errors.h"
#include "data/Connection.h"
#include <QSysInfo>
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#endif
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStandardPaths>
#include <cstdio>
#include <cstring>
#include "soap/Registry.h"

using DBSyncFn = void (*)(void*, data::Connection*, void*);
using ExFn = void (*)(void*, unsigned char);
using LibExitFn = void (*)();

// Loads the module, prints the web-service units it registered and unloads it.
static int listServices(const QString& modulePath) {
    // Loading comes first because the registry is filled by the module's own units. No database is
    // opened on this path, so the listing works on a machine without one.
    QLibrary lib(modulePath);
    if (!lib.load()) {
        std::fprintf(stderr, "navir-host: cannot load the module: %s\n", qPrintable(lib.errorString()));
        return 1;
    }
    for (const soap::UnitEntry* u : soap::Registry::instance().units()) {
        std::printf("%s: %d classes, %d arrays, %d enumerations, %d item names\n", qPrintable(u->name), u->classes, u->arrays,
                    u->enumerations, u->itemNames);
        // Only these three counts have a stated figure to compare with; the class count is printed
        // but not compared. The extra line appears as soon as one of the three differs.
        if (u->arrays != u->stated.arrays || u->enumerations != u->stated.enumerations || u->itemNames != u->stated.itemNames)
            std::printf("  (its description states %d arrays, %d enumerations, %d item names)\n", u->stated.arrays,
                        u->stated.enumerations, u->stated.itemNames);
        for (const soap::InterfaceInfo* i : u->interfaces)
            std::printf("  %s %s %s, %d operations\n", i->name, i->guid, i->style == soap::Style::Document ? "document" : "rpc",
                        i->opCount);
    }
    // LibExit is optional here, while main refuses a module without it. The registry entries
    // belong to the module, so nothing may use them once it is unloaded.
    if (auto libExit = reinterpret_cast<LibExitFn>(lib.resolve("LibExit"))) libExit();
    lib.unload();
    return 0;
}

// Returns 0 when done, 1 for a database or module failure, 2 for an unusable option value and 3
// when there is no display.
int main(int argc, char** argv) {
    // The arguments are scanned by hand because Qt picks its platform while QApplication is
    // constructed, before the option parser can run. Only whole arguments match, and a
    // QT_QPA_PLATFORM that is already set is kept.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        for (const char* noWindow : {"--list-services", "--help", "-h", "-?", "--help-all"})
            listing = listing || std::strcmp(argv[i], noWindow) == 0;
    // the listing and the help show no window
    if (listing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a usable platform QApplication ends the process itself, so this test has to come
    // before it to give a readable message. The listing passes because the platform was set just
    // above.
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
    // The name must be set before the default database path is computed, since Qt builds
    // AppLocalDataLocation from it.
    QApplication::setApplicationName(QStringLiteral("navir"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Opens the incoming-invoice category screen of the Navir module."));
    p.addHelpOption();
    const QString defaultDb = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/demo.db");
    p.addOption({QStringLiteral("db"), QStringLiteral("Host database file (created with demo data when missing)."), QStringLiteral("file"), defaultDb});
    p.addOption({QStringLiteral("server"),
                 QStringLiteral("PostgreSQL server of a shared installation, instead of --db: \"host=H port=P dbname=D\" or "
                                "postgresql://H:P/D (the role by --user; its password from PGPASSWORD or the password file, "
                                "never here). Its host database is never created here: see navir-dbtool create."),
                 QStringLiteral("connection")});
    p.addOption({QStringLiteral("language"), QStringLiteral("1 Portuguese, 2 Spanish, 3 English."), QStringLiteral("n"), QStringLiteral("1")});
    p.addOption({QStringLiteral("company"), QStringLiteral("Company code."), QStringLiteral("code"), QStringLiteral("1")});
    p.addOption({QStringLiteral("user"), QStringLiteral("User name (default NAVIR; on a server, the connection's own role)."),
                 QStringLiteral("name")});
    p.addOption({QStringLiteral("modeless"), QStringLiteral("Open the screen without waiting for it.")});
    p.addOption({QStringLiteral("list-services"),
                 QStringLiteral("Load the module, list the web-service units it registers with their interfaces and counts, and exit.")});
    p.addOption({QStringLiteral("module"), QStringLiteral("The module's library."), QStringLiteral("path"),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libnavir_categoria_nota_entrada.so")});
    // For --help or an unknown option this call prints its text and ends the process, so the code
    // below sees only options that parsed.
    p.process(app);
    // Taken before the checks on company, language and database, none of which matter to the
    // listing.
    if (p.isSet(QStringLiteral("list-services"))) return listServices(p.value(QStringLiteral("module")));

    bool ok = false;
    // The number is what SET_EMPRESA receives, while the hand-over further down carries the text
    // as typed. A company of "abc" stops here with 2.
    const double company = p.value(QStringLiteral("company")).toDouble(&ok);
    if (!ok) {
        std::fprintf(stderr, "navir-host: the company code must be a number: %s\n", qPrintable(p.value(QStringLiteral("company"))));
        return 2;
    }
    const QString language = p.value(QStringLiteral("language"));
    // Compared as text, so "01" is refused although it is a number; the accepted text goes
    // unchanged into the hand-over.
    if (language != QLatin1String("1") && language != QLatin1String("2") && language != QLatin1String("3")) {
        std::fprintf(stderr, "navir-host: language must be 1, 2 or 3\n");
        return 2;
    }
    const bool onServer = p.isSet(QStringLiteral("server"));
    // From here on dbPath holds either a file path or a server connection string, and onServer
    // tells which.
    const QString dbPath = onServer ? p.value(QStringLiteral("server")).trimmed() : p.value(QStringLiteral("db"));
    if (onServer) {
        // A plain file name given to --server is refused here, so it never reaches the existence
        // check as if it named a server.
        if (!host::isServerName(dbPath)) {
            std::fprintf(stderr, "navir-host: --server takes \"host=... dbname=...\" or postgresql://host/dbname\n");
            return 2;
        }
#ifdef NAVIR_HAVE_POSTGRESQL
        // never echoed: a string that does not parse may hold a password anywhere
        if (!data::PgConnection::wellFormed(dbPath)) {
            std::fprintf(stderr, "navir-host: a conexão do servidor (--server) está malformada (uma aspa sem fechamento, "
                                 "um termo sem \"=\"); corrija-a. Ela não é mostrada aqui, pois pode conter uma senha.\n");
            return 2;
        }
        // The string is copied into the hand-over below, so a password in it would travel further
        // than this process's command line.
        if (data::PgConnection::carriesPassword(dbPath)) {
            std::fprintf(stderr, "navir-host: no password on the command line; set PGPASSWORD or use a password file (PGPASSFILE)\n");
            return 2;
        }
#endif
    }
    QString user = p.value(QStringLiteral("user"));
    // On a server an empty name stays empty, which leaves the role to the connection;
    // conn.userName() supplies the actual name afterwards.
    if (user.isEmpty() && !onServer) user = QStringLiteral("NAVIR");
    try {
        // Nothing here builds or rebuilds a server's database (that is "navir-dbtool create", asked
        // for explicitly), and an error while looking is an error, never a missing database. The
        // embedded file is built on first use only, when there is no file at all.
        if (onServer) {
            if (!host::hostDatabaseExists(dbPath)) {
                std::fprintf(stderr, "navir-host: o servidor não tem o banco de dados do host; crie-o explicitamente com "
                                     "\"navir-dbtool create <servidor>\"\n");
                return 1;
            }
        } else if (host::createHostDatabaseFileIfMissing(dbPath, {true, host::installationRolePassword()})) {
            std::printf("Banco de dados de demonstração criado em %s\n", qPrintable(dbPath));
        }
        // a database of another version is left exactly as it is
        try {
            // Checked before the connection is opened for work. Only a version mismatch is
            // answered here; other errors go to the outer handler.
            host::requireCurrentVersion(dbPath);
        } catch (const host::VersionError& e) {
            std::fprintf(stderr, "navir-host: %s\n", e.message().toUtf8().constData());
            return 1;
        }
        // The host keeps ownership: the module gets only a raw pointer through DBSync, so this
        // object has to live until after LibExit and the unload. It does, being destroyed at the
        // end of the try block.
        const std::unique_ptr<data::Connection> own =
            data::connectWithParams({QStringLiteral("SERVER NAME=") + dbPath, QStringLiteral("USER NAME=") + user});
        data::Connection& conn = *own;
        // what the user changes through the module goes into the categories' history under this user
        conn.setHistoryContext({conn.userName(), QSysInfo::machineHostName(), QStringLiteral("navir-host")});
        // The company is set on this same connection before the module receives it, so the module
        // starts with the company already chosen.
        conn.execute(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(:e); END;"), {{QStringLiteral("e"), company}});
        // Written before the module is loaded, as NAME=value entries. USER NAME comes from the
        // connection and not from the option, which may be empty on a server.
        host::writeHandOver(conn, {QStringLiteral("SERVER NAME=") + dbPath, QStringLiteral("USER NAME=") + conn.userName(),
                                   QStringLiteral("LANGUAGE=") + language, QStringLiteral("DEFAULT COMPANY=") + p.value(QStringLiteral("company")),
                                   QStringLiteral("ENABLE BCD=FALSE")});

        QLibrary lib(p.value(QStringLiteral("module")));
        if (!lib.load()) {
            std::fprintf(stderr, "navir-host: cannot load the module: %s\n", qPrintable(lib.errorString()));
            return 1;
        }
        // The exports are found by name and cast without a check of their parameters, so the
        // aliases at the top must match the module's signatures exactly. One missing export is
        // enough to stop before any is called.
        auto dbSync = reinterpret_cast<DBSyncFn>(lib.resolve("DBSync"));
        auto ex = reinterpret_cast<ExFn>(lib.resolve("ex_categoria_nota_entrada"));
        auto libExit = reinterpret_cast<LibExitFn>(lib.resolve("LibExit"));
        if (!dbSync || !ex || !libExit) {
            std::fprintf(stderr, "navir-host: the module lacks its exports\n");
            return 1;
        }
        // The connection has to be handed over before the screen opens, since the screen's own
        // call carries none.
        dbSync(nullptr, &conn, nullptr);
        const bool modeless = p.isSet(QStringLiteral("modeless"));
        // With 1 the call waits for the screen to be closed. With 0 it returns while the screen is
        // still open, and the event loop below keeps it alive until the last window closes.
        ex(nullptr, modeless ? 0 : 1);
        if (modeless) {
            QApplication::setQuitOnLastWindowClosed(true);
            app.exec();
        }
        // LibExit is the module's code and must run while the library is still loaded and the
        // connection still exists.
        libExit();
        lib.unload();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "navir-host: %s\n", e.what());
        return 1;
    }
    return 0;
}
