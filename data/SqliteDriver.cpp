// Registers the embedded SQLite host database as the backend for file paths.
#include "Database.h"
#include "SqliteConnection.h"

namespace data {
namespace {
struct Registrar {
    Registrar() {
        registerConnectionFactory(QStringLiteral("sqlite"), [](const QStringList& params) -> std::unique_ptr<Connection> {
            QString server = paramValue(params, QStringLiteral("SERVER NAME")).trimmed();
            if (server.startsWith(QLatin1String("sqlite://"))) server = server.mid(9);
            return std::make_unique<SqliteConnection>(server, paramValue(params, QStringLiteral("USER NAME")).trimmed());
        });
    }
} registrar;
} // namespace
} // namespace data
