// The application role's password on a PostgreSQL server: the role switch works, and the password
// shows in no statement text, statement log line, session listing, prepared statement or error.
#include "backend.h"
#include "data/Errors.h"
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#include <libpq-fe.h>
#endif
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

#ifdef NAVIR_HAVE_POSTGRESQL
const QString kRolePassword = QStringLiteral("ROLEPASSWORD0123456789ABCDEFG");

void collectNotice(void* arg, const char* message) { static_cast<QStringList*>(arg)->append(QString::fromUtf8(message)); }

// The text of every row of a one-column query, run as it stands.
QStringList texts(PGconn* c, const char* sql) {
    PGresult* r = PQexec(c, sql);
    QStringList out;
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
        for (int i = 0; i < PQntuples(r); ++i) out << QString::fromUtf8(PQgetvalue(r, i, 0));
    else
        ADD_FAILURE() << PQresultErrorMessage(r);
    PQclear(r);
    return out;
}
#endif

TEST(RoleSwitchOnServer, ThePasswordShowsInNoStatementLogListingOrError) {
    NAVIR_REQUIRE_BACKEND(testdb::kPostgres);
#ifdef NAVIR_HAVE_POSTGRESQL
    const QString server = testdb::freshHostDatabase(testdb::kPostgres, false);
    data::PgConnection conn(server);
    // every statement of this session logged, and the log lines sent to this client as well
    QStringList log;
    PQsetNoticeProcessor(conn.raw(), collectNotice, &log);
    conn.executeNative(QStringLiteral("SET log_statement = 'all'; SET client_min_messages = 'log'"));
    const QString wrong = QStringLiteral("SENHAERRADA0123456789XYZ");
    struct Case { QString sql; data::ParamValues params; QString password; bool right; } cases[] = {
        {QStringLiteral("SET ROLE NAVIR_USER IDENTIFIED BY :senha"), {{QStringLiteral("senha"), kRolePassword}}, kRolePassword, true},
        {QStringLiteral("SET ROLE NAVIR_USER IDENTIFIED BY \"%1\"").arg(kRolePassword), {}, kRolePassword, true},
        {QStringLiteral("SET ROLE NAVIR_USER IDENTIFIED BY :senha"), {{QStringLiteral("senha"), wrong}}, wrong, false},
        {QStringLiteral("SET ROLE NAVIR_USER IDENTIFIED BY \"%1\"").arg(wrong), {}, wrong, false},
    };
    data::PgConnection observer(server);
    for (const Case& c : cases) {
        log.clear();
        QString error;
        try {
            conn.execute(c.sql, c.params);
        } catch (const data::DatabaseError& e) {
            error = e.message();
        }
        if (c.right) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        } else {
            EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01979"))) << error.toStdString();
            EXPECT_FALSE(error.contains(c.password)) << error.toStdString();
        }
        // the server did log this session's statements, and none of them holds the password
        EXPECT_TRUE(log.join(u'\n').contains(QLatin1String("set_role"))) << log.join(u'\n').toStdString();
        for (const QString& line : log) EXPECT_FALSE(line.contains(c.password)) << line.toStdString();
        // what the server lists of the session, and what it keeps prepared
        const QByteArray listing = QStringLiteral("SELECT query FROM pg_stat_activity WHERE pid = %1").arg(PQbackendPID(conn.raw())).toUtf8();
        for (const QString& q : texts(observer.raw(), listing.constData()))
            EXPECT_FALSE(q.contains(c.password)) << q.toStdString();
        for (const QString& q : texts(conn.raw(), "SELECT statement FROM pg_prepared_statements"))
            EXPECT_FALSE(q.contains(c.password)) << q.toStdString();
    }
    // what a statement log shows of a switch opens nothing: not in another session, nor again in this one
    log.clear();
    conn.execute(cases[0].sql, cases[0].params);
    static const QRegularExpression proofInLog(QStringLiteral("\\$2 = '([0-9a-f]{64})'"));
    const QRegularExpressionMatch m = proofInLog.match(log.join(u'\n'));
    ASSERT_TRUE(m.hasMatch()) << log.join(u'\n').toStdString();
    const QString replay = QStringLiteral("SELECT navir.set_role('NAVIR_USER', '%1')").arg(m.captured(1));
    for (data::PgConnection* c : {&observer, &conn}) {
        try {
            c->executeNative(replay);
            ADD_FAILURE() << "a logged proof opened the role again";
        } catch (const data::DatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-01979"))) << e.what();
        }
    }
    testdb::dropHostDatabase(testdb::kPostgres, server);
#endif
}

} // namespace
