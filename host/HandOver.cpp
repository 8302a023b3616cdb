#include "HandOver.h"
#include "data/Connection.h"
#include "data/Errors.h"

namespace host {

void writeHandOver(data::Connection& conn, const QStringList& params) {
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
}

} // namespace host
