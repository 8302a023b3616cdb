#include "PgConnection.h"
#include "Errors.h"
#include "SqlLexer.h"
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <poll.h>
#include <cmath>
#include <deque>
#include <libpq-fe.h>
#include <string>

namespace data {

namespace {

// type oids of the server's catalogue
enum : Oid {
    kBool = 16, kBytea = 17, kChar = 18, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
    kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTimestamp = 1114,
    kTimestamptz = 1184, kNumeric = 1700
};

bool numericOid(Oid t) {
    return t == kNumeric || t == kInt2 || t == kInt4 || t == kInt8 || t == kFloat4 || t == kFloat8 || t == kOid;
}
bool integerOid(Oid t) { return t == kInt2 || t == kInt4 || t == kInt8; }

FieldType fieldType(Oid t) {
    if (numericOid(t) || t == kBool) return FieldType::Float;
    if (t == kDate || t == kTimestamp || t == kTimestamptz) return FieldType::DateTime;
    if (t == kBytea) return FieldType::Blob;
    return FieldType::String;
}

QString field(const PGresult* r, int code) {
    const char* s = PQresultErrorField(r, code);
    return s ? QString::fromUtf8(s) : QString();
}

// What the server says of a failure, by its code and diagnostic fields. The wording (primary,
// detail) comes in the server's language (lc_messages) and is only ever shown, never read.
struct Diagnostic {
    QString state, primary, detail, schema, table, column, constraint;
    QString position, internalPosition, internalQuery;
};

Diagnostic diagnosticOf(const PGresult* r) {
    Diagnostic d;
    d.state = field(r, PG_DIAG_SQLSTATE);
    d.primary = field(r, PG_DIAG_MESSAGE_PRIMARY);
    if (d.primary.isEmpty()) d.primary = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    d.detail = field(r, PG_DIAG_MESSAGE_DETAIL);
    d.schema = field(r, PG_DIAG_SCHEMA_NAME);
    d.table = field(r, PG_DIAG_TABLE_NAME);
    d.column = field(r, PG_DIAG_COLUMN_NAME);
    d.constraint = field(r, PG_DIAG_CONSTRAINT_NAME);
    d.position = field(r, PG_DIAG_STATEMENT_POSITION);
    d.internalPosition = field(r, PG_DIAG_INTERNAL_POSITION);
    d.internalQuery = field(r, PG_DIAG_INTERNAL_QUERY);
    return d;
}

bool identChar(char32_t c) {
    return c == U'_' || c == U'$' || c == U'#' || (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') ||
           (c >= U'A' && c <= U'Z') || c > 127;
}

// The (qualified) name written in a statement at a position the server gives (1-based, in
// characters): a quoted part keeps its letters, a bare one is shown in upper case as Oracle names are.
QString nameAt(const QString& sql, const QString& position) {
    bool ok = false;
    const qsizetype at = position.toLongLong(&ok) - 1;
    const QList<uint> text = sql.toUcs4();
    if (!ok || at < 0 || at >= text.size()) return {};
    QStringList parts;
    qsizetype i = at;
    for (;;) {
        QString part;
        if (i < text.size() && text[i] == U'"') {
            for (++i; i < text.size(); ++i) {
                if (text[i] == U'"') {
                    if (i + 1 < text.size() && text[i + 1] == U'"') ++i;
                    else break;
                }
                const char32_t c = text[i];
                part += QString::fromUcs4(&c, 1);
            }
            ++i;  // the closing quote
        } else {
            for (; i < text.size() && identChar(text[i]); ++i) {
                const char32_t c = text[i];
                part += QString::fromUcs4(&c, 1);
            }
            part = part.toUpper();
        }
        if (part.isEmpty()) break;
        parts << part;
        if (i >= text.size() || text[i] != U'.') break;
        ++i;
    }
    return parts.join(u'.');
}

// The kind and target of the statement that failed: "DELETE", "INSERT" or "UPDATE" and its table
// (without schema, upper case); an empty kind for anything else (a query, a routine's call).
std::pair<QString, QString> targetOf(const QString& sql) {
    static const QRegularExpression dml(
        QStringLiteral("^\\s*(DELETE\\s+FROM|INSERT\\s+INTO|UPDATE)\\s+(?:ONLY\\s+)?((?:\"(?:[^\"]|\"\")*\"|[\\w$#]+)"
                       "(?:\\s*\\.\\s*(?:\"(?:[^\"]|\"\")*\"|[\\w$#]+))*)"),
        QRegularExpression::CaseInsensitiveOption);
    // the module's statements carry comments anywhere ("DELETE /*PRG #1497*/ FROM ...")
    QString text;
    for (const sql::Token& t : sql::tokenize(sql)) text += t.kind == sql::Tok::Comment ? QStringLiteral(" ") : t.text;
    const auto m = dml.match(text);
    if (!m.hasMatch()) return {};
    QString name = m.captured(2);
    const qsizetype dot = name.lastIndexOf(u'.');
    name = name.mid(dot + 1).trimmed();
    if (name.startsWith(u'"')) name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    else name = name.toUpper();
    return {m.captured(1).section(u' ', 0, 0, QString::SectionSkipEmpty).toUpper(), name};
}

// A foreign key refused the statement. The server says which side only in words ("update or
// delete on ..." against "insert or update on ..."); its diagnostic table is the referencing one
// on both sides. So the side is read from the statement: a DELETE can only leave rows without
// their parent (child record found), an INSERT can only lack a parent, and an UPDATE lacks a
// parent when it writes the referencing table itself, otherwise it left children behind.
bool childRecordFound(const Diagnostic& d, const QString& statement) {
    const auto [kind, table] = targetOf(statement);
    if (kind == QLatin1String("DELETE")) return true;
    if (kind == QLatin1String("UPDATE")) return table.compare(d.table, Qt::CaseInsensitive) != 0;
    return false;
}

// The server's error as the host's Oracle database would number it; stored code raises texts that
// already begin with ORA-. Classified by SQLSTATE and the diagnostic fields only: the server's
// wording follows its lc_messages (Spanish, Portuguese...) and is kept as technical text.
QString oracleMessage(const Diagnostic& d, const QString& statement) {
    if (d.primary.startsWith(QLatin1String("ORA-"))) return d.primary;
    const QString& state = d.state;
    // a missing table or column carries no diagnostic field of its name, only where the
    // statement names it: the name is read there (within a routine, in the routine's statement)
    auto name = [&]() {
        if (!d.position.isEmpty()) return nameAt(statement, d.position);
        if (!d.internalPosition.isEmpty()) return nameAt(d.internalQuery, d.internalPosition);
        return QString();
    };
    auto qualified = [&](const QStringList& names) {
        QStringList parts;
        for (const QString& p : names)
            if (!p.isEmpty()) parts << p.toUpper();
        return parts.join(u'.');
    };
    const QString constraint = qualified({d.schema, d.constraint});
    QString code;
    QString text = d.primary;
    if (state == QLatin1String("23505")) {
        code = QStringLiteral("00001");
        text = QStringLiteral("unique constraint (%1) violated").arg(constraint);
    } else if (state == QLatin1String("23502")) {
        code = QStringLiteral("01400");
        text = QStringLiteral("cannot insert NULL into (%1)").arg(qualified({d.schema, d.table, d.column}));
    } else if (state == QLatin1String("23503")) {
        const bool child = childRecordFound(d, statement);
        code = child ? QStringLiteral("02292") : QStringLiteral("02291");
        text = QStringLiteral("integrity constraint (%1) violated - %2")
                   .arg(constraint,
                        child ? QStringLiteral("child record found") : QStringLiteral("parent key not found"));
    } else if (state == QLatin1String("23514")) {
        code = QStringLiteral("02290");
        text = QStringLiteral("check constraint (%1) violated").arg(constraint);
    }
    else if (state == QLatin1String("42P01")) code = QStringLiteral("00942"), text = QStringLiteral("table or view does not exist (%1)").arg(name());
    else if (state == QLatin1String("42703")) code = QStringLiteral("00904"), text = QStringLiteral("\"%1\": invalid identifier").arg(name());
    else if (state == QLatin1String("42883")) code = QStringLiteral("00904");
    else if (state == QLatin1String("42601") || state == QLatin1String("42P18")) code = QStringLiteral("00900");
    else if (state == QLatin1String("42501")) code = QStringLiteral("01031");
    else if (state == QLatin1String("22P02")) code = QStringLiteral("01722");
    else if (state == QLatin1String("22007") || state == QLatin1String("22008")) code = QStringLiteral("01858");
    else if (state == QLatin1String("22003")) code = QStringLiteral("01438");
    else if (state == QLatin1String("22001")) code = QStringLiteral("12899");
    else if (state == QLatin1String("22012")) code = QStringLiteral("01476");
    else if (state == QLatin1String("40001")) code = QStringLiteral("08177");
    else if (state == QLatin1String("40P01")) code = QStringLiteral("00060");
    else if (state == QLatin1String("55P03")) code = QStringLiteral("00054");
    else if (state == QLatin1String("57014")) code = QStringLiteral("01013");
    else if (state.startsWith(QLatin1String("08"))) code = QStringLiteral("03113");
    else code = QStringLiteral("00600");  // never the application's own range, whose text is shown as is
    QString msg = QStringLiteral("ORA-") + code + QStringLiteral(": ") + text;
    if (!d.detail.isEmpty()) msg += QStringLiteral(" (") + d.detail + u')';
    return msg;
}

QByteArray numberText(double d) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    return QByteArray(buf, int(r.ptr - buf));
}

// A text typed where a number goes, read with the session's decimal comma as Oracle's NLS would.
QByteArray nlsNumber(const QString& s) {
    const QString t = s.trimmed();
    bool ok = false;
    t.toDouble(&ok);
    if (ok) return t.toUtf8();
    QString c = t;
    c.remove(u'.');
    c.replace(u',', u'.');
    c.toDouble(&ok);
    return ok ? c.toUtf8() : t.toUtf8();
}

void ignoreNotice(void*, const char*) {}

// Notices are not shown; an error that comes while the session is idle is the server ending it.
void noticeReceived(void* arg, const PGresult* r) {
    const char* severity = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const bool ends = (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0)) ||
                      (state && qstrncmp(state, "57P0", 4) == 0);
    auto* hook = static_cast<PgConnection::NoticeHook*>(arg);
    if (ends) hook->ended = true;
    if (hook->next) hook->next(nullptr, r);
}

// PQconnectdbParams, with the server's refusal reported with its SQLSTATE (verbose errors while
// connecting), so that it is told apart in any language. Honours connect_timeout.
PGconn* connectReportingCode(const char* const* keys, const char* const* vals) {
    PGconn* c = PQconnectStartParams(keys, vals, 1);
    if (!c || PQstatus(c) == CONNECTION_BAD) return c;
    PQsetErrorVerbosity(c, PQERRORS_VERBOSE);
    int timeoutMs = -1;
    if (PQconninfoOption* opts = PQconninfo(c)) {
        for (PQconninfoOption* o = opts; o->keyword; ++o)
            if (qstrcmp(o->keyword, "connect_timeout") == 0 && o->val && *o->val) {
                const int secs = QByteArray(o->val).toInt();
                if (secs > 0) timeoutMs = std::max(secs, 2) * 1000;
            }
        PQconninfoFree(opts);
    }
    QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    PostgresPollingStatusType st = PGRES_POLLING_WRITING;
    while (st != PGRES_POLLING_OK && st != PGRES_POLLING_FAILED) {
        pollfd pfd{PQsocket(c), short(st == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (pfd.fd < 0) break;
        const int n = ::poll(&pfd, 1, deadline.isForever() ? -1 : int(deadline.remainingTime()));
        if (n == 0) {
            PQfinish(c);
            return nullptr;
        }
        if (n < 0 && errno != EINTR) break;
        st = PQconnectPoll(c);
    }
    PQsetErrorVerbosity(c, PQERRORS_DEFAULT);
    return c;
}

} // namespace

class PgCursor : public Cursor {
public:
    PgCursor(PgConnection* conn, PGresult* first, const QSet<QString>& kept) : conn_(conn) {
        queue_.push_back(first);
        n_ = PQnfields(first);
        cols_.resize(n_);
        oids_.resize(n_);
        for (int i = 0; i < n_; ++i) {
            const QString name = QString::fromUtf8(PQfname(first, i));
            cols_[i].name = kept.contains(name) ? name : name.toUpper();
            oids_[i] = PQftype(first, i);
            cols_[i].type = fieldType(oids_[i]);
        }
    }
    // A server-side cursor of the connection's read transaction: rows come in batches as asked
    // for, the first one small so that a list shows at once.
    PgCursor(PgConnection* conn, PGresult* first, const QSet<QString>& kept, QByteArray name)
        : PgCursor(conn, first, kept) {
        queue_.clear();
        streaming_ = false;
        declared_ = std::move(name);
        batch_ = first;
        last_ = PQntuples(first) < kFirstBatch;
        if (last_) finishDeclared();
    }
    ~PgCursor() override { close(); }

    static constexpr int kFirstBatch = 64;
    static constexpr int kBatch = 2000;

    int columnCount() const override { return n_; }
    ColumnInfo column(int i) const override { return cols_.at(size_t(i)); }
    bool streaming() const { return streaming_; }

    bool fetch(RowSink& sink) override {
        if (done_) return false;
        if (!declared_.isEmpty()) return fetchDeclared(sink);
        if (dead_ && queue_.empty()) {
            done_ = true;
            throw DatabaseError(QStringLiteral("ORA-03113: end-of-file on communication channel (the list's session was lost)"));
        }
        PGresult* r = nullptr;
        if (!queue_.empty()) {
            r = queue_.front();
            queue_.pop_front();
        } else if (streaming_) {
            r = PQgetResult(conn_->raw());
        }
        if (!r) {
            endStream(false);
            done_ = true;
            return false;
        }
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_SINGLE_TUPLE || (st == PGRES_TUPLES_OK && PQntuples(r) > 0)) {
            row(r, 0, sink);
            PQclear(r);
            return true;
        }
        if (st == PGRES_TUPLES_OK) {
            PQclear(r);
            endStream(false);
            done_ = true;
            return false;
        }
        endStream(true);
        done_ = true;
        conn_->fail(r);
    }

    void close() override {
        if (!declared_.isEmpty()) {
            finishDeclared();
            for (PGresult* r : queue_) PQclear(r);
            queue_.clear();
            if (batch_) PQclear(batch_);
            batch_ = nullptr;
            done_ = true;
            return;
        }
        if (streaming_) {
            // read a short rest; cancel a long one
            int left = 100;
            bool failed = false;
            while (PGresult* r = PQgetResult(conn_->raw())) {
                const ExecStatusType st = PQresultStatus(r);
                failed = failed || (st != PGRES_SINGLE_TUPLE && st != PGRES_TUPLES_OK);
                PQclear(r);
                if (--left == 0) {
                    if (PGcancel* c = PQgetCancel(conn_->raw())) {
                        char err[256];
                        PQcancel(c, err, sizeof err);
                        PQfreeCancel(c);
                    }
                }
            }
            streaming_ = false;
            conn_->cursorFinished(this, failed);
        }
        for (PGresult* r : queue_) PQclear(r);
        queue_.clear();
        done_ = true;
    }

    // Keeps the rest of the result here, so that the connection can run something else.
    void buffer() {
        bool failed = false;
        while (streaming_) {
            PGresult* r = PQgetResult(conn_->raw());
            if (!r) break;
            failed = failed || (PQresultStatus(r) != PGRES_SINGLE_TUPLE && PQresultStatus(r) != PGRES_TUPLES_OK);
            queue_.push_back(r);
        }
        if (streaming_) {
            streaming_ = false;
            conn_->cursorFinished(this, failed);
        }
    }

    // Reads what the server still holds, so that the read transaction can end.
    void bufferDeclared() {
        if (!open_ || dead_) return;
        PGresult* r = conn_->readStep("FETCH ALL FROM " + declared_, PGRES_TUPLES_OK);
        if (PQresultStatus(r) == PGRES_TUPLES_OK) queue_.push_back(r);
        else failure_ = conn_->errorOf(r).message(), failed_ = true;
        last_ = true;
        finishDeclared();
    }
    // The transaction that held it is gone.
    void lose() {
        open_ = false;
        dead_ = true;
        streaming_ = false;
    }

private:
    bool fetchDeclared(RowSink& sink) {
        while (!batch_ || at_ >= PQntuples(batch_)) {
            if (batch_) PQclear(batch_);
            batch_ = nullptr;
            at_ = 0;
            if (!queue_.empty()) {
                batch_ = queue_.front();
                queue_.pop_front();
                continue;
            }
            if (failed_ && !failure_.isEmpty()) throw DatabaseError(failure_);
            if (failed_ || (dead_ && !last_))
                throw DatabaseError(QStringLiteral("ORA-01002: fetch out of sequence (the list's transaction ended)"));
            if (last_) {
                done_ = true;
                return false;
            }
            PGresult* r = conn_->readStep("FETCH FORWARD " + QByteArray::number(kBatch) + " FROM " + declared_, PGRES_TUPLES_OK);
            if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                done_ = true;
                last_ = true;
                finishDeclared();
                conn_->fail(r);
            }
            batch_ = r;
            last_ = PQntuples(r) < kBatch;
            if (last_) finishDeclared();
        }
        row(batch_, at_++, sink);
        return true;
    }
    void finishDeclared() {
        if (!open_ || dead_) return;
        // the end of the read transaction closes the last one
        if (!conn_->onlyDeclared(this)) PQclear(PQexec(conn_->raw(), ("CLOSE " + declared_).constData()));
        open_ = false;
        conn_->declaredFinished(this);
    }

    void endStream(bool failed) {
        if (!streaming_) return;
        while (PGresult* r = PQgetResult(conn_->raw())) PQclear(r);
        streaming_ = false;
        conn_->cursorFinished(this, failed);
    }

    // A date or timestamp in ISO style of year 1 to 9999 AD.
    static bool isoDate(const char* p, int len) {
        if (len < 10 || p[4] != '-' || p[7] != '-' || (len > 10 && p[10] != ' ')) return false;
        for (int k : {0, 1, 2, 3, 5, 6, 8, 9})
            if (p[k] < '0' || p[k] > '9') return false;
        return !(len >= 3 && std::memcmp(p + len - 3, " BC", 3) == 0);
    }

    void row(PGresult* r, int at, RowSink& sink) {
        for (int i = 0; i < n_; ++i) {
            if (PQgetisnull(r, at, i)) {
                sink.null(i);
                continue;
            }
            const char* p = PQgetvalue(r, at, i);
            const int len = PQgetlength(r, at, i);
            switch (cols_[i].type) {
            case FieldType::Float: {
                double d = 0;
                if (oids_[i] == kBool) d = (p[0] == 't') ? 1 : 0;
                else if (std::from_chars(p, p + len, d).ec != std::errc()) d = std::nan("");
                sink.number(i, d);
                break;
            }
            case FieldType::DateTime: {
                // yyyy-mm-dd hh:mm:ss, without fractions or zone. What a date of the system cannot
                // hold (infinity, -infinity, a year past 9999, a date BC) keeps the server's text:
                // the field shows it, reading it as a date raises, and it is written back unchanged.
                if (!isoDate(p, len)) {
                    sink.text(i, p, len);
                    break;
                }
                char buf[19];
                if (len >= 19 && p[10] == ' ') {
                    std::memcpy(buf, p, 19);
                } else {
                    std::memcpy(buf, p, 10);
                    std::memcpy(buf + 10, " 00:00:00", 9);
                }
                sink.text(i, buf, 19);
                break;
            }
            case FieldType::Blob: {
                // hex output: \x0a1b...
                blob_.clear();
                if (len >= 2 && p[0] == '\\' && p[1] == 'x') {
                    blob_.resize(size_t(len - 2) / 2);
                    auto hex = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
                    for (size_t k = 0; k < blob_.size(); ++k)
                        blob_[k] = char((hex(p[2 + 2 * k]) << 4) | hex(p[3 + 2 * k]));
                } else {
                    blob_.assign(p, size_t(len));
                }
                sink.blob(i, blob_.data(), int(blob_.size()));
                break;
            }
            default: sink.text(i, p, len);
            }
        }
    }

    friend class PgConnection;
    PgConnection* conn_;
    std::deque<PGresult*> queue_;
    QByteArray declared_;  // the server-side cursor's name (empty: a streamed result)
    PGresult* batch_ = nullptr;
    int at_ = 0;
    bool open_ = true;     // the server still holds the cursor
    bool last_ = false;    // no batch is left on the server
    bool dead_ = false;
    bool failed_ = false;
    QString failure_;      // the server's error that ended reading the rest
    bool streaming_ = true;
    bool done_ = false;
    int n_ = 0;
    std::vector<ColumnInfo> cols_;
    std::vector<Oid> oids_;
    std::string blob_;
};

QString PgConnection::databaseOf(const QString& conninfo) {
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.toUtf8().constData(), &err);
    if (err) PQfreemem(err);
    QString db;
    for (PQconninfoOption* o = opts; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, "dbname") == 0 && o->val) db = QString::fromUtf8(o->val);
    if (opts) PQconninfoFree(opts);
    return db;
}

bool PgConnection::carriesPassword(const QString& conninfo) {
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.toUtf8().constData(), &err);
    if (err) PQfreemem(err);
    bool has = false;
    for (PQconninfoOption* o = opts; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val) has = true;
    if (opts) PQconninfoFree(opts);
    return has;
}

bool PgConnection::wellFormed(const QString& conninfo) {
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.toUtf8().constData(), &err);
    if (err) PQfreemem(err);  // it may quote the string, secrets and all
    if (opts) PQconninfoFree(opts);
    return opts != nullptr;
}

PgConnection::PgConnection(const QString& conninfo, const QString& user, const QString& password, const QString& database) {
    const QByteArray info = conninfo.toUtf8(), u = user.toUtf8(), pw = password.toUtf8(), db = database.toUtf8();
    std::vector<const char*> keys{"dbname", "client_encoding", "application_name"};
    std::vector<const char*> vals{info.constData(), "UTF8", "navir"};
    if (!user.isEmpty()) keys.push_back("user"), vals.push_back(u.constData());
    if (!password.isEmpty()) keys.push_back("password"), vals.push_back(pw.constData());
    if (!database.isEmpty()) keys.push_back("dbname"), vals.push_back(db.constData());  // only the first is expanded
    keys.push_back(nullptr);
    vals.push_back(nullptr);
    conn_ = connectReportingCode(keys.data(), vals.data());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        QString msg = conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QStringLiteral("timeout expired");
        // the server's refusal carries its SQLSTATE ("FATAL:  28P01: ..."); the wording is its language's
        static const QRegularExpression stateOf(QStringLiteral(":  ([0-9A-Z]{5}): "));
        const QString state = stateOf.match(msg).captured(1);
        static const QRegularExpression location(QStringLiteral("\\n[^\\n:]{1,24}:  [^\\n]*"));
        msg.remove(location);
        const bool noPassword = conn_ && PQconnectionNeedsPassword(conn_);
        if (conn_) PQfinish(conn_);
        conn_ = nullptr;
        QString code = QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified");
        if (state.startsWith(QLatin1String("28")) || noPassword)
            code = QStringLiteral("ORA-01017: invalid username/password; logon denied");
        else if (state.isEmpty())  // no server answered
            code = QStringLiteral("ORA-12541: TNS:no listener");
        throw DatabaseError(code + QStringLiteral(" (") + msg + u')');
    }
    PQsetNoticeProcessor(conn_, ignoreNotice, nullptr);  // kept across PQreset, as the receiver
    notice_.next = PQsetNoticeReceiver(conn_, noticeReceived, &notice_);
    user_ = QString::fromUtf8(PQuser(conn_)).toUpper();
    try {
        setUpSession();
    } catch (...) {
        PQfinish(conn_);
        conn_ = nullptr;
        throw;
    }
    reloadRoutines();
    // a list left half read is read to its end once idle, so that its read transaction does not
    // hold back another session's change of a table; it needs the thread's event loop
    if (QCoreApplication::instance() && QAbstractEventDispatcher::instance(QThread::currentThread())) {
        idleTimer_ = std::make_unique<QTimer>();
        idleTimer_->setSingleShot(true);
        QObject::connect(idleTimer_.get(), &QTimer::timeout, [this] { idleReadExpired(); });
    }
}

void PgConnection::setUpSession() {
    // dates in and out as the host's session has them: ISO out, day before month in; no JIT, whose
    // compilation costs a browse list far more than it saves
    simple("SET datestyle TO 'ISO, DMY'; SET search_path TO public; SET intervalstyle TO postgres; SET jit TO off; "
           "SET standard_conforming_strings TO on");
    requireSafeLiterals();
    applyHistoryContext();
}

// Session settings (not local to a transaction), read by the history's trigger function.
void PgConnection::applyHistoryContext() {
    if (history_.empty()) return;
    scalar("SELECT pg_catalog.set_config('navir.usuario', $1, false) || pg_catalog.set_config('navir.estacao', $2, false) || "
           "pg_catalog.set_config('navir.origem', $3, false)",
           {history_.usuario.toUtf8(), history_.estacao.toUtf8(), history_.origem.toUtf8()});
}

void PgConnection::setHistoryContext(const HistoryContext& c) {
    const bool had = !history_.empty();
    history_ = c;
    reconnectIfLost();  // a new session takes it in setUpSession
    if (had && c.empty()) {
        // back to what the database knows: the settings of the context dropped must not linger
        scalar("SELECT pg_catalog.set_config('navir.usuario', '', false) || pg_catalog.set_config('navir.estacao', '', false) || "
               "pg_catalog.set_config('navir.origem', '', false)", {});
        return;
    }
    applyHistoryContext();
}

// The session was lost (the server ended it, restarted, or the network failed): the next action
// opens a new one. Inside a transaction the loss stays an error until the transaction is rolled
// back, so that no statement of it runs on a session that did not see the others. A new session is
// brought to the state of the lost one (the restore its owner registered) before the action's
// first statement; while that fails, every action fails and nothing runs on it.
void PgConnection::reconnectIfLost() {
    noticeLoss();
    if (restoring_) {
        if (PQstatus(conn_) == CONNECTION_BAD || notice_.ended)
            throw DatabaseError(QStringLiteral("ORA-03113: end-of-file on communication channel (lost again while its state was restored)"));
        return;
    }
    if (PQstatus(conn_) == CONNECTION_BAD || notice_.ended) {
        if (txn_) throw DatabaseError(QStringLiteral("ORA-03113: end-of-file on communication channel (the transaction's session was lost)"));
        if (streaming_) streaming_->lose();
        streaming_ = nullptr;
        for (PgCursor* c : std::vector<PgCursor*>(declared_.begin(), declared_.end())) c->lose();
        declared_.clear();
        readTxn_ = false;
        savepoint_ = false;
        prepared_.clear();
        if (idleTimerHere()) idleTimer_->stop();
        // what the lost session had; a session lost before it was restored still owes that state
        if (!restorePending_) lost_ = LostSession{role_};
        role_.clear();
        restorePending_ = true;
        notice_.ended = false;
        PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK)
            throw DatabaseError(QStringLiteral("ORA-03114: not connected to the database server (%1)")
                                    .arg(QString::fromUtf8(PQerrorMessage(conn_)).trimmed()));
        setUpSession();
    }
    if (restorePending_) restoreSession();
}

// A session the server ended while this one was idle (terminated, restarted) has left its last
// words (an error of severity FATAL, which libpq hands to the notice receiver) and then the end
// of the stream on the socket: reading them now finds the loss before the
// action sends anything, so the action runs on a new session instead of failing.
void PgConnection::noticeLoss() {
    if (streaming_ || PQstatus(conn_) != CONNECTION_OK) return;
    for (int i = 0; i < 4; ++i) {
        pollfd pfd{PQsocket(conn_), POLLIN, 0};
        if (pfd.fd < 0 || ::poll(&pfd, 1, 0) <= 0) return;
        if (!PQconsumeInput(conn_)) return;  // the end of the stream: the status is now bad
        PQisBusy(conn_);                     // parses what came (while idle, the server's last words)
        while (PGnotify* n = PQnotifies(conn_)) PQfreemem(n);
        if (notice_.ended) return;
    }
}

void PgConnection::restoreSession() {
    if (!restore_) {
        restorePending_ = false;
        return;
    }
    restoring_ = true;
    try {
        restore_(*this, lost_);
    } catch (const std::exception& e) {
        restoring_ = false;
        // an application error keeps its code out of the way of the one the user reads
        const QString why = QString::fromUtf8(e.what()).trimmed();
        const bool technical = why.startsWith(QLatin1String("ORA-"));
        QString msg = QString::fromUtf8("ORA-20097: A conexão com o servidor de banco de dados foi refeita, mas a sessão não "
                                        "pôde voltar ao estado anterior (empresa, papel de acesso, configurações)");
        msg += technical || why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why;
        msg += QString::fromUtf8(" Nada foi executado; os dados digitados continuam na tela.");
        if (technical) msg += u'\n' + why;
        throw DatabaseError(msg, 20097);
    }
    restoring_ = false;
    restorePending_ = false;
}

void PgConnection::setIdleReadLimit(int ms) { idleReadMs_ = ms; }

// The timer belongs to the thread that opened the connection; used from another one it stays off.
bool PgConnection::idleTimerHere() const { return idleTimer_ && idleTimer_->thread() == QThread::currentThread(); }

void PgConnection::touchRead() {
    if (!idleTimerHere()) return;
    if (readTxn_ && !declared_.empty()) idleTimer_->start(idleReadMs_);
    else idleTimer_->stop();
}

void PgConnection::idleReadExpired() {
    if (txn_ || !readTxn_ || PQstatus(conn_) != CONNECTION_OK) return;
    try {
        readyToWrite();  // each list takes its rest, as before a write
    } catch (const std::exception&) {
        // a list's own error stays with the list; the connection itself has nothing to report
    }
}

// With standard_conforming_strings off a backslash in a literal escapes its closing quote, and a
// typed word could end the literal and go on as SQL: such a session runs nothing.
void PgConnection::requireSafeLiterals() const {
    const char* s = PQparameterStatus(conn_, "standard_conforming_strings");
    if (!s || qstrcmp(s, "on") != 0)
        throw DatabaseError(QString::fromUtf8(
            "O servidor de banco de dados não está com standard_conforming_strings = on; sem ela um texto digitado "
            "poderia ser lido como comando SQL, e nada é executado nesta conexão. (standard_conforming_strings = %1)")
                                .arg(QString::fromUtf8(s ? s : "?")));
}

PgConnection::~PgConnection() {
    idleTimer_.reset();
    if (streaming_) streaming_->close();
    for (PgCursor* c : std::vector<PgCursor*>(declared_.begin(), declared_.end())) c->lose();
    declared_.clear();
    if (conn_) PQfinish(conn_);
}

void PgConnection::reloadRoutines() {
    ready();
    QStringList schemas;
    for (const QString& s : PgDialect::schemas()) schemas << u'\'' + s.toLower() + u'\'';
    const QByteArray q = QStringLiteral(
        "SELECT upper(n.nspname) || '.' || upper(replace(p.proname, '$', '.')) FROM pg_catalog.pg_proc p "
        "JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname IN (%1)").arg(schemas.join(u',')).toUtf8();
    sent_ = q;
    PGresult* r = PQexec(conn_, q.constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) fail(r);
    QSet<QString> names;
    for (int i = 0; i < PQntuples(r); ++i) names.insert(QString::fromUtf8(PQgetvalue(r, i, 0)));
    PQclear(r);
    dialect_ = PgDialect(names);
    cache_.clear();
}

DatabaseError PgConnection::errorOf(PGresult* r) {
    if (!r) return DatabaseError(QStringLiteral("ORA-03113: end-of-file on communication channel (%1)")
                                     .arg(QString::fromUtf8(PQerrorMessage(conn_)).trimmed()));
    const Diagnostic d = diagnosticOf(r);
    PQclear(r);
    if (PQstatus(conn_) == CONNECTION_BAD || d.state.startsWith(QLatin1String("57P0")))
        return DatabaseError(QStringLiteral("ORA-03113: end-of-file on communication channel (%1)").arg(d.primary));
    Diagnostic shown = d;
    if (d.primary.startsWith(QLatin1String("ORA-"))) shown.detail.clear();
    const QString msg = oracleMessage(shown, QString::fromUtf8(sent_));
    return DatabaseError(msg, d.state == QLatin1String("40001") ? 8177 : 0);
}

void PgConnection::fail(PGresult* r) { throw errorOf(r); }

void PgConnection::simple(const char* sql) {
    sent_ = sql;
    PGresult* r = PQexec(conn_, sql);
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) fail(r);
    PQclear(r);
}

void PgConnection::ready() {
    if (!streaming_) return;
    PgCursor* c = streaming_;
    try {
        c->drain();
    } catch (const DatabaseError&) {
        // the list's own error ended its read; it is not this statement's
    }
    if (streaming_ == c) c->buffer();
}

void PgConnection::readyToWrite() {
    ready();
    // lists being read take the rest of their rows first, as they were when they were opened
    for (PgCursor* c : std::vector<PgCursor*>(declared_.begin(), declared_.end())) {
        if (!declared_.count(c)) continue;
        try {
            c->drain();
        } catch (const DatabaseError&) {
            // the list's own error ended its read; it is not this statement's
        }
        if (declared_.count(c)) c->bufferDeclared();
    }
    endReadTransaction(true);
}

void PgConnection::endReadTransaction(bool commit) {
    if (!readTxn_) return;
    for (PgCursor* c : std::vector<PgCursor*>(declared_.begin(), declared_.end())) c->lose();
    declared_.clear();
    readTxn_ = false;
    PQclear(PQexec(conn_, commit ? "COMMIT" : "ROLLBACK"));
}

void PgConnection::declaredFinished(PgCursor* c) {
    declared_.erase(c);
    if (declared_.empty()) endReadTransaction(true);
    if (declared_.empty() && idleTimerHere()) idleTimer_->stop();
}

// A statement of the read transaction under a savepoint: a failure undoes it alone, and the other
// lists being read go on.
PGresult* PgConnection::readStep(const QByteArray& sql, int ok) {
    if (idleTimerHere() && idleTimer_->isActive()) idleTimer_->start(idleReadMs_);
    simple("SAVEPOINT navir_read");
    sent_ = sql;
    PGresult* r = PQexec(conn_, sql.constData());
    if (PQresultStatus(r) == ExecStatusType(ok)) simple("RELEASE SAVEPOINT navir_read");
    else PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT navir_read; RELEASE SAVEPOINT navir_read"));
    return r;
}

void PgConnection::cursorFinished(PgCursor* c, bool failed) {
    if (streaming_ == c) streaming_ = nullptr;
    if (failed) undoStatement();
}

void PgConnection::statementSavepoint() {
    if (!txn_) return;
    simple(savepoint_ ? "RELEASE SAVEPOINT navir_stmt; SAVEPOINT navir_stmt" : "SAVEPOINT navir_stmt");
    savepoint_ = true;
}

void PgConnection::undoStatement() {
    if (!txn_ || !savepoint_) return;
    PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT navir_stmt"));
}

const PgTranslation& PgConnection::translated(const QString& sql) {
    auto it = cache_.constFind(sql);
    if (it != cache_.constEnd()) return *it;
    if (cache_.size() > 2000) cache_.clear();
    return *cache_.insert(sql, dialect_.translate(sql));
}

PgConnection::Prepared& PgConnection::prepared(const BackendStatement& st, const ParamValues& params) {
    auto it = prepared_.find(st.sql);
    if (it != prepared_.end()) return *it;
    if (prepared_.size() > 500) {
        simple("DEALLOCATE ALL");
        prepared_.clear();
    }
    Prepared p;
    p.name = "navir_" + QByteArray::number(++nextStatement_);
    const QByteArray sql = st.sql.toUtf8();
    sent_ = sql;
    PGresult* r = PQprepare(conn_, p.name.constData(), sql.constData(), int(st.names.size()), nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK && field(r, PG_DIAG_SQLSTATE) == QLatin1String("42P18")) {
        // a placeholder the server cannot type from its place: type it by the value bound
        PQclear(r);
        if (txn_) undoStatement();
        else if (readTxn_ && !declared_.empty()) simple("ROLLBACK TO SAVEPOINT navir_read");
        else if (readTxn_) simple("ROLLBACK; BEGIN");
        std::vector<Oid> types;
        for (const QString& n : st.names) {
            Oid t = kText;
            for (const ParamValue& v : params) {
                if (v.name.compare(n, Qt::CaseInsensitive) != 0) continue;
                switch (v.value.typeId()) {
                case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::LongLong:
                case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::Bool: t = kNumeric; break;
                case QMetaType::QDateTime: case QMetaType::QDate: t = kTimestamp; break;
                case QMetaType::QByteArray: t = v.type == FieldType::Blob ? kBytea : kText; break;
                default: break;
                }
            }
            types.push_back(t);
        }
        sent_ = sql;
        r = PQprepare(conn_, p.name.constData(), sql.constData(), int(types.size()), types.data());
    }
    if (PQresultStatus(r) != PGRES_COMMAND_OK) fail(r);
    PQclear(r);
    r = PQdescribePrepared(conn_, p.name.constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK) fail(r);
    for (int i = 0; i < PQnparams(r); ++i) p.types.push_back(PQparamtype(r, i));
    PQclear(r);
    return *prepared_.insert(st.sql, p);
}

PgConnection::Bound PgConnection::bind(const Prepared& p, const BackendStatement& st, const ParamValues& params) {
    Bound b;
    const int n = int(st.names.size());
    b.data.resize(size_t(n));
    b.values.assign(size_t(n), nullptr);
    b.lengths.assign(size_t(n), 0);
    b.formats.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        // values given in the statement's order are found at once; any other order by name
        const ParamValue* pv = size_t(i) < params.size() && params[size_t(i)].name == st.names[i] ? &params[size_t(i)] : nullptr;
        if (!pv)
            for (const ParamValue& v : params)
                if (v.name.compare(st.names[i], Qt::CaseInsensitive) == 0) { pv = &v; break; }
        if (!pv) throw DatabaseError(QStringLiteral("ORA-01008: not all variables bound (%1)").arg(st.names[i]));
        const QVariant& v = pv->value;
        const Oid t = i < int(p.types.size()) ? p.types[size_t(i)] : 0;
        if (v.isNull() || !v.isValid()) continue;
        QByteArray& d = b.data[size_t(i)];
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double x = v.toDouble();
            if (integerOid(t) && std::isfinite(x) && x == std::floor(x)) d = QByteArray::number(qint64(x));
            else d = numberText(x);
            break;
        }
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::UChar:
            d = QByteArray::number(v.toLongLong());
            break;
        case QMetaType::Bool: d = t == kBool ? QByteArray(v.toBool() ? "t" : "f") : QByteArray(v.toBool() ? "1" : "0"); break;
        case QMetaType::QDateTime: d = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8(); break;
        case QMetaType::QDate: d = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8(); break;
        case QMetaType::QByteArray:
            d = v.toByteArray();
            if (t == kBytea) b.formats[size_t(i)] = 1;
            break;
        default: {
            const QString s = v.toString();
            if (s.isEmpty()) continue;  // '' is NULL in Oracle
            d = numericOid(t) ? nlsNumber(s) : s.toUtf8();
            if (t == kBytea) b.formats[size_t(i)] = 1;
        }
        }
        b.values[size_t(i)] = d.constData();
        b.lengths[size_t(i)] = int(d.size());
    }
    return b;
}

int PgConnection::runOne(const BackendStatement& st, const ParamValues& params) {
    for (int attempt = 0;; ++attempt) {
        Prepared& p = prepared(st, params);
        const Bound b = bind(p, st, params);
        sent_ = st.sql.toUtf8();
        PGresult* r = PQexecPrepared(conn_, p.name.constData(), int(b.values.size()), b.values.data(), b.lengths.data(),
                                     b.formats.data(), 0);
        const ExecStatusType s = PQresultStatus(r);
        if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) {
            const int n = QByteArray(PQcmdTuples(r)).toInt();
            PQclear(r);
            return n;
        }
        if (attempt == 0 && field(r, PG_DIAG_SQLSTATE) == QLatin1String("0A000")) {
            // a table changed under a prepared statement: prepare it again
            PQclear(r);
            undoStatement();
            simple(("DEALLOCATE " + p.name).constData());
            prepared_.remove(st.sql);
            continue;
        }
        fail(r);
    }
}

std::unique_ptr<Cursor> PgConnection::openCursor(const QString& oracleSql, const ParamValues& params) {
    reconnectIfLost();
    requireSafeLiterals();
    ready();
    const PgTranslation tr = translated(oracleSql);
    if (tr.roleSwitch) throw DatabaseError(QStringLiteral("ORA-24374: SET ROLE returns no rows; use ExecSQL"));
    if (tr.block || tr.statements.size() != 1)
        throw DatabaseError(QStringLiteral("ORA-24374: a PL/SQL block returns no rows; use ExecSQL"));
    const BackendStatement& st = tr.statements.front();
    statementSavepoint();
    // a server-side cursor, whose plan aims at the first rows, lives in a read transaction of the
    // connection's own, ended before the connection writes; a failure while other lists are being
    // read is undone alone, and they go on
    const bool guarded = !txn_ && readTxn_;
    if (!txn_) {
        if (!readTxn_) {
            simple("BEGIN");
            readTxn_ = true;
        }
        if (guarded) simple("SAVEPOINT navir_read");
    }
    try {
        for (int attempt = 0;; ++attempt) {
            Prepared& p = prepared(st, params);
            // described once: asking again would cost a round trip at every opening of a list
            if (p.fields < 0) {
                PGresult* d = PQdescribePrepared(conn_, p.name.constData());
                p.fields = PQresultStatus(d) == PGRES_COMMAND_OK ? PQnfields(d) : -1;
                PQclear(d);
            }
            const int fields = p.fields;
            if (fields == 0) throw DatabaseError(QStringLiteral("ORA-24374: the statement returns no rows; use ExecSQL"));
            const Bound b = bind(p, st, params);
            if (!txn_) {
                const QByteArray name = "navir_c" + QByteArray::number(++nextCursor_);
                const QByteArray declare = "DECLARE " + name + " NO SCROLL CURSOR FOR " + st.sql.toUtf8();
                std::vector<Oid> types(p.types.begin(), p.types.end());
                sent_ = declare;
                PGresult* r = PQexecParams(conn_, declare.constData(), int(b.values.size()), types.data(), b.values.data(),
                                           b.lengths.data(), b.formats.data(), 0);
                if (PQresultStatus(r) != PGRES_COMMAND_OK) fail(r);
                PQclear(r);
                PGresult* first = PQexec(conn_, ("FETCH FORWARD " + QByteArray::number(PgCursor::kFirstBatch) + " FROM " + name).constData());
                if (PQresultStatus(first) != PGRES_TUPLES_OK) fail(first);
                if (guarded) simple("RELEASE SAVEPOINT navir_read");
                auto c = std::make_unique<PgCursor>(this, first, tr.keptNames, name);
                if (c->open_) declared_.insert(c.get());
                touchRead();
                return c;
            }
            sent_ = st.sql.toUtf8();
            if (!PQsendQueryPrepared(conn_, p.name.constData(), int(b.values.size()), b.values.data(), b.lengths.data(),
                                     b.formats.data(), 0))
                fail(nullptr);
            PQsetSingleRowMode(conn_);
            PGresult* first = PQgetResult(conn_);
            const ExecStatusType s = PQresultStatus(first);
            if (s == PGRES_SINGLE_TUPLE || s == PGRES_TUPLES_OK) {
                auto c = std::make_unique<PgCursor>(this, first, tr.keptNames);
                streaming_ = c.get();
                return c;
            }
            while (PGresult* rest = PQgetResult(conn_)) PQclear(rest);
            if (attempt == 0 && field(first, PG_DIAG_SQLSTATE) == QLatin1String("0A000")) {
                PQclear(first);
                undoStatement();
                simple(("DEALLOCATE " + p.name).constData());
                prepared_.remove(st.sql);
                continue;
            }
            fail(first);
        }
    } catch (...) {
        undoStatement();
        if (guarded && readTxn_) PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT navir_read; RELEASE SAVEPOINT navir_read"));
        if (!txn_ && declared_.empty()) endReadTransaction(false);
        throw;
    }
}

// One row, one column of a statement run with its values bound as text.
QString PgConnection::scalar(const char* sql, const std::vector<QByteArray>& values) {
    std::vector<const char*> v;
    for (const QByteArray& b : values) v.push_back(b.constData());
    sent_ = sql;
    PGresult* r = PQexecParams(conn_, sql, int(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) fail(r);
    const QString out = PQntuples(r) > 0 && !PQgetisnull(r, 0, 0) ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    return out;
}

// The role password never travels: the server hands this session a one-time challenge and the
// role's salt, and takes back a proof made of the challenge and the password's salted hash. No
// statement text, bound value or log line of the server holds anything that opens the role again.
void PgConnection::switchRole(const sql::SetRole& role, const ParamValues& params) {
    QString password = role.password;
    if (!role.passwordParam.isEmpty()) {
        const ParamValue* pv = nullptr;
        for (const ParamValue& v : params)
            if (v.name.compare(role.passwordParam, Qt::CaseInsensitive) == 0) { pv = &v; break; }
        if (!pv) throw DatabaseError(QStringLiteral("ORA-01008: not all variables bound (%1)").arg(role.passwordParam));
        password = pv->value.toString();
    }
    const QString challenge = scalar("SELECT navir.role_desafio($1)", {role.role.toUtf8()});
    const qsizetype colon = challenge.indexOf(u':');
    if (colon < 0) throw DatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role.role));
    auto sha256 = [](const QString& text) {
        return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
    };
    const QByteArray hash = sha256(challenge.left(colon) + u':' + password);
    const QByteArray proof = sha256(challenge.mid(colon + 1) + u':' + QString::fromLatin1(hash));
    scalar("SELECT navir.set_role($1, $2)", {role.role.toUtf8(), proof});
}

int PgConnection::execute(const QString& oracleSql, const ParamValues& params) {
    reconnectIfLost();
    requireSafeLiterals();
    readyToWrite();
    const PgTranslation tr = translated(oracleSql);
    if (tr.roleSwitch) {
        statementSavepoint();
        try {
            switchRole(tr.role, params);
        } catch (...) {
            undoStatement();
            throw;
        }
        role_ = tr.role.role.toUpper();
        return 0;
    }
    if (!tr.block || txn_) {
        // inside a transaction a statement (or a whole block) is undone alone when it fails
        statementSavepoint();
        try {
            int n = 0;
            for (const BackendStatement& st : tr.statements) n = runOne(st, params);
            return n;
        } catch (...) {
            undoStatement();
            throw;
        }
    }
    // A block runs as one unit: all of it or nothing.
    simple("BEGIN");
    try {
        int n = 0;
        for (const BackendStatement& st : tr.statements) n = runOne(st, params);
        simple("COMMIT");
        return n;
    } catch (...) {
        PQclear(PQexec(conn_, "ROLLBACK"));
        throw;
    }
}

void PgConnection::executeNative(const QString& sql) {
    reconnectIfLost();
    readyToWrite();
    statementSavepoint();
    try {
        const QByteArray s = sql.toUtf8();
        simple(s.constData());
    } catch (...) {
        undoStatement();
        throw;
    }
}

void PgConnection::startTransaction() {
    if (txn_) throw DatabaseError(QStringLiteral("A transaction is already active"));
    reconnectIfLost();
    readyToWrite();
    // a second workstation that changed the same rows meanwhile makes this one fail, not overwrite
    simple("BEGIN ISOLATION LEVEL REPEATABLE READ");
    txn_ = true;
    savepoint_ = false;
}

void PgConnection::commit() {
    if (!txn_) throw DatabaseError(QStringLiteral("Cannot commit: no transaction is active"));
    ready();
    PGresult* r = PQexec(conn_, "COMMIT");
    txn_ = false;
    savepoint_ = false;
    if (PQresultStatus(r) != PGRES_COMMAND_OK) fail(r);
    const bool rolledBack = QByteArray(PQcmdStatus(r)) == "ROLLBACK";
    PQclear(r);
    if (rolledBack) throw DatabaseError(QStringLiteral("ORA-02091: transaction rolled back"));
}

void PgConnection::rollback() {
    if (!txn_) throw DatabaseError(QStringLiteral("Cannot roll back: no transaction is active"));
    txn_ = false;
    savepoint_ = false;
    // a lost session took its transaction with it: nothing is left to undo
    if (PQstatus(conn_) == CONNECTION_BAD || notice_.ended) return;
    ready();
    simple("ROLLBACK");
}

} // namespace data
