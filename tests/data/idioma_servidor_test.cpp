// A server that speaks another language: a throw-away server started with its messages in Spanish
// (lc_messages) refuses the same statements as an English one, and the user reads the same
// Portuguese texts, since errors are told by their codes and diagnostic fields, never by wording.
#include "TestPaths.h"
#include "backend.h"
#include "classification.h"
#include "data/Database.h"
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#include <libpq-fe.h>
#endif
#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString kLocale = QStringLiteral("es_ES.UTF-8");
QString g_folder;       // the Spanish server's folder
QString g_unavailable;  // why it could not be started

// Starts the Spanish server and points the suite's helpers at it.
class SpanishServer : public ::testing::Environment {
public:
    void SetUp() override {
#ifndef NAVIR_HAVE_POSTGRESQL
        g_unavailable = QStringLiteral("this build has no PostgreSQL backend");
#else
        g_folder = QStringLiteral("/tmp/navir-pg-es.%1").arg(QCoreApplication::applicationPid());
        QProcess p;
        p.start(QStringLiteral("bash"), {navir_paths::caminho(navir_paths::sourceDir, "/tests/pg/server.sh"), QStringLiteral("start"), g_folder,
                                         QStringLiteral("--lc-messages"), kLocale});
        p.waitForFinished(120000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || out.isEmpty()) {
            g_unavailable = QStringLiteral("no server with its messages in %1 could be started: %2")
                                .arg(kLocale, QString::fromUtf8(p.readAllStandardError()).trimmed());
            return;
        }
        qputenv("NAVIR_TEST_PG", out.toUtf8());
#endif
    }
    void TearDown() override {
        if (g_folder.isEmpty()) return;
        testdb::Cleanup().TearDown();
        QProcess::execute(QStringLiteral("bash"), {navir_paths::caminho(navir_paths::sourceDir, "/tests/pg/server.sh"), QStringLiteral("stop"), g_folder});
    }
};

} // namespace

#ifdef NAVIR_HAVE_POSTGRESQL
TEST(ServidorEmEspanhol, RefusalsReadAsOnAnEnglishServer) {
    if (!g_unavailable.isEmpty()) {
        if (testdb::pgRequired()) FAIL() << g_unavailable.toStdString();
        GTEST_SKIP() << g_unavailable.toStdString();
    }
    const QString server = testdb::freshHostDatabase(testdb::kPostgres, true);
    {
        data::PgConnection conn(server, QStringLiteral("NAVIR"));
        // the server does speak Spanish: its own words for a missing column
        PGresult* r = PQexec(conn.raw(), "SELECT nao_existe FROM pg_class");
        const QString words = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
        PQclear(r);
        ASSERT_TRUE(words.startsWith(QString::fromUtf8("no existe la columna"))) << words.toStdString();
        data::Database db;
        db.setDatabaseName(QStringLiteral("Espanhol"));
        db.setHandle(&conn);
        classification::check(QStringLiteral("Espanhol"), true);
        db.setHandle(nullptr);
    }
    testdb::dropHostDatabase(testdb::kPostgres, server);
}

// A login the server refuses is told by its code too.
TEST(ServidorEmEspanhol, ARefusedLoginIsToldByItsCode) {
    if (!g_unavailable.isEmpty()) {
        if (testdb::pgRequired()) FAIL() << g_unavailable.toStdString();
        GTEST_SKIP() << g_unavailable.toStdString();
    }
    const struct {
        const char* name;
        QString server;
        QString user;
        const char* code;
    } cases[] = {
        {"a user the server does not know", testdb::pgServer() + QStringLiteral(" dbname=postgres"), QStringLiteral("NINGUEM"), "ORA-01017"},
        {"a database the server does not have", testdb::pgServer() + QStringLiteral(" dbname=navir_nao_existe"), QStringLiteral("NAVIR"), "ORA-12154"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString raw;
        try {
            data::PgConnection conn(c.server, c.user);
        } catch (const data::DatabaseError& e) {
            raw = e.message();
        }
        EXPECT_TRUE(raw.startsWith(QString::fromUtf8(c.code))) << raw.toStdString();
    }
}
#endif

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new SpanishServer);
    return RUN_ALL_TESTS();
}
