// The connection hand-over between the host and the module's DBSync, on each backend: a start that
// never reached the module locks nobody out, and on a server each session has its own rows.
#include "backend.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "host/HandOver.h"
#include "module/Module.h"
#include "module/U_Datamodule_Library.h"
#include "ui/DialogService.h"
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#include <libpq-fe.h>
#endif
#include <QTest>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace {

class HandOver : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        backend_ = GetParam();
        NAVIR_REQUIRE_BACKEND(backend_);
        server_ = testdb::freshHostDatabase(backend_, true);
        DialogService::reset();
        DialogService::script({});
        ModuleLoad();
    }
    void TearDown() override {
        if (server_.isEmpty()) return;
        if (DataModule_Library) LibExitImpl();
        ModuleUnload();
        DialogService::reset();
        testdb::dropHostDatabase(backend_, server_);
    }
    std::unique_ptr<data::Connection> connect() { return testdb::connect(backend_, server_); }
    // What the module took over from the host at its DBSync on that connection.
    // The module lets the connection go again: the test's connections end before its tear-down,
    // and a module still holding one would write into it when it unloads.
    QStringList synced(data::Connection& c) {
        DBSyncImpl(&c);
        const QStringList params = DataModule_Library->Database1->Params();
        DataModule_Library->Database1->setHandle(nullptr);
        return params;
    }
    std::string backend_;
    QString server_;
};

TEST_P(HandOver, RowsLeftByAStartThatNeverReachedTheModuleDoNotBlockTheNext) {
    {
        auto killed = connect();
        host::writeHandOver(*killed, {QStringLiteral("LANGUAGE=2"), QStringLiteral("DEFAULT COMPANY=7")});
    }  // gone without a DBSync
    auto next = connect();
    ASSERT_NO_THROW(host::writeHandOver(*next, {QStringLiteral("LANGUAGE=3")}));
    EXPECT_EQ(synced(*next), QStringList{QStringLiteral("LANGUAGE=3")});
    // the same session starting again (its module reloaded) replaces its own rows as well
    host::writeHandOver(*next, {QStringLiteral("LANGUAGE=2"), QStringLiteral("X=1")});
    ASSERT_NO_THROW(host::writeHandOver(*next, {QStringLiteral("LANGUAGE=1")}));
    EXPECT_EQ(synced(*next), QStringList{QStringLiteral("LANGUAGE=1")});
}

#ifdef NAVIR_HAVE_POSTGRESQL
int backendPid(data::Connection& c) { return PQbackendPID(dynamic_cast<data::PgConnection&>(c).raw()); }

int countOf(data::PgConnection& c, const QString& sql) {
    PGresult* r = PQexec(c.raw(), sql.toUtf8().constData());
    const int n = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 ? QByteArray(PQgetvalue(r, 0, 0)).toInt() : -1;
    PQclear(r);
    return n;
}
#endif

// Rows of a session that has ended go when another session writes its own.
TEST_P(HandOver, OnAServerTheRowsOfEndedSessionsAreCleared) {
    if (backend_ != testdb::kPostgres) GTEST_SKIP() << "sessions of a PostgreSQL server";
#ifdef NAVIR_HAVE_POSTGRESQL
    data::PgConnection admin(server_);
    int pid = 0;
    {
        auto killed = connect();
        pid = backendPid(*killed);
        host::writeHandOver(*killed, {QStringLiteral("LANGUAGE=2")});
        EXPECT_EQ(countOf(admin, QStringLiteral("SELECT count(*) FROM navir.navir_session_dados WHERE pid = %1").arg(pid)), 1);
        // another session does not see them
        auto other = connect();
        EXPECT_EQ(countOf(dynamic_cast<data::PgConnection&>(*other), QStringLiteral("SELECT count(*) FROM navir.navir_session")), 0);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return countOf(admin, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid)) == 0;
    }, 30000));
    auto next = connect();
    host::writeHandOver(*next, {QStringLiteral("LANGUAGE=3")});
    EXPECT_EQ(countOf(admin, QStringLiteral("SELECT count(*) FROM navir.navir_session_dados WHERE pid = %1").arg(pid)), 0);
    EXPECT_EQ(synced(*next), QStringList{QStringLiteral("LANGUAGE=3")});
#endif
}

// Workstations starting at once on one server: each host writes the same names, each module takes
// over its own host's parameters.
TEST_P(HandOver, OnAServerWorkstationsStartingAtOnceEachGetTheirOwn) {
    if (backend_ != testdb::kPostgres) GTEST_SKIP() << "sessions of a PostgreSQL server";
    constexpr int kWorkstations = 4;
    std::vector<std::unique_ptr<data::Connection>> hosts;
    for (int i = 0; i < kWorkstations; ++i) hosts.push_back(connect());
    for (int round = 0; round < 3; ++round) {
        std::atomic<int> ready{0};
        std::vector<QString> errors(kWorkstations);
        std::vector<std::thread> starts;
        for (int i = 0; i < kWorkstations; ++i)
            starts.emplace_back([&, i] {
                ++ready;
                while (ready.load() < kWorkstations) std::this_thread::yield();
                try {
                    host::writeHandOver(*hosts[size_t(i)], {QStringLiteral("LANGUAGE=%1").arg(i % 3 + 1),
                                                           QStringLiteral("WORKSTATION=%1").arg(i)});
                } catch (const std::exception& e) {
                    errors[size_t(i)] = QString::fromUtf8(e.what());
                }
            });
        for (std::thread& t : starts) t.join();
        for (int i = 0; i < kWorkstations; ++i) EXPECT_TRUE(errors[size_t(i)].isEmpty()) << errors[size_t(i)].toStdString();
        for (int i = 0; i < kWorkstations; ++i)
            EXPECT_EQ(synced(*hosts[size_t(i)]), (QStringList{QStringLiteral("LANGUAGE=%1").arg(i % 3 + 1),
                                                             QStringLiteral("WORKSTATION=%1").arg(i)}))
                << "round " << round << ", workstation " << i;
    }
}

// Hosts starting at once while rows of ended sessions are there: whichever clears them, every
// start succeeds. Half of the hosts take their snapshot before any of them writes, so that the
// rows one host clears are still in the others' snapshots when they clear in turn.
TEST_P(HandOver, OnAServerStartsAtOnceOverRowsOfEndedSessionsAllSucceed) {
    if (backend_ != testdb::kPostgres) GTEST_SKIP() << "sessions of a PostgreSQL server";
#ifdef NAVIR_HAVE_POSTGRESQL
    data::PgConnection admin(server_);
    constexpr int kHosts = 12;
    std::vector<std::unique_ptr<data::Connection>> hosts;
    for (int i = 0; i < kHosts; ++i) hosts.push_back(connect());
    for (int round = 0; round < 4; ++round) {
        // rows of sessions that ended without clearing them (no backend has a negative pid); written
        // with triggers off, else their own insert would clear them at once
        QString leftovers = QStringLiteral("SET session_replication_role = replica;");
        for (int k = 1; k <= 6; ++k)
            leftovers += QStringLiteral(" INSERT INTO navir.navir_session_dados (pid, sessao, name, c_value, n_value) "
                                        "VALUES (-%1, 'morta-%1', '*BDE*LANGUAGE', '2', 1);").arg(round * 10 + k);
        admin.executeNative(leftovers + QStringLiteral(" RESET session_replication_role;"));
        ASSERT_EQ(countOf(admin, QStringLiteral("SELECT count(*) FROM navir.navir_session_dados WHERE pid < 0")), 6);
        std::atomic<int> ready{0};
        std::vector<QString> errors(kHosts);
        std::vector<std::thread> starts;
        for (int i = 0; i < kHosts; ++i)
            starts.emplace_back([&, i] {
                data::Connection& c = *hosts[size_t(i)];
                try {
                    const bool early = i % 2 == 0;
                    if (early) {
                        c.startTransaction();
                        c.execute(QStringLiteral("SELECT COUNT(*) FROM navir.navir_session"), {});
                    }
                    ++ready;
                    while (ready.load() < kHosts) std::this_thread::yield();
                    host::writeHandOver(c, {QStringLiteral("LANGUAGE=%1").arg(i % 3 + 1), QStringLiteral("WORKSTATION=%1").arg(i)});
                    if (early) c.commit();
                } catch (const std::exception& e) {
                    errors[size_t(i)] = QString::fromUtf8(e.what());
                    if (c.inTransaction()) c.rollback();
                }
            });
        for (std::thread& t : starts) t.join();
        for (int i = 0; i < kHosts; ++i)
            EXPECT_TRUE(errors[size_t(i)].isEmpty()) << "round " << round << ", host " << i << ": " << errors[size_t(i)].toStdString();
        for (int i = 0; i < kHosts; ++i)
            EXPECT_EQ(synced(*hosts[size_t(i)]), (QStringList{QStringLiteral("LANGUAGE=%1").arg(i % 3 + 1),
                                                             QStringLiteral("WORKSTATION=%1").arg(i)}))
                << "round " << round << ", host " << i;
        // the next start clears whatever this round's left
        host::writeHandOver(*hosts[0], {QStringLiteral("LANGUAGE=1")});
        EXPECT_EQ(countOf(admin, QStringLiteral("SELECT count(*) FROM navir.navir_session_dados WHERE pid < 0")), 0) << "round " << round;
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Backends, HandOver, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

} // namespace
