#include "HandOver.h"
#include "data/Connection.h"
#include "data/Errors.h"

namespace host {

void writeHandOver(data::Connection& conn, const QStringList& params) {
    // One transaction replaces whatever this session's hand-over held (a start that never reached
    // the module leaves its rows behind): all of the new rows, or none.
    const bool own = !conn.inTransaction();
    if (own) conn.startTransaction();
    try {
        conn.execute(QStringLiteral("DELETE navir.navir_session WHERE name LIKE '*BDE*%'"), {});
        int order = 0;
        for (const QString& line : params) {
            const int eq = line.indexOf(u'=');
            const QString key = (eq < 0 ? line : line.left(eq)).trimmed();
            if (key.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0 || key.contains(QLatin1String("SENHA"), Qt::CaseInsensitive))
                continue;  // never hand a secret over through a table
            conn.execute(QStringLiteral("INSERT INTO navir.navir_session (name, c_value, n_value) VALUES (:n, :c, :o)"),
                         {{QStringLiteral("n"), QStringLiteral("*BDE*") + key},
                          {QStringLiteral("c"), eq < 0 ? QString() : line.mid(eq + 1)},
                          {QStringLiteral("o"), double(++order)}});
        }
        if (own) conn.commit();
    } catch (...) {
        if (own && conn.inTransaction()) conn.rollback();
        throw;
    }
}

} // namespace host
