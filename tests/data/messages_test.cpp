// What the user reads of an engine's failure: the host's translation of the error, in Portuguese.
// The engine's own words ("incomplete input", "database is locked", ...) never pass for the
// application's own text.
#include "fixture.h"
#include "classification.h"
#include "data/SqliteConnection.h"
#include <sqlite3.h>
#include <functional>

namespace {

QString mensagem(const QString& raw) {
    data::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(QStringLiteral("select navir.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    q.ParamByName(QStringLiteral("1")).setAsString(raw);
    q.Open();
    return q.FieldByName(QStringLiteral("mensagem")).AsString();
}

QString falha(const std::function<void()>& action) {
    try {
        action();
    } catch (const data::DatabaseError& e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

TEST_P(DbTest, EngineFailuresReachTheUserInPortuguese) {
    const struct {
        const char* name;
        const char* sql;
        const char* expected;
    } cases[] = {
        {"statement cut short", "SELECT * FROM (SELECT ID FROM NAVIR.TESTE", "Comando SQL inválido."},
        {"two statements", "SELECT ID FROM NAVIR.TESTE; SELECT NOME FROM NAVIR.TESTE",
         "Comando SQL inválido: o texto traz mais de um comando."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString raw = falha([&] { query(QString::fromUtf8(c.sql))->Open(); });
        EXPECT_TRUE(raw.startsWith(QLatin1String("ORA-"))) << raw.toStdString();
        EXPECT_EQ(mensagem(raw), QString::fromUtf8(c.expected)) << raw.toStdString();
    }
}

// Another program holding the embedded file's write lock: every way this connection meets the
// lock says so in Portuguese, the reading of a sequence included.
TEST_P(DbTest, ALockedEmbeddedDatabaseSaysSoInPortuguese) {
    if (postgres()) GTEST_SKIP() << "the embedded file's lock";
    auto* own = static_cast<data::SqliteConnection*>(conn_.get());
    sqlite3_busy_timeout(own->raw(), 50);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE \"NAVIR.TESTE\" SET VALOR = 9 WHERE ID = 2;", nullptr, nullptr, nullptr), SQLITE_OK);
    const QString esperado = QStringLiteral("Registro em uso por outro usuário. Tente novamente em instantes.");
    const QString update = falha([&] { exec(QStringLiteral("UPDATE NAVIR.TESTE SET VALOR = 8 WHERE ID = 1")); });
    EXPECT_EQ(mensagem(update), esperado) << update.toStdString();
    const QString sequence = falha([&] { scalar(QStringLiteral("SELECT NAVIR_MAT.SQ_CATEGORIA_NOTA_ENTRADA.NEXTVAL FROM DUAL")); });
    EXPECT_EQ(mensagem(sequence), esperado) << sequence.toStdString();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// The server's refusals are told by their codes and diagnostic fields: a refused delete of a
// category with child rows, a missing parent, a duplicate key, a missing column or table.
TEST_P(DbTest, RefusalsAreClassifiedByTheirCodes) {
    const QString server = testdb::freshHostDatabase(backend_, true);
    {
        auto demo = testdb::connect(backend_, server);
        data::Database db;
        db.setDatabaseName(QStringLiteral("Demo"));
        db.setHandle(demo.get());
        classification::check(QStringLiteral("Demo"), postgres());
        db.setHandle(nullptr);
    }
    testdb::dropHostDatabase(backend_, server);
}
