// The server ends the module's session between two actions (pg_terminate_backend from another
// session): the next action runs on a new session brought back to the company, language settings
// and role of the lost one; where that state cannot be restored the action fails in Portuguese and
// runs nothing.
#include "backend.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "host/HandOver.h"
#include "module/Module.h"
#include "module/U_Datamodule_Library.h"
#include "routines/Rotinas.h"
#include "ui/DialogService.h"
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#include <libpq-fe.h>
#endif
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#ifdef NAVIR_HAVE_POSTGRESQL
namespace {

const QByteArray kRolePassword = "ROLEPASSWORD0123456789ABCDEFG";

// One value read on the connection's current session, below the module (no restore runs).
QString naSessao(data::PgConnection& c, const char* sql) {
    PGresult* r = PQexec(c.raw(), sql);
    const QString v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QStringLiteral("<erro>");
    PQclear(r);
    return v;
}

class SessaoServidorTest : public ::testing::Test {
protected:
    void SetUp() override {
        NAVIR_REQUIRE_BACKEND(testdb::kPostgres);
        server_ = testdb::freshHostDatabase(testdb::kPostgres, true);
        admin_ = testdb::connect(testdb::kPostgres, server_);
        qputenv("NAVIR_ROLE_PASSWORD", kRolePassword);
        DialogService::reset();
        DialogService::script({});
        ModuleLoad();
        loaded_ = true;
    }
    void TearDown() override {
        qunsetenv("NAVIR_ROLE_PASSWORD");
        if (loaded_) {
            if (DataModule_Library) LibExitImpl();
            ModuleUnload();
            DialogService::reset();
        }
        host_.reset();
        admin_.reset();
        if (!server_.isEmpty()) testdb::dropHostDatabase(testdb::kPostgres, server_);
    }

    // The module on the host's session (company 2 and the role set by the host), or on a session
    // of its own login (company 1 at login, then 2 chosen in the module).
    data::PgConnection& abre(bool propria) {
        if (propria) {
            data::Database* db = DataModule_Library->Database1;
            db->Close();
            db->setParams({QStringLiteral("SERVER NAME=") + server_, QStringLiteral("USER NAME=NAVIR"), QStringLiteral("DEFAULT COMPANY=1")});
            db->Open();
            DataModule_Library->SetEmpresa(2);
            return *static_cast<data::PgConnection*>(db->Handle());
        }
        host_ = std::make_unique<data::PgConnection>(server_, QStringLiteral("NAVIR"));
        host_->execute(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(:e); END;"), {{QStringLiteral("e"), 2}});
        host_->execute(QStringLiteral("SET ROLE NAVIR_USER IDENTIFIED BY :senha"), {{QStringLiteral("senha"), QString::fromLatin1(kRolePassword)}});
        host::writeHandOver(*host_, {QStringLiteral("LANGUAGE=1"), QStringLiteral("DEFAULT COMPANY=2")});
        DBSyncImpl(host_.get());
        return *host_;
    }

    // Ends the session from another one and waits until the server has let it go.
    void encerra(data::PgConnection& c) {
        const int pid = PQbackendPID(c.raw());
        admin_->execute(QStringLiteral("SELECT pg_terminate_backend(:PID) FROM DUAL"), {{QStringLiteral("PID"), pid}});
        QElapsedTimer t;
        t.start();
        while (admin_->execute(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = :PID"), {{QStringLiteral("PID"), pid}}) != 0) {
            ASSERT_LT(t.elapsed(), 10000) << "the session was not ended";
            QThread::msleep(10);
        }
    }

    QString descricao() {
        auto c = admin_->openCursor(
            QStringLiteral("SELECT DESCRICAO FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"), {});
        struct Sink : data::RowSink {
            QString v;
            void null(int) override {}
            void number(int, double) override {}
            void text(int, const char* p, int n) override { v = QString::fromUtf8(p, n); }
            void blob(int, const void*, int) override {}
        } s;
        c->fetch(s);
        return s.v;
    }

    // A user's action that writes: renames category 1.
    void renomeia(const QString& nome) {
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET DESCRICAO = :d WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
        q.ParamByName(QStringLiteral("d")).setAsString(nome);
        q.ExecSQL();
    }

public:
    QString server_;
    std::unique_ptr<data::Connection> admin_;  // another session: the server's administrator
    std::unique_ptr<data::PgConnection> host_;
    bool loaded_ = false;
};

} // namespace

TEST_F(SessaoServidorTest, ANewSessionRunsAsTheCompanyAndRoleOfTheLostOne) {
    for (const bool propria : {false, true}) {
        SCOPED_TRACE(propria ? "own login" : "host's session");
        data::PgConnection& c = abre(propria);
        EXPECT_EQ(CodigoEmpresaAtual().toInt(), 2);
        const int antes = PQbackendPID(c.raw());
        encerra(c);
        // the next action: the company's name, as the inconsistency list shows it
        EXPECT_EQ(RazaoSocialPorCodigo(CodigoEmpresaAtual().toDouble()), QStringLiteral("COMERCIAL HORIZONTE DISTRIBUIDORA S.A."));
        EXPECT_NE(PQbackendPID(c.raw()), antes);
        EXPECT_EQ(naSessao(c, "SELECT current_setting('navir.empresa', true)"), QStringLiteral("2"));
        EXPECT_EQ(naSessao(c, "SELECT current_setting('navir.papel', true)"), QStringLiteral("NAVIR_USER"));
        EXPECT_EQ(naSessao(c, "SELECT current_setting('navir.nls', true)"), QStringLiteral("1"));
        // a write runs there too
        renomeia(QStringLiteral("DEPOIS DA QUEDA"));
        EXPECT_EQ(descricao(), QStringLiteral("DEPOIS DA QUEDA"));
        if (!propria) {
            LibExitImpl();
            ModuleUnload();
            ModuleLoad();
        }
    }
}

TEST_F(SessaoServidorTest, AStateThatCannotBeRestoredFailsTheActionAndRunsNothing) {
    struct Caso {
        const char* nome;
        std::function<void(SessaoServidorTest&)> quebra, conserta;
        const char* motivo;
    };
    const Caso casos[] = {
        {"role password unavailable", [](SessaoServidorTest&) { qunsetenv("NAVIR_ROLE_PASSWORD"); },
         [](SessaoServidorTest&) { qputenv("NAVIR_ROLE_PASSWORD", kRolePassword); },
         "a senha do papel de acesso NAVIR_USER não está disponível"},
        {"company gone",
         [](SessaoServidorTest& t) {
             // its rows out of the way of the keys: the company alone is gone
             static_cast<data::PgConnection*>(t.admin_.get())
                 ->executeNative(QStringLiteral("SET session_replication_role = replica; "
                                                "CREATE TABLE navir_fis.empresa_guardada AS SELECT * FROM navir_fis.empresa WHERE codigo_empresa = 2; "
                                                "DELETE FROM navir_fis.empresa WHERE codigo_empresa = 2; SET session_replication_role = origin"));
         },
         [](SessaoServidorTest& t) {
             static_cast<data::PgConnection*>(t.admin_.get())
                 ->executeNative(QStringLiteral("SET session_replication_role = replica; "
                                                "INSERT INTO navir_fis.empresa SELECT * FROM navir_fis.empresa_guardada; "
                                                "DROP TABLE navir_fis.empresa_guardada; SET session_replication_role = origin"));
         },
         "a empresa 2 não está mais cadastrada"},
    };
    const QString original = descricao();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        data::PgConnection& c = abre(false);
        caso.quebra(*this);
        encerra(c);
        for (int vez = 0; vez < 2; ++vez) {  // every action fails until the state can be restored
            QString erro;
            try {
                renomeia(QStringLiteral("SEM EMPRESA OU PAPEL"));
            } catch (const data::DatabaseError& e) {
                erro = e.message();
            }
            EXPECT_TRUE(erro.startsWith(QString::fromUtf8("ORA-20097: A conexão com o servidor de banco de dados foi refeita")))
                << erro.toStdString();
            EXPECT_TRUE(erro.contains(QString::fromUtf8(caso.motivo))) << erro.toStdString();
            EXPECT_TRUE(erro.contains(QString::fromUtf8("Nada foi executado"))) << erro.toStdString();
            EXPECT_EQ(descricao(), original);
        }
        EXPECT_THROW(CodigoEmpresaAtual(), data::DatabaseError);
        caso.conserta(*this);
        EXPECT_EQ(CodigoEmpresaAtual().toInt(), 2);
        EXPECT_EQ(naSessao(c, "SELECT current_setting('navir.papel', true)"), QStringLiteral("NAVIR_USER"));
        LibExitImpl();
        ModuleUnload();
        ModuleLoad();
    }
}
#endif
