/*
 * Calls OrdenaGrid directly on a grid wired to a query through a data source, without a dialog.
 * One test runs a table of statements through it and compares the rewritten SQL, the open state
 * and the first row; the other passes a grid that lacks a data source or a dataset.
 */
#include "LookupFixture.h"
#include "lookup/OrdenaGrid.h"

using OrdenaGridTest = LookupTest;

TEST_F(OrdenaGridTest, RewritesEachShapeOfStatement) {
    struct Case {
        const char* name;
        QStringList lines;
        int column;  // 0 UF, 1 NOME
        // Clicks build on each other, since the query keeps the rewritten text. In the first case
        // NOME goes ASC, DESC, ASC, and the space before "order by" grows from one to three.
        QStringList after;  // statement after each click
        // Null skips the row check, used where the result has no sort clause left.
        const char* firstUf;  // first row after the last click
    };
    const QString base = QStringLiteral("SELECT UF, NOME FROM NAVIR_MAT.ESTADO");
    const Case cases[] = {
        {"neither where nor order by", {base}, 1,
         {base + "\n order by \"NOME\" ASC /* ORDER ASC */", base + "\n  order by \"NOME\" DESC /* ORDER DESC */",
          base + "\n   order by \"NOME\" ASC /* ORDER ASC */"},
         "AC"},
        {"order by only", {base, "ORDER BY UF DESC"}, 1, {base + "\n order by \"NOME\" ASC /* ORDER ASC */"}, "AC"},
        {"order by the clicked column already", {base, "ORDER BY \"NOME\""}, 1, {base + "\n"}, nullptr},
        {"where and order by", {base, "WHERE UF LIKE 'R%'", "ORDER BY NOME"}, 0,
         {base + "\n where UF LIKE 'R%' order by \"UF\" ASC /* ORDER ASC */",
          base + "\n  where UF LIKE 'R%' order by \"UF\" DESC /* ORDER DESC */"},
         "RS"},
        {"where only, over several lines", {base, "where UF LIKE 'R%'", "  AND NOME LIKE 'Rio%'"}, 0,
         {base + "\n where UF LIKE 'R%'\n  AND NOME LIKE 'Rio%' order by \"UF\" ASC /* ORDER ASC */"}, "RJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        data::DataSource ds;
        ds.setDataSet(&q);
        grid::DBGrid g;
        g.setDataSource(&ds);
        q.SQL().setLines(c.lines);
        q.Open();
        // The column numbers in the table count on this field order.
        ASSERT_EQ(q.fieldNames(), (QStringList{"UF", "NOME"}));
        for (const QString& expected : c.after) {
            OrdenaGrid(&g, c.column);
            // The list has one entry: the line breaks sit inside it.
            EXPECT_EQ(q.SQL().lines(), QStringList{expected});
            EXPECT_TRUE(q.Active());
        }
        if (c.firstUf) {
            EXPECT_EQ(q.FieldByName("UF").AsString(), QString::fromUtf8(c.firstUf));
        }
        EXPECT_EQ(ScreenCursor::current(), Qt::ArrowCursor);
    }
}

TEST_F(OrdenaGridTest, AGridWithoutADataSetIsLeftAlone) {
    grid::DBGrid g;
    // No data source here; below, a data source without a dataset.
    EXPECT_NO_THROW(OrdenaGrid(&g, 0));
    data::DataSource ds;
    g.setDataSource(&ds);
    EXPECT_NO_THROW(OrdenaGrid(&g, 0));
    EXPECT_EQ(ScreenCursor::current(), Qt::ArrowCursor);
}
