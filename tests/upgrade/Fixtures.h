#pragma once
// Host databases as earlier versions of the project built them (fixtures/, made by
// fixtures/make.sh), loaded into a fresh file or server database, and what a database holds, read
// the same way on both backends.
#include "TestPaths.h"
#include "backend.h"
#include "data/Errors.h"
#include "host/HostDatabase.h"
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#include <libpq-fe.h>
#endif
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>

namespace upgrade {

struct Fixture {
    const char* name;
    int version;             // the version its shape shows
    std::vector<int> steps;  // the steps an upgrade applies to it
};
// 6aea204: the role challenge arrives; c7d3e66: the last state before the IBS/CBS tables.
inline const Fixture kFixtures[] = {
    {"v1-desafio", 1, {2, 3, 4, 5, 6, 7}},
    {"v2-antes-ibscbs", 2, {3, 4, 5, 6, 7}},
};
inline const Fixture& fixture(const std::string& name) {
    for (const Fixture& f : kFixtures)
        if (name == f.name) return f;
    throw std::runtime_error("no fixture " + name);
}

inline QByteArray gunzip(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("gzip -dc " + path.toStdString() + " failed");
    return p.readAllStandardOutput();
}

inline QTemporaryDir& folder() {
    static QTemporaryDir d;
    return d;
}

inline QString quoted(const QString& n) { return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// A copy of the fixture to work on: a file, or a new database of the test server.
inline QString load(const std::string& backend, const std::string& name) {
    static int counter = 0;
    const int n = ++counter;
    const QString base = navir_paths::caminho(navir_paths::upgradeFixtures, "/") + QString::fromStdString(name);
    if (backend == testdb::kSqlite) {
        const QString path = folder().filePath(QStringLiteral("%1-%2.db").arg(QString::fromStdString(name)).arg(n));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(gunzip(base + QStringLiteral(".db.gz"))) < 0) throw std::runtime_error("cannot write " + path.toStdString());
        return path;
    }
#ifdef NAVIR_HAVE_POSTGRESQL
    // roles are the server's: the one the dump grants to is made here
    testdb::pgAdmin(host::pgRoleLockStatement() +
                    QStringLiteral(";\nDO $$ BEGIN\n"
                                   "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'NAVIR_USER') THEN\n"
                                   "    BEGIN CREATE ROLE \"NAVIR_USER\" NOLOGIN; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END;\n"
                                   "  END IF;\n"
                                   "END $$;"));
    const QString db = QStringLiteral("navir_up_%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
    testdb::pgAdmin(QStringLiteral("CREATE DATABASE %1").arg(quoted(db)));
    const QString server = testdb::pgServer() + QStringLiteral(" dbname=") + db;
    data::PgConnection c(server);
    c.executeNative(QString::fromUtf8(gunzip(base + QStringLiteral(".pg.sql.gz"))));
    return server;
#else
    throw std::runtime_error("no PostgreSQL backend");
#endif
}

inline void drop(const std::string& backend, const QString& server) {
    if (server.isEmpty()) return;
    if (backend == testdb::kSqlite) {
        for (const char* s : {"", "-wal", "-shm", "-journal"}) QFile::remove(server + QLatin1String(s));
        return;
    }
    testdb::dropHostDatabase(backend, server);
}

// Every table's rows (cells as text with their kind), sorted, by table; the staging tables of the
// reference data are left out (they are read afresh from the build's files). `only`: the tables
// and columns to read (those of an earlier picture), else all.
struct Picture {
    std::map<QString, QStringList> columns;
    std::map<QString, QStringList> rows;
};

inline Picture picture(const std::string& backend, const QString& server, const Picture* only = nullptr) {
    Picture out;
    if (backend == testdb::kSqlite) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(server).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + server.toStdString());
        auto each = [&](const QString& sql, const std::function<void(sqlite3_stmt*)>& row) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
                throw std::runtime_error(sql.toStdString() + ": " + sqlite3_errmsg(db));
            while (sqlite3_step(st) == SQLITE_ROW) row(st);
            sqlite3_finalize(st);
        };
        auto text = [](sqlite3_stmt* st, int i) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
        };
        QStringList tables;
        each(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' AND name NOT LIKE 'REFDATA.%'"),
             [&](sqlite3_stmt* st) { tables << text(st, 0); });
        for (const QString& t : tables) {
            if (only && !only->columns.count(t)) continue;
            QStringList cols;
            if (only) cols = only->columns.at(t);
            else each(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(t)), [&](sqlite3_stmt* st) { cols << text(st, 1); });
            out.columns[t] = cols;
            QStringList q;
            for (const QString& c : cols) q << quoted(c);
            QStringList& rows = out.rows[t];
            each(QStringLiteral("SELECT %1 FROM %2").arg(q.join(u','), quoted(t)), [&](sqlite3_stmt* st) {
                QStringList cells;
                for (int i = 0; i < cols.size(); ++i)
                    cells << QString::number(sqlite3_column_type(st, i)) + u':' +
                                 (sqlite3_column_type(st, i) == SQLITE_BLOB
                                      ? QString::fromLatin1(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)).toHex())
                                      : text(st, i));
                rows << cells.join(QChar(0x1f));
            });
            rows.sort();
        }
        sqlite3_close(db);
        return out;
    }
#ifdef NAVIR_HAVE_POSTGRESQL
    data::PgConnection c(server);
    auto query = [&](const QString& sql) {
        PGresult* r = PQexec(c.raw(), sql.toUtf8().constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            const std::string e = PQresultErrorMessage(r);
            PQclear(r);
            throw std::runtime_error(sql.toStdString() + ": " + e);
        }
        std::vector<QStringList> rows;
        for (int i = 0; i < PQntuples(r); ++i) {
            QStringList cells;
            for (int j = 0; j < PQnfields(r); ++j)
                cells << (PQgetisnull(r, i, j) ? QStringLiteral("<null>") : u'=' + QString::fromUtf8(PQgetvalue(r, i, j)));
            rows.push_back(cells);
        }
        PQclear(r);
        return rows;
    };
    for (const QStringList& t : query(QStringLiteral("SELECT schemaname || '.' || tablename FROM pg_catalog.pg_tables "
                                                     "WHERE schemaname IN ('navir', 'navir_mat', 'navir_fis', 'navir_ger', 'navir_fin', "
                                                     "'navir_pec', 'navir_ven', 'sys', 'public') ORDER BY 1"))) {
        const QString table = t[0].mid(1);
        if (only && !only->columns.count(table)) continue;
        QStringList cols;
        if (only) {
            cols = only->columns.at(table);
        } else {
            for (const QStringList& col : query(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema || '.' || "
                                                               "table_name = '%1' ORDER BY ordinal_position").arg(table)))
                cols << col[0].mid(1);
        }
        out.columns[table] = cols;
        QStringList q;
        for (const QString& col : cols) q << quoted(col) + QStringLiteral("::text");
        QStringList& rows = out.rows[table];
        for (const QStringList& r : query(QStringLiteral("SELECT %1 FROM %2.%3").arg(q.join(u','), quoted(table.section(u'.', 0, 0)),
                                                                                       quoted(table.section(u'.', 1)))))
            rows << r.join(QChar(0x1f));
        rows.sort();
    }
#endif
    return out;
}

// The database's shape: tables and their columns, views, indexes, triggers and, on a server, the
// source of every stored routine and what the role NAVIR_USER may do.
inline QStringList shape(const std::string& backend, const QString& server) {
    QStringList out;
    if (backend == testdb::kSqlite) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(server).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + server.toStdString());
        sqlite3_stmt* st = nullptr;
        const char* sql =
            "SELECT m.type || ' ' || m.name || COALESCE(' ' || p.name || ' ' || p.type || ' ' || p.\"notnull\" || ' ' || p.pk, '') "
            "FROM sqlite_master m LEFT JOIN pragma_table_info(m.name) p ON m.type = 'table'";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
        while (sqlite3_step(st) == SQLITE_ROW) out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
    } else {
#ifdef NAVIR_HAVE_POSTGRESQL
        data::PgConnection c(server);
        const char* sql =
            "SELECT 'column ' || table_schema || '.' || table_name || ' ' || column_name || ' ' || data_type || ' ' || is_nullable "
            "  FROM information_schema.columns WHERE table_schema NOT IN ('pg_catalog', 'information_schema') "
            "UNION ALL SELECT 'routine ' || n.nspname || '.' || p.proname || '(' || pg_catalog.pg_get_function_arguments(p.oid) || ') ' "
            "  || md5(p.prosrc) || ' ' || p.prosecdef || ' ' || coalesce(array_to_string(p.proconfig, ','), '') "
            "  || ' ' || coalesce(array_to_string(p.proacl, ','), '') "
            "  FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
            " WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') "
            // a view's text as the server prints it differs after a dump and its reload: names only
            "UNION ALL SELECT 'view ' || schemaname || '.' || viewname FROM pg_catalog.pg_views "
            " WHERE schemaname NOT IN ('pg_catalog', 'information_schema') "
            "UNION ALL SELECT 'index ' || schemaname || '.' || indexname || ' ' || indexdef FROM pg_catalog.pg_indexes "
            " WHERE schemaname NOT IN ('pg_catalog', 'information_schema') "
            "UNION ALL SELECT 'trigger ' || tgrelid::regclass::text || ' ' || tgname || ' ' || tgenabled::text FROM pg_catalog.pg_trigger "
            " WHERE NOT tgisinternal "
            "UNION ALL SELECT 'grant ' || table_schema || '.' || table_name || ' ' || privilege_type "
            "  FROM information_schema.role_table_grants WHERE grantee = 'NAVIR_USER' "
            "UNION ALL SELECT 'sequence ' || sequence_schema || '.' || sequence_name FROM information_schema.sequences";
        PGresult* r = PQexec(c.raw(), sql);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            const std::string e = PQresultErrorMessage(r);
            PQclear(r);
            throw std::runtime_error(e);
        }
        for (int i = 0; i < PQntuples(r); ++i) out << QString::fromUtf8(PQgetvalue(r, i, 0));
        PQclear(r);
#endif
    }
    out.sort();
    return out;
}

} // namespace upgrade
