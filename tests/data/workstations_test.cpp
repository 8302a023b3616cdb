// Two workstations of a shared installation save the same category and add the same child row at
// the same time: the one that comes second gets the server's error through the normal error path
// (the save raises, rolls back and keeps its cache), and nothing of the first one is lost.
#include "backend.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include <QElapsedTimer>
#include <QThread>
#include <future>

namespace {

using testdb::kPostgres;

// One workstation: its own connection to the shared host database and the category it edits.
struct Workstation {
    Workstation(const QString& server, const QString& alias) : conn(testdb::connect(kPostgres, server)) {
        db.setDatabaseName(alias);
        db.setHandle(conn.get());
        categoria.setObjectName(QStringLiteral("Q_Categoria"));
        categoria.setDatabaseName(alias);
        categoria.SQL().setText(QStringLiteral(
            "SELECT SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA "
            "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
        upd.ModifySQL().setText(QStringLiteral(
            "UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA /*PRG #1497*/ SET DESCRICAO = :DESCRICAO, ATIVA = :ATIVA "
            "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :OLD_SEQUENCIAL_CATEGORIA_ENTRADA"));
        categoria.setCachedUpdates(true);
        categoria.setUpdateObject(&upd);
        usuario.setDatabaseName(alias);
        usuario.SQL().setText(QStringLiteral(
            "insert into navir_mat.categoria_entrada_usuario \n(ID_CATEGORIA_ENTRADA_USUARIO, USUARIO, SEQUENCIAL_CATEGORIA_ENTRADA)\n"
            "values \n(NAVIR_MAT.SQ_CATEGORIA_ENTRADA_USUARIO.NEXTVAL, :USUARIO, :SEQUENCIAL_CATEGORIA_ENTRADA)"));
    }
    ~Workstation() { db.setHandle(nullptr); }

    void edit(const QString& descricao) {
        categoria.Open();
        categoria.Edit();
        categoria.FieldByName(QStringLiteral("DESCRICAO")).setAsString(descricao);
        categoria.Post();
    }
    // The record editor's save: transaction, ApplyUpdates, commit, CommitUpdates; a failure rolls
    // back and goes on to the error dialog.
    void begin() {
        db.StartTransaction();
        try {
            categoria.ApplyUpdates();
        } catch (...) {
            db.Rollback();
            throw;
        }
    }
    void finish() {
        db.Commit();
        categoria.CommitUpdates();
    }
    // A child row applied at once, inside its own transaction.
    void addUser(const QString& user, bool commit) {
        db.StartTransaction();
        try {
            usuario.ParamByName(QStringLiteral("USUARIO")).setAsString(user);
            usuario.ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsFloat(1);
            usuario.ExecSQL();
        } catch (...) {
            db.Rollback();
            throw;
        }
        if (commit) db.Commit();
    }

    std::unique_ptr<data::Connection> conn;
    data::Database db;
    data::Query categoria;
    data::UpdateSQL upd;
    data::Query usuario;
};

class TwoWorkstations : public ::testing::Test {
protected:
    void SetUp() override {
        NAVIR_REQUIRE_BACKEND(kPostgres);
        server_ = testdb::freshHostDatabase(kPostgres, true);
        watch_ = testdb::connect(kPostgres, server_);
    }
    void TearDown() override {
        watch_.reset();
        if (!server_.isEmpty()) testdb::dropHostDatabase(kPostgres, server_);
    }
    // Waits until a session of this database waits for a lock another one holds.
    bool someoneWaits() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000) {
            if (watch_->execute(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE datname = current_database() "
                                               "AND wait_event_type = 'Lock'"), {}) > 0)
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    int count(const QString& sql) { return watch_->execute(sql, {}); }

    QString server_;
    std::unique_ptr<data::Connection> watch_;
};

// Runs `f` on a thread of its own and returns the text of the error it raised (empty: none).
std::future<QString> later(std::function<void()> f) {
    return std::async(std::launch::async, [f] {
        try {
            f();
            return QString();
        } catch (const data::DatabaseError& e) {
            return e.message();
        }
    });
}

TEST_F(TwoWorkstations, TheSecondSaveOfTheSameCategoryFailsAndTheFirstStays) {
    Workstation a(server_, QStringLiteral("Estacao_A")), b(server_, QStringLiteral("Estacao_B"));
    a.edit(QStringLiteral("COMPRA - ESTAÇÃO A"));
    b.edit(QStringLiteral("COMPRA - ESTAÇÃO B"));
    a.begin();  // A's row is written and locked, not yet committed
    auto bSaves = later([&] {
        b.begin();
        b.finish();
    });
    ASSERT_TRUE(someoneWaits());
    a.finish();
    const QString error = bSaves.get();
    // the server's serialization failure reaches the user as the conflict it is
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-20098"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("ORA-08177"))) << error.toStdString();
    EXPECT_FALSE(b.db.InTransaction());
    EXPECT_TRUE(b.categoria.UpdatesPending());  // B's edit is kept for the user to decide
    EXPECT_EQ(count(QStringLiteral("SELECT 1 FROM navir_mat.categoria_nota_entrada WHERE sequencial_categoria_entrada = 1 "
                                   "AND descricao = 'COMPRA - ESTAÇÃO A'")), 1);
}

TEST_F(TwoWorkstations, TheSecondOfTheSameChildRowGetsTheDuplicateError) {
    Workstation a(server_, QStringLiteral("Estacao_A")), b(server_, QStringLiteral("Estacao_B"));
    ASSERT_EQ(count(QStringLiteral("SELECT 1 FROM navir_mat.categoria_entrada_usuario WHERE sequencial_categoria_entrada = 1 AND usuario = 'ALIMA'")), 0);
    a.addUser(QStringLiteral("ALIMA"), false);
    auto bAdds = later([&] { b.addUser(QStringLiteral("ALIMA"), true); });
    ASSERT_TRUE(someoneWaits());
    a.db.Commit();
    const QString error = bAdds.get();
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-00001"))) << error.toStdString();
    EXPECT_FALSE(b.db.InTransaction());
    EXPECT_EQ(count(QStringLiteral("SELECT 1 FROM navir_mat.categoria_entrada_usuario WHERE sequencial_categoria_entrada = 1 AND usuario = 'ALIMA'")), 1);
    // the error dialog's translation of the server's text
    data::Query m;
    m.setDatabaseName(QStringLiteral("Estacao_B"));
    m.SQL().setText(QStringLiteral("select navir.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    m.ParamByName(QStringLiteral("1")).setAsString(error);
    m.Open();
    EXPECT_TRUE(m.FieldByName(QStringLiteral("MENSAGEM")).AsString().startsWith(QStringLiteral("Registro já cadastrado")));
}

} // namespace
