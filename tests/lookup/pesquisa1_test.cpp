/*
 * Plays a user's session in the F_PesquisaGlobal dialog and checks what comes out of it. A test
 * puts a statement in Query, sometimes sets ResultField and WordSearch, and calls Open() through
 * modal(), whose steps type, click titles and confirm or cancel. Checks inside the steps see the
 * live query; after Open() the query is closed, so the outcome is read from the returned value and
 * Results. The word reaches the SQL as the WordSearch parameter, and title clicks rewrite the
 * statement while the parameters stay.
 */
#include "LookupFixture.h"
#include "data/Errors.h"
#include "ui/MenuItem.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The aliases matter beyond the display: column() finds the fields by them, and a sort quotes them
// in its order by clause.
const QStringList kTipos{
    QStringLiteral("SELECT CODIGO_TIPO_MOVIMENTACAO AS \"Código\", DESCRICAO AS \"Descrição\""),
    QStringLiteral("FROM NAVIR_MAT.TIPO_MOVIMENTACAO"),
    QStringLiteral("Where DESCRICAO Like :WordSearch "),
    QStringLiteral("Order By CODIGO_TIPO_MOVIMENTACAO"),
};

QString wordParam(TF_PesquisaGlobal* f) { return f->Query->ParamByName(QStringLiteral("WordSearch")).AsString(); }

// Rows count from 0, and the point is in viewport coordinates, as mouse events sent to the
// viewport need.
QPoint rowCenter(grid::DBGrid* g, int row) { return g->visualRect(g->model()->index(row, 0)).center(); }

} // namespace

using PesquisaGlobal = LookupTest;

TEST_F(PesquisaGlobal, SearchByEnterThenConfirmReturnsTheColumnAndKeepsTheRow) {
    TF_PesquisaGlobal* f = F_PesquisaGlobal;
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Pesquisa "));
    f->Query->SQL().Clear();
    for (const QString& l : kTipos) f->Query->SQL().Add(l);
    // Counts from 1, like GetResults(), so this asks for the code; Results itself is a vector and
    // counts from 0.
    f->ResultField = 1;
    f->WordSearch = true;
    const QVariant v = modal(f, [&] {
        // the first list: every row, with an empty word
        EXPECT_EQ(wordParam(f), QStringLiteral("%%"));
        EXPECT_EQ(f->Query->RecordCount(), 9);
        EXPECT_EQ(QApplication::focusWidget(), f->Word_Search);
        EXPECT_EQ(headers(f->DBGrid1), (QStringList{"Código", "Descrição"}));
        expectTidy(f);
        EXPECT_GT(f->DBGrid1->model()->rowCount(), 0);
        EXPECT_GE(f->DBGrid1->columnWidth(0), f->DBGrid1->horizontalHeader()->sectionSizeHint(0));
        shot(f, QStringLiteral("F_PesquisaGlobal"));
        // The blanks are trimmed and the word is upper-cased before the percent signs go on: "
        // devol " becomes %DEVOL%, which matches codes 2 and 53.
        QTest::keyClicks(f->Word_Search, QStringLiteral(" devol "));
        key(Qt::Key_Return);
        EXPECT_EQ(wordParam(f), QStringLiteral("%DEVOL%"));
        EXPECT_EQ(column(f->Query, QStringLiteral("Código")), (QStringList{"2", "53"}));
        EXPECT_EQ(QApplication::focusWidget(), f->DBGrid1);
        // The search left the focus on the grid, so Down moves from code 2 to 53 and Return
        // confirms that row.
        key(Qt::Key_Down);
        key(Qt::Key_Return);
    }, [&] { return f->Open(); });
    EXPECT_EQ(v, QVariant(53.0));
    ASSERT_EQ(f->Results.size(), 2);
    // Still readable although the query is closed, because the confirmed row was kept in Results.
    EXPECT_EQ(f->GetResults(1), QVariant(53.0));
    EXPECT_EQ(f->GetResults(2), QVariant(QStringLiteral("SAÍDA POR DEVOLUÇÃO DE COMPRA")));
    EXPECT_FALSE(f->Query->Active());
}

TEST_F(PesquisaGlobal, SearchModesFillTheParameterAndSurviveTheNextLookup) {
    TF_PesquisaGlobal* f = F_PesquisaGlobal;
    f->Query->SQL().setLines(kTipos);
    struct Case {
        QRadioButton* mode;
        const char* word;
        const char* param;
        int rows;
    };
    // The modes put the percent signs on both sides, behind or in front: "entrada" gives
    // %ENTRADA%, ENTRADA% or %ENTRADA. The last case has to use RadioButton3, because the checks
    // after the loop expect that mode to be left behind.
    const Case cases[] = {
        {f->RadioButton1, " entrada ", "%ENTRADA%", 6},
        {f->RadioButton2, "entrada", "ENTRADA%", 5},
        {f->RadioButton3, "Entrada", "%ENTRADA", 1},
        {f->RadioButton1, "", "%%", 9},
        {f->RadioButton3, "zzz", "%ZZZ", 0},
    };
    EXPECT_TRUE(f->RadioButton1->isChecked());
    const QVariant v = modal(f, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.word);
            QTest::mouseClick(c.mode, Qt::LeftButton);
            f->Word_Search->setText(QString::fromUtf8(c.word));
            QTest::mouseClick(f->B_Pesquisa, Qt::LeftButton);
            EXPECT_EQ(wordParam(f).toStdString(), c.param);
            EXPECT_EQ(f->Query->RecordCount(), c.rows);
        }
        QTest::mouseClick(f->B_Cancela, Qt::LeftButton);
    }, [&] { return f->Open(); });
    EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(f->RadioButton3->isChecked());

    // the next lookup starts with an empty word in the mode left behind
    modal(f, [&] {
        EXPECT_TRUE(f->Word_Search->text().isEmpty());
        EXPECT_EQ(wordParam(f), QStringLiteral("%"));
        EXPECT_EQ(f->Query->RecordCount(), 9);
        QTest::mouseClick(f->B_Cancela, Qt::LeftButton);
    }, [&] { return f->Open(); });
}

TEST_F(PesquisaGlobal, EveryOtherWayOutReturnsNullAndKeepsTheLastResults) {
    TF_PesquisaGlobal* f = F_PesquisaGlobal;
    f->Query->SQL().setLines(kTipos);
    // a double click confirms the row under it
    const QVariant first = modal(f, [&] {
        QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, rowCenter(f->DBGrid1, 1));
    }, [&] { return f->Open(); });
    EXPECT_EQ(first, QVariant(2.0));
    const QVector<QVariant> kept = f->Results;

    struct Way {
        const char* name;
        std::function<void()> steps;
        bool keepsResults;
    };
    // The empty list comes last because it overwrites Results, and the ways before it compare
    // Results with kept.
    const Way ways[] = {
        {"Esc on the grid (not in the word field)", [&] {
             // This lookup opens with the focus in the word field, so the first Esc goes to the
             // search panel.
             key(Qt::Key_Escape);
             EXPECT_TRUE(f->isVisible()) << "Esc in the search panel does nothing";
             f->DBGrid1->setFocus();
             key(Qt::Key_Escape);
         }, true},
        {"Cancela", [&] { QTest::mouseClick(f->B_Cancela, Qt::LeftButton); }, true},
        {"window closed", [&] { f->close(); }, true},
        {"OK on an empty list", [&] {
             // The search finds no row, so OK returns null and fills Results with one null per
             // column.
             QTest::keyClicks(f->Word_Search, QStringLiteral("nada disso"));
             key(Qt::Key_Return);
             EXPECT_EQ(f->Query->RecordCount(), 0);
             QTest::mouseClick(f->B_OK, Qt::LeftButton);
         }, false},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        const QVariant v = modal(f, w.steps, [&] { return f->Open(); });
        EXPECT_TRUE(v.isNull());
        EXPECT_FALSE(f->isVisible());
        EXPECT_FALSE(f->Query->Active());
        if (w.keepsResults) {
            EXPECT_EQ(f->Results, kept);
        }
    }
    // OK on the empty list confirmed nothing: Results holds that row of nulls
    EXPECT_EQ(f->Results.size(), 2);
    EXPECT_TRUE(f->GetResults(1).isNull());
    EXPECT_TRUE(f->GetResults(2).isNull());
}

TEST_F(PesquisaGlobal, CancelledLookupLeavesResultsAlone) {
    TF_PesquisaGlobal* f = F_PesquisaGlobal;
    f->Query->SQL().setLines(kTipos);
    // Confirms the first row, so Results holds code 1 before the lookup that is cancelled.
    modal(f, [&] { f->B_OK->Click(); }, [&] { return f->Open(); });
    const QVector<QVariant> kept = f->Results;
    ASSERT_EQ(kept.value(0), QVariant(1.0));
    modal(f, [&] {
        f->DBGrid1->setFocus();
        // Moves off the confirmed row; otherwise Results overwritten on cancel would look the same
        // as kept.
        key(Qt::Key_Down);
        key(Qt::Key_Escape);
    }, [&] { return f->Open(); });
    EXPECT_EQ(f->Results, kept);
}

TEST_F(PesquisaGlobal, WithoutWordSearchThePanelHidesAndF3DoesNothing) {
    TF_PesquisaGlobal* f = F_PesquisaGlobal;
    f->Query->SQL().setText(QStringLiteral("SELECT UF AS \"UF\", NOME AS \"Nome\" FROM NAVIR_MAT.ESTADO ORDER BY UF"));
    f->WordSearch = false;
    const QVariant v = modal(f, [&] {
        EXPECT_FALSE(f->Panel1->isVisible());
        EXPECT_FALSE(f->Pesquisar1->isEnabled());
        EXPECT_EQ(f->Query->RecordCount(), 28);
        EXPECT_EQ(QApplication::focusWidget(), f->DBGrid1);
        key(Qt::Key_F3);  // a search here would fail: the statement has no :WordSearch
        // The grid has had the focus from the start, so Return confirms the first row, AC, with no
        // search before it.
        key(Qt::Key_Return);
    }, [&] { return f->Open(); });
    EXPECT_EQ(v, QVariant(QStringLiteral("AC")));
}

TEST_F(PesquisaGlobal, WordSearchWithoutTheParameterFailsBeforeAnyRow) {
    TF_PesquisaGlobal* f = F_PesquisaGlobal;
    f->Query->SQL().setText(QStringLiteral("SELECT UF FROM NAVIR_MAT.ESTADO"));
    f->WordSearch = true;
    try {
        // The exception passes out through modal(). Should the dialog open after all, the empty
        // steps leave it to the timer in modal() to cancel, so the test fails instead of hanging.
        modal(f, [] {}, [&] { return f->Open(); });
        ADD_FAILURE() << "Open returned";
    } catch (const data::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("WordSearch"))) << e.what();
    }
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->Query->Active());
}

TEST_F(PesquisaGlobal, TitleClicksToggleTheSortAndKeepTheParameters) {
    TF_PesquisaGlobal* f = F_PesquisaGlobal;
    f->Query->SQL().setLines({
        QStringLiteral("SELECT CODIGO_TIPO_MOVIMENTACAO AS \"Código\", DESCRICAO AS \"Descrição\" FROM NAVIR_MAT.TIPO_MOVIMENTACAO"),
        QStringLiteral("Where DESCRICAO Like :WordSearch "),
        QStringLiteral("and OPERACAO = :Operacao"),
    });
    // Set by the caller and not by the dialog, so it shows whether a rewritten statement loses
    // parameters other than the word.
    f->Query->ParamByName(QStringLiteral("Operacao")).setAsString(QStringLiteral("E"));
    const QString asc = QStringLiteral(" order by \"Descrição\" ASC /* ORDER ASC */");
    const QString desc = QStringLiteral(" order by \"Descrição\" DESC /* ORDER DESC */");
    const QVariant v = modal(f, [&] {
        QTest::keyClicks(f->Word_Search, QStringLiteral("entrada"));
        key(Qt::Key_Return);
        const QStringList unsorted = column(f->Query, QStringLiteral("Descrição"));
        // A failed ASSERT in here leaves only the steps: the dialog stays open until modal()
        // cancels it, which adds a second failure.
        ASSERT_EQ(unsorted.size(), 5);
        QStringList ascending = unsorted;
        std::sort(ascending.begin(), ascending.end());
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        // Rows already in ascending order would make the first click prove nothing.
        ASSERT_NE(unsorted, ascending);

        struct Click {
            int section;
            QString ends;
            QStringList rows;
        };
        const Click clicks[] = {{1, asc, ascending}, {1, desc, descending}, {1, asc, ascending}};
        for (const Click& c : clicks) {
            clickTitle(f->DBGrid1, c.section);
            ASSERT_EQ(f->Query->SQL().Count(), 1) << "the new statement is one line";
            const QString sql = f->Query->SQL()[0];
            EXPECT_TRUE(sql.endsWith(c.ends)) << sql.toStdString();
            // Counts of one show that a click replaces the old sort instead of adding another, and
            // that the original "Where" is rewritten in lower case.
            EXPECT_EQ(sql.count(QStringLiteral("order by")), 1);
            EXPECT_EQ(sql.count(QStringLiteral(" where ")), 1);
            EXPECT_EQ(column(f->Query, QStringLiteral("Descrição")), c.rows);
            EXPECT_EQ(wordParam(f), QStringLiteral("%ENTRADA%"));
            EXPECT_EQ(f->Query->ParamByName(QStringLiteral("Operacao")).AsString(), QStringLiteral("E"));
        }
        EXPECT_EQ(ScreenCursor::current(), Qt::ArrowCursor);
        // another column starts ascending; a search afterwards keeps the sort
        clickTitle(f->DBGrid1, 0);
        EXPECT_TRUE(f->Query->SQL()[0].endsWith(QStringLiteral(" order by \"Código\" ASC /* ORDER ASC */")));
        f->Word_Search->setText(QStringLiteral("compra"));
        // Return searches from the word field but confirms from the grid, so the focus has to move
        // back first.
        f->Word_Search->setFocus();
        key(Qt::Key_Return);
        EXPECT_EQ(column(f->Query, QStringLiteral("Código")), (QStringList{"1"}));
        f->Word_Search->setText(QStringLiteral("entrada"));
        f->Word_Search->setFocus();
        key(Qt::Key_Return);
        EXPECT_EQ(column(f->Query, QStringLiteral("Código")), (QStringList{"1", "2", "3", "4", "5"}));
        key(Qt::Key_Return);
    }, [&] { return f->Open(); });
    EXPECT_EQ(v, QVariant(1.0));
}

TEST_F(PesquisaGlobal, AStatementThatNoLongerOpensAfterASortIsPutBack) {
    TF_PesquisaGlobal* f = F_PesquisaGlobal;
    // "where" inside a column title: the rewritten text breaks
    const QStringList lines{
        QStringLiteral("SELECT DESCRICAO AS \"Somewhere\", CODIGO_TIPO_MOVIMENTACAO AS \"Código\" FROM NAVIR_MAT.TIPO_MOVIMENTACAO"),
        QStringLiteral("WHERE DESCRICAO LIKE :WordSearch "),
    };
    f->Query->SQL().setLines(lines);
    // One answer for the one error box expected; a second box would have no answer and fail the
    // test.
    DialogService::script({mrOk});
    const QVariant v = modal(f, [&] {
        QTest::keyClicks(f->Word_Search, QStringLiteral("venda"));
        key(Qt::Key_Return);
        const QStringList before = column(f->Query, QStringLiteral("Código"));
        ASSERT_EQ(before.size(), 2);
        clickTitle(f->DBGrid1, 0);
        ASSERT_EQ(DialogService::shown().size(), 1);
        EXPECT_EQ(DialogService::shown()[0].text, QStringLiteral("Erro no filtro!"));
        EXPECT_EQ(DialogService::shown()[0].icon, DialogIcon::Error);
        // The original two lines are back, not one joined line, and the query is open again with
        // the same word and rows.
        EXPECT_EQ(f->Query->SQL().lines(), lines);
        EXPECT_TRUE(f->Query->Active());
        EXPECT_EQ(wordParam(f), QStringLiteral("%VENDA%"));
        EXPECT_EQ(column(f->Query, QStringLiteral("Código")), before);
        EXPECT_EQ(ScreenCursor::current(), Qt::ArrowCursor);
        QTest::mouseClick(f->B_Cancela, Qt::LeftButton);
    }, [&] { return f->Open(); });
    EXPECT_TRUE(v.isNull());
}

TEST_F(PesquisaGlobal, HostileWordsOnlyEverBecomeTheParameterValue) {
    TF_PesquisaGlobal* f = F_PesquisaGlobal;
    // Two quotes in SQL stand for one, so the stored text is D'AGUA. Code 90 makes a tenth row, in
    // this test's own database copy only.
    exec(QStringLiteral("INSERT INTO NAVIR_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, OPERACAO) "
                        "VALUES (90, 'ENTRADA D''AGUA', 'E')"));
    f->Query->SQL().setLines(kTipos);
    const QStringList words{"d'agua", "x' OR '1'='1", "'; DELETE NAVIR_MAT.TIPO_MOVIMENTACAO; --", "*/ OR 1=1 /*"};
    const QVariant v = modal(f, [&] {
        for (const QString& w : words) {
            SCOPED_TRACE(w.toStdString());
            f->Word_Search->setText(w);
            f->B_Pesquisa->Click();
            // The text stays the same for each word, quotes and comment signs included, as the
            // word is bound as a value. The first word finds the new row; the others are looked
            // for literally and match nothing.
            EXPECT_EQ(f->Query->SQL().lines(), kTipos);
            EXPECT_EQ(f->Query->RecordCount(), w == "d'agua" ? 1 : 0);
        }
        f->Word_Search->setText(QStringLiteral("d'agua"));
        f->B_Pesquisa->Click();
        f->B_OK->Click();
    }, [&] { return f->Open(); });
    EXPECT_EQ(v, QVariant(90.0));
    // Nine rows from the template plus the added one: the DELETE in the third word was not run.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.TIPO_MOVIMENTACAO")), QVariant(10.0));
}
