/*
 * Drives the search dialog F_PesquisaGlobal5, whose Open also takes a column for the initial
 * order. As with its sibling dialog, modal runs one callback inside the open dialog and returns
 * what Open gave. Two things set this dialog apart: a ROWID column is fetched but hidden from the
 * user, and a search with exactly one hit confirms that row and closes the dialog. The word field
 * lives on between openings of the same statement, so the tests set or clear it before Open when
 * their result depends on it.
 */
#include "LookupFixture.h"
#include "ui/MenuItem.h"
#include "ui/SpeedButton.h"
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// ROWID is column 1 for Open's arguments although the user does not see it. UF is therefore 2 and
// "Nome" is 3 in the calls below.
const QString kEstados = QStringLiteral("SELECT ROWID, UF AS \"UF\", NOME AS \"Nome\" FROM NAVIR_MAT.ESTADO");

QStringList comboItems(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

} // namespace

using PesquisaGlobal5 = LookupTest;

// The arguments 2, 2, 2 select UF as result, UF as search column and "Finalizado" as operator.
// ROWID must be missing from the titles and the column list while it still takes up position 1 in
// the count.
TEST_F(PesquisaGlobal5, RowidIsHiddenNotOfferedAndStillCounted) {
    TF_PesquisaGlobal5* f = F_PesquisaGlobal5;
    EXPECT_EQ(comboItems(f->ComboBox2),
              (QStringList{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
    // The button follows the word field: it is disabled while there is no word and enabled once
    // "rio" is in it.
    EXPECT_FALSE(f->B_Localiza->isEnabled());
    EXPECT_EQ(f->B_Localiza->toolTip(), QStringLiteral("Localiza um registro"));
    f->Word_Search->setText(QStringLiteral("rio"));
    const QVariant v = modal(f, [&] {
        EXPECT_EQ(f->Query->fieldNames().first().toUpper(), QStringLiteral("ROWID"));
        EXPECT_EQ(headers(f->DBGrid1), (QStringList{"UF", "Nome"}));
        EXPECT_EQ(comboItems(f->ComboBox1), (QStringList{"UF", "Nome"}));
        EXPECT_EQ(f->ComboBox1->currentText(), QStringLiteral("UF"));  // DefaultField 2 counts ROWID
        EXPECT_EQ(f->ComboBox2->currentText(), QStringLiteral("Finalizado"));
        EXPECT_EQ(f->Tag, 1);
        EXPECT_EQ(QApplication::focusWidget(), f->Word_Search);
        EXPECT_EQ(f->Word_Search->selectedText(), QStringLiteral("rio"));
        EXPECT_TRUE(f->B_Localiza->isEnabled());
        expectTidy(f);
        EXPECT_GT(f->DBGrid1->model()->rowCount(), 0);
        EXPECT_GE(f->DBGrid1->columnWidth(0), f->DBGrid1->horizontalHeader()->sectionSizeHint(0));
        shot(f, QStringLiteral("F_PesquisaGlobal5"));
        f->ComboBox2->setCurrentText(QStringLiteral("Iniciado"));
        f->Word_Search->setText(QStringLiteral("r"));
        // Several states have a UF that begins with "r", so the dialog stays open and the titles
        // can be checked after the query was reopened. A single hit would have closed it here.
        f->B_Localiza->Click();
        EXPECT_EQ(headers(f->DBGrid1), (QStringList{"UF", "Nome"})) << "hidden after every opening";
        clickTitle(f->DBGrid1, 1);
        // clickTitle counts the visible titles, so 1 is "Nome" here, whereas Open's arguments
        // would call the same column 3.
        EXPECT_EQ(f->Query->SQL().lines().last(), QStringLiteral("ORDER BY \"Nome\""));
        EXPECT_EQ(headers(f->DBGrid1), (QStringList{"UF", "Nome"}));
        key(Qt::Key_Escape);
    }, [&] { return f->Open(kEstados, 2, 2, 2, pgWordSearch, QString()); });
    EXPECT_TRUE(v.isNull());
}

TEST_F(PesquisaGlobal5, ASearchWithOneHitConfirmsIt) {
    TF_PesquisaGlobal5* f = F_PesquisaGlobal5;
    struct Case {
        const char* how;
        const char* word;
        Qt::Key key;
        const char* uf;
    };
    // Each word is contained in exactly one state name. " bahia " is trimmed before the search,
    // and "d'oeste" needs the extra row with an apostrophe in its name.
    const Case cases[] = {
        {"Enter in the word field", "paulo", Qt::Key_Return, "SP"},
        {"F3", " bahia ", Qt::Key_F3, "BA"},
        {"a quote in the word", "d'oeste", Qt::Key_Return, "XO"},
    };
    exec(QStringLiteral("INSERT INTO NAVIR_MAT.ESTADO (UF, NOME) VALUES ('XO', 'Vila D''Oeste')"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        f->Word_Search->setText(QString::fromUtf8(c.word));
        // The only step is the key. The dialog has to close by itself on the single hit, and Open
        // then returns the UF of that row.
        const QVariant v = modal(f, [&] { key(c.key); }, [&] {
            return f->Open(kEstados, 2, 3, 3, pgWordSearch, QString());
        });
        EXPECT_EQ(v, QVariant(QString::fromUtf8(c.uf)));
        EXPECT_FALSE(f->isVisible());
    }
}

// Covers the results that must not confirm: no word, several hits and no hit. With operator 1,
// "Iniciado", the word "rio" finds the three names that begin with it.
TEST_F(PesquisaGlobal5, SeveralHitsOrNoneLeaveTheDialogOpen) {
    TF_PesquisaGlobal5* f = F_PesquisaGlobal5;
    f->Word_Search->clear();
    const QVariant v = modal(f, [&] {
        EXPECT_FALSE(f->B_Localiza->isEnabled());
        key(Qt::Key_F3);  // nothing to search with
        // Still five items, so F3 with an empty word did not touch the statement.
        EXPECT_EQ(f->Query->SQL().Count(), 5);
        QTest::keyClicks(f->Word_Search, QStringLiteral("rio"));
        EXPECT_TRUE(f->B_Localiza->isEnabled());
        f->DBGrid1->setFocus();
        // Moves off the first row on purpose. RecNo 1 after the search then shows that the new
        // result starts at its first row and does not keep the old position.
        key(Qt::Key_Down);
        f->Word_Search->setFocus();
        key(Qt::Key_Return);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->Query->RecordCount(), 3);
        EXPECT_EQ(f->Query->RecNo(), 1);
        EXPECT_EQ(QApplication::focusWidget(), f->Word_Search) << "several hits: the focus stays";
        EXPECT_EQ(DialogService::shown().size(), 0);

        f->Word_Search->setText(QStringLiteral("nenhum"));
        key(Qt::Key_Return);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->Query->RecordCount(), 0);
        EXPECT_EQ(QApplication::focusWidget(), f->DBGrid1);
        // Confirming with no row to take a value from gives the same null result as cancelling.
        QTest::keyClick(f->DBGrid1, Qt::Key_Return);  // OK on the empty list
    }, [&] { return f->Open(kEstados, 2, 3, 1, pgWordSearch, QString()); });
    EXPECT_TRUE(v.isNull());
}

// The last argument of Open names the column for the first order. " Nome " is trimmed and quoted
// into ORDER BY "Nome", and a later title click replaces that item instead of adding a second one.
TEST_F(PesquisaGlobal5, TheInitialSortGivesWayToATitleClick) {
    TF_PesquisaGlobal5* f = F_PesquisaGlobal5;
    const QVariant v = modal(f, [&] {
        EXPECT_EQ(f->Query->SQL().lines(), (QStringList{"SELECT * FROM (", kEstados, ")", "/* Clausula WHERE */",
                                                        "/* Clausula ORDER BY */", "ORDER BY \"Nome\""}));
        // The two orders differ within the first four rows: by name Amapá comes before Amazonas,
        // so AP precedes AM; by UF it is the other way round. That makes the change visible.
        EXPECT_EQ(column(f->Query, QStringLiteral("UF")).mid(0, 4), (QStringList{"AC", "AL", "AP", "AM"}));
        clickTitle(f->DBGrid1, 0);
        EXPECT_EQ(column(f->Query, QStringLiteral("UF")).mid(0, 4), (QStringList{"AC", "AL", "AM", "AP"}));
        // No search has run yet, so there is no condition and index 4 is the ORDER BY marker
        // itself.
        EXPECT_EQ(f->Query->SQL().lines().mid(4), (QStringList{"/* Clausula ORDER BY */", "ORDER BY \"UF\""}));
        f->ComboBox2->setCurrentText(QStringLiteral("Contendo"));
        f->Word_Search->setText(QStringLiteral("gross"));
        f->B_Localiza->Click();  // Mato Grosso and Mato Grosso do Sul, by UF
        EXPECT_EQ(column(f->Query, QStringLiteral("UF")), (QStringList{"MS", "MT"}));
        f->DBGrid1->setFocus();
        key(Qt::Key_Down);
        key(Qt::Key_Return);
    }, [&] { return f->Open(kEstados, 2, 3, 1, pgWordSearch, QStringLiteral(" Nome ")); });
    EXPECT_EQ(v, QVariant(QStringLiteral("MT")));
}

// The word "paulo" would find one state and confirm it at once if a search could run. In the
// pgSingle style F3 must do nothing, so all 28 rows stay and the dialog remains open.
TEST_F(PesquisaGlobal5, SingleStyleShowsTheRowsOnly) {
    TF_PesquisaGlobal5* f = F_PesquisaGlobal5;
    f->Word_Search->setText(QStringLiteral("paulo"));
    const QVariant v = modal(f, [&] {
        EXPECT_EQ(f->Tag, 0);
        EXPECT_FALSE(f->Panel1->isVisible());
        EXPECT_FALSE(f->B_Localiza->isVisible());
        EXPECT_FALSE(f->Pesquisar1->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), f->DBGrid1);
        key(Qt::Key_F3);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->Query->RecordCount(), 28);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
    }, [&] { return f->Open(kEstados, 2, 2, 2, pgSingle, QString()); });
    EXPECT_EQ(v, QVariant(QStringLiteral("AL")));
}

// The word typed in one lookup does not show above another lookup's unfiltered list; the same
// lookup opened again keeps it, ready to search again.
TEST_F(PesquisaGlobal5, AWordStaysOnlyWithItsOwnLookup) {
    TF_PesquisaGlobal5* f = F_PesquisaGlobal5;
    const QString grupos = QStringLiteral("SELECT CODIGO_GRUPO_EMPENHO AS \"Código\", DESCRICAO AS \"Descrição\" FROM NAVIR_GER.GRUPO_EMPENHO");
    // Each pass leaves "rio" in the field for the next. Only the third opens the same statement as
    // the pass before it and finds the word there; in the others the field is empty again.
    const struct {
        const char* name;
        QString sql;
        const char* word;  // what the word field shows when the lookup opens
    } cases[] = {
        {"first lookup", kEstados, ""},
        {"another lookup", grupos, ""},
        {"the same lookup again", grupos, "rio"},
        {"back to the first", kEstados, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int all = scalar(QStringLiteral("SELECT COUNT(*) FROM (") + c.sql + u')').toInt();
        modal(f, [&] {
            EXPECT_EQ(f->Word_Search->text(), QString::fromUtf8(c.word));
            EXPECT_EQ(f->Query->RecordCount(), all) << "the first list is unfiltered";
            f->Word_Search->setText(QStringLiteral("rio"));  // what the user types and leaves
            key(Qt::Key_Escape);
        }, [&] { return f->Open(c.sql, 2, 2, 3, pgWordSearch, QString()); });
    }
}
