/*
 * Builds, checks and upgrades the host database, which is an SQLite file or a PostgreSQL server as
 * isServerName decides from the name. A build runs the embedded scripts, stages the CSV reference
 * data and records the version in one transaction; a file is built under a temporary name and then
 * moved into place. For an existing database, Probe and versionOf find its version, which must
 * equal hostVersion before a refresh, while an upgrade applies the later entries of kSteps one
 * transaction at a time. The last functions read files of annotated SQL statements and turn their
 * parameter texts into typed values.
 */
#include "HostDatabase.h"
#include "data/Errors.h"
#include "data/SqlLexer.h"
#include "data/SqliteConnection.h"
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#endif
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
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
// Declared by hand, so the signature has to match the definition or the program does not link.
QString hostPasswordHash(const QString& salt, const QString& password);
}

namespace host {

// Raises when the file can't be opened, so a missing script stops a build instead of running as an
// empty one.
static QString readResource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw data::DatabaseError(QStringLiteral("Cannot read %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

// Reads the text character by character, with `quoted` telling whether commas and line breaks are
// data. The line a,"b,""c""" gives the two cells a and b,"c". Rows may differ in length; stageCsv
// evens them out.
std::vector<QStringList> parseCsv(const QString& text) {
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    // `any` records that the current line held something, even if its cell is empty: a blank line
    // gives no row, a lone comma gives two empty cells, and "" gives one.
    bool quoted = false, any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote stands for one quote character, and the extra
                // increment skips its second half; a single quote ends the quoted part.
                if (i + 1 < text.size() && text[i + 1] == u'"') { cell += u'"'; ++i; }
                else quoted = false;
            } else {
                cell += c;
            }
            continue;
        }
        // Outside quotes a carriage return is dropped, so CRLF and LF files read the same; within
        // quotes it is kept.
        if (c == u'"') { quoted = true; any = true; }
        else if (c == u',') { row << cell; cell.clear(); any = true; }
        else if (c == u'\r') {}
        else if (c == u'\n') {
            if (any || !cell.isEmpty()) { row << cell; rows.push_back(row); }
            row.clear(); cell.clear(); any = false;
        } else { cell += c; any = true; }
    }
    // A last line without a line break still counts as a row.
    if (any || !cell.isEmpty()) { row << cell; rows.push_back(row); }
    return rows;
}

// Loads one CSV into REFDATA.<table>, all columns as text, with names from the first row. A header
// "codigo,nome" makes the columns CODIGO and NOME and the insert VALUES (:P0, :P1). The headers go
// into the SQL unquoted, so they have to be plain identifiers.
static void stageCsv(data::Connection& c, const QString& table, const QString& text) {
    const auto rows = parseCsv(text);
    // An empty file returns before the drop, so a table staged earlier stays as it was.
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
        // The header sets the number of values: a shorter row is filled with empty strings, and
        // cells beyond the header are ignored.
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
    // Painting has to end before the image is encoded below.
    p.end();
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

// Empty when the variable is not set; loadDemoAndRole stores no role password for an empty one.
QString installationRolePassword() { return qEnvironmentVariable("NAVIR_ROLE_PASSWORD"); }

// The prefixes are case-sensitive, and whatever does not start with one of them is taken as a file
// path. Surrounding blanks are ignored here, which is why the callers trim the name before
// connecting to a server.
bool isServerName(const QString& serverName) {
    const QString s = serverName.trimmed();
    return s.startsWith(QLatin1String("postgresql://")) || s.startsWith(QLatin1String("postgres://")) ||
           s.startsWith(QLatin1String("host="));
}

// The statements of a script: each ends with ';' outside literals, comments and BEGIN ... END.
static QStringList scriptStatements(const QString& script) {
    // Splitting works on tokens, so a semicolon inside a literal or comment does not end a
    // statement. In "BEGIN a; b; END;" the first two semicolons are met at depth 1 and passed
    // over; END brings the depth back to 0 and the third one ends the statement.
    QStringList out;
    const std::vector<data::sql::Token> toks = data::sql::tokenize(script);
    int start = 0, depth = 0;
    for (const data::sql::Token& t : toks) {
        if (t.kind == data::sql::Tok::Ident) {
            const QString w = t.text.toUpper();
            // An END with no BEGIN open, such as the one that closes a CASE in a plain query,
            // leaves the depth at 0.
            if (w == QLatin1String("BEGIN")) ++depth;
            else if (w == QLatin1String("END") && depth > 0) --depth;
        }
        if (t.kind != data::sql::Tok::Semicolon || depth > 0) continue;
        const QString stmt = script.mid(start, t.pos - start);
        start = t.pos + 1;
        bool empty = true;
        for (const auto& x : data::sql::tokenize(stmt)) empty = empty && !data::sql::isSignificant(x);
        // The terminator is cut off plain statements but put back on a block, where it belongs to
        // the closing END. Pieces with nothing significant in them, such as a lone comment, are
        // dropped.
        if (!empty) out << (data::sql::isBlock(data::sql::tokenize(stmt)) ? stmt + u';' : stmt);
    }
    return out;
}

// Returns the rows the statements affected.
static int runScript(data::Connection& c, const QString& script, const std::function<bool(const QString&)>& skip = {}) {
    // Statements run one by one in the caller's transaction, and the first failure stops the
    // script. `skip` sees the statement text, comments included, before it runs.
    int affected = 0;
    for (const QString& stmt : scriptStatements(script)) {
        if (skip && skip(stmt)) continue;
        try {
            affected += c.execute(stmt, {});
        } catch (const data::DatabaseError& e) {
            // The failing statement is added to the message because a script's error alone would
            // not show where it arose; the code is kept for callers that test it.
            throw data::DatabaseError(e.message() + QStringLiteral("\n--- in statement:\n") + stmt.trimmed(), e.code());
        }
    }
    return affected;
}

// A file abc.csv is staged as REFDATA.ABC, and refdata.sql runs once all the files are staged. The
// result counts only the rows reported by that script, not the staged ones. The caller provides
// the transaction.
static int loadReferenceData(data::Connection& c) {
    const QDir ref(QStringLiteral(":/host/refdata"));
    for (const QString& f : ref.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name))
        stageCsv(c, QFileInfo(f).baseName().toUpper(), readResource(ref.filePath(f)));
    return runScript(c, readResource(QStringLiteral(":/host/sql/refdata.sql")));
}

static void loadDemoAndRole(data::Connection& c, const CreateOptions& options) {
    if (options.demo) {
        runScript(c, readResource(QStringLiteral(":/host/sql/demo.sql")));
        // The logo is bound as a blob because it is drawn at run time and so can't be part of
        // demo.sql.
        c.execute(QStringLiteral("UPDATE NAVIR_FIS.EMPRESA SET LOGOTIPO = :LOGO WHERE CODIGO_EMPRESA = 1"),
                  {{QStringLiteral("LOGO"), demoLogo(), data::FieldType::Blob}});
    }
    if (!options.rolePassword.isEmpty()) {
        // Each build draws a new random salt, so the same password gives a different hash in
        // another database. Only the salt and the hash are stored.
        const QString salt = QString::number(QRandomGenerator::system()->generate64(), 16);
        c.execute(QStringLiteral("INSERT INTO NAVIR.ROLE_SENHA (ROLE, SALT, HASH) VALUES ('NAVIR_USER', :S, :H)"),
                  {{QStringLiteral("S"), salt}, {QStringLiteral("H"), data::hostPasswordHash(salt, options.rolePassword)}});
    }
}

// Creates NAVIR.VERSAO_BANCO holding this build's version (below, with the upgrade steps).
static void recordNewDatabase(data::Connection& c);

// The key of the server-wide lock of role changes: a fixed number of this system.
QString pgRoleLockStatement() { return QStringLiteral("SELECT pg_catalog.pg_advisory_lock(78657368825269)"); }

#ifdef NAVIR_HAVE_POSTGRESQL
// Quotes an identifier for PostgreSQL by doubling the quotes inside it: a"b becomes "a""b".
static QString quotedName(const QString& n) {
    QString q = n;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Used whole in DROP SCHEMA and split at ", " for the CREATE statements, so the separator must
// stay exactly a comma and one space.
static const char* const kPgSchemas = "navir, navir_mat, navir_fis, navir_ger, navir_fin, navir_pec, navir_ven, sys, refdata";

// The database named by the server's connection string, created on first use.
static void ensurePgDatabase(const QString& server) {
    const QString db = data::PgConnection::databaseOf(server);
    if (db.isEmpty()) return;
    // Connects to the "postgres" database, since the one wanted may not exist yet.
    data::PgConnection admin(server, {}, {}, QStringLiteral("postgres"));
    // execute returns the number of rows for a SELECT, so 0 means that there is no such database.
    // CREATE DATABASE takes no bound parameters and can't run inside a transaction, hence the
    // quoted name and no startTransaction here.
    if (admin.execute(QStringLiteral("SELECT 1 FROM pg_catalog.pg_database WHERE datname = :d"), {{QStringLiteral("d"), db}}) == 0)
        admin.executeNative(QStringLiteral("CREATE DATABASE ") + quotedName(db));
}

// On PostgreSQL the host's schemas are the server's; SYS.USER$ and SYS.SYSAUTH$ are views over its
// roles (host/sql/pg/host.sql), so the Oracle base tables of schema.sql are left out.
static void createPgHostDatabase(const QString& server, const CreateOptions& options) {
    // Comes first because the connection `c` below opens the very database that this call may have
    // to create.
    ensurePgDatabase(server);
    // Held until this builder has committed or rolled back: a concurrent builder waits here, then
    // finds the roles made and granted (the lock's connection closes after `c`).
    data::PgConnection roleLock(server, {}, {}, QStringLiteral("postgres"));
    roleLock.executeNative(pgRoleLockStatement());
    data::PgConnection c(server);
    // PostgreSQL's DDL is transactional: the drops below take effect only with the commit, so a
    // failed build leaves the former schemas and their data in place.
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
        // Comments are removed before matching, because the pattern is anchored at the start and a
        // leading comment would hide the CREATE. Only the tables, views and indexes it names are
        // skipped; the word boundary lets a name such as NAVIR.NAVIR_SESSION2 through.
        runScript(c, readResource(QStringLiteral(":/host/sql/schema.sql")), [](const QString& stmt) {
            QString text;
            for (const auto& t : data::sql::tokenize(stmt))
                if (t.kind != data::sql::Tok::Comment) text += t.text;
            return sysObject.match(text).hasMatch();
        });
        runScript(c, readResource(QStringLiteral(":/host/sql/reforma.sql")));
        runScript(c, readResource(QStringLiteral(":/host/sql/dfe.sql")));
        runScript(c, readResource(QStringLiteral(":/host/sql/eventos.sql")));
        c.executeNative(readResource(QStringLiteral(":/host/sql/pg/host.sql")));
        c.reloadRoutines();
        loadReferenceData(c);
        loadDemoAndRole(c, options);
        c.executeNative(readResource(QStringLiteral(":/host/sql/pg/grants.sql")));
        c.executeNative(readResource(QStringLiteral(":/host/sql/pg/dfe.sql")));
        c.executeNative(readResource(QStringLiteral(":/host/sql/pg/eventos.sql")));
        // The version is written within the same transaction, so a committed database always
        // carries one. Its GRANT and REVOKE name NAVIR_USER, so that role has to exist by now.
        recordNewDatabase(c);
        c.commit();
    } catch (...) {
        // The failure may already have ended the transaction, so it is rolled back only if still
        // open; the original error then goes on to the caller.
        if (c.inTransaction()) c.rollback();
        throw;
    }
}
#endif

// For a file, existence alone counts and the content is not looked at; for a server, the schema
// navir_mat has to be there.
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
        runScript(c, readResource(QStringLiteral(":/host/sql/dfe.sql")));
        runScript(c, readResource(QStringLiteral(":/host/sql/eventos.sql")));
        loadReferenceData(c);
        char* err = nullptr;
        // Converts text inserted into the DATA and NUMERO columns. '05/03/2024' has 10 characters
        // and is read as DD/MM/YYYY, '05/03/2024 14:30:00' is longer and is read with its time,
        // and '12,5' becomes 12.5. Text that does not look like a date stays as it is. TO_DATE and
        // TO_NUMBER are not SQLite built-ins, so a connection that inserts here must have them
        // registered.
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
            // The message is copied before SQLite's buffer is freed.
            const QString msg = QString::fromUtf8(err ? err : "");
            sqlite3_free(err);
            throw data::DatabaseError(msg);
        }
        loadDemoAndRole(c, options);
        recordNewDatabase(c);
        // The commit has to come before the journal mode changes below, since SQLite can't leave
        // WAL mode inside a transaction.
        c.commit();
    } catch (...) {
        if (c.inTransaction()) c.rollback();
        throw;
    }
    // the whole database in the one file that is renamed into place (a connection sets WAL again)
    if (sqlite3_exec(c.raw(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw data::DatabaseError(QString::fromUtf8(sqlite3_errmsg(c.raw())));
}

// SQLite finds these files by adding the suffix to the database's name, as in demo.db-wal. One
// left from another database of the same name could be taken for part of the new file, so they are
// removed along with it.
static const QStringList kSqliteCompanions{QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

static void removeSqliteFile(const QString& path) {
    QFile::remove(path);
    for (const QString& suffix : kSqliteCompanions) QFile::remove(path + suffix);
}

// A database file is built beside its place under a name of this process (".demo.db.<pid>.novo")
// and renamed into place only once complete, so that a build cut short (a kill, a full disk) leaves
// no file at the place. Such a leftover of a process that no longer runs is removed here.
static QString buildBeside(const QString& path, const CreateOptions& options) {
    // Returns the path of a complete, closed file, which the caller has to move into place or
    // remove. On failure nothing of this build is left behind.
    const QFileInfo fi(path);
    const QDir dir = fi.absoluteDir();
    if (!QDir().mkpath(dir.absolutePath()))
        throw data::DatabaseError(QStringLiteral("ORA-12154: não foi possível criar a pasta %1").arg(dir.absolutePath()));
    const QString prefix = u'.' + fi.fileName() + u'.';
    // The names start with a dot, so they are listed only with QDir::Hidden. The final * also
    // finds companions such as ".demo.db.4321.novo-wal".
    for (const QString& f : dir.entryList({prefix + QStringLiteral("*.novo*")}, QDir::Files | QDir::Hidden)) {
        bool ok = false;
        // From ".demo.db.4321.novo" the prefix ".demo.db." is cut and the part up to the next dot
        // is read: 4321.
        const qint64 pid = f.mid(prefix.size()).section(u'.', 0, 0).toLongLong(&ok);
        // Signal 0 sends nothing and only asks whether the process exists. Any error but ESRCH,
        // such as EPERM for another user's process, means that it may still be building, so its
        // file is kept.
        if (ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) QFile::remove(dir.filePath(f));
    }
    // The temporary file shares the target's folder, so that a rename or hard link stays within
    // one file system.
    const QString tmp = dir.filePath(prefix + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".novo"));
    // An earlier process may have had this same id; the loop above leaves its file alone because
    // the id is now in use.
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
    // The new file is finished before the old one is touched, so a failed build leaves the
    // existing database as it was.
    const QString tmp = buildBeside(path, options);
    // asked for explicitly: the file there, if any, is replaced
    for (const QString& suffix : kSqliteCompanions) QFile::remove(path + suffix);
    // rename replaces an existing file in one step, so the path shows either the old database or
    // the new one.
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0) {
        // Saved at once because the removals below may change errno.
        const int err = errno;
        removeSqliteFile(tmp);
        throw data::DatabaseError(QStringLiteral("ORA-12154: não foi possível gravar %1 (%2)").arg(path, QString::fromLocal8Bit(std::strerror(err))));
    }
}

// Returns true only if this call put the file there, and false if one was there already or
// appeared during the build.
bool createHostDatabaseFileIfMissing(const QString& path, const CreateOptions& options) {
    if (QFileInfo::exists(path)) return false;
    const QString tmp = buildBeside(path, options);
    // never over a file that appeared meanwhile (another first start finished before this one): a
    // hard link is made only where no file is, in one step
    const QByteArray from = QFile::encodeName(tmp), to = QFile::encodeName(path);
    int rc = ::link(from.constData(), to.constData());
    int err = rc == 0 ? 0 : errno;
    // EEXIST means that another process won the race, so there is nothing more to try.
    if (rc != 0 && err != EEXIST && !QFileInfo::exists(path)) {
        // a file system without hard links
        rc = ::rename(from.constData(), to.constData());
        err = rc == 0 ? 0 : errno;
    }
    // After a successful link the data lives on under `path` and only the temporary name goes;
    // after a rename there is nothing left to remove.
    removeSqliteFile(tmp);
    if (rc == 0) return true;
    if (err == EEXIST || QFileInfo::exists(path)) return false;
    throw data::DatabaseError(QStringLiteral("ORA-12154: não foi possível gravar %1 (%2)").arg(path, QString::fromLocal8Bit(std::strerror(err))));
}

// The host database there, opened for writing.
static std::unique_ptr<data::Connection> openHostDatabase(const QString& serverName) {
    if (isServerName(serverName)) {
#ifdef NAVIR_HAVE_POSTGRESQL
        return std::make_unique<data::PgConnection>(serverName.trimmed());
#else
        throw data::DatabaseError(QStringLiteral("ORA-12154: this build has no PostgreSQL backend (%1)").arg(serverName));
#endif
    }
    // Tested before connecting, so a mistyped path is reported as a missing database.
    if (!QFileInfo::exists(serverName)) throw data::DatabaseError(QStringLiteral("ORA-12154: no host database at %1").arg(serverName));
    return std::make_unique<data::SqliteConnection>(serverName, QStringLiteral("NAVIR"));
}

static int currentVersionOf(data::Connection& c);
static void refuseOtherVersion(int found);

int refreshReferenceData(const QString& serverName) {
    std::unique_ptr<data::Connection> c = openHostDatabase(serverName);
    // the tables of the codes come with the upgrade steps, never from here
    refuseOtherVersion(currentVersionOf(*c));
    // Restaging drops tables, so it shares one transaction with the load: a failure brings back
    // the earlier staged data too.
    c->startTransaction();
    try {
        const int added = loadReferenceData(*c);
        c->commit();
        return added;
    } catch (...) {
        if (c->inTransaction()) c->rollback();
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Versions and upgrades
// ---------------------------------------------------------------------------------------------

namespace {

// One upgrade step: what takes a database of version `versao - 1` to `versao`. `script` runs on
// both backends in the host's dialect; `pgScript`, PostgreSQL's own SQL, runs after it on a server.
struct UpgradeStep {
    // Has to rise from entry to entry: hostVersion reads the last one, and the upgrade runs the
    // table from top to bottom.
    int versao;
    const char* descricao;
    // With no script here, a file's step only records the new version; step 1 is such a case.
    const char* script;    // resource, or nullptr
    const char* pgScript;  // resource, or nullptr
};

// Every upgrade step, in order. A change of the host database's shape or stored code is one more
// entry here, with its scripts under host/sql/upgrade, and the same change in the scripts that
// build a new database. A released step's scripts never change.
const UpgradeStep kSteps[] = {
    {1, "Troca de papel por desafio e prova; hand-over de cada sessão no servidor", nullptr,
     ":/host/sql/upgrade/pg/001_desafio_papel.sql"},
    {2, "Mensagens de conexão perdida, tempo esgotado e gravação concorrente; LPAD, RPAD, sequências e "
        "RAISE_APPLICATION_ERROR como no Oracle",
     ":/host/sql/upgrade/002_mensagens.sql", ":/host/sql/upgrade/pg/002_oracle.sql"},
    {3, "Reforma tributária de 2026: tabelas de CST e classificação de IBS/CBS e a lista CST IBS/CBS da categoria",
     ":/host/sql/reforma.sql", ":/host/sql/upgrade/pg/003_reforma.sql"},
    {4, "A limpeza do hand-over de sessões encerradas nunca impede o início de outra estação", nullptr,
     ":/host/sql/upgrade/pg/004_limpa_handover.sql"},
    {5, "NF-e recebidas do serviço de distribuição: configuração, documentos, NF-e por chave, eventos e lacunas",
     ":/host/sql/dfe.sql", ":/host/sql/pg/dfe.sql"},
    {7, "Manifestação do destinatário: eventos enviados e suas respostas, endereço do serviço de eventos e ciência automática",
     ":/host/sql/eventos.sql", ":/host/sql/pg/eventos.sql"},
};

// Written in the host's dialect for both backends. The primary key makes recording the same
// version twice an error.
const char* const kVersionTable =
    "CREATE TABLE NAVIR.VERSAO_BANCO (\n"
    "  VERSAO NUMBER(10) PRIMARY KEY,\n"
    "  DESCRICAO VARCHAR2(300) NOT NULL,\n"
    "  APLICADO_EM DATE NOT NULL\n"
    ")";

// The server-wide key of the upgrade lock: one upgrade at a time.
const char* const kPgUpgradeLock = "SELECT pg_catalog.pg_advisory_lock(78657368825271)";

// What a database shows of itself, read without writing: on a file through a handle of its own
// (read-only where only reading), on a server through a connection.
class Probe {
public:
    explicit Probe(sqlite3* db) : lite_(db) {}
    explicit Probe(data::Connection& c) : conn_(&c) {
        // A file's connection is reduced to its raw handle, so it is read in the same way as one
        // opened read-only. For a server lite_ stays null, and that is what selects the backend in
        // the methods below.
        if (auto* s = dynamic_cast<data::SqliteConnection*>(&c)) lite_ = s->raw();
    }
    bool sqlite() const { return lite_ != nullptr; }
    // SQLite: "SCHEMA.TABLE" as the file names it; PostgreSQL: schema and table in lower case.
    bool table(const QString& schema, const QString& name) {
        if (lite_) return rows(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '%1.%2'").arg(schema.toUpper(), name.toUpper())) > 0;
        return rows(QStringLiteral("SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = '%1' AND tablename = '%2'").arg(schema.toLower(), name.toLower())) > 0;
    }
    // For servers only, as it reads PostgreSQL's catalog. The names are compared as given, so they
    // have to be passed as stored.
    bool pgFunction(const QString& schema, const QString& name) {
        return rows(QStringLiteral("SELECT 1 FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                                   "WHERE n.nspname = '%1' AND p.proname = '%2'").arg(schema, name)) > 0;
    }
    bool message(const QString& code) {
        return rows(lite_ ? QStringLiteral("SELECT 1 FROM \"NAVIR.MENSAGEM_ERRO\" WHERE CODIGO_ERRO = '%1'").arg(code)
                          : QStringLiteral("SELECT 1 FROM navir.mensagem_erro WHERE codigo_erro = '%1'").arg(code)) > 0;
    }
    int maxVersion() {
        const QString sql = lite_ ? QStringLiteral("SELECT MAX(VERSAO) FROM \"NAVIR.VERSAO_BANCO\"")
                                  : QStringLiteral("SELECT MAX(VERSAO) FROM NAVIR.VERSAO_BANCO");
        if (lite_) {
            sqlite3_stmt* st = prepare(sql);
            const int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
            sqlite3_finalize(st);
            return v;
        }
        auto cur = conn_->openCursor(sql, {});
        // Takes the value whether the cursor delivers it as a number or as text; v stays -1 if
        // neither arrives.
        struct Sink : data::RowSink {
            int v = -1;
            void null(int) override {}
            void number(int, double d) override { v = int(d); }
            void text(int, const char* p, int n) override { v = QString::fromUtf8(p, n).toInt(); }
            void blob(int, const void*, int) override {}
        } sink;
        cur->fetch(sink);
        return sink.v;
    }

private:
    sqlite3_stmt* prepare(const QString& sql) {
        sqlite3_stmt* st = nullptr;
        // On failure SQLite leaves the statement null, so there is nothing to finalize; on success
        // the caller has to finalize it.
        if (sqlite3_prepare_v2(lite_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw data::DatabaseError(QString::fromUtf8(sqlite3_errmsg(lite_)));
        return st;
    }
    // Callers only ask whether there are any rows. On a server the count is the return value of
    // execute; on a file the rows are stepped through.
    int rows(const QString& sql) {
        if (!lite_) return conn_->execute(sql, {});
        sqlite3_stmt* st = prepare(sql);
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) ++n;
        sqlite3_finalize(st);
        return n;
    }
    sqlite3* lite_ = nullptr;
    data::Connection* conn_ = nullptr;
};

// The version recorded, or for a database of before the record the one its shape shows: before
// the role challenge (a server without navir.role_desafio) 0; before the reform's tables 1 or 2
// (2 once the texts of lost connections and the Oracle-like LPAD are there); with them 3.
int versionOf(Probe& p) {
    // Tested first, so that some other database is refused rather than taken for an old version
    // and upgraded.
    if (!p.table(QStringLiteral("NAVIR_MAT"), QStringLiteral("CATEGORIA_NOTA_ENTRADA")))
        throw data::DatabaseError(QStringLiteral("ORA-12154: não há um banco de dados do host aqui (falta a tabela de categorias)."));
    // A recorded version outranks the shape. Without a record the tests go on in a fixed order and
    // give 3 at most, so an upgrade then applies every step after 3.
    if (p.table(QStringLiteral("NAVIR"), QStringLiteral("VERSAO_BANCO"))) return p.maxVersion();
    // A file is never version 0, because what step 1 brings exists only on servers.
    if (!p.sqlite() && !p.table(QStringLiteral("NAVIR"), QStringLiteral("ROLE_DESAFIO"))) return 0;
    if (p.table(QStringLiteral("NAVIR_MAT"), QStringLiteral("DEPARA_IBS_CBS"))) return 3;
    const bool second = p.sqlite() ? p.message(QStringLiteral("ORA-08177")) : p.pgFunction(QStringLiteral("ora"), QStringLiteral("pad_width"));
    return second ? 2 : 1;
}

} // namespace

int hostVersion() { return std::end(kSteps)[-1].versao; }

static int currentVersionOf(data::Connection& c) {
    Probe p(c);
    return versionOf(p);
}

// Returns only if the versions are equal. upgradeHostDatabase calls it just for newer databases,
// since older ones are what it handles.
static void refuseOtherVersion(int found) {
    const int wanted = hostVersion();
    if (found < wanted)
        throw VersionError(QStringLiteral("O banco de dados do host está na versão %1 e este programa precisa da versão %2. "
                                          "Atualize-o com \"navir-dbtool upgrade <arquivo.db | servidor>\" (nada foi alterado).")
                               .arg(found)
                               .arg(wanted),
                           found, wanted);
    if (found > wanted)
        throw VersionError(QStringLiteral("O banco de dados do host está na versão %1, feita por uma versão posterior destes "
                                          "programas, que conhecem só até a versão %2. Use os programas dessa versão (nada foi alterado).")
                               .arg(found)
                               .arg(wanted),
                           found, wanted);
}

// A file is opened read-only, so asking for its version does not change it.
int hostDatabaseVersion(const QString& serverName) {
    if (isServerName(serverName)) {
#ifdef NAVIR_HAVE_POSTGRESQL
        data::PgConnection c(serverName.trimmed());
        return currentVersionOf(c);
#else
        throw data::DatabaseError(QStringLiteral("ORA-12154: this build has no PostgreSQL backend"));
#endif
    }
    if (!QFileInfo::exists(serverName)) throw data::DatabaseError(QStringLiteral("ORA-12154: no host database at %1").arg(serverName));
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(serverName).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // sqlite3_open_v2 can hand back a handle even when it fails, and it must be closed as well.
    // The closer runs after the error text below has been read from that handle.
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{db};
    if (rc != SQLITE_OK)
        throw data::DatabaseError(QStringLiteral("ORA-12154: cannot open host database %1: %2").arg(serverName, QString::fromUtf8(sqlite3_errmsg(db))));
    // Waits up to 10 seconds for a lock held by another process before a read fails.
    sqlite3_busy_timeout(db, 10000);
    Probe p(db);
    return versionOf(p);
}

void requireCurrentVersion(const QString& serverName) { refuseOtherVersion(hostDatabaseVersion(serverName)); }

static void recordVersion(data::Connection& c, int version, const QString& descricao) {
    c.execute(QStringLiteral("INSERT INTO NAVIR.VERSAO_BANCO (VERSAO, DESCRICAO, APLICADO_EM) VALUES (:V, :D, :A)"),
              {{QStringLiteral("V"), double(version), data::FieldType::Float},
               {QStringLiteral("D"), descricao, data::FieldType::String},
               {QStringLiteral("A"), QDateTime::currentDateTime(), data::FieldType::DateTime}});
}

// The record of versions, in a new database (inside its builder's transaction) or on one of before it.
static void createVersionTable(data::Connection& c) {
    c.execute(QString::fromUtf8(kVersionTable), {});
#ifdef NAVIR_HAVE_POSTGRESQL
    // the programs read it under any login; only an upgrade writes it
    if (auto* pg = dynamic_cast<data::PgConnection*>(&c))
        pg->executeNative(QStringLiteral("REVOKE ALL ON navir.versao_banco FROM \"NAVIR_USER\"; GRANT SELECT ON navir.versao_banco TO \"NAVIR_USER\""));
#endif
}

// Writes a single row with the newest version, not one per step; reading the maximum gives the
// same answer either way.
static void recordNewDatabase(data::Connection& c) {
    createVersionTable(c);
    recordVersion(c, hostVersion(), QStringLiteral("Banco criado nesta versão"));
}

// Runs `work` in a transaction of its own: committed whole, or rolled back and raised.
static void inTransaction(data::Connection& c, const std::function<void()>& work) {
    // Must not be entered with a transaction already open, since it starts and ends its own.
    c.startTransaction();
    try {
        work();
        c.commit();
    } catch (...) {
        if (c.inTransaction()) c.rollback();
        throw;
    }
}

UpgradeResult upgradeHostDatabase(const QString& serverName, const UpgradeOptions& options) {
    std::unique_ptr<data::Connection> c = openHostDatabase(serverName);
#ifdef NAVIR_HAVE_POSTGRESQL
    auto* pg = dynamic_cast<data::PgConnection*>(c.get());
    // one upgrade at a time; released when this connection closes
    if (pg) pg->executeNative(QString::fromUtf8(kPgUpgradeLock));
#endif
    UpgradeResult result;
    // Read after the lock is taken, so an upgrade that had to wait sees the steps the other one
    // applied and does not repeat them.
    result.from = currentVersionOf(*c);
    if (result.from > hostVersion()) refuseOtherVersion(result.from);
    Probe probe(*c);
    // Records the version recognised before any step runs, so later runs read it instead of
    // judging by shape. A database that looks like 2 gets a row for 2 and then goes on with step
    // 3.
    if (!probe.table(QStringLiteral("NAVIR"), QStringLiteral("VERSAO_BANCO")))
        inTransaction(*c, [&] {
            createVersionTable(*c);
            recordVersion(*c, result.from, QStringLiteral("Versão reconhecida pela forma do banco, feito antes do registro de versões"));
        });
    for (const UpgradeStep& step : kSteps) {
        // With a version of 3 found, steps 1 to 3 are passed over and 4, 5 and 7 run.
        if (step.versao <= result.from) continue;
        const QString descricao = QString::fromUtf8(step.descricao);
        try {
            // Each step commits by itself, so a failure undoes that step alone and a later run
            // resumes from there.
            inTransaction(*c, [&] {
                if (step.script) runScript(*c, readResource(QString::fromUtf8(step.script)));
#ifdef NAVIR_HAVE_POSTGRESQL
                if (pg && step.pgScript) {
                    pg->executeNative(readResource(QString::fromUtf8(step.pgScript)));
                    pg->reloadRoutines();
                }
#endif
                // Shares the step's transaction, so the recorded version and the shape change
                // together. An exception from beforeCommit undoes both.
                recordVersion(*c, step.versao, descricao);
                if (options.beforeCommit) options.beforeCommit(step.versao);
            });
        } catch (const data::DatabaseError& e) {
            throw data::DatabaseError(QStringLiteral("O passo %1 da atualização (%2) falhou e foi desfeito; o banco ficou na versão %3: %4")
                                          .arg(step.versao)
                                          .arg(descricao)
                                          .arg(step.versao - 1)
                                          .arg(e.message()),
                                      e.code());
        }
        // Reached only after the commit, so the list holds just the steps that took effect.
        result.applied.push_back(step.versao);
    }
    result.to = hostVersion();
    // Runs even when no step was due. It has its own transaction, so if it fails the upgraded
    // version stays.
    inTransaction(*c, [&] { result.referenceRows = loadReferenceData(*c); });
    return result;
}

// A block runs from "-- @stmt name [exec]" to "-- @end" or the next @stmt. Lines outside a block
// are ignored, and those inside, other than the markers, are kept as SQL with their indentation.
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
            // The pointer is taken anew after each push_back, because growing the vector may move
            // the blocks.
            cur = &out.back();
            cur->name = parts.value(0);
            // Only the word exec, in any case, clears `open`; with no second word it stays true.
            cur->open = parts.value(1).compare(QLatin1String("exec"), Qt::CaseInsensitive) != 0;
            cur->line = i + 1;
        } else if (cur && t.startsWith(QLatin1String("-- @param"))) {
            const QString rest = t.mid(9).trimmed();
            // Splits at the first two spaces only, so the value may contain more. "nome string
            // Casa Azul" gives the name nome, the type string and the value "Casa Azul".
            const int s1 = rest.indexOf(u' ');
            const int s2 = s1 < 0 ? -1 : rest.indexOf(u' ', s1 + 1);
            StatementBlock::P p;
            p.name = rest.left(s1);
            p.type = s1 < 0 ? QString() : (s2 < 0 ? rest.mid(s1 + 1) : rest.mid(s1 + 1, s2 - s1 - 1));
            p.value = s2 < 0 ? QString() : rest.mid(s2 + 1);
            cur->params.push_back(p);
        } else if (cur && t.startsWith(QLatin1String("-- @end"))) {
            // From here to the next @stmt no block is open, so the lines between are dropped.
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
        // Throws, so the code after each refuse call runs only with a valid value.
        throw data::DatabaseError(QStringLiteral("Parâmetro %1: \"%2\" não é %3.").arg(p.name, p.value, QString::fromUtf8(what)));
    };
    bool ok = false;
    // An invalid QVariant stands for NULL; a value written on the line is ignored.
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
        // An impossible date such as 2026-02-30 is refused too; a valid one is bound at midnight.
        const QDate d = QDate::fromString(p.value.trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid()) refuse("uma data (aaaa-mm-dd)");
        return QDateTime(d, QTime(0, 0));
    }
    // A parameter line with only a name has an empty type and ends up here. A string is returned
    // as read, without trimming.
    if (t != QLatin1String("string"))
        throw data::DatabaseError(QStringLiteral("Parâmetro %1: tipo \"%2\" desconhecido (string, integer, float, date ou null).").arg(p.name, p.type));
    return p.value;
}

} // namespace host
