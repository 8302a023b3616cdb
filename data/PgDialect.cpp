/*
 * Rewrites Oracle SQL token by token into PostgreSQL SQL with numbered placeholders.
 * PgDialect::translate hands back a role switch as data, and gives any other statement, or each
 * part of a block, a Writer of its own. A Writer first marks token indexes where concatenation
 * wrappers and subquery aliases belong, then renders its range and consults those marks. Rendering
 * is recursive: a construct that spans several tokens renders its arguments through the same path
 * and moves the shared index to the last token it used. Kept names and the alias counter run
 * through a whole translation, while placeholder numbers start again with each statement.
 */
#include "PgDialect.h"
#include "Errors.h"
#include "SqlLexer.h"
#include <QHash>

namespace data {
using namespace sql;

// Upper case, because Writer::ident looks up the upper-cased token. A name listed here opens a
// search for a routine, sequence or table behind it; another prefix, such as a table alias, is
// copied part by part.
const QSet<QString>& PgDialect::schemas() {
    static const QSet<QString> s{"NAVIR", "NAVIR_MAT", "NAVIR_FIS", "NAVIR_GER", "NAVIR_FIN",
                                 "NAVIR_PEC", "NAVIR_VEN", "SYS", "REFDATA"};
    return s;
}

// PostgreSQL has no packages, so the package and the routine are joined into one name:
// NAVIR.PKG.DO_IT becomes navir.pkg$do_it, while the two-part NAVIR.DO_IT becomes navir.do_it.
QString PgDialect::routineName(const QString& oracleName) {
    const QStringList parts = oracleName.toLower().split(u'.');
    if (parts.size() == 3) return parts[0] + u'.' + parts[1] + u'$' + parts[2];
    return parts.join(u'.');
}

namespace {


QString quoted(const QString& name) {
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// An Oracle name as PostgreSQL must see it: unquoted names fold to lower case there, so a quoted
// upper-case name is the same object; '#' is not allowed unquoted.
QString pgName(const Token& t, QSet<QString>* kept = nullptr) {
    if (t.kind == Tok::QuotedIdent) {
        const QString inner = t.text.mid(1, t.text.size() - 2);
        // The quotes stay after lowering, so a reserved word remains usable: "ORDER" becomes
        // "order". A mixed-case name such as "Total" keeps its spelling and is noted in `kept`
        // when the caller passes a set.
        if (inner == inner.toUpper()) return quoted(inner.toLower());
        if (kept) kept->insert(inner);
        return t.text;
    }
    const QString low = t.text.toLower();
    // Lowered before quoting, since quotes switch off the server's folding: EMP#ID becomes
    // "emp#id", which is the same column that a quoted "EMP#ID" yields.
    if (low.contains(u'#') || low.contains(u'$')) return quoted(low);
    return t.text;
}

// Oracle built-ins that PostgreSQL lacks or treats differently; they live in schema ora.
const QSet<QString>& oraFunctions() {
    // Looked up only when a parenthesis follows, so a column that shares one of these names passes
    // unchanged.
    static const QSet<QString> f{"TO_NUMBER", "TO_DATE", "TO_CHAR", "SUBSTR", "INSTR", "TRUNC",
                                 "LPAD", "RPAD", "RAISE_APPLICATION_ERROR"};
    return f;
}

// Oracle column types in DDL.
QString ddlType(const QString& up) {
    // An empty result means the word is no type to replace. A length or precision is left to the
    // ordinary tokens that follow: NUMBER(10,2) becomes NUMERIC(10,2). DATE needs TIMESTAMP(0)
    // because Oracle's DATE holds a time to the second.
    if (up == QLatin1String("VARCHAR2") || up == QLatin1String("NVARCHAR2")) return QStringLiteral("VARCHAR");
    if (up == QLatin1String("NUMBER")) return QStringLiteral("NUMERIC");
    if (up == QLatin1String("DATE")) return QStringLiteral("TIMESTAMP(0)");
    if (up == QLatin1String("BLOB") || up == QLatin1String("RAW")) return QStringLiteral("BYTEA");
    if (up == QLatin1String("CLOB") || up == QLatin1String("NCLOB") || up == QLatin1String("LONG")) return QStringLiteral("TEXT");
    return {};
}

// Serves one statement, the tokens [from, to), and is meant to run once, since marks and names
// accumulate in it. It holds references, so the token vector, the routine set, the kept names and
// the counter must outlive it.
class Writer {
public:
    Writer(const std::vector<Token>& toks, int from, int to, const QSet<QString>& routines, QSet<QString>& kept, int& aliasCounter)
        : t_(toks), from_(from), to_(to), routines_(routines), kept_(kept), aliasCounter_(aliasCounter) {
        // Starting one before the range makes nextSig consider from_ itself. The leading words
        // settle the DDL kind, which ident needs to tell a type or a sequence option from an
        // ordinary name; a CREATE of something else, such as a view, stays None.
        const int f = nextSig(from_ - 1);
        const int s = f >= 0 ? nextSig(f) : -1;
        if (f >= 0 && isKeyword(t_[f], "CREATE")) {
            int k = s;
            if (k >= 0 && isKeyword(t_[k], "OR")) k = nextSig(nextSig(k));  // OR REPLACE
            if (k >= 0 && isKeyword(t_[k], "UNIQUE")) k = nextSig(k);
            if (k >= 0 && isKeyword(t_[k], "TABLE")) ddl_ = Ddl::Table;
            else if (k >= 0 && isKeyword(t_[k], "INDEX")) ddl_ = Ddl::Index, ddlObject_ = nextSig(k);
            else if (k >= 0 && isKeyword(t_[k], "SEQUENCE")) ddl_ = Ddl::Sequence;
        } else if (f >= 0 && isKeyword(t_[f], "ALTER") && s >= 0 && isKeyword(t_[s], "TABLE")) {
            ddl_ = Ddl::Table;
        }
    }

    BackendStatement run() {
        // Both marking passes must come before render, which reads their marks, and names_ is
        // complete only after render, because param fills it along the way.
        markConcatOperands();
        markSubqueryAliases();
        BackendStatement out;
        out.sql = render(from_, to_).trimmed();
        out.names = names_;
        return out;
    }

private:
    enum class Ddl { None, Table, Index, Sequence };

    // Returns -1 at the end of the range. Passing that -1 on to nextSig would start again at the
    // first token, which is why ident checks for the dot before it steps further.
    int nextSig(int i) const {
        for (int j = i + 1; j < to_; ++j)
            if (j >= from_ && isSignificant(t_[j])) return j;
        return -1;
    }
    int prevSig(int i) const {
        for (int j = i - 1; j >= from_; --j)
            if (isSignificant(t_[j])) return j;
        return -1;
    }
    // These three tests accept the -1 of a failed search and answer false, so lookups can be
    // chained without a check at each step.
    bool isOp(int j, const char* op) const { return j >= 0 && t_[j].kind == Tok::Op && t_[j].text == QLatin1String(op); }
    bool isName(int j) const { return j >= 0 && (t_[j].kind == Tok::Ident || t_[j].kind == Tok::QuotedIdent); }
    bool kw(int j, const char* w) const { return j >= 0 && isKeyword(t_[j], w); }

    // Index `i` must be on a parenthesis: with dir 1 on the opening one, with dir -1 on the
    // closing one. On another token the depth is still 0 and `i` itself comes back; -1 means the
    // partner is not within the range.
    int matching(int i, int dir) const {
        int depth = 0;
        for (int j = i; j >= from_ && j < to_; j += dir) {
            if (isOp(j, "(")) depth += dir > 0 ? 1 : -1;
            else if (isOp(j, ")")) depth += dir > 0 ? -1 : 1;
            if (depth == 0) return j;
        }
        return -1;
    }

    // ---- Oracle's '||' treats NULL as an empty text: each operand becomes COALESCE((x)::text, '')
    void markConcatOperands() {
        for (const auto& [b, e] : concatOperands(t_, from_, to_)) {
            // Counts rather than flags, because nested operands can begin or end on the same
            // token. `e` is the operand's last token, not one past it: A || B gives
            // COALESCE((A)::text, '') || COALESCE((B)::text, '').
            opens_[b] += 1;
            closes_[e] += 1;
        }
    }

    // ---- a subquery in FROM needs an alias on PostgreSQL; Oracle does without
    void markSubqueryAliases() {
        // Words that may come right after a subquery without being its alias. Another word found
        // there is taken as an alias, or as the AS before one, and nothing is added.
        static const char* follow[] = {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "INTERSECT", "MINUS", "EXCEPT",
                                       "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "ON", "CONNECT", "START",
                                       "FOR", "LIMIT", "FETCH", "OFFSET"};
        QHash<int, bool> inFrom;  // per depth: the clause being read is FROM
        int depth = 0;
        for (int i = from_; i < to_; ++i) {
            const Token& t = t_[i];
            if (!isSignificant(t)) continue;
            if (isOp(i, "(")) {
                const int p = prevSig(i), n = nextSig(i);
                const bool sub = n >= 0 && (kw(n, "SELECT") || kw(n, "WITH"));
                // A comma counts only while this depth is reading FROM: the subquery in "FROM T,
                // (SELECT ...)" gets an alias, the one in "SELECT A, (SELECT ...) FROM T" does
                // not.
                const bool fromItem = kw(p, "FROM") || kw(p, "JOIN") || (isOp(p, ",") && inFrom.value(depth));
                if (sub && fromItem) {
                    const int close = matching(i, 1);
                    const int after = close >= 0 ? nextSig(close) : -1;
                    bool needs = after < 0 || isOp(after, ")") || isOp(after, ",") || t_[after].kind == Tok::Semicolon;
                    for (const char* f : follow) needs = needs || kw(after, f);
                    if (close >= 0 && needs) aliasAfter_.insert(close);
                }
                ++depth;
                // Cleared because an earlier parenthesis at the same depth may have left it true.
                inFrom[depth] = false;
                continue;
            }
            if (isOp(i, ")")) {
                --depth;
                continue;
            }
            if (t.kind == Tok::Ident) {
                // Set for the current depth alone, so the FROM inside EXTRACT(YEAR FROM D) does
                // not make the commas outside look like a FROM list.
                if (kw(i, "FROM")) inFrom[depth] = true;
                else if (kw(i, "WHERE") || kw(i, "GROUP") || kw(i, "ORDER") || kw(i, "HAVING") || kw(i, "UNION") ||
                         kw(i, "MINUS") || kw(i, "INTERSECT") || kw(i, "SELECT") || kw(i, "SET") || kw(i, "VALUES"))
                    inFrom[depth] = false;
            }
        }
    }

    // ---- placeholders
    QString param(const QString& name) {
        // Names match without regard to case and a repeated one reuses its number: :ID and a later
        // :id are both $1. Numbers follow the order of rendering, which can differ from the source
        // order (see decode), so values have to be matched through names_.
        const QString key = name.toUpper();
        int idx = -1;
        for (int k = 0; k < names_.size(); ++k)
            if (names_[k].toUpper() == key) { idx = k; break; }
        if (idx < 0) {
            names_ << name;
            idx = int(names_.size()) - 1;
        }
        return u'$' + QString::number(idx + 1);
    }

    // Arguments of the call whose '(' is at `open`: ranges [a, b) and the closing ')'.
    std::vector<std::pair<int, int>> args(int open, int& close) const {
        std::vector<std::pair<int, int>> out;
        close = matching(open, 1);
        if (close < 0) throw DatabaseError(QStringLiteral("ORA-00907: missing right parenthesis"));
        int depth = 0, start = open + 1;
        for (int j = open + 1; j < close; ++j) {
            // Only commas outside inner parentheses separate: NVL(A, F(B, C)) has two arguments.
            if (isOp(j, "(")) ++depth;
            else if (isOp(j, ")")) --depth;
            else if (depth == 0 && isOp(j, ",")) {
                out.emplace_back(start, j);
                start = j + 1;
            }
        }
        // An empty list gives no ranges, but blank space after a comma still counts as an
        // argument.
        bool any = false;
        for (int j = start; j < close; ++j) any = any || isSignificant(t_[j]);
        if (any || !out.empty()) out.emplace_back(start, close);
        return out;
    }
    // Includes '' because Oracle reads the empty text as NULL. decode has to ask this before
    // isLiteral, which would accept '' as an ordinary text.
    bool isNullLiteral(std::pair<int, int> r) const {
        int only = -1, count = 0;
        for (int j = r.first; j < r.second; ++j)
            if (isSignificant(t_[j])) { only = j; ++count; }
        return count == 1 && (kw(only, "NULL") || (t_[only].kind == Tok::String && t_[only].text == QLatin1String("''")));
    }
    bool isLiteral(std::pair<int, int> r) const {
        int only = -1, count = 0;
        for (int j = r.first; j < r.second; ++j)
            if (isSignificant(t_[j])) { only = j; ++count; }
        return count == 1 && (t_[only].kind == Tok::String || t_[only].kind == Tok::Number);
    }

    QString render(int a, int b) {
        QString buf;
        for (int i = a; i < b; ++i) {
            for (int k = 0; k < opens_.value(i); ++k) buf += QStringLiteral("COALESCE((");
            // token may move `i` forward over a whole construct. The opening marks are therefore
            // read at its first token and the closing ones at its last: in NVL(A, B) || C the
            // wrapper opens at NVL and closes after the final parenthesis.
            buf += token(i);
            // closes of operands that end inside a construct were written by the nested emit
            for (int c = 0; c < closes_.value(i); ++c) buf += QStringLiteral(")::text, '')");
            if (aliasAfter_.contains(i)) buf += QStringLiteral(" navir_q") + QString::number(++aliasCounter_);
        }
        return buf;
    }

    // An Oracle literal, where a backslash is an ordinary character: written so that the server
    // reads it the same whatever its standard_conforming_strings says.
    static QString literal(const QString& text) {
        if (text == QLatin1String("''")) return QStringLiteral("NULL");  // '' is NULL in Oracle
        if (!text.startsWith(u'\'') || !text.contains(u'\\')) return text;
        QString escaped = text;
        // Within E'...' a doubled backslash stands for one, so 'a\b' is sent as E'a\\b' and keeps
        // its three characters.
        escaped.replace(u'\\', QStringLiteral("\\\\"));
        return u'E' + escaped;
    }

    // On return `i` is the last token consumed, not the next one; render's own increment steps
    // past it.
    QString token(int& i) {
        const Token& t = t_[i];
        switch (t.kind) {
        case Tok::Param: return param(t.text);
        case Tok::String: return literal(t.text);
        case Tok::Semicolon: return {};
        case Tok::QuotedIdent: return pgName(t, &kept_);
        case Tok::Ident: return ident(i);
        case Tok::Op:
            if (t.text == QLatin1String("!=") || t.text == QLatin1String("^=")) return QStringLiteral("<>");
            return t.text;
        default: return t.text;
        }
    }

    QString ident(int& i) {
        const QString up = t_[i].text.toUpper();
        const int p = prevSig(i);
        const bool member = isOp(p, ".");
        const int nx = nextSig(i);
        // Comes before the other rules so that a column such as T.SYSDATE or T.MINUS is not taken
        // for a built-in or an operator.
        if (member) return pgName(t_[i]);

        if (ddl_ == Ddl::Index && i == ddlObject_) {
            // the index goes into its table's schema: PostgreSQL takes no schema on its name
            const int d = nextSig(i);
            if (isOp(d, ".") && isName(nextSig(d))) {
                i = nextSig(d);
                return pgName(t_[i]);
            }
        }
        if (ddl_ == Ddl::Sequence) {
            // Dropped, as PostgreSQL's CREATE SEQUENCE has no such options.
            if (up == QLatin1String("NOCACHE") || up == QLatin1String("NOORDER") || up == QLatin1String("ORDER")) return {};
            if (up == QLatin1String("NOCYCLE")) return QStringLiteral("NO CYCLE");
            if (up == QLatin1String("NOMAXVALUE")) return QStringLiteral("NO MAXVALUE");
            if (up == QLatin1String("NOMINVALUE")) return QStringLiteral("NO MINVALUE");
        }
        // In table DDL a type is recognised by the name before it: in "(D DATE, N NUMBER)" D
        // follows a parenthesis and stays, while DATE follows D and becomes TIMESTAMP(0). The AS
        // case covers CAST(X AS NUMBER) in any statement.
        if ((ddl_ == Ddl::Table && (isName(p) || kw(p, "MODIFY"))) || kw(p, "AS")) {
            const QString ty = ddlType(up);
            if (!ty.isEmpty() && (ddl_ == Ddl::Table || kw(p, "AS"))) return ty;
        }

        if (PgDialect::schemas().contains(up)) {
            const int d1 = nx;
            const int n2 = isOp(d1, ".") ? nextSig(d1) : -1;
            if (isName(n2)) {
                const QString obj = t_[n2].kind == Tok::QuotedIdent ? t_[n2].text.mid(1, t_[n2].text.size() - 2).toUpper()
                                                                     : t_[n2].text.toUpper();
                const int d2 = nextSig(n2);
                const int n3 = isOp(d2, ".") ? nextSig(d2) : -1;
                if (isName(n3)) {
                    const QString mem = t_[n3].text.toUpper();
                    if (mem == QLatin1String("NEXTVAL") || mem == QLatin1String("CURRVAL")) {
                        i = n3;
                        return sequence(mem, up + u'.' + obj);
                    }
                    const QString full = up + u'.' + obj + u'.' + mem;
                    // NAVIR.A.B may be a packaged routine or a table's column, and only the
                    // routine set can tell. Its entries must be upper case and dotted to match
                    // `full`.
                    if (routines_.contains(full)) return call(full, n3, i);
                    i = n3;  // schema.table.column
                    return up.toLower() + u'.' + pgName(t_[n2]) + u'.' + pgName(t_[n3]);
                }
                const QString full = up + u'.' + obj;
                if (routines_.contains(full)) return call(full, n2, i);
                i = n2;
                return up.toLower() + u'.' + pgName(t_[n2]);
            }
        }
        {  // sequence without schema: SQ_X.NEXTVAL
            const int n2 = isOp(nx, ".") ? nextSig(nx) : -1;
            if (n2 >= 0 && t_[n2].kind == Tok::Ident) {
                const QString mem = t_[n2].text.toUpper();
                if (mem == QLatin1String("NEXTVAL") || mem == QLatin1String("CURRVAL")) {
                    i = n2;
                    return sequence(mem, up);
                }
            }
        }
        const bool called = isOp(nx, "(");
        if (!called) {
            if (up == QLatin1String("SYSDATE") || up == QLatin1String("SYSTIMESTAMP")) return QStringLiteral("ora.sysdate()");
            // session_user stays the login role after SET ROLE, where current_user would change.
            // Upper case is how Oracle reports the name.
            if (up == QLatin1String("USER") && !isOp(nx, ".")) return QStringLiteral("upper(session_user::text)");
            if (up == QLatin1String("MINUS")) return QStringLiteral("EXCEPT");
            // prevSig stops at the start of the range, so p < 0 also holds for a DELETE that
            // begins a later statement of a block. DELETE EMP becomes DELETE FROM EMP.
            if (up == QLatin1String("DELETE") && p < 0) {  // DELETE table WHERE ..., not ON DELETE
                if (!kw(nx, "FROM") && isName(nx)) return QStringLiteral("DELETE FROM");
                return t_[i].text;
            }
            return pgName(t_[i]);
        }
        if (up == QLatin1String("NVL")) return functionRename(QStringLiteral("COALESCE"), nx, i);
        if (up == QLatin1String("NVL2")) return nvl2(nx, i);
        if (up == QLatin1String("DECODE")) return decode(nx, i);
        if (oraFunctions().contains(up)) return functionRename(QStringLiteral("ora.") + up.toLower(), nx, i);
        return pgName(t_[i]);
    }

    QString sequence(const QString& mem, const QString& name) {
        // The sequence name travels as a lower-case text argument: NAVIR.SQ_X.NEXTVAL becomes
        // ora.nextval('navir.sq_x').
        return QStringLiteral("ora.%1('%2')").arg(mem.toLower(), name.toLower());
    }

    // A stored routine is always called with an argument list, even when written without one.
    QString call(const QString& full, int lastNameTok, int& i) {
        const int nx = nextSig(lastNameTok);
        // Stops at the name, unlike functionRename; an argument list that follows is rendered by
        // the caller's loop as ordinary tokens.
        i = lastNameTok;
        QString out = PgDialect::routineName(full);
        if (!isOp(nx, "(")) out += QStringLiteral("()");
        return out;
    }

    QString functionRename(const QString& name, int open, int& i) {
        int close;
        const auto a = args(open, close);
        QStringList parts;
        // Each argument goes back through render, so nested calls, placeholders and concatenations
        // inside it are translated too.
        for (const auto& r : a) parts << render(r.first, r.second).trimmed();
        i = close;
        return name + u'(' + parts.join(QStringLiteral(", ")) + u')';
    }

    QString nvl2(int open, int& i) {
        int close;
        const auto a = args(open, close);
        if (a.size() != 3) throw DatabaseError(QStringLiteral("ORA-00909: invalid number of arguments (NVL2)"));
        const QString e = render(a[0].first, a[0].second).trimmed();
        const QString x = render(a[1].first, a[1].second).trimmed();
        const QString y = render(a[2].first, a[2].second).trimmed();
        i = close;
        // The three-argument form of arg substitutes in one pass, so a "%1" inside a rendered
        // argument, as in LIKE '%1', is not mistaken for a marker.
        return QStringLiteral("(CASE WHEN (%1) IS NOT NULL THEN %2 ELSE %3 END)").arg(e, x, y);
    }

    // DECODE matches NULL with NULL; a literal search value compares with '='.
    QString decode(int open, int& i) {
        int close;
        const auto a = args(open, close);
        if (a.size() < 3) throw DatabaseError(QStringLiteral("ORA-00938: not enough arguments for function (DECODE)"));
        const QString e = render(a[0].first, a[0].second).trimmed();
        QString out = QStringLiteral("(CASE");
        size_t k = 1;
        // Takes search and result in pairs; one argument left over is the default. DECODE(X, 1,
        // 'a', NULL, 'b', 'c') gives (CASE WHEN (X) = 1 THEN 'a' WHEN (X) IS NULL THEN 'b' ELSE
        // 'c' END). With none left there is no ELSE, and CASE yields NULL as DECODE does.
        for (; k + 1 < a.size(); k += 2) {
            // The result is rendered before its search value, so in DECODE(:A, :B, :C) the
            // placeholders are $1 for :A, $2 for :C and $3 for :B.
            const QString r = render(a[k + 1].first, a[k + 1].second).trimmed();
            if (isNullLiteral(a[k])) {
                out += QStringLiteral(" WHEN (%1) IS NULL THEN %2").arg(e, r);
            } else {
                const QString s = render(a[k].first, a[k].second).trimmed();
                // A literal here is not NULL, so '=' suffices: a NULL expression fails the test
                // and CASE moves on. A column or placeholder may be NULL and needs the comparison
                // that treats two NULLs as equal.
                out += (isLiteral(a[k]) ? QStringLiteral(" WHEN (%1) = %2 THEN %3") : QStringLiteral(" WHEN (%1) IS NOT DISTINCT FROM (%2) THEN %3"))
                           .arg(e, s, r);
            }
        }
        if (k < a.size()) out += QStringLiteral(" ELSE ") + render(a[k].first, a[k].second).trimmed();
        out += QStringLiteral(" END)");
        i = close;
        return out;
    }

    const std::vector<Token>& t_;
    int from_, to_;
    const QSet<QString>& routines_;
    QSet<QString>& kept_;
    int& aliasCounter_;
    QStringList names_;
    // Keyed by token index: how many concatenation wrappers open before, or close after, that
    // token.
    QHash<int, int> opens_, closes_;
    QSet<int> aliasAfter_;
    Ddl ddl_ = Ddl::None;
    int ddlObject_ = -1;
};

} // namespace

PgTranslation PgDialect::translate(const QString& oracleSql) const {
    const std::vector<Token> toks = singleStatement(oracleSql);
    PgTranslation tr;
    int aliases = 0;
    if (!isBlock(toks)) {
        // Such a result carries the role and no statements, so a caller has to look at roleSwitch
        // before it reads the list.
        if (setRoleStatement(toks, tr.role)) {
            tr.roleSwitch = true;  // checked by the host's stored code
            return tr;
        }
        tr.statements.push_back(Writer(toks, 0, int(toks.size()), routines_, tr.keptNames, aliases).run());
        return tr;
    }
    // PL/SQL block of calls and DML: BEGIN s1; s2; ... END;
    tr.block = true;
    for (const BlockPart& part : blockParts(toks)) {
        // The Writer sees just this part's tokens, so its look-back and look-ahead cannot reach a
        // neighbouring statement. Each part numbers its placeholders from $1: in BEGIN P(:A);
        // Q(:B); END; both :A and :B are $1, each with its own names list.
        BackendStatement st = Writer(toks, part.first, part.end, routines_, tr.keptNames, aliases).run();
        if (part.call) st.sql = QStringLiteral("SELECT ") + st.sql;  // a procedure call
        tr.statements.push_back(st);
    }
    return tr;
}

} // namespace data
