// Registers the PostgreSQL backend for server names written as a libpq URI ("postgresql://...")
// or connection string ("host=... dbname=...").
#include "Database.h"
#include "PgConnection.h"

namespace data {
namespace {
std::unique_ptr<Connection> open(const QStringList& params) {
    const QString server = paramValue(params, QStringLiteral("SERVER NAME")).trimmed();
    // user names are upper case, as Oracle keeps them
    const QString user = paramValue(params, QStringLiteral("USER NAME")).trimmed().toUpper();
    return std::make_unique<PgConnection>(server, user, paramValue(params, QStringLiteral("PASSWORD")));
}
struct Registrar {
    Registrar() {
        registerConnectionFactory(QStringLiteral("postgresql"), open);
        registerConnectionFactory(QStringLiteral("postgres"), open);
    }
} registrar;
} // namespace
} // namespace data
