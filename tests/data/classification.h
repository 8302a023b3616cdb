#pragma once
// How the server's refusals reach the user, whatever the language the server speaks: each case's
// Oracle code and the host's Portuguese text for it. Shared by the suite's servers and by the one
// started with its messages in Spanish.
#include "data/DataSet.h"
#include "data/Errors.h"
#include <QString>
#include <gtest/gtest.h>

namespace classification {

struct Case {
    const char* name;
    const char* sql;
    const char* code;       // the error's beginning on every backend
    const char* pgPrefix;   // ... and on PostgreSQL, where the name comes from the statement (empty: the code)
    const char* message;    // what the user reads
    bool sqlite;            // the embedded file tells it apart too
};

inline const Case kCases[] = {
    {"a category with child rows refused on delete", "DELETE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1",
     "ORA-02292", "", "Registro não pode ser excluído: existem registros dependentes.", true},
    {"the same delete as the list's statement writes it, with its comment",
     "DELETE /*PRG #1497*/ NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1",
     "ORA-02292", "", "Registro não pode ser excluído: existem registros dependentes.", true},
    {"a category's key changed under its child rows",
     "UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = 999999 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1",
     "ORA-02292", "", "Registro não pode ser excluído: existem registros dependentes.", false},
    {"a child row of a category that does not exist",
     "INSERT INTO NAVIR_MAT.DEPARA_NATUREZA_OPERACAO (ID_DEPARA_NATUREZA_OPERACAO, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (999999, 999999)",
     "ORA-02291", "", "Código informado não existe no cadastro relacionado.", true},
    {"a child row moved to a category that does not exist",
     "UPDATE NAVIR_MAT.DEPARA_NATUREZA_OPERACAO SET SEQUENCIAL_CATEGORIA_ENTRADA = 999999",
     "ORA-02291", "", "Código informado não existe no cadastro relacionado.", true},
    {"a duplicate key", "INSERT INTO NAVIR_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) VALUES (1, 'DUPLICADA')",
     "ORA-00001", "", "Registro já cadastrado: a chave informada já existe.", true},
    {"a missing column", "SELECT NAO_EXISTE FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA",
     "ORA-00904", "ORA-00904: \"NAO_EXISTE\": invalid identifier", "Coluna ou função inexistente.", true},
    {"a missing column of an alias", "SELECT C.DESCRICAO, C.NAO_EXISTE FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA C",
     "ORA-00904", "ORA-00904: \"C.NAO_EXISTE\": invalid identifier", "Coluna ou função inexistente.", true},
    {"a missing table", "SELECT 1 FROM NAVIR_MAT.NAO_EXISTE",
     "ORA-00942", "ORA-00942: table or view does not exist (NAVIR_MAT.NAO_EXISTE)", "Tabela ou visão inexistente.", true},
    {"a required value missing", "INSERT INTO NAVIR_MAT.DEPARA_NATUREZA_OPERACAO (ID_DEPARA_NATUREZA_OPERACAO) VALUES (999998)",
     "ORA-01400", "", "Campo obrigatório não informado.", true},
};

inline QString falha(const QString& alias, const QString& sql) {
    data::Query q;
    q.setDatabaseName(alias);
    q.SQL().setText(sql);
    try {
        if (sql.startsWith(QLatin1String("SELECT"))) q.Open();
        else q.ExecSQL();
    } catch (const data::DatabaseError& e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

inline QString mensagem(const QString& alias, const QString& raw) {
    data::Query q;
    q.setDatabaseName(alias);
    q.SQL().setText(QStringLiteral("select navir.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    q.ParamByName(QStringLiteral("1")).setAsString(raw);
    q.Open();
    return q.FieldByName(QStringLiteral("mensagem")).AsString();
}

inline int contagem(const QString& alias, const QString& sql) {
    data::Query q;
    q.setDatabaseName(alias);
    q.SQL().setText(sql);
    q.Open();
    return q.Fields(0).AsInteger();
}

// Runs every case on the demo host database behind `alias`; nothing of them is written.
inline void check(const QString& alias, bool postgres) {
    const QString rows = QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.DEPARA_NATUREZA_OPERACAO WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    const int children = contagem(alias, rows);
    ASSERT_GT(children, 0) << "category 1 of the demo data has FROM-TO rows";
    for (const Case& c : kCases) {
        if (!postgres && !c.sqlite) continue;
        SCOPED_TRACE(c.name);
        const QString raw = falha(alias, QString::fromUtf8(c.sql));
        const QString prefix = QString::fromUtf8(postgres && *c.pgPrefix ? c.pgPrefix : c.code);
        EXPECT_TRUE(raw.startsWith(prefix)) << raw.toStdString() << "\nexpected: " << prefix.toStdString();
        EXPECT_EQ(mensagem(alias, raw), QString::fromUtf8(c.message)) << raw.toStdString();
    }
    EXPECT_EQ(contagem(alias, QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1")), 1);
    EXPECT_EQ(contagem(alias, rows), children);
    EXPECT_EQ(contagem(alias, QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.DEPARA_NATUREZA_OPERACAO WHERE ID_DEPARA_NATUREZA_OPERACAO >= 999998")), 0);
}

} // namespace classification
