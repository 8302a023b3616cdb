#pragma once
#include <QString>
#include <QStringList>
#include <QSet>
#include <vector>

namespace data {

// One backend statement with its parameters: names[i] binds placeholder i+1.
struct BackendStatement {
    QString sql;
    QStringList names;
};

// What the host's Oracle dialect becomes on a backend: one statement, or the statements of a
// PL/SQL block that run as one unit.
struct Translation {
    std::vector<BackendStatement> statements;
    bool block = false;
};

// Translates the host's Oracle dialect for SQLite. Works on tokens, never inside literals or
// comments. `routines` holds the stored routines the host database offers, written
// SCHEMA.PACKAGE.ROUTINE or SCHEMA.ROUTINE in upper case; a name listed there is a call, anything
// else with a schema prefix is a table or view.
class SqliteDialect {
public:
    explicit SqliteDialect(QSet<QString> routines = {}) : routines_(std::move(routines)) {}
    Translation translate(const QString& oracleSql) const;
    static const QSet<QString>& schemas();

private:
    QSet<QString> routines_;
};

} // namespace data
