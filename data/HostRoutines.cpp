// The host's stored code and the Oracle built-ins the dialect relies on, as SQLite functions.
#include "Errors.h"
#include "SqliteConnection.h"
#include <QCryptographicHash>
#include <QRegularExpression>
#include <sqlite3.h>
#include <cmath>

namespace data {
namespace {

// The longest text LPAD and RPAD make: the longest VARCHAR2 of the host's database.
constexpr int kMaxPadded = 32767;

// The user data is the SqliteConnection pointer given when the function was registered, so that
// object must outlive the registrations on its sqlite3 handle. Session state is reached through
// it; SQL goes through sqlite3_context_db_handle instead.
SqliteConnection* conn(sqlite3_context* ctx) { return static_cast<SqliteConnection*>(sqlite3_user_data(ctx)); }

// SQL NULL becomes a null QString, so callers that must tell NULL from text check
// sqlite3_value_type first. The text is fetched before its byte count because sqlite3_value_text
// may convert the value, and the count has to describe the converted form.
QString textArg(sqlite3_value* v) {
    const unsigned char* p = sqlite3_value_text(v);
    return p ? QString::fromUtf8(reinterpret_cast<const char*>(p), sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s) {
    if (s.isEmpty()) { sqlite3_result_null(ctx); return; }  // '' is NULL
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; b is destroyed when this function
    // returns.
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// Whole results go back as integers, so 5.0 is returned as 5 while 2.5 stays real. The limit of
// 9.0e15 lies just under 2^53, up to which a double holds each integer exactly; beyond it the
// value stays a double, which also avoids an overflowing cast.
void resultNumber(sqlite3_context* ctx, double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) sqlite3_result_int64(ctx, qint64(d));
    else sqlite3_result_double(ctx, d);
}

// Makes the calling SQL statement fail with this text. It does not leave the C++ function, so
// callers return or finish their cleanup themselves.
void raise(sqlite3_context* ctx, const QString& msg) {
    const QByteArray b = msg.toUtf8();
    sqlite3_result_error(ctx, b.constData(), int(b.size()));
}

// Counterpart of valueArg and queryOne: null, text, or else a number. Whole doubles become
// integers again in resultNumber, so a company stored as 3.0 is read back as 3.
void resultVariant(sqlite3_context* ctx, const QVariant& v) {
    if (v.isNull()) sqlite3_result_null(ctx);
    else if (v.typeId() == QMetaType::QString) resultText(ctx, v.toString());
    else resultNumber(ctx, v.toDouble());
}

// Integers are widened to double so that code using the result has one numeric type to test for
// (QMetaType::Double). Integers beyond 2^53 can lose their last digits here.
QVariant valueArg(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: return textArg(v);
    }
}

// ---- Oracle built-ins ----

void fnNvl(sqlite3_context* ctx, int, sqlite3_value** a) {
    sqlite3_result_value(ctx, sqlite3_value_type(a[0]) != SQLITE_NULL ? a[0] : a[1]);
}
void fnNvl2(sqlite3_context* ctx, int, sqlite3_value** a) {
    sqlite3_result_value(ctx, sqlite3_value_type(a[0]) != SQLITE_NULL ? a[1] : a[2]);
}

// Equality for DECODE. If either side is a number, both are compared as numbers, so 1 matches ' 01
// '; text that is no number, such as 1 against 'abc', is simply a mismatch and raises nothing. Two
// texts are compared exactly, so '01' does not match '1'.
bool sameValue(sqlite3_value* x, sqlite3_value* y) {
    const int tx = sqlite3_value_type(x), ty = sqlite3_value_type(y);
    if (tx == SQLITE_NULL || ty == SQLITE_NULL) return tx == ty;  // DECODE matches NULL with NULL
    const bool nx = tx == SQLITE_INTEGER || tx == SQLITE_FLOAT;
    const bool ny = ty == SQLITE_INTEGER || ty == SQLITE_FLOAT;
    if (nx || ny) {
        bool ok1 = true, ok2 = true;
        const double a = nx ? sqlite3_value_double(x) : textArg(x).trimmed().toDouble(&ok1);
        const double b = ny ? sqlite3_value_double(y) : textArg(y).trimmed().toDouble(&ok2);
        return ok1 && ok2 && a == b;
    }
    return textArg(x) == textArg(y);
}

// Arguments are the value, then search/result pairs, then an optional default. The function is
// registered with any argument count, so the minimum is checked here.
void fnDecode(sqlite3_context* ctx, int n, sqlite3_value** a) {
    if (n < 3) { raise(ctx, QStringLiteral("ORA-00938: not enough arguments for function")); return; }
    int i = 1;
    for (; i + 1 < n; i += 2) {
        if (sameValue(a[0], a[i])) { sqlite3_result_value(ctx, a[i + 1]); return; }
    }
    // An argument left over after the pairs is the default. DECODE(x, 1, 'a', 'b') has n = 4: the
    // loop tests a[1] and stops with i = 3, so a[3] is returned. With n = 3 it also stops at i =
    // 3, nothing is left over and the result is NULL.
    if (i < n) sqlite3_result_value(ctx, a[i]);
    else sqlite3_result_null(ctx);
}

void fnToNumber(sqlite3_context* ctx, int, sqlite3_value** a) {
    const int t = sqlite3_value_type(a[0]);
    if (t == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) { sqlite3_result_value(ctx, a[0]); return; }
    const QString s = textArg(a[0]).trimmed();
    if (s.isEmpty()) { sqlite3_result_null(ctx); return; }
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok) { raise(ctx, QStringLiteral("ORA-01722: invalid number")); return; }
    resultNumber(ctx, d);
}

// Oracle date format model -> Qt format
QString qtFormat(QString f) {
    f = f.toUpper();
    struct R { const char* o; const char* q; };
    // Order matters, because the first entry that fits wins: YYYY must precede YY and HH24 must
    // precede HH, or the longer model would be split. MI and MM become mm and MM, since Qt tells
    // minutes from months by letter case. "DD/MM/YYYY HH24:MI" becomes "dd/MM/yyyy HH:mm".
    static const R map[] = {{"YYYY", "yyyy"}, {"HH24", "HH"}, {"MI", "mm"}, {"SS", "ss"}, {"MM", "MM"},
                            {"DD", "dd"}, {"YY", "yy"}, {"HH", "hh"}};
    QString out;
    for (int i = 0; i < f.size();) {
        bool hit = false;
        for (const R& r : map) {
            const int L = int(strlen(r.o));
            if (f.mid(i, L) == QLatin1String(r.o)) { out += QLatin1String(r.q); i += L; hit = true; break; }
        }
        // Characters that fit no entry, such as separators, are copied in upper case, because the
        // whole model was raised above.
        if (!hit) { out += f[i]; ++i; }
    }
    return out;
}

// Dates travel between these functions as the text isoDateTime makes and parseIsoDateTime reads.
// TO_DATE turns other spellings into that form, so its result can be passed on to TRUNC or
// TO_CHAR.
void fnToDate(sqlite3_context* ctx, int n, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    QString s = textArg(a[0]).trimmed();
    QDateTime dt;
    if (n >= 2 && sqlite3_value_type(a[1]) != SQLITE_NULL) {
        QString fmt = qtFormat(textArg(a[1]));
        // like Oracle, any punctuation in the value matches any punctuation of the format
        auto punct = [](QChar c) { return c.isPunct() || c.isSymbol() || c == u' '; };
        // Positions are compared one to one, so this applies only when value and converted format
        // are equally long. "31-12-2024" against "dd/MM/yyyy" becomes "31/12/2024" and then
        // parses. The length is that of the Qt format, where HH24 has already shrunk to HH.
        if (fmt.size() == s.size())
            for (int i = 0; i < s.size(); ++i)
                if (punct(s[i]) && punct(fmt[i])) s[i] = fmt[i];
        dt = QDateTime::fromString(s, fmt);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(s, fmt);
            if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
        }
    } else {
        // Without a format the text is tried as ISO first and then as day/month/year, the latter
        // at midnight. Text that fits neither reaches the ORA-01858 below.
        dt = parseIsoDateTime(s);
        if (!dt.isValid()) dt = QDateTime(QDate::fromString(s, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
    }
    if (!dt.isValid()) { raise(ctx, QStringLiteral("ORA-01858: a non-numeric character was found where a numeric was expected (%1)").arg(s)); return; }
    resultText(ctx, isoDateTime(dt));
}

void fnToChar(sqlite3_context* ctx, int n, sqlite3_value** a) {
    const int t = sqlite3_value_type(a[0]);
    if (t == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    if (t == SQLITE_INTEGER) { resultText(ctx, QString::number(sqlite3_value_int64(a[0]))); return; }
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 comes out as 0.3.
    if (t == SQLITE_FLOAT) { resultText(ctx, QString::number(sqlite3_value_double(a[0]), 'g', 15)); return; }
    const QString s = textArg(a[0]);
    if (n >= 2) {
        const QDateTime dt = parseIsoDateTime(s);
        // A format is applied only to text that parses as an ISO date; other text falls through
        // and is returned unchanged.
        if (dt.isValid()) { resultText(ctx, dt.toString(qtFormat(textArg(a[1])))); return; }
    }
    resultText(ctx, s);
}

// Reads the clock row on each call, so a change to the table takes effect without reconnecting. If
// the table cannot be read or holds no row, the workstation's clock is used with no offset.
void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    // the server's clock may be set apart from the workstation's, or stopped (NAVIR.RELOGIO_SERVIDOR)
    sqlite3* db = sqlite3_context_db_handle(ctx);
    qint64 offset = 0;
    QDateTime base = QDateTime::currentDateTime();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT DESLOCAMENTO_SEGUNDOS, HORA_FIXA FROM \"NAVIR.RELOGIO_SERVIDOR\"", -1, &st, nullptr) == SQLITE_OK) {
        if (sqlite3_step(st) == SQLITE_ROW) {
            offset = sqlite3_column_int64(st, 0);
            if (sqlite3_column_type(st, 1) == SQLITE_TEXT) {
                const QDateTime fixed = parseIsoDateTime(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
                // The offset is added to a fixed time as well: a fixed 10:00:00 with an offset of
                // 3600 yields 11:00:00 on each call.
                if (fixed.isValid()) base = fixed;
            }
        }
    }
    // Finalizing a null statement does nothing, so this also covers the case where the prepare
    // failed.
    sqlite3_finalize(st);
    resultText(ctx, isoDateTime(base.addSecs(offset)));
}

void fnTrunc(sqlite3_context* ctx, int n, sqlite3_value** a) {
    const int t = sqlite3_value_type(a[0]);
    if (t == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        const int digits = n >= 2 ? sqlite3_value_int(a[1]) : 0;
        // Scales, cuts towards zero and scales back. With two digits 3.14159 becomes 314.159, then
        // 314, then 3.14; -2.7 with none becomes -2. A negative count cuts to the left of the
        // decimal point.
        const double p = std::pow(10.0, digits);
        resultNumber(ctx, std::trunc(sqlite3_value_double(a[0]) * p) / p);
        return;
    }
    const QDateTime dt = parseIsoDateTime(textArg(a[0]));
    if (!dt.isValid()) { raise(ctx, QStringLiteral("ORA-01722: invalid number")); return; }
    // A date keeps its day and loses its time, staying in the same ISO text form so that it can be
    // compared with other truncated dates.
    resultText(ctx, isoDateTime(QDateTime(dt.date(), QTime(0, 0))));
}

// Oracle SUBSTR: position 0 counts as 1, negative counts from the end.
void fnSubstr(sqlite3_context* ctx, int n, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QString s = sqlite3_value_type(a[0]) == SQLITE_INTEGER ? QString::number(sqlite3_value_int64(a[0])) : textArg(a[0]);
    qint64 pos = sqlite3_value_int64(a[1]);
    if (pos == 0) pos = 1;
    // Turns a position from the end into one from the start: for 'ABCDE' and -2, 5 - 2 + 1 = 4,
    // which gives 'DE'. Reaching back past the start, as -9 does (-3), is caught by the range
    // check below and yields NULL.
    if (pos < 0) pos = s.size() + pos + 1;
    if (pos < 1 || pos > s.size()) { sqlite3_result_null(ctx); return; }
    qint64 len = s.size() - pos + 1;
    if (n >= 3) {
        if (sqlite3_value_type(a[2]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
        // The requested length is capped at what remains after the position, so asking for too
        // much returns the rest. Zero or a negative length ends as NULL below.
        len = std::min<qint64>(len, sqlite3_value_int64(a[2]));
    }
    if (len < 1) { sqlite3_result_null(ctx); return; }
    resultText(ctx, s.mid(int(pos - 1), int(len)));
}

void pad(sqlite3_context* ctx, int n, sqlite3_value** a, bool left) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    // a text of the host's database is at most kMaxPadded characters: a larger width is an error,
    // never gigabytes of fill
    const double asked = std::trunc(sqlite3_value_double(a[1]));
    if (std::isnan(asked) || asked < 1) { sqlite3_result_null(ctx); return; }
    if (asked > kMaxPadded) {
        raise(ctx, QStringLiteral("ORA-01489: result of string concatenation is too long (%1 to %2 characters; the limit is %3)")
                       .arg(left ? QStringLiteral("LPAD") : QStringLiteral("RPAD")).arg(asked, 0, 'f', 0).arg(kMaxPadded));
        return;
    }
    const QString s = textArg(a[0]);
    const int width = int(asked);
    const QString fill = n >= 3 ? textArg(a[2]) : QStringLiteral(" ");
    // A text already as long as the width is cut from the right for both functions: LPAD('12345',
    // 3) gives '123'. An empty fill also stops here, since the loop below would never end with it.
    if (width <= s.size() || fill.isEmpty()) { resultText(ctx, s.left(width)); return; }
    QString f;
    while (f.size() < width - s.size()) f += fill;
    // The loop adds whole copies of the fill and may overshoot. LPAD('ab', 5, 'xy') needs 3
    // characters, builds "xyxy", cuts it to "xyx" and returns 'xyxab'.
    f.truncate(width - s.size());
    resultText(ctx, left ? f + s : s + f);
}
void fnLpad(sqlite3_context* c, int n, sqlite3_value** a) { pad(c, n, a, true); }
void fnRpad(sqlite3_context* c, int n, sqlite3_value** a) { pad(c, n, a, false); }

void extreme(sqlite3_context* ctx, int n, sqlite3_value** a, bool greatest) {
    sqlite3_value* best = nullptr;
    for (int i = 0; i < n; ++i) {
        // One NULL argument makes the whole result NULL, whatever the others are.
        if (sqlite3_value_type(a[i]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
        if (!best) { best = a[i]; continue; }
        const QVariant x = valueArg(a[i]), b = valueArg(best);
        // Numbers are compared by value only when both sides are numbers; a mixed pair is compared
        // as text, where "10" sorts before "9". On a tie the earlier argument is kept.
        const bool num = x.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double;
        const bool greater = num ? x.toDouble() > b.toDouble() : x.toString() > b.toString();
        const bool less = num ? x.toDouble() < b.toDouble() : x.toString() < b.toString();
        if (greatest ? greater : less) best = a[i];
    }
    // Returns the original argument rather than its QVariant copy, so an integer keeps its type
    // and full precision.
    sqlite3_result_value(ctx, best);
}
void fnGreatest(sqlite3_context* c, int n, sqlite3_value** a) { extreme(c, n, a, true); }
void fnLeast(sqlite3_context* c, int n, sqlite3_value** a) { extreme(c, n, a, false); }

// Oracle's UPPER/LOWER change every letter, not only ASCII ones ("ção" -> "ÇÃO").
void fnUpper(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, textArg(a[0]).toUpper());
}
void fnLower(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, textArg(a[0]).toLower());
}

// Oracle takes only the numbers -20999 to -20000.
void fnRaiseApplicationError(sqlite3_context* ctx, int, sqlite3_value** a) {
    const double n = sqlite3_value_double(a[0]);
    // Written as a negated range so that NaN, for which both comparisons are false, is rejected
    // too. A NULL number reads as 0 and is also out of range.
    if (!(n >= -20999 && n <= -20000) || n != std::floor(n)) {
        raise(ctx, QStringLiteral("ORA-21000: error number argument to raise_application_error of %1 is out of range").arg(n, 0, 'f', 0));
        return;
    }
    // The sign is dropped for the ORA code: -20098 with 'text' raises "ORA-20098: text". That is
    // the form fnMensagemErro recognises as the application's own message.
    raise(ctx, QStringLiteral("ORA-%1: %2").arg(-int(n), 5, 10, QLatin1Char('0')).arg(textArg(a[1])));
}

// The sign of a sequence's increment; 0 when there is no such sequence.
int sequenceStep(sqlite3* db, const QByteArray& name) {
    sqlite3_stmt* st = nullptr;
    int sign = 0;
    if (sqlite3_prepare_v2(db, "SELECT INCREMENT_BY FROM \"SYS.SEQ$\" WHERE NAME = ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) sign = sqlite3_column_int64(st, 0) < 0 ? -1 : 1;
    }
    sqlite3_finalize(st);
    return sign;
}

// NEXTVAL advances and reads the stored value in one UPDATE ... RETURNING, so no separate read can
// see a different number. Names are looked up in upper case, so the NAME column must hold them
// that way.
void sequence(sqlite3_context* ctx, sqlite3_value** a, bool next) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    const QByteArray name = textArg(a[0]).toUpper().toUtf8();
    sqlite3_stmt* st = nullptr;
    // SQLite turns an integer sum that overflows into a real: such a step is past the end of the
    // sequence and leaves it as it is
    const char* sql = next ? "UPDATE \"SYS.SEQ$\" SET LAST_VALUE = LAST_VALUE + INCREMENT_BY WHERE NAME = ?1 "
                             "AND typeof(LAST_VALUE + INCREMENT_BY) = 'integer' RETURNING LAST_VALUE"
                           : "SELECT LAST_VALUE FROM \"SYS.SEQ$\" WHERE NAME = ?1";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        raise(ctx, QStringLiteral("ORA-02289: sequence does not exist (%1)").arg(QString::fromUtf8(name)));
        return;
    }
    sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        sqlite3_result_int64(ctx, sqlite3_column_int64(st, 0));
        // Runs the statement on to its end, so that the UPDATE is complete before it is finalized.
        while (sqlite3_step(st) == SQLITE_ROW) {}
    } else if (rc == SQLITE_DONE) {
        // No row came back. For NEXTVAL with LAST_VALUE at 9223372036854775807 and an increment of
        // 1, the sum turns real, the WHERE clause fails and step is 1, hence ORA-08004. CURRVAL
        // has no such limit, so there a missing row means a missing sequence.
        const int step = next ? sequenceStep(db, name) : 0;
        if (step > 0)
            raise(ctx, QStringLiteral("ORA-08004: sequence %1.NEXTVAL exceeds MAXVALUE and cannot be instantiated").arg(QString::fromUtf8(name)));
        else if (step < 0)
            raise(ctx, QStringLiteral("ORA-08004: sequence %1.NEXTVAL goes below MINVALUE and cannot be instantiated").arg(QString::fromUtf8(name)));
        else
            raise(ctx, QStringLiteral("ORA-02289: sequence does not exist (%1)").arg(QString::fromUtf8(name)));
    } else {
        raise(ctx, SqliteConnection::oracleError(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))));
    }
    sqlite3_finalize(st);
}
void fnNextval(sqlite3_context* c, int, sqlite3_value** a) { sequence(c, a, true); }
void fnCurrval(sqlite3_context* c, int, sqlite3_value** a) { sequence(c, a, false); }

// ---- the host's packages ----

void fnGetEmpresa(sqlite3_context* ctx, int, sqlite3_value**) { resultVariant(ctx, conn(ctx)->session().company); }
void fnSetEmpresa(sqlite3_context* ctx, int, sqlite3_value** a) {
    // NULL clears the company, so GET_EMPRESA returns NULL again. Host procedures such as this one
    // are SQL functions here and return NULL for want of a result.
    conn(ctx)->session().company = valueArg(a[0]).isNull() ? QVariant() : QVariant(valueArg(a[0]).toDouble());
    sqlite3_result_null(ctx);
}
void fnSetPrograma(sqlite3_context* ctx, int, sqlite3_value** a) {
    // Stored in upper case, the form in which permission() later binds it as PROGRAMA. It has to
    // be set before the GET_NO_ functions are asked about a screen.
    conn(ctx)->session().program = textArg(a[0]).toUpper();
    sqlite3_result_null(ctx);
}
void fnSetNls(sqlite3_context* ctx, int, sqlite3_value**) {
    conn(ctx)->session().nlsSet = true;
    sqlite3_result_null(ctx);
}
void fnSessionUser(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, conn(ctx)->session().user); }

// Returns the first column of the first row. No row and a NULL column both come back as a null
// QVariant. Values are bound as text, and numbers return as double, as in valueArg. It throws
// DatabaseError, so the SQL functions that use it catch it: an exception must not pass through
// SQLite's C frames.
QVariant queryOne(sqlite3* db, const char* sql, const QStringList& binds) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        throw DatabaseError(SqliteConnection::oracleError(sqlite3_extended_errcode(db), msg));
    }
    for (int i = 0; i < binds.size(); ++i)
        sqlite3_bind_text(st, i + 1, binds[i].toUtf8().constData(), -1, SQLITE_TRANSIENT);
    QVariant out;
    if (sqlite3_step(st) == SQLITE_ROW) {
        switch (sqlite3_column_type(st, 0)) {
        case SQLITE_NULL: break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: out = sqlite3_column_double(st, 0); break;
        default: out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
    }
    sqlite3_finalize(st);
    return out;
}

void permission(sqlite3_context* ctx, const char* column) {
    // rights per user and per screen; no row means no restriction (NULL, read through NVL)
    const QByteArray sql = QByteArray("SELECT ") + column +
                           " FROM \"NAVIR.PERMISSAO_USUARIO\" WHERE USUARIO = ?1 AND PROGRAMA = ?2";
    try {
        resultVariant(ctx, queryOne(sqlite3_context_db_handle(ctx), sql.constData(),
                                    {conn(ctx)->session().user, conn(ctx)->session().program}));
    } catch (const DatabaseError& e) {
        raise(ctx, e.message());
    }
}
void fnNoInsert(sqlite3_context* c, int, sqlite3_value**) { permission(c, "NO_INSERT"); }
void fnNoUpdate(sqlite3_context* c, int, sqlite3_value**) { permission(c, "NO_UPDATE"); }
void fnNoDelete(sqlite3_context* c, int, sqlite3_value**) { permission(c, "NO_DELETE"); }

// Turns a raw error text into the user's message. ORA-20000..20999 carry the application's own
// text; other codes are looked up in NAVIR.MENSAGEM_ERRO; texts without a code pass unchanged.
void fnMensagemErro(sqlite3_context* ctx, int, sqlite3_value** a) {
    const QString raw = textArg(a[0]);
    // Finds the first ORA code anywhere in the text, and takes the blanks after the colon with it
    // so that capturedEnd() is where the message begins.
    static const QRegularExpression re(QStringLiteral(R"(ORA-(\d{5}):\s*)"));
    const auto m = re.match(raw);
    if (!m.hasMatch()) { resultText(ctx, raw); return; }
    const int code = m.captured(1).toInt();
    if (code >= 20000 && code <= 20999) {
        QString msg = raw.mid(m.capturedEnd());
        // Cuts off the error lines stacked after the application's text: "ORA-20098: Registro
        // alterado\nORA-06512: ..." is reduced to "Registro alterado".
        const int next = msg.indexOf(QRegularExpression(QStringLiteral(R"(\n?ORA-\d{5})")));
        if (next >= 0) msg.truncate(next);
        resultText(ctx, msg.trimmed());
        return;
    }
    try {
        const QVariant v = queryOne(sqlite3_context_db_handle(ctx),
                                    "SELECT MENSAGEM FROM \"NAVIR.MENSAGEM_ERRO\" WHERE CODIGO_ERRO = ?1",
                                    {QStringLiteral("ORA-") + m.captured(1)});
        if (!v.isNull()) resultText(ctx, v.toString());
        else resultText(ctx, QStringLiteral("Erro no banco de dados (ORA-%1).").arg(m.captured(1)));
    } catch (const DatabaseError&) {
        // If the message table cannot be read, the raw text is returned, so the lookup's own
        // failure does not hide the error being reported.
        resultText(ctx, raw);
    }
}

void fnRegistraInconsistencia(sqlite3_context* ctx, int, sqlite3_value** a) {
    HostSession::Inconsistency inc{valueArg(a[0]), valueArg(a[1]), valueArg(a[2]), valueArg(a[3]), valueArg(a[4]), valueArg(a[5])};
    // Only collects the entry in the session; nothing reaches the table until
    // fnGravaInconsistencia runs.
    conn(ctx)->session().pendingInconsistencies.push_back(inc);
    sqlite3_result_null(ctx);
}

// Inserts the collected entries through one prepared statement. The list is left as it is, so
// fnZeraInconsistencia has to be called before the next batch, or the same entries are inserted
// again.
void fnGravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO \"NAVIR_FIS.INCONSISTENCIA_CONTABILIZACAO\" "
                           "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES (?1,?2,?3,?4,?5,?6)",
                           -1, &st, nullptr) != SQLITE_OK) {
        raise(ctx, SqliteConnection::oracleError(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))));
        sqlite3_finalize(st);
        return;
    }
    for (const auto& inc : conn(ctx)->session().pendingInconsistencies) {
        // The order must follow the column list of the INSERT, since position i is bound to
        // parameter i + 1.
        const QVariant vals[] = {inc.empresa, inc.data, inc.chave, inc.especie, inc.documento, inc.descricao};
        for (int i = 0; i < 6; ++i) {
            const QVariant& v = vals[i];
            if (v.isNull()) sqlite3_bind_null(st, i + 1);
            else if (v.typeId() == QMetaType::Double) sqlite3_bind_double(st, i + 1, v.toDouble());
            else sqlite3_bind_text(st, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        if (sqlite3_step(st) != SQLITE_DONE) {
            raise(ctx, SqliteConnection::oracleError(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))));
            sqlite3_finalize(st);
            return;
        }
        // A stepped statement must be reset before it can be bound again. Old bindings survive a
        // reset, but all six are overwritten for the next entry, with NULL where a value is
        // missing.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_result_null(ctx);
}

void fnZeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    conn(ctx)->session().pendingInconsistencies.clear();
    sqlite3_result_null(ctx);
}

// Returns the number of direct children, not a yes or no: 0 means none, and grandchildren are not
// counted.
void fnPossuiFilhos(sqlite3_context* ctx, int, sqlite3_value** a) {
    try {
        const QVariant n = queryOne(sqlite3_context_db_handle(ctx),
                                    "SELECT COUNT(*) FROM \"NAVIR_FIS.CONTA_CONTABIL\" WHERE CODIGO_CONTA_CONTABIL_PAI = ?1",
                                    {valueArg(a[0]).toString()});
        resultNumber(ctx, n.toDouble());
    } catch (const DatabaseError& e) {
        raise(ctx, e.message());
    }
}

// Lower-case hex SHA-256 of "salt:password" in UTF-8. fnSetRole compares it with the stored HASH
// exactly, letter case included, so a change to the separator, encoding or case would make the
// stored hashes stop matching.
QString passwordHash(const QString& salt, const QString& password) {
    return QString::fromLatin1(QCryptographicHash::hash((salt + u':' + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

// SET ROLE ... IDENTIFIED BY ...: the role password is kept only as a salted hash.
void fnSetRole(sqlite3_context* ctx, int, sqlite3_value** a) {
    const QString role = textArg(a[0]).toUpper();
    const QString password = textArg(a[1]);
    try {
        sqlite3* db = sqlite3_context_db_handle(ctx);
        const QVariant salt = queryOne(db, "SELECT SALT FROM \"NAVIR.ROLE_SENHA\" WHERE ROLE = ?1", {role});
        const QVariant hash = queryOne(db, "SELECT HASH FROM \"NAVIR.ROLE_SENHA\" WHERE ROLE = ?1", {role});
        // A role without a row, or with a NULL salt, is reported as not granted before any
        // password is compared.
        if (salt.isNull()) { raise(ctx, QStringLiteral("ORA-01924: role '%1' not granted or does not exist").arg(role)); return; }
        if (passwordHash(salt.toString(), password) != hash.toString()) {
            raise(ctx, QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role));
            return;
        }
        // Reached only after the hash matched; a failed attempt leaves the previously enabled role
        // in place.
        conn(ctx)->session().enabledRole = role;
        sqlite3_result_null(ctx);
    } catch (const DatabaseError& e) {
        raise(ctx, e.message());
    }
}

// One row of a registration table. args is the exact argument count, or -1 for any; deterministic
// promises SQLite that equal arguments give equal results, which lets it reuse one.
struct Fn {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

} // namespace

// Gives code outside this file the same hash that fnSetRole checks, so that stored role passwords
// and the check agree.
QString hostPasswordHash(const QString& salt, const QString& password) { return passwordHash(salt, password); }

// SQLite keeps functions per connection, so this must run for each sqlite3 handle that executes
// translated SQL. A name may appear once per argument count. SUBSTR, UPPER and LOWER replace
// SQLite's built-ins of the same name and count. SYSDATE, NEXTVAL and CURRVAL must not be marked
// deterministic, because their results change between calls.
void registerOracleFunctions(sqlite3* db, SqliteConnection* c) {
    static const Fn fns[] = {
        {"NVL", 2, fnNvl, true},          {"NVL2", 3, fnNvl2, true},       {"DECODE", -1, fnDecode, true},
        {"TO_NUMBER", 1, fnToNumber, true}, {"TO_NUMBER", 2, fnToNumber, true},
        {"TO_DATE", 1, fnToDate, true},   {"TO_DATE", 2, fnToDate, true},  {"TO_CHAR", 1, fnToChar, true},
        {"TO_CHAR", 2, fnToChar, true},   {"SYSDATE", 0, fnSysdate, false}, {"TRUNC", 1, fnTrunc, true},
        {"TRUNC", 2, fnTrunc, true},      {"SUBSTR", 2, fnSubstr, true},   {"SUBSTR", 3, fnSubstr, true},
        {"LPAD", 2, fnLpad, true},        {"LPAD", 3, fnLpad, true},       {"RPAD", 2, fnRpad, true},
        {"RPAD", 3, fnRpad, true},        {"GREATEST", -1, fnGreatest, true}, {"LEAST", -1, fnLeast, true},
        {"NEXTVAL", 1, fnNextval, false}, {"CURRVAL", 1, fnCurrval, false},
        {"RAISE_APPLICATION_ERROR", 2, fnRaiseApplicationError, false},
        {"UPPER", 1, fnUpper, true},      {"LOWER", 1, fnLower, true},
    };
    for (const Fn& f : fns)
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0), c, f.fn,
                                   nullptr, nullptr, nullptr);
}

// Registers each routine under its full dotted name as a single function name, and returns those
// names in the upper-case form SqliteDialect takes as routines to tell a call from a table. A row
// added here therefore appears in both. None is marked deterministic, since they read or change
// the session or tables.
QSet<QString> registerHostRoutines(sqlite3* db, SqliteConnection* c) {
    static const Fn fns[] = {
        {"NAVIR.PKG_NAVIR.GET_EMPRESA", 0, fnGetEmpresa, false},
        {"NAVIR.PKG_NAVIR.SET_EMPRESA", 1, fnSetEmpresa, false},
        {"NAVIR.PKG_NAVIR.SET_PROGRAMA", 1, fnSetPrograma, false},
        {"NAVIR.PKG_NAVIR.GET_NO_INSERT", 0, fnNoInsert, false},
        {"NAVIR.PKG_NAVIR.GET_NO_UPDATE", 0, fnNoUpdate, false},
        {"NAVIR.PKG_NAVIR.GET_NO_DELETE", 0, fnNoDelete, false},
        {"NAVIR.SET_NLS_PARAMETERS", 0, fnSetNls, false},
        {"NAVIR.SESSION_USER", 0, fnSessionUser, false},
        {"NAVIR.SET_ROLE", 2, fnSetRole, false},
        {"NAVIR.PKG_ERRO.MENSAGEM_ERRO", 1, fnMensagemErro, false},
        {"NAVIR_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA", 6, fnRegistraInconsistencia, false},
        {"NAVIR_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", 0, fnGravaInconsistencia, false},
        {"NAVIR_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", 0, fnZeraInconsistencia, false},
        {"NAVIR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS", 1, fnPossuiFilhos, false},
    };
    QSet<QString> names;
    for (const Fn& f : fns) {
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8, c, f.fn, nullptr, nullptr, nullptr);
        names.insert(QString::fromLatin1(f.name));
    }
    return names;
}

} // namespace data
