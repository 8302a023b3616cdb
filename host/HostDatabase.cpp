#include "HostDatabase.h"
#include "data/Errors.h"
#include "data/SqlLexer.h"
#include "data/SqliteConnection.h"
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#endif
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QBuffer>
#include <cmath>
#include <functional>
#include <memory>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <sqlite3.h>
#include <cerrno>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>

namespace data {
QString hostPasswordHash(const QString& salt, const QString& password);
}

namespace host {

static QString readResource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw data::DatabaseError(QStringLiteral("Cannot read %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

std::vector<QStringList> parseCsv(const QString& text) {
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false, any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') { cell += u'"'; ++i; }
                else quoted = false;
            } else {
                cell += c;
            }
            continue;
        }
        if (c == u'"') { quoted = true; any = true; }
        else if (c == u',') { row << cell; cell.clear(); any = true; }
        else if (c == u'\r') {}
        else if (c == u'\n') {
            if (any || !cell.isEmpty()) { row << cell; rows.push_back(row); }
            row.clear(); cell.clear(); any = false;
        } else { cell += c; any = true; }
    }
    if (any || !cell.isEmpty()) { row << cell; rows.push_back(row); }
    return rows;
}

static void stageCsv(data::Connection& c, const QString& table, const QString& text) {
    const auto rows = parseCsv(text);
    if (rows.empty()) return;
    QStringList cols;
    for (const QString& h : rows.front()) cols << h.trimmed().toUpper() + QStringLiteral(" VARCHAR2(4000)");
    // staged afresh each time, so that a later seeding of the same database reads today's files
    c.execute(QStringLiteral("DROP TABLE IF EXISTS REFDATA.%1").arg(table), {});
    c.execute(QStringLiteral("CREATE TABLE REFDATA.%1 (%2)").arg(table, cols.join(QStringLiteral(", "))), {});
    QStringList marks;
    for (int i = 0; i < rows.front().size(); ++i) marks << QStringLiteral(":P%1").arg(i);
    const QString ins = QStringLiteral("INSERT INTO REFDATA.%1 VALUES (%2)").arg(table, marks.join(QStringLiteral(", ")));
    for (size_t r = 1; r < rows.size(); ++r) {
        data::ParamValues pv;
        for (int i = 0; i < rows.front().size(); ++i) pv.push_back({QStringLiteral("P%1").arg(i), rows[r].value(i), data::FieldType::String});
        c.execute(ins, pv);
    }
}

static QByteArray demoLogo() {
    QImage img(160, 60, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 0, 128));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 4, 152, 52), 10, 10);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(14, 12, 36, 36));
    p.setBrush(QColor(255, 200, 0));
    p.drawRect(QRectF(60, 22, 86, 16));
    p.end();
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

QString installationRolePassword() { return qEnvironmentVariable("NAVIR_ROLE_PASSWORD"); }

bool isServerName(const QString& serverName) {
    const QString s = serverName.trimmed();
    return s.startsWith(QLatin1String("postgresql://")) || s.startsWith(QLatin1String("postgres://")) ||
           s.startsWith(QLatin1String("host="));
}

// The statements of a script: each ends with ';' outside literals, comments and BEGIN ... END.
static QStringList scriptStatements(const QString& script) {
    QStringList out;
    const std::vector<data::sql::Token> toks = data::sql::tokenize(script);
    int start = 0, depth = 0;
    for (const data::sql::Token& t : toks) {
        if (t.kind == data::sql::Tok::Ident) {
            const QString w = t.text.toUpper();
            if (w == QLatin1String("BEGIN")) ++depth;
            else if (w == QLatin1String("END") && depth > 0) --depth;
        }
        if (t.kind != data::sql::Tok::Semicolon || depth > 0) continue;
        const QString stmt = script.mid(start, t.pos - start);
        start = t.pos + 1;
        bool empty = true;
        for (const auto& x : data::sql::tokenize(stmt)) empty = empty && !data::sql::isSignificant(x);
        if (!empty) out << (data::sql::isBlock(data::sql::tokenize(stmt)) ? stmt + u';' : stmt);
    }
    return out;
}

// Returns the rows the statements affected.
static int runScript(data::Connection& c, const QString& script, const std::function<bool(const QString&)>& skip = {}) {
    int affected = 0;
    for (const QString& stmt : scriptStatements(script)) {
        if (skip && skip(stmt)) continue;
        try {
            affected += c.execute(stmt, {});
        } catch (const data::DatabaseError& e) {
            throw data::DatabaseError(e.message() + QStringLiteral("\n--- in statement:\n") + stmt.trimmed(), e.code());
        }
    }
    return affected;
}

// The reform's tables on a database built before them (its grants too, on a server).
static bool hasReformTables(data::Connection& c) {
    if (auto* s = dynamic_cast<data::SqliteConnection*>(&c)) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(s->raw(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'NAVIR_MAT.DEPARA_IBS_CBS'", -1, &st,
                               nullptr) != SQLITE_OK)
            throw data::DatabaseError(QString::fromUtf8(sqlite3_errmsg(s->raw())));
        const bool found = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        return found;
    }
    return c.execute(QStringLiteral("SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = 'navir_mat' AND tablename = 'depara_ibs_cbs'"), {}) > 0;
}

static void ensureReformTables(data::Connection& c) {
    if (hasReformTables(c)) return;
    runScript(c, readResource(QStringLiteral(":/host/sql/reforma.sql")));
#ifdef NAVIR_HAVE_POSTGRESQL
    if (auto* pg = dynamic_cast<data::PgConnection*>(&c)) pg->executeNative(readResource(QStringLiteral(":/host/sql/pg/grants.sql")));
#endif
}

static int loadReferenceData(data::Connection& c) {
    const QDir ref(QStringLiteral(":/host/refdata"));
    for (const QString& f : ref.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name))
        stageCsv(c, QFileInfo(f).baseName().toUpper(), readResource(ref.filePath(f)));
    return runScript(c, readResource(QStringLiteral(":/host/sql/refdata.sql")));
}

static void loadDemoAndRole(data::Connection& c, const CreateOptions& options) {
    if (options.demo) {
        runScript(c, readResource(QStringLiteral(":/host/sql/demo.sql")));
        c.execute(QStringLiteral("UPDATE NAVIR_FIS.EMPRESA SET LOGOTIPO = :LOGO WHERE CODIGO_EMPRESA = 1"),
                  {{QStringLiteral("LOGO"), demoLogo(), data::FieldType::Blob}});
    }
    if (!options.rolePassword.isEmpty()) {
        const QString salt = QString::number(QRandomGenerator::system()->generate64(), 16);
        c.execute(QStringLiteral("INSERT INTO NAVIR.ROLE_SENHA (ROLE, SALT, HASH) VALUES ('NAVIR_USER', :S, :H)"),
                  {{QStringLiteral("S"), salt}, {QStringLiteral("H"), data::hostPasswordHash(salt, options.rolePassword)}});
    }
}

// The key of the server-wide lock of role changes: a fixed number of this system.
QString pgRoleLockStatement() { return QStringLiteral("SELECT pg_catalog.pg_advisory_lock(78657368825269)"); }

#ifdef NAVIR_HAVE_POSTGRESQL
static QString quotedName(const QString& n) {
    QString q = n;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

static const char* const kPgSchemas = "navir, navir_mat, navir_fis, navir_ger, navir_fin, navir_pec, navir_ven, sys, refdata";

// The database named by the server's connection string, created on first use.
static void ensurePgDatabase(const QString& server) {
    const QString db = data::PgConnection::databaseOf(server);
    if (db.isEmpty()) return;
    data::PgConnection admin(server, {}, {}, QStringLiteral("postgres"));
    if (admin.execute(QStringLiteral("SELECT 1 FROM pg_catalog.pg_database WHERE datname = :d"), {{QStringLiteral("d"), db}}) == 0)
        admin.executeNative(QStringLiteral("CREATE DATABASE ") + quotedName(db));
}

// On PostgreSQL the host's schemas are the server's; SYS.USER$ and SYS.SYSAUTH$ are views over its
// roles (host/sql/pg/host.sql), so the Oracle base tables of schema.sql are left out.
static void createPgHostDatabase(const QString& server, const CreateOptions& options) {
    ensurePgDatabase(server);
    // Held until this builder has committed or rolled back: a concurrent builder waits here, then
    // finds the roles made and granted (the lock's connection closes after `c`).
    data::PgConnection roleLock(server, {}, {}, QStringLiteral("postgres"));
    roleLock.executeNative(pgRoleLockStatement());
    data::PgConnection c(server);
    c.startTransaction();
    try {
        c.executeNative(QStringLiteral("DROP SCHEMA IF EXISTS %1, ora CASCADE; DROP TABLE IF EXISTS public.dual;").arg(QLatin1String(kPgSchemas)));
        for (const QString& s : QString::fromLatin1(kPgSchemas).split(QStringLiteral(", ")))
            c.executeNative(QStringLiteral("CREATE SCHEMA ") + s);
        runScript(c, readResource(QStringLiteral(":/host/sql/runtime.sql")));
        c.executeNative(readResource(QStringLiteral(":/host/sql/pg/oracle.sql")));
        // the hand-over table gives way to a view of each session's own rows (host.sql)
        static const QRegularExpression sysObject(
            QStringLiteral(R"(^\s*CREATE\s+(TABLE|VIEW|INDEX)\s+(SYS\.|NAVIR\.NAVIR_SESSION\b))"),
            QRegularExpression::CaseInsensitiveOption);
        runScript(c, readResource(QStringLiteral(":/host/sql/schema.sql")), [](const QString& stmt) {
            QString text;
            for (const auto& t : data::sql::tokenize(stmt))
                if (t.kind != data::sql::Tok::Comment) text += t.text;
            return sysObject.match(text).hasMatch();
        });
        runScript(c, readResource(QStringLiteral(":/host/sql/reforma.sql")));
        c.executeNative(readResource(QStringLiteral(":/host/sql/pg/host.sql")));
        c.reloadRoutines();
        loadReferenceData(c);
        loadDemoAndRole(c, options);
        c.executeNative(readResource(QStringLiteral(":/host/sql/pg/grants.sql")));
        c.commit();
    } catch (...) {
        if (c.inTransaction()) c.rollback();
        throw;
    }
}
#endif

bool hostDatabaseExists(const QString& serverName) {
    if (!isServerName(serverName)) return QFileInfo::exists(serverName);
#ifdef NAVIR_HAVE_POSTGRESQL
    // an error (no connection, a lock, a timeout) is an error, never "no database"
    data::PgConnection c(serverName.trimmed());
    return c.execute(QStringLiteral("SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = 'navir_mat'"), {}) > 0;
#else
    throw data::DatabaseError(QStringLiteral("ORA-12154: this build has no PostgreSQL backend"));
#endif
}

// Builds a host database into a new file at `path`.
static void buildSqliteFile(const QString& path, const CreateOptions& options) {
    data::SqliteConnection c(path, QStringLiteral("NAVIR"), true);
    c.startTransaction();
    try {
        c.executeScript(readResource(QStringLiteral(":/host/sql/runtime.sql")));
        c.executeScript(readResource(QStringLiteral(":/host/sql/schema.sql")));
        runScript(c, readResource(QStringLiteral(":/host/sql/reforma.sql")));
        loadReferenceData(c);
        char* err = nullptr;
        if (sqlite3_exec(c.raw(),
                         "CREATE TRIGGER \"NAVIR.TRG_CLAUSULA_IN_NLS\" AFTER INSERT ON \"NAVIR.CLAUSULA_IN\" "
                         "WHEN typeof(NEW.DATA) = 'text' OR typeof(NEW.NUMERO) = 'text' BEGIN "
                         "UPDATE \"NAVIR.CLAUSULA_IN\" SET "
                         " DATA = CASE WHEN typeof(NEW.DATA) = 'text' AND NEW.DATA GLOB '[0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9]*' "
                         "   THEN TO_DATE(NEW.DATA, CASE WHEN length(NEW.DATA) > 10 THEN 'DD/MM/YYYY HH24:MI:SS' ELSE 'DD/MM/YYYY' END) "
                         "   ELSE NEW.DATA END, "
                         " NUMERO = CASE WHEN typeof(NEW.NUMERO) = 'text' THEN TO_NUMBER(REPLACE(NEW.NUMERO, ',', '.')) ELSE NEW.NUMERO END "
                         "WHERE rowid = NEW.rowid; END",
                         nullptr, nullptr, &err) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(err ? err : "");
            sqlite3_free(err);
            throw data::DatabaseError(msg);
        }
        loadDemoAndRole(c, options);
        c.commit();
    } catch (...) {
        if (c.inTransaction()) c.rollback();
        throw;
    }
    // the whole database in the one file that is renamed into place (a connection sets WAL again)
    if (sqlite3_exec(c.raw(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw data::DatabaseError(QString::fromUtf8(sqlite3_errmsg(c.raw())));
}

static const QStringList kSqliteCompanions{QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

static void removeSqliteFile(const QString& path) {
    QFile::remove(path);
    for (const QString& suffix : kSqliteCompanions) QFile::remove(path + suffix);
}

// A database file is built beside its place under a name of this process (".demo.db.<pid>.novo")
// and renamed into place only once complete, so that a build cut short (a kill, a full disk) leaves
// no file at the place. Such a leftover of a process that no longer runs is removed here.
static QString buildBeside(const QString& path, const CreateOptions& options) {
    const QFileInfo fi(path);
    const QDir dir = fi.absoluteDir();
    if (!QDir().mkpath(dir.absolutePath()))
        throw data::DatabaseError(QStringLiteral("ORA-12154: não foi possível criar a pasta %1").arg(dir.absolutePath()));
    const QString prefix = u'.' + fi.fileName() + u'.';
    for (const QString& f : dir.entryList({prefix + QStringLiteral("*.novo*")}, QDir::Files | QDir::Hidden)) {
        bool ok = false;
        const qint64 pid = f.mid(prefix.size()).section(u'.', 0, 0).toLongLong(&ok);
        if (ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) QFile::remove(dir.filePath(f));
    }
    const QString tmp = dir.filePath(prefix + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".novo"));
    removeSqliteFile(tmp);
    try {
        buildSqliteFile(tmp, options);  // closed (and its log merged) when this returns
    } catch (...) {
        removeSqliteFile(tmp);
        throw;
    }
    return tmp;
}

void createHostDatabase(const QString& path, const CreateOptions& options) {
    if (isServerName(path)) {
#ifdef NAVIR_HAVE_POSTGRESQL
        createPgHostDatabase(path.trimmed(), options);
        return;
#else
        throw data::DatabaseError(QStringLiteral("ORA-12154: this build has no PostgreSQL backend"));
#endif
    }
    const QString tmp = buildBeside(path, options);
    // asked for explicitly: the file there, if any, is replaced
    for (const QString& suffix : kSqliteCompanions) QFile::remove(path + suffix);
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0) {
        const int err = errno;
        removeSqliteFile(tmp);
        throw data::DatabaseError(QStringLiteral("ORA-12154: não foi possível gravar %1 (%2)").arg(path, QString::fromLocal8Bit(std::strerror(err))));
    }
}

bool createHostDatabaseFileIfMissing(const QString& path, const CreateOptions& options) {
    if (QFileInfo::exists(path)) return false;
    const QString tmp = buildBeside(path, options);
    // never over a file that appeared meanwhile (another first start finished before this one): a
    // hard link is made only where no file is, in one step
    const QByteArray from = QFile::encodeName(tmp), to = QFile::encodeName(path);
    int rc = ::link(from.constData(), to.constData());
    int err = rc == 0 ? 0 : errno;
    if (rc != 0 && err != EEXIST && !QFileInfo::exists(path)) {
        // a file system without hard links
        rc = ::rename(from.constData(), to.constData());
        err = rc == 0 ? 0 : errno;
    }
    removeSqliteFile(tmp);
    if (rc == 0) return true;
    if (err == EEXIST || QFileInfo::exists(path)) return false;
    throw data::DatabaseError(QStringLiteral("ORA-12154: não foi possível gravar %1 (%2)").arg(path, QString::fromLocal8Bit(std::strerror(err))));
}

int refreshReferenceData(const QString& serverName) {
    std::unique_ptr<data::Connection> c;
    if (isServerName(serverName)) {
#ifdef NAVIR_HAVE_POSTGRESQL
        c = std::make_unique<data::PgConnection>(serverName.trimmed());
#else
        throw data::DatabaseError(QStringLiteral("ORA-12154: this build has no PostgreSQL backend (%1)").arg(serverName));
#endif
    } else {
        if (!QFileInfo::exists(serverName)) throw data::DatabaseError(QStringLiteral("ORA-12154: no host database at %1").arg(serverName));
        c = std::make_unique<data::SqliteConnection>(serverName, QStringLiteral("NAVIR"));
    }
    c->startTransaction();
    try {
        ensureReformTables(*c);
        const int added = loadReferenceData(*c);
        c->commit();
        return added;
    } catch (...) {
        if (c->inTransaction()) c->rollback();
        throw;
    }
}

std::vector<StatementBlock> parseStatementFile(const QString& text) {
    std::vector<StatementBlock> out;
    StatementBlock* cur = nullptr;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString l = lines[i];
        if (l.endsWith(u'\r')) l.chop(1);
        const QString t = l.trimmed();
        if (t.startsWith(QLatin1String("-- @stmt"))) {
            const QStringList parts = t.mid(8).trimmed().split(u' ', Qt::SkipEmptyParts);
            out.push_back({});
            cur = &out.back();
            cur->name = parts.value(0);
            cur->open = parts.value(1).compare(QLatin1String("exec"), Qt::CaseInsensitive) != 0;
            cur->line = i + 1;
        } else if (cur && t.startsWith(QLatin1String("-- @param"))) {
            const QString rest = t.mid(9).trimmed();
            const int s1 = rest.indexOf(u' ');
            const int s2 = s1 < 0 ? -1 : rest.indexOf(u' ', s1 + 1);
            StatementBlock::P p;
            p.name = rest.left(s1);
            p.type = s1 < 0 ? QString() : (s2 < 0 ? rest.mid(s1 + 1) : rest.mid(s1 + 1, s2 - s1 - 1));
            p.value = s2 < 0 ? QString() : rest.mid(s2 + 1);
            cur->params.push_back(p);
        } else if (cur && t.startsWith(QLatin1String("-- @end"))) {
            cur = nullptr;
        } else if (cur) {
            cur->lines << l;
        }
    }
    return out;
}

QVariant blockParamValue(const StatementBlock::P& p) {
    const QString t = p.type.toLower();
    // a value that is not of its type is refused: binding 0 or no date in its place would run the
    // statement on something nobody wrote
    auto refuse = [&](const char* what) {
        throw data::DatabaseError(QStringLiteral("Parâmetro %1: \"%2\" não é %3.").arg(p.name, p.value, QString::fromUtf8(what)));
    };
    bool ok = false;
    if (t == QLatin1String("null")) return {};
    if (t == QLatin1String("float")) {
        const double d = p.value.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(d)) refuse("um número");
        return d;
    }
    if (t == QLatin1String("integer")) {
        const qlonglong n = p.value.trimmed().toLongLong(&ok);
        if (!ok) refuse("um número inteiro");
        return n;
    }
    if (t == QLatin1String("date")) {
        const QDate d = QDate::fromString(p.value.trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid()) refuse("uma data (aaaa-mm-dd)");
        return QDateTime(d, QTime(0, 0));
    }
    if (t != QLatin1String("string"))
        throw data::DatabaseError(QStringLiteral("Parâmetro %1: tipo \"%2\" desconhecido (string, integer, float, date ou null).").arg(p.name, p.type));
    return p.value;
}

} // namespace host
