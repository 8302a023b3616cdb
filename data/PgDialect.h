#pragma once
#include "Dialect.h"
#include "SqlLexer.h"
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace data {

// What the host's Oracle dialect becomes on PostgreSQL: placeholders $1..$n (names[i] binds $i+1),
// one statement or the statements of a PL/SQL block that run as one unit.
struct PgTranslation {
    std::vector<BackendStatement> statements;
    bool block = false;
    // Result names written quoted with lower-case letters ("Código"): they keep their case, every
    // other name comes back upper case as Oracle returns it.
    QSet<QString> keptNames;
    // SET ROLE r IDENTIFIED BY p: the connection switches the role by a one-time challenge, so that
    // the password (its text, or the parameter that binds it) never reaches the server.
    bool roleSwitch = false;
    sql::SetRole role;
};

// Translates the host's Oracle dialect for PostgreSQL. Works on tokens, never inside literals or
// comments. Schemas are the server's own (names fold to lower case); a package routine
// SCHEMA.PACKAGE.ROUTINE is the function schema.package$routine; Oracle built-ins without a
// PostgreSQL twin live in schema ora. `routines` holds the host database's stored routines written
// SCHEMA.PACKAGE.ROUTINE or SCHEMA.ROUTINE in upper case.
class PgDialect {
public:
    explicit PgDialect(QSet<QString> routines = {}) : routines_(std::move(routines)) {}
    PgTranslation translate(const QString& oracleSql) const;
    const QSet<QString>& routines() const { return routines_; }
    static const QSet<QString>& schemas();
    // SCHEMA.PACKAGE.ROUTINE -> schema.package$routine
    static QString routineName(const QString& oracleName);

private:
    QSet<QString> routines_;
};

} // namespace data
