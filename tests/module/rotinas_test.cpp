#include "ModuleFixture.h"
#include <sqlite3.h>
#include "routines/Rotinas.h"

TEST_F(ModuleTest, RazaoSocialPorCodigo) {
    // no company asked for: no query at all (the module is not even connected yet)
    EXPECT_EQ(RazaoSocialPorCodigo(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(RazaoSocialPorCodigo(-3), QStringLiteral("<Todas>"));
    EXPECT_FALSE(DataModule_Library->Database1->Connected());
    sync();
    EXPECT_EQ(RazaoSocialPorCodigo(999), QString());
    const QString name = hostScalar(QStringLiteral("SELECT razao_social FROM navir_fis.empresa WHERE codigo_empresa = 1")).toString();
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(RazaoSocialPorCodigo(1), name.toUpper());
}

TEST_F(ModuleTest, LogotipoEmpresaAtualNeverFails) {
    sync();
    auto logo = LogotipoEmpresaAtual();
    ASSERT_TRUE(logo);
    EXPECT_FALSE(logo->isNull());
    host_->execute(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(2); END;"), {});
    EXPECT_FALSE(LogotipoEmpresaAtual());  // company without a logo
    host_->execute(QStringLiteral("UPDATE navir_fis.empresa SET logotipo = :x WHERE codigo_empresa = 2"),
                   {{QStringLiteral("x"), QByteArray("not a picture"), data::FieldType::Blob}});
    EXPECT_FALSE(LogotipoEmpresaAtual());  // unreadable picture
    host_->execute(QStringLiteral("DROP TABLE navir_fis.inconsistencia_contabilizacao"), {});
    DataModule_Library->Database1->setHandle(nullptr);
    DataModule_Library->Database1->setParams({QStringLiteral("SERVER NAME=/nao/existe.db")});
    EXPECT_FALSE(LogotipoEmpresaAtual());  // server error swallowed
}

TEST_F(ModuleTest, ValorPorChaveAndConfiguration) {
    sync();
    const QVariant d = ValorPorChave(QStringLiteral("Navir_Mat.Tipo_Movimentacao"), QStringLiteral("Descricao"),
                                     QStringLiteral("codigo_tipo_movimentacao"),
                                     hostScalar(QStringLiteral("SELECT MIN(codigo_tipo_movimentacao) FROM navir_mat.tipo_movimentacao WHERE operacao = 'E'")),
                                     QStringLiteral("operacao = 'E'"));
    EXPECT_FALSE(d.isNull());
    EXPECT_EQ(d.toString(), hostScalar(QStringLiteral("SELECT descricao FROM navir_mat.tipo_movimentacao WHERE codigo_tipo_movimentacao = "
                                                      "(SELECT MIN(codigo_tipo_movimentacao) FROM navir_mat.tipo_movimentacao WHERE operacao = 'E')")).toString());
    EXPECT_TRUE(ValorPorChave(QStringLiteral("Navir_Mat.Tipo_Movimentacao"), QStringLiteral("Descricao"),
                              QStringLiteral("codigo_tipo_movimentacao"), 987654.0).isNull());
    EXPECT_TRUE(ValorPorChave(QStringLiteral("navir_mat.estado"), QStringLiteral("nome"), QStringLiteral("uf"), QStringLiteral("SP"),
                              QStringLiteral("uf = 'RJ'")).isNull());
    EXPECT_EQ(ValorPorChave(QStringLiteral("navir_mat.estado"), QStringLiteral("nome"), QStringLiteral("uf"), QStringLiteral("SP")).toString(),
              QStringLiteral("São Paulo"));
    EXPECT_EQ(ValorConfiguracao(QStringLiteral("plano_contas_unificado")).toInt(), 0);
    EXPECT_THROW(ValorConfiguracao(QStringLiteral("coluna_que_nao_existe")), data::DatabaseError);
    EXPECT_EQ(CodigoEmpresaAtual().toInt(), 1);
    EXPECT_EQ(CodigoEmpresaAtual().typeId(), QMetaType::Int);
}

TEST_F(ModuleTest, ProximoValorSequencia) {
    sync();
    const double a = ProximoValorSequencia(QStringLiteral("  Navir_Mat.SQ_CATEGORIA_NOTA_ENTRADA "));
    EXPECT_EQ(ProximoValorSequencia(QStringLiteral("Navir_Mat.SQ_CATEGORIA_NOTA_ENTRADA")), a + 1);
    try {
        ProximoValorSequencia(QStringLiteral("  NAVIR_MAT.SQ_FALTA  "));
        FAIL();
    } catch (const data::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sequence NAVIR_MAT.SQ_FALTA não existe!"));
    }
}

// Only a missing sequence is reported as one: another failure (here another program holding the
// embedded file's write lock) reaches the user as the database's own error.
TEST_F(ModuleTest, ProximoValorSequenciaReportsOtherFailuresAsThemselves) {
    sync();
    sqlite3_busy_timeout(host_->raw(), 50);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM \"NAVIR.CLAUSULA_IN\";", nullptr, nullptr, nullptr), SQLITE_OK);
    QString message;
    try {
        ProximoValorSequencia(QStringLiteral("Navir_Mat.SQ_CATEGORIA_NOTA_ENTRADA"));
    } catch (const data::DatabaseError& e) {
        message = e.message();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(message.startsWith(QLatin1String("ORA-00054"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QLatin1String("não existe"))) << message.toStdString();
    // the lock gone, the sequence reads again
    EXPECT_GT(ProximoValorSequencia(QStringLiteral("Navir_Mat.SQ_CATEGORIA_NOTA_ENTRADA")), 0.0);
}

TEST_F(ModuleTest, DataHoraServidorFollowsTheServerClock) {
    sync();
    host_->execute(QStringLiteral("UPDATE navir.relogio_servidor SET hora_fixa = TO_DATE('2026-03-10 10:00:00','YYYY-MM-DD HH24:MI:SS'), deslocamento_segundos = 60"), {});
    EXPECT_EQ(DataHoraServidor(), QDateTime(QDate(2026, 3, 10), QTime(10, 1, 0)));
}

TEST_F(ModuleTest, RegistroAlterado) {
    sync();
    EXPECT_FALSE(RegistroAlterado(nullptr));
    data::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(QStringLiteral("SELECT uf, nome FROM navir_mat.estado ORDER BY uf"));
    EXPECT_FALSE(RegistroAlterado(&q));  // closed
    data::UpdateSQL u;
    u.ModifySQL().setText(QStringLiteral("UPDATE navir_mat.estado SET nome = :nome WHERE uf = :OLD_uf"));
    u.InsertSQL().setText(QStringLiteral("INSERT INTO navir_mat.estado (uf, nome) VALUES (:uf, :nome)"));
    q.setCachedUpdates(true);
    q.setUpdateObject(&u);
    q.Open();
    EXPECT_FALSE(RegistroAlterado(&q));  // browsing
    q.Edit();
    q.FieldByName(QStringLiteral("NOME")).setAsString(q.FieldByName(QStringLiteral("NOME")).AsString());  // retyped unchanged
    EXPECT_FALSE(RegistroAlterado(&q));
    q.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Outro"));
    EXPECT_TRUE(RegistroAlterado(&q));
    q.Cancel();
    q.Insert();
    EXPECT_FALSE(RegistroAlterado(&q));
    q.FieldByName(QStringLiteral("UF")).setAsString(QStringLiteral("ZZ"));
    EXPECT_TRUE(RegistroAlterado(&q));
    q.Cancel();
}

TEST_F(ModuleTest, ListaInByKindOfValue) {
    sync();
    ApagaListaIn(7);
    IncluiListaIn(7, 12.5);
    IncluiListaIn(7, 3);
    IncluiListaIn(7, QStringLiteral("O'Brien"));
    IncluiListaIn(7, QDateTime(QDate(2026, 1, 31), QTime(0, 0)));
    EXPECT_EQ(hostScalar(QStringLiteral("SELECT SUM(numero) FROM navir.clausula_in WHERE chave = 7")).toDouble(), 15.5);
    EXPECT_EQ(hostScalar(QStringLiteral("SELECT caracter FROM navir.clausula_in WHERE chave = 7 AND caracter IS NOT NULL")).toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(hostScalar(QStringLiteral("SELECT TO_CHAR(data, 'YYYY-MM-DD') FROM navir.clausula_in WHERE chave = 7 AND data IS NOT NULL")).toString(),
              QStringLiteral("2026-01-31"));
    for (const QVariant& bad : {QVariant(true), QVariant(), QVariant(qint64(5)), QVariant::fromValue<quint16>(5)}) {
        try {
            IncluiListaIn(7, bad);
            FAIL() << bad.typeName();
        } catch (const data::DatabaseError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    EXPECT_EQ(hostScalar(QStringLiteral("SELECT COUNT(*) FROM navir.clausula_in WHERE chave = 7")).toInt(), 4);
    ApagaListaIn(7);
    EXPECT_EQ(hostScalar(QStringLiteral("SELECT COUNT(*) FROM navir.clausula_in WHERE chave = 7")).toInt(), 0);
}
