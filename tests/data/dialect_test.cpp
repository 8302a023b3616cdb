#include "data/Dialect.h"
#include "data/Errors.h"
#include "data/SqlLexer.h"
#include <gtest/gtest.h>

using data::SqliteDialect;

namespace {

SqliteDialect dialect() {
    return SqliteDialect({"NAVIR.PKG_NAVIR.GET_EMPRESA", "NAVIR.PKG_NAVIR.SET_EMPRESA", "NAVIR.SET_NLS_PARAMETERS",
                          "NAVIR.PKG_ERRO.MENSAGEM_ERRO", "NAVIR.PKG_NAVIR.GET_NO_INSERT",
                          "NAVIR_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"});
}

struct Case {
    const char* in;
    const char* out;
    const char* params;  // placeholder names, comma separated
};

class Translate : public ::testing::TestWithParam<Case> {};

TEST_P(Translate, TextInWhatRunsOut) {
    const Case& c = GetParam();
    const data::Translation t = dialect().translate(QString::fromUtf8(c.in));
    ASSERT_EQ(t.statements.size(), 1u);
    EXPECT_EQ(t.statements[0].sql.toStdString(), std::string(c.out));
    EXPECT_EQ(t.statements[0].names.join(u',').toStdString(), std::string(c.params));
}

INSTANTIATE_TEST_SUITE_P(
    Dialect, Translate,
    ::testing::Values(
        Case{"select RAZAO_SOCIAL NOME from NAVIR_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
             "SELECT RAZAO_SOCIAL NOME FROM \"NAVIR_FIS.EMPRESA\" WHERE CODIGO_EMPRESA=?1", "empresa"},
        Case{"SELECT LOGOTIPO FROM NAVIR_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = NAVIR.PKG_NAVIR.GET_EMPRESA",
             "SELECT LOGOTIPO FROM \"NAVIR_FIS.EMPRESA\"\n WHERE CODIGO_EMPRESA = \"NAVIR.PKG_NAVIR.GET_EMPRESA\"()", ""},
        Case{"select NAVIR.PKG_NAVIR.Get_Empresa EMPRESA from dual",
             "SELECT \"NAVIR.PKG_NAVIR.GET_EMPRESA\"() EMPRESA FROM DUAL", ""},
        Case{"SELECT  Navir_Mat.SQ_CATEGORIA_NOTA_ENTRADA .NEXTVAL SEQUENCIAL FROM DUAL",
             "SELECT  NEXTVAL('NAVIR_MAT.SQ_CATEGORIA_NOTA_ENTRADA') SEQUENCIAL FROM DUAL", ""},
        Case{"SELECT SQ_SEM_ESQUEMA.nextval FROM DUAL", "SELECT NEXTVAL('SQ_SEM_ESQUEMA') FROM DUAL", ""},
        Case{"SELECT SYSDATE \"Data\" FROM DUAL", "SELECT SYSDATE() \"Data\" FROM DUAL", ""},
        Case{"DELETE NAVIR.CLAUSULA_IN WHERE CHAVE = :Chave", "DELETE FROM \"NAVIR.CLAUSULA_IN\" WHERE CHAVE = ?1", "Chave"},
        Case{"delete from navir.clausula_in", "DELETE FROM \"NAVIR.CLAUSULA_IN\"", ""},
        Case{"SELECT NVL(navir.pkg_navir.get_NO_INSERT,0) NO_INSERT from DUAL",
             "SELECT NVL(\"NAVIR.PKG_NAVIR.GET_NO_INSERT\"(),0) NO_INSERT FROM DUAL", ""},
        // literals and comments that look like names, parameters and statements stay as they are
        Case{"SELECT 'NAVIR.X :p; DELETE SYSDATE' || nome FROM t WHERE a = 'it''s :x'",
             "SELECT IFNULL('NAVIR.X :p; DELETE SYSDATE', '') || IFNULL(NOME, '') FROM T WHERE A = 'it''s :x'", ""},
        // NULL is an empty text in '||'
        Case{"SELECT a.codigo || ' - ' || NVL(a.descr, 'x') || (b + 1) FROM t a",
             "SELECT IFNULL(A.CODIGO, '') || IFNULL(' - ', '') || IFNULL(NVL(A.DESCR, 'x'), '') || IFNULL((B + 1), '') FROM T A", ""},
        Case{"SELECT 1 /* :c; NAVIR.PKG_X */ FROM DUAL -- :d; SYSDATE\n",
             "SELECT 1 /* :c; NAVIR.PKG_X */ FROM DUAL -- :d; SYSDATE", ""},
        Case{"SELECT \"Código\", \"a\"\"b\" FROM DUAL", "SELECT \"Código\", \"a\"\"b\" FROM DUAL", ""},
        Case{"UPDATE t SET a = '' WHERE b = ''''", "UPDATE T SET A = NULL WHERE B = ''''", ""},
        Case{"select u.name from sys.user$ u, sys.sysauth$ a where u.user# = a.grantee#",
             "SELECT U.NAME FROM \"SYS.USER$\" U, \"SYS.SYSAUTH$\" A WHERE U.\"USER#\" = A.\"GRANTEE#\"", ""},
        Case{"SELECT * FROM t WHERE a = :1 AND b = :A2 AND c = :a2 AND d = :1", "SELECT * FROM T WHERE A = ?1 AND B = ?2 AND C = ?2 AND D = ?1", "1,A2"},
        Case{"SELECT x::int, y FROM t", "SELECT X::INT, Y FROM T", ""},
        Case{"SELECT a FROM navir_mat.estado MINUS SELECT a FROM navir_mat.estado",
             "SELECT A FROM \"NAVIR_MAT.ESTADO\" EXCEPT SELECT A FROM \"NAVIR_MAT.ESTADO\"", ""},
        Case{"SELECT V.SEQUENCIAL_CATEGORIA_ENTRADA FROM NAVIR_MAT.V_CATEGORIA_NOTA_ENTRADA V;",
             "SELECT V.SEQUENCIAL_CATEGORIA_ENTRADA FROM \"NAVIR_MAT.V_CATEGORIA_NOTA_ENTRADA\" V", ""},
        Case{"SELECT NAVIR_MAT.ESTADO.UF FROM NAVIR_MAT.ESTADO", "SELECT \"NAVIR_MAT.ESTADO\".UF FROM \"NAVIR_MAT.ESTADO\"", ""},
        Case{"SET ROLE navir_user IDENTIFIED BY \"Abc123\"", "SELECT \"NAVIR.SET_ROLE\"('NAVIR_USER', 'Abc123')", ""}));

TEST(Dialect, BlockOfCallsAndDmlBecomesStatementsOfOneUnit) {
    const auto t = dialect().translate(QStringLiteral(
        "BEGIN  NAVIR_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NAVIR_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
    ASSERT_TRUE(t.block);
    ASSERT_EQ(t.statements.size(), 2u);
    EXPECT_EQ(t.statements[0].sql, QStringLiteral("SELECT \"NAVIR_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA\"()"));
    EXPECT_EQ(t.statements[1].sql, QStringLiteral("DELETE FROM \"NAVIR_FIS.INCONSISTENCIA_CONTABILIZACAO\""));

    const auto s = dialect().translate(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(:empresa); END;"));
    ASSERT_EQ(s.statements.size(), 1u);
    EXPECT_EQ(s.statements[0].sql, QStringLiteral("SELECT \"NAVIR.PKG_NAVIR.SET_EMPRESA\"(?1)"));
    EXPECT_EQ(s.statements[0].names, QStringList{QStringLiteral("empresa")});
    EXPECT_EQ(dialect().translate(QStringLiteral("BEGIN NAVIR.SET_NLS_PARAMETERS; END;")).statements[0].sql,
              QStringLiteral("SELECT \"NAVIR.SET_NLS_PARAMETERS\"()"));
}

TEST(Dialect, SecondStatementIsRefusedBeforeAnythingRuns) {
    const char* refused[] = {
        "SELECT 1 FROM DUAL; DELETE NAVIR.CLAUSULA_IN",
        "SELECT * FROM t WHERE a = 1; DROP TABLE t",
        "BEGIN NAVIR.SET_NLS_PARAMETERS; END; DELETE NAVIR.CLAUSULA_IN",
        "SELECT 1 FROM DUAL;;",
    };
    for (const char* sql : refused) EXPECT_THROW(dialect().translate(QString::fromUtf8(sql)), data::DatabaseError) << sql;
    const char* accepted[] = {"SELECT 1 FROM DUAL;", "SELECT ';' FROM DUAL", "SELECT 1 /* ; */ FROM DUAL",
                              "BEGIN NAVIR.SET_NLS_PARAMETERS; END;", "SELECT 1 FROM DUAL -- ; DELETE x\n",
                              "SELECT * FROM t WHERE a = 'x'; -- trailing comment"};
    for (const char* sql : accepted) EXPECT_NO_THROW(dialect().translate(QString::fromUtf8(sql))) << sql;
}

TEST(Lexer, ParametersAreFoundOnlyOutsideLiteralsAndComments) {
    using data::sql::parameterNames;
    EXPECT_EQ(parameterNames(QStringLiteral("SELECT ':a', \":b\" FROM t /* :c */ WHERE x = :d -- :e\n AND y = :D AND z = :1")),
              (QStringList{QStringLiteral("d"), QStringLiteral("1")}));
    EXPECT_EQ(parameterNames(QStringLiteral("BEGIN x := 1; y::int; END;")), QStringList());
    EXPECT_EQ(parameterNames(QStringLiteral("VALUES (:CHAVE , :DADOS)")), (QStringList{QStringLiteral("CHAVE"), QStringLiteral("DADOS")}));
}

} // namespace
