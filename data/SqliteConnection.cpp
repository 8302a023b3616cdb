#include "SqliteConnection.h"
#include <algorithm>
#include "Errors.h"
#include "RowStore.h"
#include "SqlLexer.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>
#include <cmath>

namespace data {

QString isoDateTime(const QDateTime& dt) {
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime parseIsoDateTime(const QString& s) {
    const QString t = s.trimmed();
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!dt.isValid()) dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid() && t.size() == 10) dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

static FieldType typeFromDecl(const char* decl) {
    if (!decl) return FieldType::Unknown;
    const QByteArray d = QByteArray(decl).toUpper();
    if (d.contains("CLOB") || d.contains("LONG")) return FieldType::Memo;
    if (d.contains("CHAR") || d.contains("TEXT")) return FieldType::String;
    if (d.contains("DATE") || d.contains("TIME")) return FieldType::DateTime;
    if (d.contains("BLOB") || d.contains("RAW")) return FieldType::Blob;
    if (d.contains("NUM") || d.contains("INT") || d.contains("REAL") || d.contains("FLOA") ||
        d.contains("DOUB") || d.contains("DEC"))
        return FieldType::Float;
    return FieldType::Unknown;
}

static bool looksLikeDate(const char* s, int n) {
    // what the host's date functions return: yyyy-mm-dd hh:mm:ss
    if (n != 19) return false;
    for (int i = 0; i < n; ++i) {
        const char c = s[i];
        const bool digit = c >= '0' && c <= '9';
        if (i == 4 || i == 7) { if (c != '-') return false; }
        else if (i == 10) { if (c != ' ') return false; }
        else if (i == 13 || i == 16) { if (c != ':') return false; }
        else if (!digit) return false;
    }
    return true;
}

inline void putInteger(RowStore& s, int col, sqlite3_int64 v) { s.integer(col, v); }
inline void putInteger(RowSink& s, int col, sqlite3_int64 v) { s.number(col, double(v)); }

class SqliteCursor : public Cursor {
public:
    SqliteCursor(SqliteConnection* conn, sqlite3_stmt* st) : conn_(conn), st_(st) {
        n_ = sqlite3_column_count(st_);
        cols_.resize(n_);
        for (int i = 0; i < n_; ++i) {
            cols_[i].name = QString::fromUtf8(sqlite3_column_name(st_, i));
            cols_[i].type = typeFromDecl(sqlite3_column_decltype(st_, i));
        }
        conn_->cursorOpened(this);
    }
    ~SqliteCursor() override { close(); }

    int columnCount() const override { return n_; }
    ColumnInfo column(int i) const override { return cols_.at(i); }

    bool fetch(RowSink& sink) override {
        // the dataset's own store takes the cells without a virtual call each
        if (auto* store = dynamic_cast<RowStore*>(&sink)) return readRow(*store);
        return readRow(sink);
    }

    template <class Sink>
    bool readRow(Sink& sink) {
        if (!st_) return false;
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_DONE) {
            close();
            return false;
        }
        if (rc != SQLITE_ROW) {
            const int code = rc;
            QString msg = QString::fromUtf8(sqlite3_errmsg(conn_->raw()));
            close();
            Q_UNUSED(code);
            conn_->fail(rc, msg);
        }
        const bool first = !typed_;
        // one look-up of each cell, then its value read straight from it: the column_* calls would
        // find the cell again for its type, its value and its length (the connection is used by
        // one thread at a time, so the unprotected value is safe to read)
        for (int i = 0; i < n_; ++i) {
            sqlite3_value* v = sqlite3_column_value(st_, i);
            switch (sqlite3_value_type(v)) {
            case SQLITE_NULL: sink.null(i); break;
            case SQLITE_INTEGER:
                putInteger(sink, i, sqlite3_value_int64(v));
                if (first && cols_[i].type == FieldType::Unknown) cols_[i].type = FieldType::Float;
                break;
            case SQLITE_FLOAT:
                sink.number(i, sqlite3_value_double(v));
                if (first && cols_[i].type == FieldType::Unknown) cols_[i].type = FieldType::Float;
                break;
            case SQLITE_TEXT: {
                const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
                const int len = sqlite3_value_bytes(v);
                if (first && cols_[i].type == FieldType::Unknown)
                    cols_[i].type = looksLikeDate(p, len) ? FieldType::DateTime : FieldType::String;
                if (cols_[i].type == FieldType::Float) {
                    // a text in a number column (SQLite keeps what it was given)
                    bool ok = false;
                    const double d = QByteArray(p, len).trimmed().toDouble(&ok);
                    if (ok) sink.number(i, d); else sink.text(i, p, len);
                } else {
                    sink.text(i, p, len);
                }
                break;
            }
            default: {
                const void* p = sqlite3_value_blob(v);
                const int len = sqlite3_value_bytes(v);
                if (first && cols_[i].type == FieldType::Unknown) cols_[i].type = FieldType::Blob;
                sink.blob(i, p, len);
                break;
            }
            }
        }
        if (first) {
            typed_ = true;
            for (auto& c : cols_)
                if (c.type == FieldType::Unknown) c.type = FieldType::String;
        }
        return true;
    }

    void close() override {
        if (st_) {
            sqlite3_finalize(st_);
            st_ = nullptr;
            conn_->cursorClosed(this);
        }
    }

private:
    SqliteConnection* conn_;
    sqlite3_stmt* st_;
    int n_ = 0;
    bool typed_ = false;
    std::vector<ColumnInfo> cols_;
};

namespace {
// The first keyword of a statement, upper-cased.
QString firstWord(const QString& sql) {
    for (const sql::Token& t : sql::tokenize(sql))
        if (sql::isSignificant(t)) return t.kind == sql::Tok::Ident ? t.text.toUpper() : QString();
    return {};
}

bool writes(const QString& sql) {
    const QString w = firstWord(sql);
    return w == QLatin1String("INSERT") || w == QLatin1String("UPDATE") || w == QLatin1String("DELETE") ||
           w == QLatin1String("REPLACE") || w == QLatin1String("WITH");
}
} // namespace

SqliteConnection::SqliteConnection(const QString& path, const QString& user, bool create) : path_(path) {
    if (!create && path != QLatin1String(":memory:") && !QFileInfo::exists(path))
        throw DatabaseError(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified (no host database at %1)").arg(path));
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(QStringLiteral("ORA-12154: cannot open host database %1: %2").arg(path, msg));
    }
    sqlite3_extended_result_codes(db_, 1);
    // a double-quoted name is always a name, as in Oracle, never a text literal
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(db_, 10000);
    simple("PRAGMA journal_mode=WAL");
    // a commit reported done must survive a crash or a power cut: sync the WAL at every commit
    simple("PRAGMA synchronous=FULL");
    simple("PRAGMA foreign_keys=ON");
    simple("PRAGMA case_sensitive_like=ON");
    session_.user = user.toUpper();
    registerOracleFunctions(db_, this);
    dialect_ = SqliteDialect(registerHostRoutines(db_, this));
}

SqliteConnection::~SqliteConnection() {
    for (SqliteCursor* c : std::set<SqliteCursor*>(cursors_)) c->close();
    for (sqlite3_stmt* st : std::as_const(statements_)) sqlite3_finalize(st);
    if (db_) sqlite3_close_v2(db_);
}

void SqliteConnection::simple(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        throw DatabaseError(msg);
    }
}

QString SqliteConnection::oracleError(int rc, const QString& msg) {
    if (msg.startsWith(QLatin1String("ORA-"))) return msg;
    // Oracle-style numbers for the errors the host's error translation knows; what it does not
    // know never passes for the application's own text (ORA-20000 to 20999), which is shown as is
    QString code;
    switch (rc) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE: code = QStringLiteral("ORA-00001"); break;
    case SQLITE_CONSTRAINT_NOTNULL: code = QStringLiteral("ORA-01400"); break;
    case SQLITE_CONSTRAINT_FOREIGNKEY: code = QStringLiteral("ORA-02291"); break;  // a DELETE is told apart by its caller
    default:
        // extended codes: SQLITE_BUSY_SNAPSHOT, SQLITE_BUSY_RECOVERY, SQLITE_LOCKED_SHAREDCACHE...
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) code = QStringLiteral("ORA-00054");
        else if (msg.startsWith(QLatin1String("no such table"))) code = QStringLiteral("ORA-00942");
        else if (msg.startsWith(QLatin1String("no such column"))) code = QStringLiteral("ORA-00904");
        else if (msg.contains(QLatin1String("syntax error")) || msg.startsWith(QLatin1String("incomplete input")))
            code = QStringLiteral("ORA-00900");
        else if (msg.startsWith(QLatin1String("no such function"))) code = QStringLiteral("ORA-00904");
        else code = QStringLiteral("ORA-00600");
    }
    return code + QStringLiteral(": ") + msg;
}

void SqliteConnection::fail(int rc, const QString& context) const {
    const QString msg = context.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db_)) : context;
    throw DatabaseError(oracleError(rc, msg), rc);
}

const Translation& SqliteConnection::translated(const QString& sql) {
    auto it = cache_.constFind(sql);
    if (it != cache_.constEnd()) return *it;
    if (cache_.size() > 2000) cache_.clear();
    return *cache_.insert(sql, dialect_.translate(sql));
}

Translation SqliteConnection::translate(const QString& oracleSql) { return translated(oracleSql); }

void SqliteConnection::bind(sqlite3_stmt* stmt, const BackendStatement& st, const ParamValues& params) {
    for (int i = 0; i < st.names.size(); ++i) {
        // values given in the statement's order are found at once; any other order by name
        const ParamValue* pv = size_t(i) < params.size() && params[size_t(i)].name == st.names[i] ? &params[size_t(i)] : nullptr;
        if (!pv)
            for (const ParamValue& p : params)
                if (p.name.compare(st.names[i], Qt::CaseInsensitive) == 0) { pv = &p; break; }
        if (!pv) throw DatabaseError(QStringLiteral("ORA-01008: not all variables bound (%1)").arg(st.names[i]));
        const QVariant& v = pv->value;
        const int idx = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(stmt, idx);
        } else {
            switch (v.typeId()) {
            case QMetaType::Double:
            case QMetaType::Float: {
                const double d = v.toDouble();
                // integral values bind as integers so that text and number columns compare alike
                if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
                    rc = sqlite3_bind_int64(stmt, idx, qint64(d));
                else
                    rc = sqlite3_bind_double(stmt, idx, d);
                break;
            }
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::UChar:
                rc = sqlite3_bind_int64(stmt, idx, v.toLongLong());
                break;
            case QMetaType::Bool: rc = sqlite3_bind_int(stmt, idx, v.toBool() ? 1 : 0); break;
            case QMetaType::QDateTime: rc = sqlite3_bind_text(stmt, idx, isoDateTime(v.toDateTime()).toUtf8().constData(), -1, SQLITE_TRANSIENT); break;
            case QMetaType::QDate: rc = sqlite3_bind_text(stmt, idx, isoDateTime(QDateTime(v.toDate(), QTime(0, 0))).toUtf8().constData(), -1, SQLITE_TRANSIENT); break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = pv->type == FieldType::Blob || pv->type == FieldType::Unknown
                         ? sqlite3_bind_blob(stmt, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT)
                         : sqlite3_bind_text(stmt, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString s = v.toString();
                if (s.isEmpty()) rc = sqlite3_bind_null(stmt, idx);  // '' is NULL in Oracle
                else rc = sqlite3_bind_text(stmt, idx, s.toUtf8().constData(), -1, SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK) fail(rc);
    }
}

sqlite3_stmt* SqliteConnection::prepare(const BackendStatement& st, const ParamValues& params) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = st.sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(stmt);
        fail(rc, msg);
    }
    try {
        bind(stmt, st, params);
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    return stmt;
}

std::unique_ptr<Cursor> SqliteConnection::openCursor(const QString& oracleSql, const ParamValues& params) {
    const Translation& tr = translated(oracleSql);
    if (tr.block || tr.statements.size() != 1)
        throw DatabaseError(QStringLiteral("ORA-24374: a PL/SQL block returns no rows; use ExecSQL"));
    sqlite3_stmt* stmt = prepare(tr.statements.front(), params);
    if (sqlite3_column_count(stmt) == 0) {
        sqlite3_finalize(stmt);
        throw DatabaseError(QStringLiteral("ORA-24374: the statement returns no rows; use ExecSQL"));
    }
    return std::make_unique<SqliteCursor>(this, stmt);
}

bool SqliteConnection::createSequence(const QString& text) {
    QString sql;
    for (const sql::Token& t : sql::tokenize(text)) {
        if (t.kind == sql::Tok::Comment) continue;
        sql += t.kind == sql::Tok::Space ? QStringLiteral(" ") : t.text;
    }
    if (!sql.trimmed().startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)) return false;
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*CREATE\s+SEQUENCE\s+([A-Za-z0-9_$#.]+)((?:\s+(?:START\s+WITH|INCREMENT\s+BY)\s+-?\d+|\s+NOCACHE|\s+CACHE\s+\d+|\s+NOCYCLE|\s+ORDER|\s+NOORDER|\s+MINVALUE\s+-?\d+|\s+MAXVALUE\s+\d+|\s+NOMAXVALUE)*)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch()) return false;
    const QString name = m.captured(1).toUpper();
    static const QRegularExpression startRe(QStringLiteral(R"(START\s+WITH\s+(-?\d+))"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression incRe(QStringLiteral(R"(INCREMENT\s+BY\s+(-?\d+))"), QRegularExpression::CaseInsensitiveOption);
    const auto sm = startRe.match(m.captured(2));
    const auto im = incRe.match(m.captured(2));
    bool startOk = true, incOk = true;
    const qint64 start = sm.hasMatch() ? sm.captured(1).toLongLong(&startOk) : 1;
    const qint64 inc = im.hasMatch() ? im.captured(1).toLongLong(&incOk) : 1;
    if (incOk && inc == 0) throw DatabaseError(QStringLiteral("ORA-04002: INCREMENT must be a non-zero integer (%1)").arg(name));
    // the sequence keeps the value before its first: both must fit the 64-bit integers it is kept in
    qint64 before = 0;
    if (!startOk || !incOk || __builtin_sub_overflow(start, inc, &before))
        throw DatabaseError(QStringLiteral("ORA-01426: numeric overflow (sequence %1: START WITH %2, INCREMENT BY %3 leave the 64-bit "
                                           "integers its values are kept in)").arg(name, sm.captured(1), im.hasMatch() ? im.captured(1) : QStringLiteral("1")));
    simple("CREATE TABLE IF NOT EXISTS \"SYS.SEQ$\" (NAME TEXT PRIMARY KEY, LAST_VALUE INTEGER, INCREMENT_BY INTEGER NOT NULL)");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO \"SYS.SEQ$\"(NAME, LAST_VALUE, INCREMENT_BY) VALUES (?1, ?2, ?3)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, name.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, before);
    sqlite3_bind_int64(st, 3, inc);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        if (rc == SQLITE_CONSTRAINT_PRIMARYKEY) throw DatabaseError(QStringLiteral("ORA-00955: name is already used by an existing object (%1)").arg(name));
        fail(rc);
    }
    return true;
}

// Only a statement that starts with CREATE (or a comment) can create a sequence: the others are
// not scanned for the word, which costs more than running a small INSERT.
static bool mayCreateSequence(const QString& sql) {
    for (const QChar c : sql) {
        if (c.isSpace()) continue;
        if (c != u'C' && c != u'c' && c != u'-' && c != u'/') return false;
        break;
    }
    return sql.contains(QLatin1String("SEQUENCE"), Qt::CaseInsensitive);
}

int SqliteConnection::execute(const QString& oracleSql, const ParamValues& params) {
    // an open result on this connection would otherwise see the rows written now
    drainCursors();
    if (mayCreateSequence(oracleSql) && createSequence(oracleSql)) return 0;
    const Translation& tr = translated(oracleSql);
    auto runOne = [&](const BackendStatement& st) {
        sqlite3_stmt* stmt = statements_.take(st.sql);
        if (stmt) {
            try {
                bind(stmt, st, params);
            } catch (...) {
                sqlite3_finalize(stmt);
                throw;
            }
        } else {
            stmt = prepare(st, params);
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE) {
            const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_finalize(stmt);
            // SQLite words both sides of a foreign key alike: the statement tells which one failed
            if (rc == SQLITE_CONSTRAINT_FOREIGNKEY && firstWord(st.sql) == QLatin1String("DELETE"))
                throw DatabaseError(QStringLiteral("ORA-02292: ") + msg + QStringLiteral(" (child record found)"), rc);
            fail(rc, msg);
        }
        const int changed = sqlite3_changes(db_);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (statements_.size() >= 64 || statements_.contains(st.sql)) sqlite3_finalize(stmt);
        else statements_.insert(st.sql, stmt);
        return changed;
    };
    // a write outside a transaction carries who writes for the history in a transaction of its own
    if (!history_.empty() && !inTransaction() &&
        std::any_of(tr.statements.begin(), tr.statements.end(), [](const BackendStatement& st) { return writes(st.sql); })) {
        simple("SAVEPOINT NAVIR_HISTORICO");
        int n = 0;
        try {
            writeHistoryContext();
            if (!tr.block) {
                n = runOne(tr.statements.front());
            } else {
                const std::vector<BackendStatement> sts = tr.statements;
                for (const BackendStatement& st : sts) n = runOne(st);
            }
            clearHistoryContext();
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK TO NAVIR_HISTORICO", nullptr, nullptr, nullptr);
            sqlite3_exec(db_, "RELEASE NAVIR_HISTORICO", nullptr, nullptr, nullptr);
            throw;
        }
        simple("RELEASE NAVIR_HISTORICO");
        return n;
    }
    if (!tr.block) return runOne(tr.statements.front());
    // A block runs as one unit: all of it or nothing.
    const std::vector<BackendStatement> sts = tr.statements;  // the cache may change while running
    simple("SAVEPOINT NAVIR_BLOCK");
    int n = 0;
    try {
        for (const BackendStatement& st : sts) n = runOne(st);
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK TO NAVIR_BLOCK", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "RELEASE NAVIR_BLOCK", nullptr, nullptr, nullptr);
        throw;
    }
    simple("RELEASE NAVIR_BLOCK");
    return n;
}

void SqliteConnection::drainCursors() {
    for (SqliteCursor* c : std::vector<SqliteCursor*>(cursors_.begin(), cursors_.end()))
        if (cursors_.count(c)) c->drain();
}

void SqliteConnection::startTransaction() {
    if (inTransaction()) throw DatabaseError(QStringLiteral("A transaction is already active"));
    const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc);
    try {
        writeHistoryContext();
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Who writes, for the history's triggers: a row seen only inside this connection's transaction
// (taken out before the commit), so that another program's statement is never put on our user.
void SqliteConnection::writeHistoryContext() {
    if (history_.empty()) return;
    sqlite3_stmt* st = nullptr;
    // a database of before the history has no such table: nothing to tell
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO \"NAVIR.HISTORICO_CONTEXTO\" (ID, USUARIO, ESTACAO, ORIGEM, LOGIN) "
                                "VALUES (1, ?1, ?2, ?3, ?4)", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return;
    }
    const QByteArray v[] = {history_.usuario.toUtf8(), history_.estacao.toUtf8(), history_.origem.toUtf8(), session_.user.toUtf8()};
    for (int i = 0; i < 4; ++i)
        sqlite3_bind_text(st, i + 1, v[i].constData(), int(v[i].size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) fail(rc);
}

void SqliteConnection::clearHistoryContext() {
    if (history_.empty()) return;
    // absent table (a database of before the history): nothing was written
    sqlite3_exec(db_, "DELETE FROM \"NAVIR.HISTORICO_CONTEXTO\"", nullptr, nullptr, nullptr);
}

void SqliteConnection::commit() {
    if (!inTransaction()) throw DatabaseError(QStringLiteral("Cannot commit: no transaction is active"));
    clearHistoryContext();
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc);
}

void SqliteConnection::rollback() {
    if (!inTransaction()) throw DatabaseError(QStringLiteral("Cannot roll back: no transaction is active"));
    // SQLite may abort the results still being read at a rollback: their owners read them first
    drainCursors();
    const int rc = sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc);
}

bool SqliteConnection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

void SqliteConnection::executeScript(const QString& script) {
    // statements end with ';' at the end of a line (outside literals); blocks end with "END;"
    const std::vector<sql::Token> toks = sql::tokenize(script);
    int start = 0;
    int depth = 0;
    for (size_t i = 0; i < toks.size(); ++i) {
        const sql::Token& t = toks[i];
        if (t.kind == sql::Tok::Ident) {
            const QString w = t.text.toUpper();
            if (w == QLatin1String("BEGIN")) ++depth;
            else if (w == QLatin1String("END") && depth > 0) --depth;
        }
        if (t.kind == sql::Tok::Semicolon && depth == 0) {
            const QString stmt = script.mid(start, t.pos - start);
            start = t.pos + 1;
            bool empty = true;
            for (const auto& x : sql::tokenize(stmt)) empty = empty && !sql::isSignificant(x);
            if (empty) continue;
            const bool isBlockText = sql::isBlock(sql::tokenize(stmt));
            try {
                execute(isBlockText ? stmt + u';' : stmt, {});
            } catch (const DatabaseError& e) {
                throw DatabaseError(e.message() + QStringLiteral("\n--- in statement:\n") + stmt.trimmed(), e.code());
            }
        }
    }
}

} // namespace data
