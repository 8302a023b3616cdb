/*
 * Checks how a search condition is built as SQL text and placed in a query. One test covers the
 * operator with its quoted word, the next adds the field name and the case mode, and the last
 * replaces condition and sort lines below their marker comments. No SQL is run: strings and line
 * lists are compared exactly, so the trailing blank in the expected texts counts.
 */
#include "data/DataSet.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/LookupShared.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

// The three named operators differ in where the % goes: both sides, after or before the word. A
// quote in the word is doubled, so x' OR '1'='1 stays one literal, and the Iniciado row loses its
// outer blanks. An unknown operator is passed through as it stands, with no %.
TEST(Predicado, BuildsTheRightHandPartWithTheWordAsAQuotedLiteral) {
    struct Case {
        const char* op;
        const char* word;
        const char* expected;
    };
    const Case cases[] = {
        {"Contendo", "abc", "LIKE '%abc%' "},
        {"Iniciado", "  abc ", "LIKE 'abc%' "},
        {"Finalizado", "abc", "LIKE '%abc' "},
        {"=", "10", "= '10' "},
        {"<", "10", "< '10' "},
        {"<=", "10", "<= '10' "},
        {">", "10", "> '10' "},
        {">=", "10", ">= '10' "},
        {"<>", "10", "<> '10' "},
        {"Contendo", "D'AGUA", "LIKE '%D''AGUA%' "},
        {"=", "x' OR '1'='1", "= 'x'' OR ''1''=''1' "},
        {"Iniciado", "'; DELETE NAVIR_MAT.ESTADO; --", "LIKE '''; DELETE NAVIR_MAT.ESTADO; --%' "},
        {"Finalizado", "", "LIKE '%' "},
        // the operator is recognised by its exact text only
        {"contendo", "a", "contendo 'a' "},
    };
    TF_PesquisaGlobal2 v2;
    TF_PesquisaGlobal5 v5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op + std::string(" / ") + c.word);
        const QString op = QString::fromUtf8(c.op), word = QString::fromUtf8(c.word);
        EXPECT_EQ(lookup::Predicado(op, word).toStdString(), c.expected);
        // Both forms have to give the shared function's result, so a change made in one place
        // alone shows up here.
        EXPECT_EQ(v2.Predicado(op, word), lookup::Predicado(op, word));
        EXPECT_EQ(v5.Predicado(op, word), lookup::Predicado(op, word));
    }
}

// The column is folded by SQL's Upper or Lower while the word arrives already folded; if one side
// were left out, matching rows would be missed. A quote in a field name is doubled as well, so A"B
// becomes "A""B".
TEST(Predicado, ConditionFollowsTheCaseMode) {
    using lookup::CaseMode;
    struct Case {
        CaseMode mode;
        const char* field;
        const char* expected;
    };
    const Case cases[] = {
        {CaseMode::Maiusculas, "Descrição", "WHERE Upper(\"Descrição\") LIKE '%ÁGUA D''OESTE%' "},
        {CaseMode::Minusculas, "Descrição", "WHERE Lower(\"Descrição\") LIKE '%água d''oeste%' "},
        {CaseMode::Identico, "Descrição", "WHERE \"Descrição\" LIKE '%Água d''Oeste%' "},
        {CaseMode::Identico, "A\"B", "WHERE \"A\"\"B\" LIKE '%Água d''Oeste%' "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(lookup::CondicaoPesquisa(QString::fromUtf8(c.field), c.mode, QStringLiteral("Contendo"),
                                           QStringLiteral("Água d'Oeste"))
                      .toStdString(),
                  c.expected);
    }
}

TEST(Predicado, MarkerRewritesKeepOneConditionAndOneSort) {
    data::SqlLines sql;
    sql.setLines({"SELECT * FROM (", "SELECT 1 A FROM DUAL", ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */"});
    lookup::TrocaCondicao(sql, "WHERE \"A\" = '1' ");
    lookup::TrocaCondicao(sql, "WHERE \"A\" = '2' ");
    lookup::TrocaOrdenacao(sql, "A");
    lookup::TrocaOrdenacao(sql, "B");
    // Replaces the condition once a sort line exists below it; both marker lines must survive,
    // since later calls find their place by them.
    lookup::TrocaCondicao(sql, "WHERE \"A\" = '3' ");
    const QStringList expected{"SELECT * FROM (", "SELECT 1 A FROM DUAL", ")", "/* Clausula WHERE */",
                               "WHERE \"A\" = '3' ", "/* Clausula ORDER BY */", "ORDER BY \"B\""};
    EXPECT_EQ(sql.lines(), expected);

    // a word that carries a marker's text, inside its literal, still leaves one condition
    lookup::TrocaCondicao(sql, "WHERE \"A\" = '/* Clausula WHERE */' ");
    lookup::TrocaCondicao(sql, "WHERE \"A\" = '/* Clausula ORDER BY */' ");
    lookup::TrocaCondicao(sql, "WHERE \"A\" = '4' ");
    lookup::TrocaOrdenacao(sql, "C");
    // The pattern is anchored at the line start, so the marker comments, which begin with a slash,
    // are not counted.
    EXPECT_EQ(sql.lines().filter(QRegularExpression("^WHERE ")), QStringList{"WHERE \"A\" = '4' "});
    EXPECT_EQ(sql.lines().filter(QRegularExpression("^ORDER BY ")), QStringList{"ORDER BY \"C\""});
    // The sort has to stay below the condition, as SQL accepts no WHERE after ORDER BY.
    EXPECT_EQ(sql.lines().last(), "ORDER BY \"C\"");
}
