// navir-host as a workstation starts it: it builds the embedded file only where there is none, and
// never a server's database; a malformed server string is refused without being shown.
#include "TestPaths.h"
#include "backend.h"
#include "data/Errors.h"
#include "host/HostDatabase.h"
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#endif
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A module that cannot be loaded: the host stops right after it has opened the database and
// written the hand-over.
const QString kNoModule = QStringLiteral("/nao/existe/libnavir_categoria_nota_entrada.so");

struct HostRun {
    int code = -1;
    QString out;
};

QProcess* startHost(const QStringList& args) {
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("NAVIR_ROLE_PASSWORD"));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(navir_paths::caminho(navir_paths::host), args);
    return p;
}

HostRun runHost(const QStringList& args) {
    std::unique_ptr<QProcess> p(startHost(args));
    HostRun r;
    if (!p->waitForFinished(180000)) {
        p->kill();
        p->waitForFinished();
        ADD_FAILURE() << "navir-host did not finish";
    }
    r.code = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    r.out = QString::fromUtf8(p->readAll());
    return r;
}

#ifdef NAVIR_HAVE_POSTGRESQL
bool hasHostSchema(const QString& server) {
    data::PgConnection c(server);
    return c.execute(QStringLiteral("SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = 'navir_mat'"), {}) > 0;
}
#endif

TEST(HostProgram, NeverBuildsAServerDatabase) {
    NAVIR_REQUIRE_BACKEND(testdb::kPostgres);
#ifdef NAVIR_HAVE_POSTGRESQL
    const QString name = QStringLiteral("navir_vazio_%1").arg(QCoreApplication::applicationPid());
    testdb::pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    testdb::pgAdmin(QStringLiteral("CREATE DATABASE %1").arg(name));
    const QString server = testdb::pgServer() + QStringLiteral(" dbname=") + name;
    const HostRun r = runHost({QStringLiteral("--server"), server, QStringLiteral("--module"), kNoModule});
    EXPECT_EQ(r.code, 1) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("navir-dbtool create"))) << r.out.toStdString();
    EXPECT_FALSE(hasHostSchema(server)) << "the host built a server database";
    testdb::dropHostDatabase(testdb::kPostgres, server);
#endif
}

// A server that cannot answer is an error: nothing is built, nothing said of a missing database.
TEST(HostProgram, AnErrorWhileLookingForTheDatabaseIsAnError) {
#ifndef NAVIR_HAVE_POSTGRESQL
    GTEST_SKIP() << "this build has no PostgreSQL backend";
#else
    const QString unreachable = QStringLiteral("host=/nao/existe port=1 dbname=navir");
    EXPECT_THROW(host::hostDatabaseExists(unreachable), data::DatabaseError);
    const HostRun r = runHost({QStringLiteral("--server"), unreachable, QStringLiteral("--module"), kNoModule});
    EXPECT_EQ(r.code, 1) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("ORA-12541"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QLatin1String("Creating")) || r.out.contains(QLatin1String("criado"))) << r.out.toStdString();
#endif
}

TEST(HostProgram, AMalformedServerStringIsRefusedWithoutShowingIt) {
#ifndef NAVIR_HAVE_POSTGRESQL
    GTEST_SKIP() << "this build has no PostgreSQL backend";
#else
    const char* cases[] = {
        "host=/tmp dbname=navir password='segredo123",   // an unclosed quote
        "host=/tmp dbname=navir segredo123",             // a word without "="
        "host=/tmp password='seg\\'redo123 dbname=navir", // an escaped quote that leaves it open
    };
    for (const char* c : cases) {
        const HostRun r = runHost({QStringLiteral("--server"), QString::fromUtf8(c), QStringLiteral("--module"), kNoModule});
        EXPECT_EQ(r.code, 2) << c << "\n" << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("malformada"))) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QLatin1String("redo123"))) << r.out.toStdString();
    }
#endif
}

// The first start builds the embedded file; killed while it builds, it leaves nothing at the place,
// and the next start builds it afresh (and clears what the killed one left beside it).
TEST(HostProgram, AFirstStartKilledWhileBuildingLeavesNoBrokenFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    const QStringList args{QStringLiteral("--db"), path, QStringLiteral("--module"), kNoModule};
    std::unique_ptr<QProcess> first(startHost(args));
    // the build has begun once a file of it is in the folder
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty() || first->state() == QProcess::NotRunning;
    }, 120000));
    first->kill();
    ASSERT_TRUE(first->waitForFinished(60000));
    const HostRun next = runHost(args);
    EXPECT_EQ(next.code, 1) << next.out.toStdString();
    EXPECT_TRUE(next.out.contains(QLatin1String("cannot load the module"))) << next.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.novo*")}, QDir::Files | QDir::Hidden).isEmpty())
        << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    // a start on the file it built neither builds again nor fails
    const HostRun again = runHost(args);
    EXPECT_TRUE(again.out.contains(QLatin1String("cannot load the module"))) << again.out.toStdString();
    EXPECT_FALSE(again.out.contains(QLatin1String("criado"))) << again.out.toStdString();
}

// A start that never reached the module (here: the module does not load) leaves its hand-over rows;
// the next start on the same host database goes on as usual.
class HostStarts : public ::testing::TestWithParam<std::string> {};

TEST_P(HostStarts, AStartThatNeverReachedTheModuleDoesNotLockTheNextOut) {
    const std::string backend = GetParam();
    NAVIR_REQUIRE_BACKEND(backend);
    const QString server = testdb::freshHostDatabase(backend, true);
    const QString where = backend == testdb::kSqlite ? QStringLiteral("--db") : QStringLiteral("--server");
    for (int start = 1; start <= 3; ++start) {
        const HostRun r = runHost({where, server, QStringLiteral("--module"), kNoModule, QStringLiteral("--language"),
                               QString::number(start)});
        EXPECT_EQ(r.code, 1) << "start " << start << "\n" << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QLatin1String("cannot load the module"))) << "start " << start << "\n" << r.out.toStdString();
    }
    testdb::dropHostDatabase(backend, server);
}

INSTANTIATE_TEST_SUITE_P(Backends, HostStarts, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

} // namespace
