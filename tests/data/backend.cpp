#include "backend.h"
#include "data/Errors.h"
#include "data/SqliteConnection.h"
#include "host/HostDatabase.h"
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#endif
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

namespace testdb {

namespace {
const QString kRolePassword = QStringLiteral("ROLEPASSWORD0123456789ABCDEFG");

QTemporaryDir& dir() {
    static QTemporaryDir d;
    return d;
}
QHash<bool, QString>& templates(const std::string& backend) {
    static QHash<bool, QString> sqlite, pg;
    return backend == kSqlite ? sqlite : pg;
}
QStringList& pgDatabases() {
    static QStringList made;
    return made;
}
int counter = 0;

QString quoted(const QString& n) { return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"'; }
QString pgDatabase(const QString& name) { return pgServer() + QStringLiteral(" dbname=") + name; }
} // namespace

std::vector<std::string> backends() { return {kSqlite, kPostgres}; }

QString pgServer() { return qEnvironmentVariable("NAVIR_TEST_PG").trimmed(); }
bool pgRequired() { return qEnvironmentVariable("NAVIR_REQUIRE_PG") == QLatin1String("1"); }

QString unavailable(const std::string& backend) {
    if (backend != kPostgres) return {};
#ifndef NAVIR_HAVE_POSTGRESQL
    return QStringLiteral("PostgreSQL: this build has no PostgreSQL backend (libpq-dev missing)");
#else
    if (pgServer().isEmpty())
        return QStringLiteral("PostgreSQL: no test server; set NAVIR_TEST_PG to a connection string without dbname "
                              "(scripts/test.sh starts a throw-away server when PostgreSQL is installed)");
    return {};
#endif
}

void pgAdmin(const QString& sql) {
#ifdef NAVIR_HAVE_POSTGRESQL
    data::PgConnection admin(pgServer(), {}, {}, QStringLiteral("postgres"));
    admin.executeNative(sql);
#else
    Q_UNUSED(sql);
#endif
}

void pgEnsureUser(const QString& name) {
    // under the server-wide lock of role changes, as the host database builder takes it
    pgAdmin(host::pgRoleLockStatement() + QStringLiteral(";\nDO $$ BEGIN\n"
                           "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN\n"
                           "    BEGIN CREATE ROLE %2 LOGIN; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END;\n"
                           "  END IF;\n"
                           "  BEGIN GRANT \"NAVIR_USER\" TO %2; EXCEPTION WHEN unique_violation THEN NULL; END;\n"
                           "END $$;")
                .arg(name, quoted(name)));
}

QString freshHostDatabase(const std::string& backend, bool demo) {
    QString& tpl = templates(backend)[demo];
    const int n = ++counter;
    const qint64 pid = QCoreApplication::applicationPid();
    if (backend == kSqlite) {
        if (tpl.isEmpty()) {
            tpl = dir().filePath(QStringLiteral("template%1.db").arg(demo ? 1 : 0));
            host::createHostDatabase(tpl, {demo, kRolePassword});
        }
        const QString path = dir().filePath(QStringLiteral("t%1.db").arg(n));
        QFile::copy(tpl, path);
        return path;
    }
    if (tpl.isEmpty()) {
        tpl = QStringLiteral("navir_tpl_%1_%2").arg(pid).arg(demo ? 1 : 0);
        pgDatabases() << tpl;
        host::createHostDatabase(pgDatabase(tpl), {demo, kRolePassword});
    }
    const QString name = QStringLiteral("navir_t_%1_%2").arg(pid).arg(n);
    pgDatabases() << name;
    pgAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(quoted(name), quoted(tpl)));
    return pgDatabase(name);
}

void dropHostDatabase(const std::string& backend, const QString& server) {
    if (backend == kSqlite) {
        QFile::remove(server);
        return;
    }
#ifdef NAVIR_HAVE_POSTGRESQL
    const QString name = data::PgConnection::databaseOf(server);
    pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(name)));
    pgDatabases().removeAll(name);
#endif
}

QString missingHostDatabase(const std::string& backend) {
    if (backend == kSqlite) return QStringLiteral("/nao/existe.db");
    return pgDatabase(QStringLiteral("navir_nao_existe"));
}

std::unique_ptr<data::Connection> connect(const std::string& backend, const QString& server, const QString& user) {
    if (backend == kSqlite) return std::make_unique<data::SqliteConnection>(server, user);
#ifdef NAVIR_HAVE_POSTGRESQL
    return std::make_unique<data::PgConnection>(server, user.toUpper());
#else
    throw data::DatabaseError(QStringLiteral("no PostgreSQL backend"));
#endif
}

void Cleanup::TearDown() {
    if (pgServer().isEmpty()) return;
    for (const QString& db : QStringList(pgDatabases())) {
        try {
            pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(db)));
        } catch (const std::exception&) {
        }
    }
    pgDatabases().clear();
}

std::string paramName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

} // namespace testdb
