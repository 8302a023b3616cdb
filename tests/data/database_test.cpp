#include "fixture.h"

using data::DatabaseError;

TEST_P(DbTest, AdoptedHandleIsNeverClosedAndParamsChangeOnlyWithoutIt) {
    auto q = query(QStringLiteral("SELECT 1 X FROM DUAL"));
    q->Open();
    EXPECT_TRUE(db_->Connected());
    EXPECT_THROW(db_->setParams({QStringLiteral("A=1")}), DatabaseError);
    db_->setHandle(nullptr);  // drops the handle: datasets close, the host's connection stays open
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(conn_->execute(QStringLiteral("DELETE navir.teste WHERE id = 3"), {}), 1);
    db_->setParams({QStringLiteral("LANGUAGE=2")});
    EXPECT_EQ(db_->paramValue(QStringLiteral("language")), QStringLiteral("2"));
    db_->setHandle(conn_.get());
    db_->Close();
    EXPECT_EQ(conn_->execute(QStringLiteral("DELETE navir.teste WHERE id = 2"), {}), 1);
}

TEST_P(DbTest, OwnLoginFromParamsFiresAfterConnectOnlyThen) {
    int adopted = 0;
    db_->AfterConnect = [&](data::Database&) { ++adopted; };
    db_->setHandle(nullptr);
    db_->setHandle(conn_.get());
    EXPECT_EQ(adopted, 0);

    if (postgres()) testdb::pgEnsureUser(QStringLiteral("MARIA"));  // the server's login role
    data::Database own;
    own.setDatabaseName(QStringLiteral("Outra_Base"));
    own.setParams({QStringLiteral("SERVER NAME=") + path_, QStringLiteral("USER NAME=maria"), QStringLiteral("DEFAULT COMPANY=2")});
    QStringList log;
    own.AfterConnect = [&](data::Database& d) {
        data::Query s;
        s.setDatabaseName(QStringLiteral("outra_base"));
        s.SQL().Add(QStringLiteral("SET ROLE NAVIR_USER IDENTIFIED BY ROLEPASSWORD0123456789ABCDEFG"));
        s.ExecSQL();
        s.SQL().Clear();
        s.SQL().Add(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(:empresa); END;"));
        s.ParamByName(QStringLiteral("empresa")).setAsFloat(d.paramValue(QStringLiteral("DEFAULT COMPANY")).toDouble());
        s.ExecSQL();
        log << "connected";
    };
    data::Query q;
    q.setDatabaseName(QStringLiteral("OUTRA_BASE"));
    q.SQL().Add(QStringLiteral("select NAVIR.PKG_NAVIR.Get_Empresa EMPRESA, USER U from dual"));
    q.Open();
    EXPECT_EQ(log, QStringList{QStringLiteral("connected")});
    EXPECT_EQ(q.FieldByName(QStringLiteral("EMPRESA")).AsInteger(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("U")).AsString(), QStringLiteral("MARIA"));
    // the session state of the stored code is per connection
    EXPECT_TRUE(scalar(QStringLiteral("select NAVIR.PKG_NAVIR.Get_Empresa from dual")).isNull());
    q.Close();
    q.Open();
    EXPECT_EQ(log.size(), 1);  // still connected: no second login
}

TEST_P(DbTest, RolePasswordIsCheckedAgainstTheStoredHash) {
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM navir.role_senha WHERE hash LIKE '%ROLEPASSWORD%'")).toInt(), 0);
    try {
        exec(QStringLiteral("SET ROLE NAVIR_USER IDENTIFIED BY errada"));
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-01979"))) << e.what();
    }
    EXPECT_NO_THROW(exec(QStringLiteral("SET ROLE NAVIR_USER IDENTIFIED BY \"ROLEPASSWORD0123456789ABCDEFG\"")));
}

TEST_P(DbTest, OwnLoginToAMissingDatabaseFailsClearly) {
    data::Database own;
    own.setDatabaseName(QStringLiteral("Falta"));
    own.setParams({QStringLiteral("SERVER NAME=") + testdb::missingHostDatabase(backend_)});
    data::Query q;
    q.setDatabaseName(QStringLiteral("Falta"));
    q.SQL().Add(QStringLiteral("SELECT 1 FROM DUAL"));
    try {
        q.Open();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-12154"))) << e.what();
    }
    data::Query unknown;
    unknown.setDatabaseName(QStringLiteral("Nenhuma"));
    unknown.SQL().Add(QStringLiteral("SELECT 1 FROM DUAL"));
    EXPECT_THROW(unknown.Open(), DatabaseError);
}

TEST_P(DbTest, TransactionsCommitAndRollBack) {
    EXPECT_FALSE(db_->InTransaction());
    db_->StartTransaction();
    EXPECT_TRUE(db_->InTransaction());
    EXPECT_THROW(db_->StartTransaction(), DatabaseError);
    exec(QStringLiteral("DELETE navir.teste WHERE id = 1"));
    db_->Rollback();
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(names(), QStringLiteral("1=UM,2=DOIS,3=TRES"));
    db_->StartTransaction();
    exec(QStringLiteral("DELETE navir.teste WHERE id = 1"));
    db_->Commit();
    EXPECT_EQ(names(), QStringLiteral("2=DOIS,3=TRES"));
}

TEST_P(DbTest, ARollbackDoesNotCutOffAListBeingRead) {
    exec(QStringLiteral("INSERT INTO navir.teste (id, nome) SELECT 100 + codigo_natureza_operacao, SUBSTR(nome, 1, 50) FROM navir_mat.natureza_operacao"));
    auto browse = query(QStringLiteral("SELECT id FROM navir.teste ORDER BY id"));
    browse->Open();
    EXPECT_FALSE(browse->AllFetched());
    db_->StartTransaction();
    exec(QStringLiteral("DELETE navir.teste WHERE id = 1"));
    db_->Rollback();
    const int n = browse->RecordCount();
    EXPECT_EQ(n, scalar(QStringLiteral("SELECT COUNT(*) FROM navir.teste")).toInt());
}

TEST_P(DbTest, HostStoredCode) {
    // permissions per user and per screen, read through NVL
    exec(QStringLiteral("INSERT INTO navir.permissao_usuario VALUES ('NAVIR', 'CATEGORIA_NOTA_ENTRADA', 1, 0, NULL)"));
    auto p = query(QStringLiteral("SELECT NVL(navir.pkg_navir.get_NO_INSERT,0) NO_INSERT, NVL(navir.pkg_navir.get_NO_UPDATE,0) NO_UPDATE, "
                                  "NVL(navir.pkg_navir.get_NO_DELETE,0) NO_DELETE from DUAL"));
    p->Open();
    EXPECT_EQ(p->FieldByName(QStringLiteral("NO_INSERT")).AsInteger(), 1);
    EXPECT_EQ(p->FieldByName(QStringLiteral("NO_UPDATE")).AsInteger(), 0);
    EXPECT_EQ(p->FieldByName(QStringLiteral("NO_DELETE")).AsInteger(), 0);

    // error translation: application errors keep their text, known codes get a Portuguese message
    auto m = query(QStringLiteral("select navir.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    m->ParamByName(QStringLiteral("1")).setAsString(QStringLiteral("ORA-20001: Categoria sem tipo de movimentação\nORA-06512: at line 1"));
    m->Open();
    EXPECT_EQ(m->FieldByName(QStringLiteral("mensagem")).AsString(), QStringLiteral("Categoria sem tipo de movimentação"));
    m->Close();
    m->ParamByName(QStringLiteral("1")).setAsString(QStringLiteral("ORA-00001: UNIQUE constraint failed: X.ID"));
    m->Open();
    EXPECT_TRUE(m->FieldByName(QStringLiteral("mensagem")).AsString().startsWith(QStringLiteral("Registro já cadastrado")));

    // accounting inconsistencies: collected into the table, then reset
    exec(QStringLiteral("BEGIN NAVIR_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, TO_DATE('2026-02-01','YYYY-MM-DD'), 55, 'NFE', '123', 'Conta sem centro de custo'); END;"));
    exec(QStringLiteral("BEGIN  NAVIR_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM navir_fis.inconsistencia_contabilizacao")).toInt(), 1);
    exec(QStringLiteral("BEGIN  NAVIR_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NAVIR_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
    exec(QStringLiteral("BEGIN  NAVIR_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM navir_fis.inconsistencia_contabilizacao")).toInt(), 0);

    // the server clock can be set apart from the workstation's
    exec(QStringLiteral("UPDATE navir.relogio_servidor SET deslocamento_segundos = -10800"));
    auto c = query(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    c->Open();
    EXPECT_EQ(c->FieldByName(QStringLiteral("Data")).DataType(), data::FieldType::DateTime);
    EXPECT_NEAR(double(c->FieldByName(QStringLiteral("Data")).AsDateTime().secsTo(QDateTime::currentDateTime())), 10800.0, 2.0);

    // sequences
    exec(QStringLiteral("CREATE SEQUENCE NAVIR.SQ_TESTE START WITH 40"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAVIR.SQ_TESTE.NEXTVAL SEQUENCIAL FROM DUAL")).toDouble(), 40.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAVIR.SQ_TESTE.NEXTVAL SEQUENCIAL FROM DUAL")).toDouble(), 41.0);
    try {
        scalar(QStringLiteral("SELECT NAVIR.SQ_FALTA.NEXTVAL FROM DUAL"));
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-02289"))) << e.what();
    }
}

TEST_P(DbTest, OracleFunctions) {
    struct C { const char* expr; QVariant want; } cases[] = {
        {"NVL(NULL, 5)", 5.0},
        {"DECODE(2, 1, 'um', 2, 'dois', 'outro')", QStringLiteral("dois")},
        {"DECODE(9, 1, 'um', 'outro')", QStringLiteral("outro")},
        {"DECODE(NULL, NULL, 'nulo', 'x')", QStringLiteral("nulo")},
        {"TO_NUMBER(' 01')", 1.0},
        {"SUBSTR('ABCDEF', 0, 2)", QStringLiteral("AB")},
        {"SUBSTR('ABCDEF', -2)", QStringLiteral("EF")},
        {"LPAD('7', 3, '0')", QStringLiteral("007")},
        {"'A' || NULL || 'B'", QStringLiteral("AB")},
        {"TO_CHAR(TO_DATE('05/02/2026','DD/MM/YYYY'), 'YYYY-MM-DD')", QStringLiteral("2026-02-05")},
        {"CASE WHEN 'abc' LIKE 'A%' THEN 'ci' ELSE 'cs' END", QStringLiteral("cs")},  // LIKE is case-sensitive
        {"UPPER('devolução') || LOWER('ÇÃO')", QStringLiteral("DEVOLUÇÃOção")},
    };
    for (const C& c : cases) {
        const QVariant v = scalar(QStringLiteral("SELECT %1 FROM DUAL").arg(QString::fromUtf8(c.expr)));
        EXPECT_EQ(v.toString(), c.want.toString()) << c.expr;
    }
    EXPECT_THROW(scalar(QStringLiteral("SELECT TO_NUMBER('x1') FROM DUAL")), DatabaseError);
}

// A statement run again is the statement as the database now is: after its table was dropped and
// made again with other columns, after it failed, and with other values bound each time.
TEST_P(DbTest, AStatementRunAgainSeesTheTableAsItNowIs) {
    const char* ins = "INSERT INTO NAVIR.TESTE2 (ID, NOME) VALUES (:ID, :NOME)";
    exec("CREATE TABLE NAVIR.TESTE2 (ID NUMBER PRIMARY KEY, NOME VARCHAR2(20))");
    for (int i = 1; i <= 3; ++i)
        conn_->execute(QString::fromUtf8(ins), {{QStringLiteral("ID"), double(i)}, {QStringLiteral("NOME"), QStringLiteral("N%1").arg(i)}});
    EXPECT_THROW(conn_->execute(QString::fromUtf8(ins), {{QStringLiteral("ID"), 1.0}, {QStringLiteral("NOME"), QStringLiteral("dup")}}),
                 data::DatabaseError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) || '/' || MAX(NOME) FROM NAVIR.TESTE2")).toString(), QStringLiteral("3/N3"));
    exec("DROP TABLE NAVIR.TESTE2");
    exec("CREATE TABLE NAVIR.TESTE2 (NOME VARCHAR2(20), ID NUMBER PRIMARY KEY, EXTRA NUMBER DEFAULT 7)");
    conn_->execute(QString::fromUtf8(ins), {{QStringLiteral("ID"), 9.0}, {QStringLiteral("NOME"), QStringLiteral("NOVA")}});
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME || ID || EXTRA FROM NAVIR.TESTE2")).toString(), QStringLiteral("NOVA97"));
    exec("DROP TABLE NAVIR.TESTE2");
    EXPECT_THROW(conn_->execute(QString::fromUtf8(ins), {{QStringLiteral("ID"), 1.0}, {QStringLiteral("NOME"), QStringLiteral("x")}}),
                 data::DatabaseError);
}

// A bracketed operand on either side of '||' (a subquery, an expression, a call, CASE ... END),
// NULL read as an empty text wherever it stands.
TEST_P(DbTest, ConcatenationOfBracketedOperandsOnEitherSide) {
    struct C { const char* expr; const char* want; } cases[] = {
        {"(SELECT MAX(NOME) FROM NAVIR.TESTE) || ' fim'", "UM fim"},
        {"'a' || (SELECT COUNT(*) FROM DUAL)", "a1"},
        {"(SELECT MAX(NOME) FROM NAVIR.TESTE) || (SELECT MIN(NOME) FROM NAVIR.TESTE)", "UMDOIS"},
        {"(SELECT VALOR FROM NAVIR.TESTE WHERE ID = 3) || 'x' || (SELECT VALOR FROM NAVIR.TESTE WHERE ID = 3)", "x"},
        {"(1 + 2) || 'x'", "3x"},
        {"'x' || (1 + 2)", "x3"},
        {"NVL(NULL, 'n') || 'x'", "nx"},
        {"'x' || NVL(NULL, 'n')", "xn"},
        {"CASE WHEN 1 = 1 THEN 'c' END || 'x'", "cx"},
        {"'x' || CASE WHEN 1 = 2 THEN 'c' END", "x"},
        {"CASE WHEN 1 = 1 THEN (CASE WHEN (2) = 2 THEN 'n' END) END || '!' || CASE 1 WHEN 1 THEN 'u' END", "n!u"},
    };
    for (const C& c : cases) {
        const QVariant v = scalar(QStringLiteral("SELECT %1 AS X FROM DUAL").arg(QString::fromUtf8(c.expr)));
        EXPECT_EQ(v.toString().toStdString(), std::string(c.want)) << c.expr;
    }
    // the statement as a user wrote it, on the category table
    EXPECT_NO_THROW(scalar(QStringLiteral("SELECT (SELECT MAX(DESCRICAO) FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA) || ' fim' AS X FROM DUAL")));
}

// Edges the host's Oracle database refuses with an error: a sequence past its end, a sequence
// whose values leave the integers it is kept in, an application error number out of range and a
// padding to gigabytes. Each is an error with an ORA- text, never a wrapped or repeated value.
TEST_P(DbTest, EdgesOfSequencesPaddingAndApplicationErrorsFailAsOracleDoes) {
    auto error = [&](const QString& sql, bool select) -> QString {
        try {
            if (select) scalar(sql);
            else exec(sql);
        } catch (const DatabaseError& e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    };
    // at its end a sequence fails every time; it never hands out its last value again
    exec(QStringLiteral("CREATE SEQUENCE NAVIR.SQ_FIM START WITH 9223372036854775806"));
    exec(QStringLiteral("CREATE SEQUENCE NAVIR.SQ_INICIO START WITH -9223372036854775807 INCREMENT BY -1"));
    const QString up = QStringLiteral("SELECT NAVIR.SQ_FIM.NEXTVAL FROM DUAL");
    const QString down = QStringLiteral("SELECT NAVIR.SQ_INICIO.NEXTVAL FROM DUAL");
    EXPECT_EQ(scalar(up).toDouble(), 9223372036854775806.0);
    EXPECT_EQ(scalar(up).toDouble(), 9223372036854775807.0);
    EXPECT_EQ(scalar(down).toDouble(), -9223372036854775807.0);
    EXPECT_EQ(scalar(down).toDouble(), -9223372036854775807.0 - 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(error(up, true), QStringLiteral("ORA-08004: sequence NAVIR.SQ_FIM.NEXTVAL exceeds MAXVALUE and cannot be instantiated"));
        EXPECT_EQ(error(down, true), QStringLiteral("ORA-08004: sequence NAVIR.SQ_INICIO.NEXTVAL goes below MINVALUE and cannot be instantiated"));
    }
    // a sequence that starts at the lowest value counting up has no value before its first
    EXPECT_TRUE(error(QStringLiteral("CREATE SEQUENCE NAVIR.SQ_BAIXO START WITH -9223372036854775808"), false).startsWith(QStringLiteral("ORA-")));
    EXPECT_TRUE(error(QStringLiteral("CREATE SEQUENCE NAVIR.SQ_ALEM START WITH 99999999999999999999"), false).startsWith(QStringLiteral("ORA-")));

    // application error numbers: -20999 to -20000 only
    EXPECT_EQ(error(QStringLiteral("BEGIN RAISE_APPLICATION_ERROR(-20001, 'Categoria inválida'); END;"), false),
              QStringLiteral("ORA-20001: Categoria inválida"));
    for (const char* n : {"-2147483648", "-9223372036854775808", "-19999", "1"})
        EXPECT_EQ(error(QStringLiteral("BEGIN RAISE_APPLICATION_ERROR(%1, 'x'); END;").arg(QLatin1String(n)), false),
                  QStringLiteral("ORA-21000: error number argument to raise_application_error of %1 is out of range").arg(QLatin1String(n)));

    // padding: up to the longest text of the database, and an error beyond it
    EXPECT_EQ(scalar(QStringLiteral("SELECT LENGTH(LPAD('x', 32767, 'ab')) FROM DUAL")).toInt(), 32767);
    EXPECT_EQ(scalar(QStringLiteral("SELECT RPAD('x', 3, 'ab') FROM DUAL")).toString(), QStringLiteral("xab"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT LPAD('x', 0) FROM DUAL")).isNull());
    for (const char* fn : {"LPAD", "RPAD"})
        for (const char* width : {"32768", "2000000000", "1e30"})
            EXPECT_TRUE(error(QStringLiteral("SELECT %1('x', %2) FROM DUAL").arg(QLatin1String(fn), QLatin1String(width)), true)
                            .startsWith(QStringLiteral("ORA-01489: result of string concatenation is too long (%1 to ").arg(QLatin1String(fn))))
                << fn << ' ' << width;
}

TEST_P(DbTest, DatesWithOtherPunctuationAndQuotedNamesAsInOracle) {
    EXPECT_EQ(scalar(QStringLiteral("SELECT TO_CHAR(TO_DATE('20/02/2024', 'DD-MM-YYYY'), 'YYYY-MM-DD') FROM DUAL")).toString(),
              QStringLiteral("2024-02-20"));
    // a misspelt quoted name is an error, not a text
    EXPECT_THROW(scalar(QStringLiteral("SELECT COUNT(*) FROM navir.teste WHERE \"NAO_EXISTE\" = 1")), DatabaseError);
}

// Texts bound where a number or a date goes are read with the session's national-language
// settings (decimal comma, day first), as the scratch value lists receive them.
TEST_P(DbTest, TextsBoundIntoNumbersAndDatesFollowTheSessionsLanguageSettings) {
    const QString ins = QStringLiteral("INSERT INTO NAVIR.CLAUSULA_IN ( CHAVE , %1 VALUES ( :CHAVE , :DADOS )");
    struct C { const char* column; const char* text; } cases[] = {
        {"NUMERO ) ", "1,5"}, {"NUMERO ) ", "14"}, {"DATA )", "25/12/2024"}, {"DATA )", "01/02/2025 10:30:00"}, {"CARACTER ) ", "O'Brien"},
    };
    for (const C& c : cases)
        exec(ins.arg(QLatin1String(c.column)), {{QStringLiteral("CHAVE"), 7.0}, {QStringLiteral("DADOS"), QString::fromUtf8(c.text)}});
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(numero) FROM navir.clausula_in WHERE chave = 7")).toDouble(), 15.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MIN(TO_CHAR(data, 'YYYY-MM-DD HH24:MI')) FROM navir.clausula_in WHERE chave = 7")).toString(),
              QStringLiteral("2024-12-25 00:00"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(TO_CHAR(data, 'YYYY-MM-DD HH24:MI')) FROM navir.clausula_in WHERE chave = 7")).toString(),
              QStringLiteral("2025-02-01 10:30"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT caracter FROM navir.clausula_in WHERE chave = 7 AND caracter IS NOT NULL")).toString(),
              QStringLiteral("O'Brien"));
}

// On a server the users are its login roles: the role password's hash is readable by the stored
// code alone, and the session of one login never sees another's company.
TEST_P(DbTest, AServerLoginHoldingTheRoleUsesTheStoredCodeButCannotReadTheRolesHash) {
    if (!postgres()) GTEST_SKIP() << "a PostgreSQL server's roles";
    testdb::pgEnsureUser(QStringLiteral("MARIA"));
    auto maria = testdb::connect(backend_, path_, QStringLiteral("maria"));
    EXPECT_EQ(maria->userName(), QStringLiteral("MARIA"));
    EXPECT_NO_THROW(maria->execute(QStringLiteral("SET ROLE NAVIR_USER IDENTIFIED BY \"ROLEPASSWORD0123456789ABCDEFG\""), {}));
    try {
        maria->execute(QStringLiteral("SELECT hash FROM navir.role_senha"), {});
        FAIL() << "the hash was read";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-01031"))) << e.what();
    }
    exec(QStringLiteral("INSERT INTO navir.permissao_usuario VALUES ('MARIA', 'CATEGORIA_NOTA_ENTRADA', NULL, NULL, 1)"));
    maria->execute(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(2); END;"), {});
    EXPECT_EQ(maria->execute(QStringLiteral("SELECT 1 FROM DUAL WHERE NAVIR.PKG_NAVIR.GET_NO_DELETE = 1 AND NAVIR.PKG_NAVIR.GET_EMPRESA = 2"), {}), 1);
    EXPECT_EQ(exec(QStringLiteral("SELECT 1 FROM DUAL WHERE NAVIR.PKG_NAVIR.GET_NO_DELETE IS NULL AND NAVIR.PKG_NAVIR.GET_EMPRESA IS NULL")), 1);
    // dates count in days, as on Oracle
    EXPECT_EQ(scalar(QStringLiteral("SELECT TO_CHAR(TO_DATE('01/03/2026', 'DD/MM/YYYY') - 1, 'DD/MM/YYYY') FROM DUAL")).toString(),
              QStringLiteral("28/02/2026"));
}
