/*
 * Creates the DF-e tables by running an embedded SQL script one statement at a time, then a second
 * script when the connection is PostgreSQL. A script that cannot be opened or a statement that
 * fails raises a DatabaseError and stops the run.
 */
#include "DfeDatabase.h"
#include "data/Errors.h"
#include "data/SqlLexer.h"
#include <QFile>
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#endif

namespace host {

static QString resource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw data::DatabaseError(QStringLiteral("missing resource ") + path);
    return QString::fromUtf8(f.readAll());
}

void createDfeTables(data::Connection& c) {
    const QString script = resource(QStringLiteral(":/host/sql/dfe.sql"));
    int start = 0;
    for (const data::sql::Token& t : data::sql::tokenize(script)) {
        // Splitting follows the lexer's semicolon tokens, so each statement in the script must end
        // with one.
        if (t.kind != data::sql::Tok::Semicolon) continue;
        const QString stmt = script.mid(start, t.pos - start);
        start = t.pos + 1;
        bool empty = true;
        // A piece without significant tokens is not sent.
        for (const auto& x : data::sql::tokenize(stmt)) empty = empty && !data::sql::isSignificant(x);
        if (empty) continue;
        try {
            c.execute(stmt, {});
        } catch (const data::DatabaseError& e) {
            throw data::DatabaseError(e.message() + QStringLiteral("\n--- in statement:\n") + stmt.trimmed(), e.code());
        }
    }
#ifdef NAVIR_HAVE_POSTGRESQL
    if (auto* pg = dynamic_cast<data::PgConnection*>(&c)) pg->executeNative(resource(QStringLiteral(":/host/sql/pg/dfe.sql")));
#endif
}

} // namespace host
