#pragma once
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace data::sql {

enum class Tok { Ident, QuotedIdent, String, Number, Param, Comment, Space, Semicolon, Op };

struct Token {
    Tok kind;
    int pos;     // offset in the text
    int len;
    QString text;  // raw text; for Param the name without ':'
};

// Splits Oracle-dialect SQL into tokens. Literals and comments are single tokens, so nothing
// inside them is ever taken for a parameter, a keyword or a statement separator.
std::vector<Token> tokenize(const QString& sql);

// Parameter names in order of first appearance, unique without regard to case (case as first written).
QStringList parameterNames(const QString& sql);

// True when the first significant token is BEGIN or DECLARE (a PL/SQL block).
bool isBlock(const std::vector<Token>& toks);

// Throws DatabaseError when the text holds more than one statement. A trailing ';' alone is allowed;
// a PL/SQL block may hold ';' up to its final END. Returns the tokens without a trailing ';' (for
// plain statements).
std::vector<Token> singleStatement(const QString& sql);

inline bool isSignificant(const Token& t) { return t.kind != Tok::Space && t.kind != Tok::Comment; }

bool isKeyword(const Token& t, const char* word);

// The operands of every '||' in toks[from, to): token ranges [first, last], each once, in the
// order met. An operand is a literal, a parameter, a name chain (a.b.c), a call (NVL(...)), a
// bracketed expression or subquery, or CASE ... END. Oracle reads NULL as an empty text there,
// so the dialects wrap each one.
std::vector<std::pair<int, int>> concatOperands(const std::vector<Token>& toks, int from, int to);

// The statements of a PL/SQL block of calls and DML (BEGIN s1; s2; ... END;): token ranges
// [first, end) and whether each is a procedure call. Raises for what the host databases do not
// run inside a block (declarations, control flow, transaction control).
struct BlockPart {
    int first;
    int end;
    bool call;
};
std::vector<BlockPart> blockParts(const std::vector<Token>& toks);

// SET ROLE <role> IDENTIFIED BY <password>: false when the statement is something else; otherwise
// the role (upper case) and either the password's own text (its case kept, no quotes) or the name
// of the parameter that binds it (SET ROLE r IDENTIFIED BY :p). Raises for a malformed one.
struct SetRole {
    QString role;
    QString password;
    QString passwordParam;
};
bool setRoleStatement(const std::vector<Token>& toks, SetRole& out);

} // namespace data::sql
