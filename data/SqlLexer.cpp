#include "SqlLexer.h"
#include "Errors.h"
#include <QSet>

namespace data::sql {

static bool identStart(QChar c) { return c.isLetter() || c == u'_'; }
static bool identPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    const int n = s.size();
    int i = 0;
    auto push = [&](Tok k, int start, int end, QString text = {}) {
        out.push_back({k, start, end - start, text.isNull() ? s.mid(start, end - start) : std::move(text)});
    };
    while (i < n) {
        const QChar c = s[i];
        const int start = i;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace()) ++i;
            push(Tok::Space, start, i);
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
            push(Tok::Comment, start, i);
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int e = s.indexOf(QStringLiteral("*/"), i + 2);
            i = e < 0 ? n : e + 2;
            push(Tok::Comment, start, i);
        } else if (c == u'\'') {
            ++i;
            while (i < n) {
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            push(Tok::String, start, i);
        } else if (c == u'"') {
            ++i;
            while (i < n && s[i] != u'"') ++i;
            if (i < n) ++i;
            push(Tok::QuotedIdent, start, i);
        } else if (c == u':') {
            // ':name' is a parameter; '::' and ':=' are operators.
            if (i + 1 < n && s[i + 1] == u':') {
                push(Tok::Op, start, i + 2);
                i += 2;
            } else if (i + 1 < n && s[i + 1] == u'=') {
                push(Tok::Op, start, i + 2);
                i += 2;
            } else if (i + 1 < n && identPart(s[i + 1])) {
                ++i;
                while (i < n && identPart(s[i])) ++i;
                push(Tok::Param, start, i, s.mid(start + 1, i - start - 1));
            } else {
                ++i;
                push(Tok::Op, start, i);
            }
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            while (i < n && s[i].isDigit()) ++i;
            if (i < n && s[i] == u'.' && !(i + 1 < n && s[i + 1] == u'.')) {
                ++i;
                while (i < n && s[i].isDigit()) ++i;
            }
            if (i < n && (s[i] == u'e' || s[i] == u'E') && i + 1 < n &&
                (s[i + 1].isDigit() || ((s[i + 1] == u'+' || s[i + 1] == u'-') && i + 2 < n && s[i + 2].isDigit()))) {
                i += 2;
                while (i < n && s[i].isDigit()) ++i;
            }
            push(Tok::Number, start, i);
        } else if (identStart(c)) {
            while (i < n && identPart(s[i])) ++i;
            push(Tok::Ident, start, i);
        } else if (c == u';') {
            ++i;
            push(Tok::Semicolon, start, i);
        } else {
            static const char* two[] = {"||", "<=", ">=", "<>", "!=", "^=", "=>", "**"};
            bool done = false;
            if (i + 1 < n) {
                for (const char* t : two) {
                    if (s[i] == QLatin1Char(t[0]) && s[i + 1] == QLatin1Char(t[1])) {
                        push(Tok::Op, start, i + 2);
                        i += 2;
                        done = true;
                        break;
                    }
                }
            }
            if (!done) {
                ++i;
                push(Tok::Op, start, i);
            }
        }
    }
    return out;
}

QStringList parameterNames(const QString& sql) {
    QStringList names;
    QSet<QString> seen;
    for (const Token& t : tokenize(sql)) {
        if (t.kind != Tok::Param) continue;
        const QString key = t.text.toUpper();
        if (seen.contains(key)) continue;
        seen.insert(key);
        names << t.text;
    }
    return names;
}

static int firstSignificant(const std::vector<Token>& toks) {
    for (size_t i = 0; i < toks.size(); ++i)
        if (isSignificant(toks[i])) return int(i);
    return -1;
}

bool isBlock(const std::vector<Token>& toks) {
    const int f = firstSignificant(toks);
    if (f < 0 || toks[f].kind != Tok::Ident) return false;
    const QString w = toks[f].text.toUpper();
    return w == QLatin1String("BEGIN") || w == QLatin1String("DECLARE");
}

std::vector<Token> singleStatement(const QString& text) {
    std::vector<Token> toks = tokenize(text);
    if (firstSignificant(toks) < 0) throw DatabaseError(QStringLiteral("ORA-00900: Empty SQL statement"));
    auto refuse = [&]() {
        throw DatabaseError(QStringLiteral(
            "ORA-00911: Only one SQL statement can be run at a time; the text holds a second statement after ';'"));
    };
    if (isBlock(toks)) {
        // A block ends at the END that closes its BEGIN; nesting counts BEGIN/CASE ... END.
        int depth = 0;
        int endAt = -1;
        for (size_t i = 0; i < toks.size(); ++i) {
            const Token& t = toks[i];
            if (t.kind != Tok::Ident) continue;
            const QString w = t.text.toUpper();
            if (w == QLatin1String("BEGIN") || w == QLatin1String("CASE")) {
                ++depth;
            } else if (w == QLatin1String("END")) {
                // "END IF" / "END LOOP" close other constructs
                size_t j = i + 1;
                while (j < toks.size() && !isSignificant(toks[j])) ++j;
                if (j < toks.size() && toks[j].kind == Tok::Ident) {
                    const QString nx = toks[j].text.toUpper();
                    if (nx == QLatin1String("IF") || nx == QLatin1String("LOOP")) continue;
                }
                if (--depth == 0) {
                    endAt = int(i);
                    break;
                }
            }
        }
        if (endAt < 0) throw DatabaseError(QStringLiteral("PL/SQL block without its closing END"));
        bool semicolonSeen = false;
        for (size_t i = endAt + 1; i < toks.size(); ++i) {
            if (!isSignificant(toks[i])) continue;
            if (toks[i].kind == Tok::Semicolon && !semicolonSeen) { semicolonSeen = true; continue; }
            if (toks[i].kind == Tok::Ident && !semicolonSeen) continue;  // END label
            refuse();
        }
        return toks;
    }
    int semi = -1;
    for (size_t i = 0; i < toks.size(); ++i) {
        if (toks[i].kind == Tok::Semicolon) {
            if (semi >= 0) refuse();
            semi = int(i);
        } else if (semi >= 0 && isSignificant(toks[i])) {
            refuse();
        }
    }
    if (semi >= 0) toks.erase(toks.begin() + semi, toks.end());
    return toks;
}

bool isKeyword(const Token& t, const char* word) {
    return t.kind == Tok::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

namespace {

// Words that may stand right before a bracket without making it a call: `SELECT (…)`, `AND (…)`.
bool reservedBeforeBracket(const Token& t) {
    if (t.kind != Tok::Ident) return false;
    static const char* const words[] = {"SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "IN", "EXISTS", "WHEN", "THEN",
                                        "ELSE", "CASE", "ON", "BY", "AS", "HAVING", "VALUES", "RETURN", "IS", "LIKE",
                                        "BETWEEN", "DISTINCT", "ALL", "ANY", "SOME", "UNION", "MINUS", "INTERSECT",
                                        "SET", "INTO", "JOIN", "PRIOR", "ESCAPE", "END"};
    for (const char* w : words)
        if (isKeyword(t, w)) return true;
    return false;
}

class ConcatScan {
public:
    ConcatScan(const std::vector<Token>& t, int from, int to) : t_(t), from_(from), to_(to) {}

    std::vector<std::pair<int, int>> run() const {
        std::vector<std::pair<int, int>> out;
        auto add = [&](int b, int e) {
            if (b < 0 || e < 0) return;
            for (const auto& o : out)
                if (o.first == b) return;
            out.emplace_back(b, e);
        };
        for (int i = from_; i < to_; ++i) {
            if (t_[size_t(i)].kind != Tok::Op || t_[size_t(i)].text != QLatin1String("||")) continue;
            const int l = prevSig(i), r = nextSig(i);
            if (l >= 0) add(primaryStart(l), l);
            if (r >= 0) add(r, primaryEnd(r));
        }
        return out;
    }

private:
    const std::vector<Token>& t_;
    int from_, to_;

    const Token& at(int j) const { return t_[size_t(j)]; }
    int nextSig(int i) const {
        for (int j = i + 1; j < to_; ++j)
            if (isSignificant(at(j))) return j;
        return -1;
    }
    int prevSig(int i) const {
        for (int j = i - 1; j >= from_; --j)
            if (isSignificant(at(j))) return j;
        return -1;
    }
    bool isOp(int j, const char* op) const { return j >= 0 && at(j).kind == Tok::Op && at(j).text == QLatin1String(op); }
    bool isName(int j) const { return j >= 0 && (at(j).kind == Tok::Ident || at(j).kind == Tok::QuotedIdent); }
    bool kw(int j, const char* w) const { return j >= 0 && isKeyword(at(j), w); }
    bool simple(int j) const {
        return isName(j) || at(j).kind == Tok::String || at(j).kind == Tok::Number || at(j).kind == Tok::Param;
    }
    // the bracket matching the one at i, walking forwards (dir 1) or backwards (dir -1)
    int matching(int i, int dir) const {
        int depth = 0;
        for (int j = i; j >= from_ && j < to_; j += dir) {
            if (isOp(j, "(")) depth += dir;
            else if (isOp(j, ")")) depth -= dir;
            if (depth == 0) return j;
        }
        return -1;
    }
    // CASE … END pairs nest; brackets inside them are skipped whole
    int matchingCase(int i, int dir) const {
        int depth = 0;
        for (int j = i; j >= from_ && j < to_; j += dir) {
            if (isOp(j, dir > 0 ? "(" : ")")) {
                j = matching(j, dir);
                if (j < 0) return -1;
                continue;
            }
            if (kw(j, "CASE")) depth += dir;
            else if (kw(j, "END")) depth -= dir;
            if (depth == 0) return j;
        }
        return -1;
    }
    int primaryStart(int e) const {
        int s = e;
        if (kw(e, "END")) return matchingCase(e, -1);
        if (isOp(e, ")")) {
            s = matching(e, -1);
            if (s < 0) return -1;
            const int p = prevSig(s);
            if (!isName(p) || reservedBeforeBracket(at(p))) return s;
            s = p;
        } else if (!simple(e)) {
            return -1;
        }
        while (true) {  // name chains a.b.c
            const int d = prevSig(s);
            if (isOp(d, ".") && isName(prevSig(d))) s = prevSig(d);
            else break;
        }
        return s;
    }
    int primaryEnd(int b) const {
        if (isOp(b, "(")) return matching(b, 1);
        if (kw(b, "CASE")) return matchingCase(b, 1);
        if (!simple(b)) return -1;
        int e = b;
        while (isName(e)) {
            const int d = nextSig(e);
            if (isOp(d, ".") && isName(nextSig(d))) e = nextSig(d);
            else break;
        }
        const int n = nextSig(e);
        if (isName(e) && !reservedBeforeBracket(at(e)) && isOp(n, "(")) return matching(n, 1);
        return e;
    }
};

} // namespace

std::vector<std::pair<int, int>> concatOperands(const std::vector<Token>& toks, int from, int to) {
    return ConcatScan(toks, from, to).run();
}

std::vector<BlockPart> blockParts(const std::vector<Token>& toks) {
    int begin = -1, end = -1;
    for (int i = 0; i < int(toks.size()); ++i) {
        if (!isSignificant(toks[i])) continue;
        if (begin < 0) {
            if (isKeyword(toks[i], "DECLARE"))
                throw DatabaseError(QStringLiteral("ORA-06550: declarations in anonymous blocks are not supported by this host database"));
            begin = i;
        }
        if (isKeyword(toks[i], "END")) end = i;
    }
    std::vector<BlockPart> parts;
    int start = begin + 1;
    for (int i = begin + 1; i <= end; ++i) {
        if (i < end && toks[i].kind != Tok::Semicolon) continue;
        int a = start;
        while (a < i && !isSignificant(toks[a])) ++a;
        start = i + 1;
        if (a >= i) continue;
        const Token& first = toks[a];
        if (isKeyword(first, "NULL")) continue;
        for (const char* k : {"IF", "FOR", "LOOP", "WHILE", "BEGIN", "COMMIT", "ROLLBACK"})
            if (isKeyword(first, k))
                throw DatabaseError(QStringLiteral("ORA-06550: only calls and DML are supported inside a block by this host database"));
        bool dml = false;
        for (const char* k : {"INSERT", "UPDATE", "DELETE", "SELECT", "MERGE", "WITH"}) dml = dml || isKeyword(first, k);
        parts.push_back({a, i, !dml});
    }
    return parts;
}

bool setRoleStatement(const std::vector<Token>& toks, SetRole& out) {
    std::vector<int> sig;
    for (int i = 0; i < int(toks.size()); ++i)
        if (isSignificant(toks[i])) sig.push_back(i);
    if (sig.size() < 2 || !isKeyword(toks[sig[0]], "SET") || !isKeyword(toks[sig[1]], "ROLE")) return false;
    if (sig.size() != 6 || !isKeyword(toks[sig[3]], "IDENTIFIED") || !isKeyword(toks[sig[4]], "BY"))
        throw DatabaseError(QStringLiteral("ORA-00900: invalid SQL statement"));
    auto unquoted = [](const Token& t) {
        if (t.kind == Tok::QuotedIdent) return t.text.mid(1, t.text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        if (t.kind == Tok::String) return t.text.mid(1, t.text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        return t.text;
    };
    const Token& role = toks[size_t(sig[2])];
    if (role.kind == Tok::Param) throw DatabaseError(QStringLiteral("ORA-00900: invalid SQL statement"));
    out.role = unquoted(role).toUpper();
    const Token& password = toks[size_t(sig[5])];
    out.password.clear();
    out.passwordParam.clear();
    if (password.kind == Tok::Param) out.passwordParam = password.text;
    else out.password = unquoted(password);  // passwords keep their case
    return true;
}

} // namespace data::sql
