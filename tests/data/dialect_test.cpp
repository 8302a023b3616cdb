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
        // a bracketed operand on either side: a subquery, an expression, a call, CASE ... END
        Case{"SELECT (SELECT MAX(DESCRICAO) FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA) || ' fim' AS X FROM DUAL",
             "SELECT IFNULL((SELECT MAX(DESCRICAO) FROM \"NAVIR_MAT.CATEGORIA_NOTA_ENTRADA\"), '') || IFNULL(' fim', '') AS X FROM DUAL", ""},
        Case{"SELECT 'a' || (SELECT COUNT(*) FROM DUAL) AS Y FROM DUAL",
             "SELECT IFNULL('a', '') || IFNULL((SELECT COUNT(*) FROM DUAL), '') AS Y FROM DUAL", ""},
        Case{"SELECT x FROM t WHERE (a + 1) || b = c AND NOT (b) || 'z' = c",
             "SELECT X FROM T WHERE IFNULL((A + 1), '') || IFNULL(B, '') = C AND NOT IFNULL((B), '') || IFNULL('z', '') = C", ""},
        Case{"SELECT CASE WHEN a = 1 THEN (CASE b WHEN 2 THEN 'x' END) END || NVL(c, 'd') || CASE WHEN (e) = 1 THEN 'f' END FROM t",
             "SELECT IFNULL(CASE WHEN A = 1 THEN (CASE B WHEN 2 THEN 'x' END) END, '') || IFNULL(NVL(C, 'd'), '') || "
             "IFNULL(CASE WHEN (E) = 1 THEN 'f' END, '') FROM T", ""},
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
        Case{"SET ROLE navir_user IDENTIFIED BY \"Abc123\"", "SELECT \"NAVIR.SET_ROLE\"('NAVIR_USER', 'Abc123')", ""},
        Case{"SET ROLE navir_user IDENTIFIED BY :senha", "SELECT \"NAVIR.SET_ROLE\"('NAVIR_USER', ?1)", "senha"}));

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

// ---- the same dialect on PostgreSQL

#include "data/PgDialect.h"

namespace {

data::PgDialect pgDialect() {
    return data::PgDialect({"NAVIR.PKG_NAVIR.GET_EMPRESA", "NAVIR.PKG_NAVIR.SET_EMPRESA", "NAVIR.SET_NLS_PARAMETERS",
                            "NAVIR.PKG_ERRO.MENSAGEM_ERRO", "NAVIR.PKG_NAVIR.GET_NO_INSERT",
                            "NAVIR_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"});
}

class PgTranslate : public ::testing::TestWithParam<Case> {};

TEST_P(PgTranslate, TextInWhatRunsOut) {
    const Case& c = GetParam();
    const data::PgTranslation t = pgDialect().translate(QString::fromUtf8(c.in));
    ASSERT_EQ(t.statements.size(), 1u);
    EXPECT_EQ(t.statements[0].sql.toStdString(), std::string(c.out));
    EXPECT_EQ(t.statements[0].names.join(u',').toStdString(), std::string(c.params));
}

INSTANTIATE_TEST_SUITE_P(
    PgDialect, PgTranslate,
    ::testing::Values(
        // schemas are the server's own; names fold to lower case there
        Case{"select RAZAO_SOCIAL NOME from NAVIR_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
             "select RAZAO_SOCIAL NOME from navir_fis.EMPRESA WHERE Codigo_Empresa=$1", "empresa"},
        // package routines are functions package$routine, always called with an argument list
        Case{"SELECT LOGOTIPO FROM NAVIR_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = NAVIR.PKG_NAVIR.GET_EMPRESA",
             "SELECT LOGOTIPO FROM navir_fis.EMPRESA\n WHERE CODIGO_EMPRESA = navir.pkg_navir$get_empresa()", ""},
        Case{"SELECT NVL(navir.pkg_navir.get_NO_INSERT,0) NO_INSERT from DUAL",
             "SELECT COALESCE(navir.pkg_navir$get_no_insert(), 0) NO_INSERT from DUAL", ""},
        Case{"select navir.pkg_erro.mensagem_erro(:1) mensagem from dual",
             "select navir.pkg_erro$mensagem_erro($1) mensagem from dual", "1"},
        Case{"SELECT  Navir_Mat.SQ_CATEGORIA_NOTA_ENTRADA .NEXTVAL SEQUENCIAL FROM DUAL",
             "SELECT  ora.nextval('navir_mat.sq_categoria_nota_entrada') SEQUENCIAL FROM DUAL", ""},
        Case{"SELECT SQ_SEM_ESQUEMA.currval FROM DUAL", "SELECT ora.currval('sq_sem_esquema') FROM DUAL", ""},
        Case{"SELECT SYSDATE \"Data\", USER FROM DUAL", "SELECT ora.sysdate() \"Data\", upper(session_user::text) FROM DUAL", ""},
        Case{"DELETE NAVIR.CLAUSULA_IN WHERE CHAVE = :Chave", "DELETE FROM navir.CLAUSULA_IN WHERE CHAVE = $1", "Chave"},
        Case{"delete from navir.clausula_in", "delete from navir.clausula_in", ""},
        // DECODE matches NULL with NULL; a literal compares with '='
        Case{"SELECT DECODE(V.SERVICOS, 1, 'Sim', 'Não') D FROM T V",
             "SELECT (CASE WHEN (V.SERVICOS) = 1 THEN 'Sim' ELSE 'Não' END) D FROM T V", ""},
        Case{"SELECT DECODE(a, NULL, 'n', b, 'b') FROM t",
             "SELECT (CASE WHEN (a) IS NULL THEN 'n' WHEN (a) IS NOT DISTINCT FROM (b) THEN 'b' END) FROM t", ""},
        Case{"SELECT NVL2(a, 1, 2) FROM t", "SELECT (CASE WHEN (a) IS NOT NULL THEN 1 ELSE 2 END) FROM t", ""},
        Case{"SELECT TO_NUMBER(a), TO_DATE(:d, 'DD/MM/YYYY'), TO_CHAR(b), SUBSTR(c, 1, 2) FROM t",
             "SELECT ora.to_number(a), ora.to_date($1, 'DD/MM/YYYY'), ora.to_char(b), ora.substr(c, 1, 2) FROM t", "d"},
        // NULL is an empty text in '||'; literals and comments stay as they are
        Case{"SELECT 'NAVIR.X :p; DELETE SYSDATE' || nome FROM t WHERE a = 'it''s :x'",
             "SELECT COALESCE(('NAVIR.X :p; DELETE SYSDATE')::text, '') || COALESCE((nome)::text, '') FROM t WHERE a = 'it''s :x'", ""},
        // a bracketed operand on either side: a subquery, an expression, a call, CASE ... END
        Case{"SELECT (SELECT MAX(DESCRICAO) FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA) || ' fim' AS X FROM DUAL",
             "SELECT COALESCE(((SELECT MAX(DESCRICAO) FROM navir_mat.CATEGORIA_NOTA_ENTRADA))::text, '') || COALESCE((' fim')::text, '') AS X FROM DUAL", ""},
        Case{"SELECT 'a' || (SELECT COUNT(*) FROM DUAL) AS Y FROM DUAL",
             "SELECT COALESCE(('a')::text, '') || COALESCE(((SELECT COUNT(*) FROM DUAL))::text, '') AS Y FROM DUAL", ""},
        Case{"SELECT x FROM t WHERE (a + 1) || b = c AND NOT (b) || 'z' = c",
             "SELECT x FROM t WHERE COALESCE(((a + 1))::text, '') || COALESCE((b)::text, '') = c AND NOT COALESCE(((b))::text, '') || COALESCE(('z')::text, '') = c", ""},
        Case{"SELECT CASE WHEN a = 1 THEN 'x' END || NVL(c, 'd') || CASE WHEN (e) = 1 THEN 'f' END FROM t",
             "SELECT COALESCE((CASE WHEN a = 1 THEN 'x' END)::text, '') || COALESCE((COALESCE(c, 'd'))::text, '') || "
             "COALESCE((CASE WHEN (e) = 1 THEN 'f' END)::text, '') FROM t", ""},
        Case{"SELECT 1 /* :c; NAVIR.PKG_X */ FROM DUAL -- :d; SYSDATE\n", "SELECT 1 /* :c; NAVIR.PKG_X */ FROM DUAL -- :d; SYSDATE", ""},
        // quoted upper-case names are the unquoted ones; others keep their case
        Case{"SELECT \"Código\", \"NAO_EXISTE\" FROM DUAL", "SELECT \"Código\", \"nao_existe\" FROM DUAL", ""},
        Case{"UPDATE t SET a = '' WHERE b = ''''", "UPDATE t SET a = NULL WHERE b = ''''", ""},
        Case{"select u.name from sys.user$ u, sys.sysauth$ a where u.user# = a.grantee#",
             "select u.name from sys.\"user$\" u, sys.\"sysauth$\" a where u.\"user#\" = a.\"grantee#\"", ""},
        Case{"SELECT * FROM t WHERE a = :1 AND b = :A2 AND c = :a2 AND d != :1",
             "SELECT * FROM t WHERE a = $1 AND b = $2 AND c = $2 AND d <> $1", "1,A2"},
        Case{"SELECT a FROM navir_mat.estado MINUS SELECT a FROM navir_mat.estado",
             "SELECT a FROM navir_mat.estado EXCEPT SELECT a FROM navir_mat.estado", ""},
        // a subquery in FROM gets the alias PostgreSQL wants; a scalar subquery does not
        Case{"SELECT * FROM (select x \"Código\" from t)\n/* Clausula WHERE */", "SELECT * FROM (select x \"Código\" from t) navir_q1\n/* Clausula WHERE */", ""},
        Case{"SELECT a, (SELECT 1 FROM DUAL) FROM (SELECT a FROM t) X", "SELECT a, (SELECT 1 FROM DUAL) FROM (SELECT a FROM t) X", ""},
        // DDL of the host's scripts
        Case{"CREATE TABLE NAVIR.T (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(60), DATA DATE, FOTO BLOB, V NUMBER)",
             "CREATE TABLE navir.T (ID NUMERIC(10) PRIMARY KEY, NOME VARCHAR(60), DATA TIMESTAMP(0), FOTO BYTEA, V NUMERIC)", ""},
        Case{"CREATE INDEX NAVIR.IX_T ON NAVIR.T(ID)", "CREATE INDEX IX_T ON navir.T(ID)", ""},
        Case{"ALTER TABLE NAVIR.T ADD FOREIGN KEY (X) REFERENCES NAVIR.U(X) ON DELETE CASCADE",
             "ALTER TABLE navir.T ADD FOREIGN KEY (X) REFERENCES navir.U(X) ON DELETE CASCADE", ""},
        Case{"CREATE SEQUENCE NAVIR.SQ_T START WITH 100 NOCACHE", "CREATE SEQUENCE navir.SQ_T START WITH 100", ""}));

// On a server the role switch is no statement of its own: the connection runs it by challenge and
// proof, the password (written or bound) staying on the client.
TEST(PgDialect, SetRoleBecomesTheConnectionsRoleSwitch) {
    struct C { const char* in; const char* password; const char* param; } cases[] = {
        {"SET ROLE navir_user IDENTIFIED BY \"Ab'c\"", "Ab'c", ""},
        {"set role NAVIR_USER identified by Xy9", "Xy9", ""},
        {"SET ROLE navir_user IDENTIFIED BY :senha", "", "senha"},
    };
    for (const C& c : cases) {
        const auto t = pgDialect().translate(QString::fromUtf8(c.in));
        EXPECT_TRUE(t.roleSwitch) << c.in;
        EXPECT_TRUE(t.statements.empty()) << c.in;
        EXPECT_EQ(t.role.role, QStringLiteral("NAVIR_USER")) << c.in;
        EXPECT_EQ(t.role.password, QString::fromUtf8(c.password)) << c.in;
        EXPECT_EQ(t.role.passwordParam, QString::fromUtf8(c.param)) << c.in;
    }
    EXPECT_THROW(pgDialect().translate(QStringLiteral("SET ROLE navir_user")), data::DatabaseError);
}

TEST(PgDialect, BlockOfCallsAndDmlBecomesStatementsOfOneUnit) {
    const auto t = pgDialect().translate(QStringLiteral(
        "BEGIN  NAVIR_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NAVIR_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
    ASSERT_TRUE(t.block);
    ASSERT_EQ(t.statements.size(), 2u);
    EXPECT_EQ(t.statements[0].sql, QStringLiteral("SELECT navir_fis.pkg_inconsistencia_contabil$zera_inconsistencia()"));
    EXPECT_EQ(t.statements[1].sql, QStringLiteral("DELETE FROM navir_fis.INCONSISTENCIA_CONTABILIZACAO"));
    const auto s = pgDialect().translate(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(:empresa); END;"));
    ASSERT_EQ(s.statements.size(), 1u);
    EXPECT_EQ(s.statements[0].sql, QStringLiteral("SELECT navir.pkg_navir$set_empresa($1)"));
    EXPECT_THROW(pgDialect().translate(QStringLiteral("SELECT 1 FROM DUAL; DELETE NAVIR.CLAUSULA_IN")), data::DatabaseError);
}

TEST(PgDialect, QuotedNamesWithLowerCaseLettersKeepTheirCaseInResults) {
    const auto t = pgDialect().translate(QStringLiteral("SELECT a \"Código\", b \"NOME\", c FROM t"));
    EXPECT_EQ(t.keptNames, QSet<QString>{QStringLiteral("Código")});
}

} // namespace
