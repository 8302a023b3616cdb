// The categories' change history as the database writes it, on both backends: every writer is
// recorded (a program without the module's session, the sqlite3 shell), a deleted category keeps
// its history, a change rolled back leaves none, and nobody changes or removes it.
#include "HistoricoReplay.h"
#include "backend.h"
#include "data/Errors.h"
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#endif
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class HistoricoTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        NAVIR_REQUIRE_BACKEND(GetParam());
        server_ = testdb::freshHostDatabase(GetParam(), true);
        c_ = testdb::connect(GetParam(), server_);
        c_->setHistoryContext({QStringLiteral("MARIA"), QStringLiteral("estacao-7"), QStringLiteral("teste")});
    }
    void TearDown() override {
        if (server_.isEmpty()) return;
        c_.reset();
        testdb::dropHostDatabase(GetParam(), server_);
    }
    bool sqlite() const { return GetParam() == testdb::kSqlite; }

    QVariant scalar(data::Connection& c, const QString& sql) {
        auto cur = c.openCursor(sql, {});
        historico::Linhas l;
        if (!cur->fetch(l) || l.atual.value(0).isNull()) return {};
        return l.atual.value(0);
    }
    double ultimo() { return scalar(*c_, QStringLiteral("SELECT NVL(MAX(ID_HISTORICO), 0) FROM NAVIR_MAT.HISTORICO_CATEGORIA")).toDouble(); }

    // A statement of another program: the sqlite3 shell's connection (no function of ours), or on
    // a server a session that never set who it is.
    void deFora(const QString& sql) {
        if (sqlite()) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(server_).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            char* err = nullptr;
            QString lite = sql;
            // the shell names a table as the file does
            static const QRegularExpression nome(QStringLiteral(R"(\b(NAVIR_MAT\.[A-Z_]+))"));
            lite.replace(nome, QStringLiteral("\"\\1\""));
            const int rc = sqlite3_exec(db, lite.toUtf8().constData(), nullptr, nullptr, &err);
            const QString msg = QString::fromUtf8(err ? err : "");
            sqlite3_free(err);
            sqlite3_close_v2(db);
            if (rc != SQLITE_OK) throw data::DatabaseError(msg);
        } else {
            auto outra = testdb::connect(GetParam(), server_);
            outra->execute(sql, {});
        }
    }

    QString server_;
    std::unique_ptr<data::Connection> c_;
};

INSTANTIATE_TEST_SUITE_P(Backends, HistoricoTest, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

TEST_P(HistoricoTest, EveryWriterIsRecordedWithWhoWrote) {
    historico::Estado copia = historico::fotografa(*c_);
    const double antes = ultimo();
    // the module's session: a change in a transaction and one on its own
    c_->startTransaction();
    c_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET DESCRICAO = 'NOVA', ATIVA = 0 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"), {});
    c_->commit();
    c_->execute(QStringLiteral("INSERT INTO NAVIR_MAT.CATEGORIA_EXCECAO_UF_CFOP (ID_CATEGORIA_EXCECAO_UF_CFOP, SEQUENCIAL_CATEGORIA_ENTRADA, UF) "
                               "VALUES (9001, 1, 'AC')"), {});
    // another program, while the module's session is open and has said who it is
    deFora(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET DESCRICAO = 'DE FORA' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
    deFora(QStringLiteral("DELETE FROM NAVIR_MAT.CATEGORIA_EXCECAO_UF_CFOP WHERE ID_CATEGORIA_EXCECAO_UF_CFOP = 9001"));

    const std::vector<historico::Evento> evs = historico::eventos(*c_, antes);
    ASSERT_EQ(evs.size(), 4u);
    struct Esperado { const char* tabela; const char* acao; bool nosso; };
    const Esperado esperados[] = {{"CATEGORIA_NOTA_ENTRADA", "A", true}, {"CATEGORIA_EXCECAO_UF_CFOP", "I", true},
                                  {"CATEGORIA_NOTA_ENTRADA", "A", false}, {"CATEGORIA_EXCECAO_UF_CFOP", "E", false}};
    for (size_t k = 0; k < evs.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(evs[k].tabela, QLatin1String(esperados[k].tabela));
        EXPECT_EQ(evs[k].acao, QLatin1String(esperados[k].acao));
        EXPECT_EQ(evs[k].categoria, QStringLiteral("1"));
        if (esperados[k].nosso) {
            EXPECT_EQ(evs[k].usuario, QStringLiteral("MARIA"));
            EXPECT_EQ(evs[k].estacao, QStringLiteral("estacao-7"));
            EXPECT_EQ(evs[k].origem, QStringLiteral("teste"));
        } else {
            // never the module's user: what the database knows of the other program
            EXPECT_EQ(evs[k].usuario, sqlite() ? QStringLiteral("desconhecido") : QStringLiteral("NAVIR"));
            EXPECT_NE(evs[k].origem, QStringLiteral("teste"));
            EXPECT_FALSE(evs[k].origem.isEmpty());
        }
    }
    EXPECT_EQ(evs[0].antes.value(QStringLiteral("ATIVA")), QStringLiteral("1"));
    EXPECT_EQ(evs[0].depois.value(QStringLiteral("ATIVA")), QStringLiteral("0"));
    EXPECT_EQ(evs[2].antes.value(QStringLiteral("DESCRICAO")), QStringLiteral("NOVA"));
    EXPECT_EQ(evs[2].depois.value(QStringLiteral("DESCRICAO")), QStringLiteral("DE FORA"));
    EXPECT_EQ(evs[3].antes.value(QStringLiteral("UF")), QStringLiteral("AC"));
    // played back, the history gives the tables
    EXPECT_EQ(historico::reproduz(copia, evs), QStringList());
    EXPECT_EQ(historico::diferencas(copia, historico::fotografa(*c_)), QStringList());
    // the embedded file never keeps who wrote after a commit
    if (sqlite()) {
        EXPECT_EQ(scalar(*c_, QStringLiteral("SELECT COUNT(*) FROM NAVIR.HISTORICO_CONTEXTO")).toInt(), 0);
    }
}

TEST_P(HistoricoTest, ADeletedCategoryKeepsItsHistory) {
    const double antes = ultimo();
    const QString descricao = scalar(*c_, QStringLiteral("SELECT DESCRICAO FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1")).toString();
    int filhas = 0;
    c_->startTransaction();
    for (const auto& t : historico::kTabelas)
        if (QLatin1String(t[0]) != QLatin1String("CATEGORIA_NOTA_ENTRADA"))
            filhas += c_->execute(QStringLiteral("DELETE FROM NAVIR_MAT.%1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1").arg(QLatin1String(t[0])), {});
    ASSERT_EQ(c_->execute(QStringLiteral("DELETE FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"), {}), 1);
    c_->commit();
    ASSERT_GT(filhas, 0);
    const std::vector<historico::Evento> evs = historico::eventos(*c_, antes);
    ASSERT_EQ(int(evs.size()), filhas + 1);
    for (const historico::Evento& e : evs) {
        EXPECT_EQ(e.acao, QStringLiteral("E"));
        EXPECT_EQ(e.categoria, QStringLiteral("1"));
    }
    EXPECT_EQ(evs.back().tabela, QStringLiteral("CATEGORIA_NOTA_ENTRADA"));
    EXPECT_EQ(evs.back().antes.value(QStringLiteral("DESCRICAO")), descricao);
    EXPECT_EQ(scalar(*c_, QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.HISTORICO_CATEGORIA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1")).toInt(),
              filhas + 1);
}

TEST_P(HistoricoTest, AChangeRolledBackLeavesNoHistory) {
    const double antes = ultimo();
    c_->startTransaction();
    c_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET DESCRICAO = 'DESFEITA' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"), {});
    EXPECT_EQ(historico::eventos(*c_, antes).size(), 1u);  // in the change's own transaction
    c_->rollback();
    EXPECT_TRUE(historico::eventos(*c_, antes).empty());
    // an update that changes nothing is no change
    c_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET DESCRICAO = DESCRICAO WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"), {});
    EXPECT_TRUE(historico::eventos(*c_, antes).empty());
}

TEST_P(HistoricoTest, NobodyChangesOrRemovesTheHistory) {
    c_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET DESCRICAO = 'X' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"), {});
    const QString foto = QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.HISTORICO_CATEGORIA_VALOR");
    const int valores = scalar(*c_, foto).toInt();
    ASSERT_GT(valores, 0);
    const char* const tentativas[] = {
        "UPDATE NAVIR_MAT.HISTORICO_CATEGORIA SET USUARIO = 'OUTRO'",
        "DELETE FROM NAVIR_MAT.HISTORICO_CATEGORIA",
        "UPDATE NAVIR_MAT.HISTORICO_CATEGORIA_VALOR SET VALOR_DEPOIS = 'Y'",
        "DELETE FROM NAVIR_MAT.HISTORICO_CATEGORIA_VALOR",
    };
    // the module's own session, and on the embedded file the shell too
    for (const char* t : tentativas) {
        SCOPED_TRACE(t);
        try {
            c_->execute(QString::fromUtf8(t), {});
            ADD_FAILURE() << "aceito";
        } catch (const data::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("ORA-20071"))) << e.message().toStdString();
        }
        if (sqlite()) {
            EXPECT_THROW(deFora(QString::fromUtf8(t)), data::DatabaseError);
        }
    }
    if (!sqlite()) {
        // the application's role: not even a row of its own, no truncation
        testdb::pgEnsureUser(QStringLiteral("HIST_APLICACAO"));
        auto app = testdb::connect(GetParam(), server_, QStringLiteral("HIST_APLICACAO"));
        for (const char* t : tentativas) EXPECT_THROW(app->execute(QString::fromUtf8(t), {}), data::DatabaseError) << t;
        EXPECT_THROW(app->execute(QStringLiteral("INSERT INTO NAVIR_MAT.HISTORICO_CATEGORIA_VALOR (ID_HISTORICO, COLUNA, TITULO) VALUES (1, 'A', 'B')"), {}),
                     data::DatabaseError);
#ifdef NAVIR_HAVE_POSTGRESQL
        auto* pg = dynamic_cast<data::PgConnection*>(app.get());
        ASSERT_NE(pg, nullptr);
        EXPECT_THROW(pg->executeNative(QStringLiteral("TRUNCATE navir_mat.historico_categoria_valor")), data::DatabaseError);
        EXPECT_THROW(pg->executeNative(QStringLiteral("ALTER TABLE navir_mat.historico_categoria DISABLE TRIGGER ALL")), data::DatabaseError);
#endif
        EXPECT_EQ(scalar(*c_, foto).toInt(), valores);
        // and its changes of a category are recorded all the same
        const double antes = ultimo();
        app->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET DESCRICAO = 'PELO PAPEL' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"), {});
        const auto evs = historico::eventos(*c_, antes);
        ASSERT_EQ(evs.size(), 1u);
        EXPECT_EQ(evs[0].usuario, QStringLiteral("HIST_APLICACAO"));
    } else {
        EXPECT_EQ(scalar(*c_, foto).toInt(), valores);
    }
}

#ifdef NAVIR_HAVE_POSTGRESQL
// A session the server ended is opened again with who writes, before the next statement.
TEST_P(HistoricoTest, WhoWritesSurvivesANewSession) {
    if (sqlite()) GTEST_SKIP() << "a file's session is never lost";
    const double antes = ultimo();
    const QString pid = scalar(*c_, QStringLiteral("SELECT pg_backend_pid() FROM DUAL")).toString();
    auto admin = testdb::connect(GetParam(), server_);
    admin->execute(QStringLiteral("SELECT pg_terminate_backend(%1) FROM DUAL").arg(pid), {});
    // the session is gone once the server no longer lists it
    for (int i = 0; i < 500 && scalar(*admin, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(pid)).toInt() > 0; ++i)
        QThread::msleep(10);
    c_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET DESCRICAO = 'DEPOIS' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"), {});
    const auto evs = historico::eventos(*c_, antes);
    ASSERT_EQ(evs.size(), 1u);
    EXPECT_EQ(evs[0].usuario, QStringLiteral("MARIA"));
    EXPECT_EQ(evs[0].estacao, QStringLiteral("estacao-7"));
}
#endif

} // namespace
