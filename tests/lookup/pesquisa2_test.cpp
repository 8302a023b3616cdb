/*
 * Drives the search dialog F_PesquisaGlobal2 against database rows and checks both what the user
 * sees and the statement the dialog builds. The tests hand modal two callbacks: one works the open
 * dialog by keys, clicks and properties, the other calls Open, whose return value modal passes on.
 * Open wraps the caller's statement and puts two marker comments after it; searches and title
 * clicks then replace only the item behind their own marker. Apart from the last test, which
 * creates its own dialog, the tests work on the global one, whose word and case mode outlive an
 * Open, so the order of steps matters.
 */
#include "LookupFixture.h"
#include "data/Errors.h"
#include "i18n/Language.h"
#include "ui/MenuItem.h"
#include "ui/SpeedButton.h"
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

// The statement keeps its line breaks and its own ORDER BY, because the tests expect it back as
// one unchanged item of the wrapped SQL. Column 2 is the description, so the rows come sorted by
// it until a title is clicked.
const QString kTipos = QStringLiteral(
    "SELECT CODIGO_TIPO_MOVIMENTACAO AS \"Código\", DESCRICAO AS \"Descrição\"\n"
    "  FROM NAVIR_MAT.TIPO_MOVIMENTACAO\n WHERE OPERACAO IN ('E', 'S')\n ORDER BY 2");

// Returns the texts in display order, so comparing the list checks the order and number of entries
// too. For the operator list the order is part of Open's contract, since its operator argument is
// a 1-based position in it.
QStringList comboItems(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// Counts the items of the SQL list that begin with "WHERE ". Without the multiline option ^
// matches only at the start of an item, so the WHERE on an inner line of a wrapped statement such
// as kTipos is not counted. A result of 1 after several searches means the condition was replaced,
// not added again.
int whereLines(data::DataSet* q) { return int(q->SQL().lines().filter(QRegularExpression("^WHERE ")).size()); }

} // namespace

using PesquisaGlobal2 = LookupTest;

// Open takes the statement, the result column, the preselected column, the preselected operator
// and the style, with positions counted from 1. Here 1, 2, 2 means: return "Código", search in
// "Descrição", and use the second operator, "Iniciado".
TEST_F(PesquisaGlobal2, OpenWrapsTheStatementAndPreselectsTheSearch) {
    TF_PesquisaGlobal2* f = F_PesquisaGlobal2;
    EXPECT_EQ(comboItems(f->ComboBox2),
              (QStringList{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}));
    const QVariant v = modal(f, [&] {
        // The wrapped statement has five items, and kTipos is a single one despite its line
        // breaks. Item 3 is the WHERE marker and item 4 the ORDER BY marker, so a search condition
        // goes in at index 4.
        EXPECT_EQ(f->Query->SQL().lines(), (QStringList{"SELECT * FROM (", kTipos, ")", "/* Clausula WHERE */",
                                                        "/* Clausula ORDER BY */"}));
        EXPECT_EQ(comboItems(f->ComboBox1), (QStringList{"Código", "Descrição"}));
        EXPECT_EQ(f->ComboBox1->currentText(), QStringLiteral("Descrição"));
        EXPECT_EQ(f->ComboBox2->currentText(), QStringLiteral("Iniciado"));
        EXPECT_TRUE(f->Panel1->isVisible());
        EXPECT_TRUE(f->B_Pesquisa->isVisible());
        EXPECT_TRUE(f->Pesquisar1->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), f->Word_Search);
        EXPECT_EQ(f->Query->RecordCount(), 9);
        EXPECT_EQ(f->Query->FieldByName(QStringLiteral("Descrição")).AsString(), QStringLiteral("ENTRADA DE ANIMAIS"));
        expectTidy(f);
        EXPECT_GT(f->DBGrid1->model()->rowCount(), 0);
        // The section size hint is the width the title needs, so a narrower code column would cut
        // its own heading.
        EXPECT_GE(f->DBGrid1->columnWidth(0), f->DBGrid1->horizontalHeader()->sectionSizeHint(0));
        shot(f, QStringLiteral("F_PesquisaGlobal2"));
        // Return confirms the current row only when the grid has the focus; in the search panel it
        // would start a search. One step down from "ENTRADA DE ANIMAIS" is the second description
        // in the alphabet, which has code 4.
        f->DBGrid1->setFocus();
        key(Qt::Key_Down);
        key(Qt::Key_Return);
    }, [&] { return f->Open(kTipos, 1, 2, 2, pgWordSearch); });
    EXPECT_EQ(v, QVariant(4.0));  // ENTRADA DE RETORNO DE CONSERTO
    EXPECT_FALSE(f->Query->Active());
}

// Runs one search after another in the same open dialog, so each case also shows that nothing of
// the previous condition is left. The operator decides where the % signs go and the radio button
// decides the case function around the column and the case of the bound word.
TEST_F(PesquisaGlobal2, SearchesByColumnOperatorAndCaseMode) {
    TF_PesquisaGlobal2* f = F_PesquisaGlobal2;
    struct Case {
        const char* field;
        const char* op;
        QRadioButton* mode;
        const char* word;
        const char* condition;
        const char* word_bound;  // what the condition's parameter holds
        int rows;
    };
    // The word is trimmed and converted before it is bound: " ENTRADA " with "Iniciado" and lower
    // case becomes "entrada%". The comparison operators get no % at all. In identical mode the
    // case counts, so "%ENTRADA" finds one row and "%entrada" finds none.
    const Case cases[] = {
        {"Descrição", "Contendo", f->RadioMaiuscula, "devol", "WHERE Upper(\"Descrição\") LIKE :NAVIR_PALAVRA_PESQUISA ", "%DEVOL%", 2},
        {"Descrição", "Iniciado", f->RadioMinuscula, " ENTRADA ", "WHERE Lower(\"Descrição\") LIKE :NAVIR_PALAVRA_PESQUISA ", "entrada%", 5},
        {"Descrição", "Finalizado", f->RadioIdentico, "ENTRADA", "WHERE \"Descrição\" LIKE :NAVIR_PALAVRA_PESQUISA ", "%ENTRADA", 1},
        {"Descrição", "Finalizado", f->RadioIdentico, "entrada", "WHERE \"Descrição\" LIKE :NAVIR_PALAVRA_PESQUISA ", "%entrada", 0},
        {"Descrição", "=", f->RadioMaiuscula, "estorno de entrada", "WHERE Upper(\"Descrição\") = :NAVIR_PALAVRA_PESQUISA ", "ESTORNO DE ENTRADA", 1},
        {"Código", ">=", f->RadioIdentico, "52", "WHERE \"Código\" >= :NAVIR_PALAVRA_PESQUISA ", "52", 3},
        {"Código", "<", f->RadioIdentico, "3", "WHERE \"Código\" < :NAVIR_PALAVRA_PESQUISA ", "3", 2},
        {"Código", "<>", f->RadioIdentico, "1", "WHERE \"Código\" <> :NAVIR_PALAVRA_PESQUISA ", "1", 8},
    };
    const QVariant v = modal(f, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.condition);
            f->ComboBox1->setCurrentText(QString::fromUtf8(c.field));
            f->ComboBox2->setCurrentText(QString::fromUtf8(c.op));
            QTest::mouseClick(c.mode, Qt::LeftButton);
            f->Word_Search->setText(QString::fromUtf8(c.word));
            QTest::mouseClick(f->B_Pesquisa, Qt::LeftButton);
            // Index 4 is the place right after the WHERE marker. The count must stay at 6, the
            // five items of the wrapper plus one condition, however many searches have run.
            EXPECT_EQ(f->Query->SQL()[4].toStdString(), c.condition);
            EXPECT_EQ(f->Query->ParamByName(QStringLiteral("NAVIR_PALAVRA_PESQUISA")).AsString().toStdString(), c.word_bound);
            EXPECT_EQ(f->Query->SQL().Count(), 6);
            EXPECT_EQ(f->Query->RecordCount(), c.rows);
            EXPECT_EQ(ScreenCursor::current(), Qt::ArrowCursor);
        }
        key(Qt::Key_Escape);
    }, [&] { return f->Open(kTipos, 1, 2, 1, pgWordSearch); });
    // Escape gives a null QVariant, which is how the caller tells a cancelled lookup from a chosen
    // value.
    EXPECT_TRUE(v.isNull());
    // the next lookup keeps the word and the case mode, and starts unfiltered
    modal(f, [&] {
        // "1" and the identical mode are left from the last case of the table. The word is kept
        // because the same statement is opened again, yet it is not applied: all 9 rows are listed
        // until the user searches.
        EXPECT_EQ(f->Word_Search->text(), QStringLiteral("1"));
        EXPECT_TRUE(f->RadioIdentico->isChecked());
        EXPECT_EQ(f->Query->RecordCount(), 9);
        key(Qt::Key_Escape);
    }, [&] { return f->Open(kTipos, 1, 2, 1, pgWordSearch); });
}

// In Spanish the column list shows the fields as the grid's titles do, and a search by the
// translated name still looks up the statement's own column.
TEST_F(PesquisaGlobal2, InSpanishTheColumnListIsTranslatedAndStillSearches) {
    TF_PesquisaGlobal2* f = F_PesquisaGlobal2;
    // The destructor puts language 1 back when the test's scope ends, also after an exception.
    // Without it the tests that follow would compare their Portuguese texts with a dialog still in
    // Spanish. It is declared before the switch so that no way out skips it.
    struct Portugues {
        ~Portugues() { i18n::applyLanguage(1); }
    } volta;
    i18n::applyLanguage(2);
    modal(f, [&] {
        EXPECT_EQ(comboItems(f->ComboBox1), (QStringList{"Código", "Descripción"}));
        EXPECT_EQ(f->ComboBox1->currentText(), QStringLiteral("Descripción"));
        EXPECT_EQ(f->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descripción"));
        f->ComboBox2->setCurrentIndex(0);  // "Contendo", shown in Spanish
        f->Word_Search->setText(QStringLiteral("devol"));
        QTest::mouseClick(f->B_Pesquisa, Qt::LeftButton);
        // The translated entry "Descripción" has to lead back to the statement's own alias, as the
        // database knows no other name for the column. Nothing here sets the case mode, so the
        // expected Upper relies on the upper-case button being checked when the test starts.
        EXPECT_EQ(f->Query->SQL()[4].toStdString(), "WHERE Upper(\"Descrição\") LIKE :NAVIR_PALAVRA_PESQUISA ");
        EXPECT_EQ(f->Query->RecordCount(), 2);
        key(Qt::Key_Escape);
    }, [&] { return f->Open(kTipos, 1, 2, 1, pgWordSearch); });
}

// Searches and sorts in turn to show that the WHERE item and the ORDER BY item are independent: a
// new search keeps the chosen order and a title click keeps the condition. The third column,
// OPERACAO, is there to give an order that differs from the other two.
TEST_F(PesquisaGlobal2, SearchesAndTitleClicksRewriteOnlyTheirOwnPart) {
    TF_PesquisaGlobal2* f = F_PesquisaGlobal2;
    const QString sql = QStringLiteral("SELECT CODIGO_TIPO_MOVIMENTACAO AS \"Código\", DESCRICAO AS \"Descrição\", OPERACAO "
                                       "FROM NAVIR_MAT.TIPO_MOVIMENTACAO");
    const QVariant v = modal(f, [&] {
        // Goes through the keyboard, not the button: Return in the word field starts the search.
        // The focus has to be set on every call, because a search that finds rows moves it to the
        // grid.
        auto search = [&](const QString& word) {
            f->Word_Search->setText(word);
            f->Word_Search->setFocus();
            key(Qt::Key_Return);
        };
        search(QStringLiteral("saída"));
        EXPECT_EQ(f->Query->RecordCount(), 3);
        search(QStringLiteral("entrada"));
        // The second search replaced "saída" by "entrada". Had both conditions been kept, there
        // would be two WHERE items.
        EXPECT_EQ(whereLines(f->Query), 1);
        EXPECT_EQ(f->Query->RecordCount(), 6);
        EXPECT_EQ(QApplication::focusWidget(), f->DBGrid1);
        clickTitle(f->DBGrid1, 1);
        EXPECT_EQ(column(f->Query, QStringLiteral("Código")), (QStringList{"5", "4", "1", "2", "3", "52"}));
        clickTitle(f->DBGrid1, 1);  // always ascending
        EXPECT_EQ(column(f->Query, QStringLiteral("Código")), (QStringList{"5", "4", "1", "2", "3", "52"}));
        clickTitle(f->DBGrid1, 2);
        search(QStringLiteral("por"));
        // The title click on OPERACAO came before this search, so the last item shows that the
        // order survives a new condition. With both parts present the list has seven items: four
        // of the wrapper, the condition, the marker and the ORDER BY.
        EXPECT_EQ(f->Query->SQL().lines(),
                  (QStringList{"SELECT * FROM (", sql, ")", "/* Clausula WHERE */",
                               "WHERE Upper(\"Descrição\") LIKE :NAVIR_PALAVRA_PESQUISA ", "/* Clausula ORDER BY */",
                               "ORDER BY \"OPERACAO\""}));
        EXPECT_EQ(column(f->Query, QStringLiteral("OPERACAO")), (QStringList{"E", "E", "E", "S", "S", "S"}));
        clickTitle(f->DBGrid1, 0);
        // mid(4) leaves out the first four items, which no search or sort touches. Only the last
        // item has changed from OPERACAO to "Código"; the condition is the same.
        EXPECT_EQ(f->Query->SQL().lines().mid(4),
                  (QStringList{"WHERE Upper(\"Descrição\") LIKE :NAVIR_PALAVRA_PESQUISA ", "/* Clausula ORDER BY */", "ORDER BY \"Código\""}));
        EXPECT_EQ(column(f->Query, QStringLiteral("Código")), (QStringList{"1", "2", "3", "51", "53", "54"}));
        EXPECT_EQ(ScreenCursor::current(), Qt::ArrowCursor);
        f->DBGrid1->setFocus();
        // Ctrl+End goes to the last row. Sorted by code the list ends in 54, which is the value
        // expected from Open.
        key(Qt::Key_End, Qt::ControlModifier);
        key(Qt::Key_Return);
    }, [&] { return f->Open(sql, 1, 2, 1, pgWordSearch); });
    EXPECT_EQ(v, QVariant(54.0));
}

// The arguments 2, 1, 1 mean: return UF, search in "Nome", operator "Contendo". F3 and Return both
// search, but F3 leaves the focus where it is while Return moves it to the grid, so that a second
// Return can confirm.
TEST_F(PesquisaGlobal2, KeysOfTheSearchPanelAndOfTheForm) {
    TF_PesquisaGlobal2* f = F_PesquisaGlobal2;
    const QString sql = QStringLiteral("SELECT NOME AS \"Nome\", UF AS \"UF\" FROM NAVIR_MAT.ESTADO ORDER BY UF");
    const QVariant v = modal(f, [&] {
        f->Word_Search->setText(QStringLiteral("rio"));
        key(Qt::Key_F3);  // searches, the focus stays
        EXPECT_EQ(column(f->Query, QStringLiteral("UF")), (QStringList{"EX", "RJ", "RN", "RS"}));
        EXPECT_EQ(QApplication::focusWidget(), f->Word_Search);
        f->Word_Search->setText(QStringLiteral("grande"));
        f->RadioMinuscula->setFocus();  // any control of the panel
        key(Qt::Key_Return);
        EXPECT_EQ(f->Query->RecordCount(), 2);
        EXPECT_EQ(QApplication::focusWidget(), f->DBGrid1);
        // "grande" leaves RN and RS in the inner statement's UF order, so one step down stands on
        // RS.
        key(Qt::Key_Down);
        key(Qt::Key_Return);
    }, [&] { return f->Open(sql, 2, 1, 1, pgWordSearch); });
    EXPECT_EQ(v, QVariant(QStringLiteral("RS")));

    const QVariant cancelled = modal(f, [&] {
        EXPECT_EQ(QApplication::focusWidget(), f->Word_Search);
        key(Qt::Key_Escape);  // the form's menu: Esc works in the word field too
    }, [&] { return f->Open(sql, 2, 1, 1, pgWordSearch); });
    EXPECT_TRUE(cancelled.isNull());
}

// In the pgSingle style there is nothing to search with: the panel and the button are hidden and
// the menu item is disabled. ComboBox1 is cleared beforehand so that any entry found later must
// have come from Open.
TEST_F(PesquisaGlobal2, SingleStyleShowsTheRowsOnly) {
    TF_PesquisaGlobal2* f = F_PesquisaGlobal2;
    f->ComboBox1->clear();
    const QVariant v = modal(f, [&] {
        EXPECT_FALSE(f->Panel1->isVisible());
        EXPECT_FALSE(f->B_Pesquisa->isVisible());
        EXPECT_FALSE(f->Pesquisar1->isEnabled());
        EXPECT_EQ(f->ComboBox1->count(), 0) << "the column list is left alone";
        key(Qt::Key_F3);
        // Five items mean that F3 added no condition. With the search item disabled, the shortcut
        // has no effect.
        EXPECT_EQ(f->Query->SQL().Count(), 5);
        // Row index 2 is the third row, and by UF the list starts AC, AL, AM. The double click
        // confirms it without a key.
        QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier,
                           f->DBGrid1->visualRect(f->DBGrid1->model()->index(2, 0)).center());
    }, [&] { return f->Open(QStringLiteral("SELECT UF FROM NAVIR_MAT.ESTADO ORDER BY UF"), 1, 1, 1, pgSingle); });
    EXPECT_EQ(v, QVariant(QStringLiteral("AM")));
}

// The statement's error has to leave Open as an exception and pass through modal to the caller.
// The step callback is empty because the dialog does not get as far as showing; afterwards it must
// be hidden with its query closed.
TEST_F(PesquisaGlobal2, ARejectedStatementReachesTheCaller) {
    TF_PesquisaGlobal2* f = F_PesquisaGlobal2;
    EXPECT_THROW(modal(f, [] {}, [&] { return f->Open(QStringLiteral("SELECT NADA FROM NAVIR_MAT.ESTADO"), 1, 1, 1,
                                                      pgWordSearch); }),
                 data::DatabaseError);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->Query->Active());
}

// Searches for words that contain quotes, comment signs and the dialog's own marker texts. The
// added row has an apostrophe and the WHERE marker in its description, so such words are shown to
// match as plain text and not merely to find nothing.
TEST_F(PesquisaGlobal2, HostileWordsStayInsideTheirLiteral) {
    TF_PesquisaGlobal2* f = F_PesquisaGlobal2;
    exec(QStringLiteral("INSERT INTO NAVIR_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, OPERACAO) "
                        "VALUES (90, 'ENTRADA D''AGUA /* Clausula WHERE */', 'E')"));
    struct Case {
        const char* word;
        int upperRows, identicalRows;
    };
    // Each word has one expected count for the upper-case mode and one for the identical mode.
    // "d'agua" finds "ENTRADA D'AGUA ..." only after both sides are put in upper case; the WHERE
    // marker is stored with the same spelling and is found in both modes.
    const Case cases[] = {
        {"d'agua", 1, 0},
        {"x' OR '1'='1", 0, 0},
        {"x'' OR ''1''=''1", 0, 0},
        {"'; DELETE NAVIR_MAT.TIPO_MOVIMENTACAO; --", 0, 0},
        {"*/ OR 1=1 /*", 0, 0},
        {"-- ", 0, 0},
        {"/* Clausula WHERE */", 1, 1},
        {"/* Clausula ORDER BY */", 0, 0},
        {"\\'", 0, 0},
    };
    const QVariant v = modal(f, [&] {
        for (QRadioButton* mode : {f->RadioMaiuscula, f->RadioIdentico}) {
            mode->setChecked(true);
            for (const Case& c : cases) {
                const QString word = QString::fromUtf8(c.word);
                SCOPED_TRACE(c.word);
                f->Word_Search->setText(word);
                f->B_Pesquisa->Click();
                EXPECT_EQ(whereLines(f->Query), 1);
                EXPECT_EQ(f->Query->RecordCount(), f->RadioIdentico->isChecked() ? c.identicalRows : c.upperRows);
                // the word is bound, never part of the statement's text
                QString bound = word.trimmed();
                // Repeats the dialog's preparation: trim first, then upper case if that mode is
                // on. "-- " is therefore expected as "%--%", without its blank.
                if (f->RadioMaiuscula->isChecked()) bound = bound.toUpper();
                EXPECT_TRUE(f->Query->SQL().lines().contains(
                    QStringLiteral("WHERE ") + (f->RadioMaiuscula->isChecked() ? "Upper(\"Descrição\")" : "\"Descrição\"") +
                    QStringLiteral(" LIKE :NAVIR_PALAVRA_PESQUISA ")));
                EXPECT_EQ(f->Query->ParamByName(QStringLiteral("NAVIR_PALAVRA_PESQUISA")).AsString(), u'%' + bound + u'%');
            }
        }
        // after all of them, a plain search still works on a sound statement
        f->RadioMaiuscula->setChecked(true);
        f->Word_Search->setText(QStringLiteral("agua"));
        f->B_Pesquisa->Click();
        EXPECT_EQ(f->Query->RecordCount(), 1);
        f->B_OK->Click();
    }, [&] { return f->Open(QStringLiteral("SELECT CODIGO_TIPO_MOVIMENTACAO AS \"Código\", DESCRICAO AS \"Descrição\" "
                                           "FROM NAVIR_MAT.TIPO_MOVIMENTACAO"),
                            1, 2, 1, pgWordSearch); });
    // Code 90 is the row added above. The count of 10 is the nine rows of the fixture plus that
    // one, so the DELETE inside one of the words was not carried out.
    EXPECT_EQ(v, QVariant(90.0));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.TIPO_MOVIMENTACAO")), QVariant(10.0));
}

// The word typed in one lookup does not show above another lookup's unfiltered list; the same
// lookup opened again keeps it, selected, so that typing replaces it.
TEST_F(PesquisaGlobal2, AWordStaysOnlyWithItsOwnLookup) {
    TF_PesquisaGlobal2* f = F_PesquisaGlobal2;
    const QString estados = QStringLiteral("SELECT NOME AS \"Nome\", UF AS \"UF\" FROM NAVIR_MAT.ESTADO");
    // The rows depend on their order, since each one leaves "grande" in the word field for the
    // next. Only the third opens the statement that was open just before and so finds the word;
    // going back to the first statement in the fourth does not bring its word back.
    const struct {
        const char* name;
        QString sql;
        const char* word;
    } cases[] = {
        {"first lookup", kTipos, ""},
        {"another lookup", estados, ""},
        {"the same lookup again", estados, "grande"},
        {"back to the first", kTipos, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts the rows of the bare statement, so the check of an unfiltered list holds for
        // whatever number of rows the table has.
        const int all = scalar(QStringLiteral("SELECT COUNT(*) FROM (") + c.sql + u')').toInt();
        modal(f, [&] {
            EXPECT_EQ(f->Word_Search->text(), QString::fromUtf8(c.word));
            EXPECT_EQ(f->Word_Search->selectedText(), QString::fromUtf8(c.word));
            EXPECT_EQ(f->Query->RecordCount(), all) << "the first list is unfiltered";
            f->Word_Search->setText(QStringLiteral("grande"));
            key(Qt::Key_Escape);
        }, [&] { return f->Open(c.sql, 1, 2, 1, pgWordSearch); });
    }
}

// On the first opening of a fresh dialog the description gets its room: at least as wide as its
// title and the code column, the code column no wider than it needs.
TEST_F(PesquisaGlobal2, TheDescriptionIsNotSqueezedOnTheFirstOpen) {
    TF_PesquisaGlobal2* f = F_PesquisaGlobal2;
    const QString objetos = QStringLiteral("SELECT T.CODIGO_OBJETO_CUSTO \"Código\",\n       T.DESCRICAO \"Descrição\"\n"
                                           "  FROM NAVIR_GER.OBJETO_CUSTO T\n WHERE T.ATIVO = 1\n ORDER BY \"Código\"");
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez == 0 ? "first opening" : "second opening");
        modal(f, [&] {
            ASSERT_TRUE(QTest::qWaitFor([&] { return f->DBGrid1->model()->columnCount() == 2; }));
            // The model having its columns does not mean the widths are final. Processing the
            // waiting events lets the layout settle before it is measured.
            QCoreApplication::processEvents();
            QHeaderView* h = f->DBGrid1->horizontalHeader();
            const int codigo = f->DBGrid1->columnWidth(0), descricao = f->DBGrid1->columnWidth(1);
            EXPECT_GE(descricao, h->sectionSizeHint(1)) << codigo << " / " << descricao;
            EXPECT_GE(descricao, codigo) << codigo << " / " << descricao;
            // The cast is needed because QTableView makes sizeHintForColumn protected while
            // QAbstractItemView has it public; the call is virtual, so the table's version still
            // runs. The code column may exceed the wider of its contents and its title by 8 pixels
            // at most.
            EXPECT_LE(codigo, std::max(static_cast<QAbstractItemView*>(f->DBGrid1)->sizeHintForColumn(0), h->sectionSizeHint(0)) + 8) << codigo << " / " << descricao;
            key(Qt::Key_Escape);
        }, [&] { return f->Open(objetos, 1, 2, 1, pgWordSearch); });
    }
}

// With a column after the description (the account lookup: code, description, classification),
// the description is not the stretched last column: on the very first opening of a statement it
// is as wide as the texts it shows, not as its title.
TEST_F(PesquisaGlobal2, AMiddleDescriptionFitsItsTextsOnTheFirstOpen) {
    // The global dialog may already have shown lists and kept widths, which would hide a fault of
    // the first layout. This one belongs to the test, which deletes it at the end.
    auto* f = new TF_PesquisaGlobal2;  // a dialog that never showed a list
    const QString tres = QStringLiteral("SELECT CODIGO_TIPO_MOVIMENTACAO \"Código\", DESCRICAO \"Descrição\", OPERACAO \"Op\"\n"
                                        "  FROM NAVIR_MAT.TIPO_MOVIMENTACAO ORDER BY 1");
    modal(f, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return f->DBGrid1->model()->columnCount() == 3 && f->DBGrid1->model()->rowCount() > 0; }));
        QCoreApplication::processEvents();
        const QFontMetrics fm(f->DBGrid1->font());
        int widest = 0;
        for (int r = 0; r < f->DBGrid1->model()->rowCount(); ++r)
            widest = std::max(widest, fm.horizontalAdvance(f->DBGrid1->model()->index(r, 1).data().toString()));
        EXPECT_GT(widest, f->DBGrid1->horizontalHeader()->sectionSizeHint(1));  // the fixture's texts are longer than the title
        // The column must hold its widest text, but not beyond 320 pixels: for a widest text of
        // 250 it needs 250, for one of 400 only 320.
        EXPECT_GE(f->DBGrid1->columnWidth(1), std::min(widest, 320)) << "widest text " << widest;
        key(Qt::Key_Escape);
    }, [&] { return f->Open(tres, 1, 2, 1, pgWordSearch); });
    delete f;
}
