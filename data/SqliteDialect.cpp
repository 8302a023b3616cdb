#include "Dialect.h"
#include "Errors.h"
#include "SqlLexer.h"
#include <QHash>

namespace data {
using namespace sql;

const QSet<QString>& SqliteDialect::schemas() {
    static const QSet<QString> s{"NAVIR", "NAVIR_MAT", "NAVIR_FIS", "NAVIR_GER", "NAVIR_FIN",
                                 "NAVIR_PEC", "NAVIR_VEN", "SYS", "REFDATA"};
    return s;
}

namespace {

QString quoteIdent(const QString& upperName) {
    QString q = upperName;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Name part of an identifier token, in the case the backend will see.
QString identName(const Token& t) {
    if (t.kind == Tok::QuotedIdent) return t.text.mid(1, t.text.size() - 2);
    return t.text.toUpper();
}

bool plainIdent(const QString& up) {
    return !up.contains(u'$') && !up.contains(u'#');
}

class Writer {
public:
    Writer(const std::vector<Token>& toks, int from, int to, const QSet<QString>& routines)
        : t_(toks), from_(from), to_(to), routines_(routines) {}

    BackendStatement run() {
        BackendStatement out;
        markConcatOperands();
        for (int i = from_; i < to_; ++i) {
            for (int k = 0; k < opens_.value(i); ++k) buf_ += QStringLiteral("IFNULL(");
            const int before = i;
            emitToken(i, out);
            for (int k = before; k <= i; ++k)
                for (int c = 0; c < closes_.value(k); ++c) buf_ += QStringLiteral(", '')");
        }
        out.sql = buf_.trimmed();
        out.names = names_;
        return out;
    }

private:
    // Oracle treats NULL as an empty text in '||'; SQLite would make the whole result NULL.
    // Each operand of '||' is wrapped in IFNULL(operand, '').
    void markConcatOperands() {
        for (const auto& [b, e] : concatOperands(t_, from_, to_)) {
            opens_[b] += 1;
            closes_[e] += 1;
        }
    }
    QHash<int, int> opens_, closes_;

    int nextSig(int i) const {
        for (int j = i + 1; j < to_; ++j)
            if (isSignificant(t_[j])) return j;
        return -1;
    }
    int prevSig(int i) const {
        for (int j = i - 1; j >= from_; --j)
            if (isSignificant(t_[j])) return j;
        return -1;
    }
    bool isOp(int j, QChar c) const { return j >= 0 && t_[j].kind == Tok::Op && t_[j].text == QString(c); }
    bool isName(int j) const { return j >= 0 && (t_[j].kind == Tok::Ident || t_[j].kind == Tok::QuotedIdent); }

    void param(const QString& name) {
        const QString key = name.toUpper();
        int idx = -1;
        for (int k = 0; k < names_.size(); ++k)
            if (names_[k].toUpper() == key) { idx = k; break; }
        if (idx < 0) {
            names_ << name;
            idx = names_.size() - 1;
        }
        buf_ += u'?' + QString::number(idx + 1);
    }

    void emitToken(int& i, BackendStatement&) {
        const Token& t = t_[i];
        switch (t.kind) {
        case Tok::Param: param(t.text); return;
        case Tok::String:
            buf_ += (t.text == QLatin1String("''")) ? QStringLiteral("NULL") : t.text;  // '' is NULL in Oracle
            return;
        case Tok::Semicolon: return;
        case Tok::Ident: ident(i); return;
        default: buf_ += t.text; return;
        }
    }

    void ident(int& i) {
        const QString up = t_[i].text.toUpper();
        const int p = prevSig(i);
        const bool member = isOp(p, u'.');
        if (!member && SqliteDialect::schemas().contains(up)) {
            const int d1 = nextSig(i);
            const int n2 = isOp(d1, u'.') ? nextSig(d1) : -1;
            if (isName(n2)) {
                const QString obj = identName(t_[n2]);
                const int d2 = nextSig(n2);
                const int n3 = isOp(d2, u'.') ? nextSig(d2) : -1;
                if (isName(n3)) {
                    const QString mem = identName(t_[n3]);
                    const QString full = up + u'.' + obj + u'.' + mem;
                    if (mem == QLatin1String("NEXTVAL") || mem == QLatin1String("CURRVAL")) {
                        buf_ += mem + QStringLiteral("('") + up + u'.' + obj + QStringLiteral("')");
                        i = n3;
                        return;
                    }
                    if (routines_.contains(full)) {
                        call(full, n3, i);
                        return;
                    }
                    buf_ += quoteIdent(up + u'.' + obj) + u'.' + columnName(t_[n3]);
                    i = n3;
                    return;
                }
                const QString full = up + u'.' + obj;
                if (routines_.contains(full)) {
                    call(full, n2, i);
                    return;
                }
                buf_ += quoteIdent(full);
                i = n2;
                return;
            }
        }
        // sequence without schema: SQ_X.NEXTVAL
        if (!member) {
            const int d1 = nextSig(i);
            const int n2 = isOp(d1, u'.') ? nextSig(d1) : -1;
            if (n2 >= 0 && t_[n2].kind == Tok::Ident) {
                const QString mem = t_[n2].text.toUpper();
                if (mem == QLatin1String("NEXTVAL") || mem == QLatin1String("CURRVAL")) {
                    buf_ += mem + QStringLiteral("('") + up + QStringLiteral("')");
                    i = n2;
                    return;
                }
            }
        }
        const int nx = nextSig(i);
        if (!member) {
            if ((up == QLatin1String("SYSDATE") || up == QLatin1String("SYSTIMESTAMP")) && !isOp(nx, u'(')) {
                buf_ += QStringLiteral("SYSDATE()");
                return;
            }
            if (up == QLatin1String("USER") && !isOp(nx, u'(') && !isOp(nx, u'.')) {
                buf_ += QStringLiteral("\"NAVIR.SESSION_USER\"()");
                return;
            }
            if (up == QLatin1String("MINUS")) {
                buf_ += QStringLiteral("EXCEPT");
                return;
            }
            if (up == QLatin1String("DELETE")) {
                buf_ += QStringLiteral("DELETE");
                if (!(nx >= 0 && t_[nx].kind == Tok::Ident && t_[nx].text.toUpper() == QLatin1String("FROM")))
                    buf_ += QStringLiteral(" FROM");
                return;
            }
        }
        buf_ += columnName(t_[i]);
    }

    static QString columnName(const Token& t) {
        if (t.kind == Tok::QuotedIdent) return t.text;
        const QString up = t.text.toUpper();
        return plainIdent(up) ? up : quoteIdent(up);
    }

    // A stored routine: always called with an argument list, even when written without one.
    void call(const QString& full, int lastNameTok, int& i) {
        buf_ += quoteIdent(full);
        const int nx = nextSig(lastNameTok);
        if (!isOp(nx, u'(')) buf_ += QStringLiteral("()");
        i = lastNameTok;
    }

    const std::vector<Token>& t_;
    int from_, to_;
    const QSet<QString>& routines_;
    QString buf_;
    QStringList names_;
};

} // namespace

Translation SqliteDialect::translate(const QString& oracleSql) const {
    const std::vector<Token> toks = singleStatement(oracleSql);
    Translation tr;
    if (!isBlock(toks)) {
        SetRole role;
        if (setRoleStatement(toks, role)) {
            // checked by the host's stored code; a bound password stays out of the statement's text
            auto literal = [](QString v) { return u'\'' + v.replace(u'\'', QStringLiteral("''")) + u'\''; };
            if (!role.passwordParam.isEmpty())
                tr.statements.push_back({QStringLiteral("SELECT \"NAVIR.SET_ROLE\"(%1, ?1)").arg(literal(role.role)), {role.passwordParam}});
            else
                tr.statements.push_back({QStringLiteral("SELECT \"NAVIR.SET_ROLE\"(%1, %2)").arg(literal(role.role), literal(role.password)), {}});
            return tr;
        }
        tr.statements.push_back(Writer(toks, 0, int(toks.size()), routines_).run());
        return tr;
    }
    tr.block = true;
    for (const BlockPart& part : blockParts(toks)) {
        BackendStatement st = Writer(toks, part.first, part.end, routines_).run();
        if (part.call) st.sql = QStringLiteral("SELECT ") + st.sql;  // a procedure call becomes a SELECT of the routine
        tr.statements.push_back(st);
    }
    return tr;
}

} // namespace data
