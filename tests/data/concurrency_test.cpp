// Roles and grants belong to the whole PostgreSQL server: host databases built at the same moment
// on one server, and role changes made at once by two transactions, must both succeed.
#include "TestPaths.h"
#include "fixture.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <thread>
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#endif

namespace {
QString uniqueName(const char* what) {
    return QStringLiteral("navir_%1_%2_%3").arg(QLatin1String(what)).arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
}
} // namespace

TEST(PgServer, HostDatabasesBuiltAtOnceAllSucceed) {
    NAVIR_REQUIRE_BACKEND(testdb::kPostgres);
    // three builders: two of them raced in about one run out of three before the lock
    const QString names[3] = {uniqueName("par_a"), uniqueName("par_b"), uniqueName("par_c")};
    QProcess builders[3];
    for (int i = 0; i < 3; ++i) {
        builders[i].setProcessChannelMode(QProcess::MergedChannels);
        builders[i].start(navir_paths::caminho(navir_paths::dbtool),
                          {QStringLiteral("create"), testdb::pgServer() + QStringLiteral(" dbname=") + names[i]});
    }
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(builders[i].waitForFinished(240000)) << i;
        EXPECT_EQ(builders[i].exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(builders[i].exitCode(), 0) << builders[i].readAll().toStdString();
    }
    for (const QString& n : names) {
        const QString server = testdb::pgServer() + QStringLiteral(" dbname=") + n;
        EXPECT_TRUE(host::hostDatabaseExists(server)) << n.toStdString();
        {
            auto conn = testdb::connect(testdb::kPostgres, server);
            EXPECT_GT(conn->execute(QStringLiteral("SELECT 1 FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA"), {}), 0);
        }
        testdb::dropHostDatabase(testdb::kPostgres, server);
    }
}

#ifdef NAVIR_HAVE_POSTGRESQL
// Two transactions give the same user its login through SYS.SYSAUTH$: the second waits for the
// first, and once the first commits the server refuses the second's change of the same role. The
// change is made again on the committed role instead of failing the second transaction.
TEST(PgServer, ConcurrentChangeOfOneRoleIsMadeAgainNotFailed) {
    NAVIR_REQUIRE_BACKEND(testdb::kPostgres);
    const QString server = testdb::freshHostDatabase(testdb::kPostgres, true);
    const QString insert = QStringLiteral("INSERT INTO SYS.SYSAUTH$ (GRANTEE#, PRIVILEGE#, SEQUENCE#, OPTION$) "
                                          "VALUES (120, -5, 99, NULL)");
    data::PgConnection first(server);
    first.startTransaction();
    first.execute(insert, {});

    std::string secondError;
    std::atomic<bool> secondDone{false};
    std::thread second([&] {
        try {
            data::PgConnection c(server);
            c.startTransaction();
            c.execute(insert, {});
            c.commit();
        } catch (const std::exception& e) {
            secondError = e.what();
        }
        secondDone = true;
    });
    // commit the first only once the second is waiting for it
    bool waiting = false;
    {
        data::PgConnection watch(server);
        for (int i = 0; i < 200 && !waiting && !secondDone; ++i) {
            waiting = watch.execute(QStringLiteral("SELECT 1 FROM pg_catalog.pg_stat_activity WHERE wait_event_type = 'Lock'"), {}) > 0;
            if (!waiting) QThread::msleep(50);
        }
    }
    first.commit();
    second.join();
    EXPECT_TRUE(waiting) << "the second transaction never waited for the first";
    EXPECT_EQ(secondError, "");
    testdb::dropHostDatabase(testdb::kPostgres, server);
}

// Any other failure of a role change still reaches the caller.
TEST(PgServer, OtherRoleChangeFailuresAreNotSwallowed) {
    NAVIR_REQUIRE_BACKEND(testdb::kPostgres);
    const QString server = testdb::freshHostDatabase(testdb::kPostgres, true);
    data::PgConnection c(server);
    EXPECT_THROW(c.executeNative(QStringLiteral("SELECT sys.altera_papel('GRANT \"NAO_EXISTE_PAPEL\" TO \"NAO_EXISTE_USUARIO\"')")),
                 data::DatabaseError);
    testdb::dropHostDatabase(testdb::kPostgres, server);
}
#endif
