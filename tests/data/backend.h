#pragma once
// The backends that every data-layer suite runs on: the embedded SQLite file and a PostgreSQL
// server. The server is the one NAVIR_TEST_PG names (scripts/test.sh starts a throw-away one);
// without it the PostgreSQL cases are skipped, unless NAVIR_REQUIRE_PG=1 makes that a failure.
#include "data/Connection.h"
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace testdb {

inline const std::string kSqlite = "sqlite";
inline const std::string kPostgres = "postgresql";

std::vector<std::string> backends();
// The test server's connection string without a database, empty when there is none.
QString pgServer();
bool pgRequired();
// Why a backend cannot run here (empty when it can).
QString unavailable(const std::string& backend);

// A fresh host database of that backend, copied from a template built once per process; returns
// its server name (a file path, or a connection string naming the database).
QString freshHostDatabase(const std::string& backend, bool demo);
void dropHostDatabase(const std::string& backend, const QString& server);
// A server name where no host database is.
QString missingHostDatabase(const std::string& backend);

std::unique_ptr<data::Connection> connect(const std::string& backend, const QString& server, const QString& user = QStringLiteral("NAVIR"));
// PostgreSQL's own SQL, run as the server's superuser on its maintenance database.
void pgAdmin(const QString& sql);
// A login role of the server holding NAVIR_USER.
void pgEnsureUser(const QString& name);

// Drops what this process left on the server.
class Cleanup : public ::testing::Environment {
public:
    void TearDown() override;
};

std::string paramName(const ::testing::TestParamInfo<std::string>& info);

} // namespace testdb

// Skips (or fails, where the server is required) a case whose backend cannot run here.
#define NAVIR_REQUIRE_BACKEND(backend)                                                          \
    do {                                                                                       \
        const QString why_ = testdb::unavailable(backend);                                     \
        if (!why_.isEmpty()) {                                                                 \
            if (testdb::pgRequired()) FAIL() << why_.toStdString();                            \
            GTEST_SKIP() << why_.toStdString();                                                \
        }                                                                                      \
    } while (0)
