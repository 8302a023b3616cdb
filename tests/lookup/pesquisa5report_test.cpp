/*
 * Drives F_PesquisaGlobal5Report, a search dialog that takes its input from the record
 * parametrosPesquisa and returns a list of strings from Open, or a null pointer when nothing was
 * chosen. A test fills the record, works the dialog through the fixture's open, and compares the
 * list. Besides the word search the dialog filters active and inactive rows, and in
 * multi-selection it lets the user mark rows in a SEL column. Open runs a first search itself with
 * whatever word is in the field, and it resets the record on its way out, so the record is filled
 * again before every call.
 */
#include "LookupFixture.h"
#include "dbctrls/GridViews.h"
#include "errors/U_Erro.h"
#include "module/Module.h"
#include "module/U_Datamodule_Library.h"
#include "ui/MenuItem.h"
#include "ui/SpeedButton.h"
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>

namespace {

// Groups: 1, 2, 3 and 5 active, 4 and 6 inactive.
const QString kGrupos = QStringLiteral(
    "SELECT CODIGO_GRUPO_EMPENHO AS \"Código\", DESCRICAO AS \"Descrição\", ATIVO FROM NAVIR_GER.GRUPO_EMPENHO");
// The constant 0 AS SEL gives each row a mark that starts cleared. It is not a column of the
// table, so marking rows has nothing in the table to write to. Multi-selection requires this
// column.
const QString kGruposSel = QStringLiteral(
    "SELECT 0 AS SEL, CODIGO_GRUPO_EMPENHO AS \"Código\", DESCRICAO AS \"Descrição\", ATIVO "
    "FROM NAVIR_GER.GRUPO_EMPENHO");
const QString kEstados = QStringLiteral("SELECT UF AS \"UF\", NOME AS \"Nome\" FROM NAVIR_MAT.ESTADO");

QStringList comboItems(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// Walks the sections of the view's model and not the list of column objects, so hidden columns
// such as the active flag do not appear in the result.
QStringList captions(dbctrls::GridTableView* v) {
    QStringList out;
    for (int s = 0; s < v->model()->columnCount(); ++s) out << v->columnAtSection(s)->Caption;
    return out;
}

// Turns a null pointer into a text that no result contains. A failed comparison can then print it,
// and "no list" stays different from an empty list.
QStringList orNull(const std::unique_ptr<QStringList>& list) {
    return list ? *list : QStringList{QStringLiteral("<no list>")};
}

// Clicks the mark of a row in the check-box column.
void clickMark(dbctrls::GridTableView* v, int row) {
    // Column object 0 is the mark column; sectionOf gives the place where the view shows it, which
    // is what the model index needs.
    const QRect cell = v->visualRect(v->model()->index(row, v->sectionOf(v->column(0))));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCoreApplication::processEvents();  // as between two clicks of the user
}

// The colours a cell was drawn with: its background and the colour of most of its ink.
struct CellColours {
    QColor background;
    QColor ink;
};
// Calls the view's draw handler directly on a small image, with no need for the row to be on
// screen. The image starts green, a colour none of the tests expect, so a handler that paints
// nothing is noticed. Pixel (1, 1) near the corner gives the background, and the most frequent
// other colour is taken as the ink.
CellColours drawCell(TF_PesquisaGlobal5Report* f, int row, int column) {
    QImage image(120, 18, QImage::Format_RGB32);
    image.fill(Qt::green);
    {
        QPainter p(&image);
        QFont font = f->cxGrid1DBTableView1->font();
        font.setStyleStrategy(QFont::NoAntialias);  // the ink is then the pen's colour alone
        p.setFont(font);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        bool done = false;
        f->cxGrid1DBTableView1CustomDrawCell(&p, image.rect(), row, column, done);
        EXPECT_TRUE(done);
    }
    CellColours c{image.pixelColor(1, 1), QColor()};
    // Counts every pixel that differs from the background. The most frequent colour wins, so a few
    // pixels of a border or another line do not pass for the text colour.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != c.background.rgb()) ++counts[image.pixel(x, y)];
    int best = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > best) {
            best = it.value();
            c.ink = QColor::fromRgb(it.key());
        }
    return c;
}

} // namespace

// Shared steps for the report dialog: one helper for openings that wait for the user, one for
// openings that must end by themselves, and short readers for the columns the tests compare.
class PesquisaGlobal5Report : public LookupTest {
protected:
    TF_PesquisaGlobal5Report* f = nullptr;
    void SetUp() override {
        LookupTest::SetUp();
        f = F_PesquisaGlobal5Report;
        // The word field outlives a test. A leftover word would filter the first search of the
        // next one, or even confirm a single hit before the steps run.
        f->Word_Search->clear();
    }
    // Runs the steps inside the dialog and gives back what Open returned.
    std::unique_ptr<QStringList> open(const std::function<void()>& steps) {
        // modal passes on a QVariant, which is not used for the list here. The second callback
        // stores Open's result in this local and returns an empty value.
        std::unique_ptr<QStringList> out;
        modal(f, steps, [&] {
            out = f->Open();
            return QVariant();
        });
        return out;
    }
    // Open for a dialog that confirms as it shows: it must not stay open.
    std::unique_ptr<QStringList> openExpectingNoWait() {
        // A dialog that stayed open would block the test run in its modal loop. The timer runs
        // inside that loop, reports the failure after 3 seconds and cancels the dialog. It is a
        // local object, so once Open has returned in time it is destroyed and cannot fire later.
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, f, [this] {
            if (!f->IsModal()) return;
            ADD_FAILURE() << "the dialog stayed open";
            f->setModalResult(mrCancel);
        });
        safety.start(3000);
        return f->Open();
    }
    // Both readers list the rows in the query's current order and need the named column in the
    // statement: "SEL" exists only in the statements for multi-selection.
    QStringList codes() { return column(f->Query, QStringLiteral("Código")); }
    QStringList marks() { return column(f->Query, QStringLiteral("SEL")); }
    // The name goes into the statement as text, so it is meant for the table names written in
    // these tests.
    int count(const QString& table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
};

// Checks the fixed texts and shortcuts first, then the state after Open with only the statement
// and the name of the active column set. The other parameters keep their defaults: search column
// 2, operator 3 and single pick.
TEST_F(PesquisaGlobal5Report, ShowsTheActiveRowsWithItsControlsAndCancelsToNoList) {
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Pesquisa "));
    EXPECT_EQ(comboItems(f->ComboBox2),
              (QStringList{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
    EXPECT_EQ(f->B_OK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(f->B_Cancela->text(), QStringLiteral("&Cancela"));
    EXPECT_EQ(f->B_Localiza->text(), QStringLiteral("&Localizar"));
    EXPECT_EQ(f->B_Localiza->toolTip(), QStringLiteral("Localiza um registro"));
    EXPECT_FALSE(f->B_Localiza->isEnabled());
    EXPECT_EQ(f->RadioMaiuscula->text(), QStringLiteral("&Maiúsculas"));
    EXPECT_TRUE(f->RadioMaiuscula->isChecked());
    EXPECT_EQ(f->RadioMinuscula->text(), QStringLiteral("Mi&núsculas"));
    EXPECT_EQ(f->RadioIdentico->text(), QStringLiteral("&Idêntico"));
    EXPECT_EQ(f->chkAtivos->text(), QStringLiteral("Ativos"));
    EXPECT_EQ(f->chkInativos->text(), QStringLiteral("Inativos"));
    EXPECT_EQ(f->b_SelecionarTodos->toolTip(), QStringLiteral("Selecionar Todos"));
    EXPECT_EQ(f->b_DesmarcarTodos->toolTip(), QStringLiteral("Desmarcar Todos"));
    EXPECT_EQ(f->b_InverterSelecao->toolTip(), QStringLiteral("Inverter Seleção"));
    struct Item {
        MenuItem* item;
        const char* caption;
        QKeySequence key;
    };
    // OK1 and Localizar1 both carry Return. What the key does depends on the focus: in the word
    // field it searches, in the grid it confirms.
    for (const Item& i : {Item{f->Pesquisar1, "&Localizar", QKeySequence(Qt::Key_F3)},
                          Item{f->OK1, "OK", QKeySequence(Qt::Key_Return)},
                          Item{f->Cancela1, "Cancela", QKeySequence(Qt::Key_Escape)},
                          Item{f->Localizar1, "Localizar", QKeySequence(Qt::Key_Return)}}) {
        EXPECT_EQ(i.item->text(), QString::fromUtf8(i.caption));
        EXPECT_EQ(i.item->shortcut(), i.key) << i.caption;
    }
    QStringList columnNames;
    for (dbctrls::GridColumn* c : f->cxGrid1DBTableView1->Columns()) columnNames << c->objectName();
    // Column 0 holds the mark and column 10 the active flag. Between them are nine columns for
    // data, from Column2 to Column10.
    EXPECT_EQ(columnNames.mid(0, 2), (QStringList{"grdColunSelecionado", "cxGrid1DBTableView1Column2"}));
    EXPECT_EQ(columnNames.mid(9, 2), (QStringList{"cxGrid1DBTableView1Column10", "grdAtivo"}));

    f->parametrosPesquisa.Sql = kGrupos;
    f->parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
    const auto list = open([&] {
        // The first search runs even with an empty word, so the condition is there from the start
        // at index 4 and the situation filter follows at index 5. Groups 4 and 6 are inactive and
        // missing from the codes.
        EXPECT_EQ(f->Query->SQL().lines(),
                  (QStringList{"SELECT T.*  FROM (", kGrupos, ") T ", "/* Clausula WHERE */",
                               "WHERE Upper(\"Descrição\") LIKE :NAVIR_PALAVRA_PESQUISA ", " AND ATIVO = 1 ", "/* Clausula ORDER BY */"}));
        EXPECT_EQ(codes(), (QStringList{"1", "2", "3", "5"}));
        EXPECT_EQ(f->Query->RecNo(), 1);
        EXPECT_EQ(comboItems(f->ComboBox1), (QStringList{"Código", "Descrição"}));
        EXPECT_EQ(f->ComboBox1->currentText(), QStringLiteral("Descrição"));
        EXPECT_EQ(f->ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_EQ(captions(f->cxGrid1DBTableView1), (QStringList{"Código", "Descrição"}));
        EXPECT_TRUE(f->cxGrid1DBTableView1->ColumnAutoWidth()) << "up to three columns share the width";
        EXPECT_TRUE(f->pnlAtivo->isVisible());
        EXPECT_TRUE(f->chkAtivos->isChecked());
        EXPECT_FALSE(f->chkInativos->isChecked());
        EXPECT_FALSE(f->pnlMultiplasSelecao->isVisible());
        // The active column is bound in the grid but neither shown nor offered for searching. The
        // drawing of inactive rows uses the flag.
        EXPECT_EQ(f->grdAtivo->FieldName, QStringLiteral("ATIVO"));
        EXPECT_EQ(QApplication::focusWidget(), f->Word_Search);
        EXPECT_EQ(f->Tag, 1);
        expectTidy(f);
        shot(f, QStringLiteral("F_PesquisaGlobal5Report_single"));
        key(Qt::Key_Escape);
    });
    EXPECT_EQ(list, nullptr);
    EXPECT_FALSE(f->Query->Active());
}

// Clicks through the combinations of the two boxes. Open starts with only "Ativos" checked, and
// each step builds on the state the one before has left.
TEST_F(PesquisaGlobal5Report, TheSituationBoxesFilterAndOneOfThemIsNeeded) {
    f->parametrosPesquisa.Sql = kGrupos;
    const auto list = open([&] {
        struct Step {
            QCheckBox* click;
            QStringList expected;
            const char* line;
        };
        // Adding "Inativos" removes the filter and lists all six groups; clearing "Ativos" leaves
        // 4 and 6. When both boxes are checked, index 5 holds an empty item instead of
        // disappearing, so the items behind it keep their places.
        const Step steps[] = {
            {f->chkInativos, {"1", "2", "3", "4", "5", "6"}, ""},
            {f->chkAtivos, {"4", "6"}, " AND ATIVO = 0 "},
            {f->chkAtivos, {"1", "2", "3", "4", "5", "6"}, ""},
            {f->chkInativos, {"1", "2", "3", "5"}, " AND ATIVO = 1 "},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.line);
            QTest::mouseClick(s.click, Qt::LeftButton);
            EXPECT_EQ(codes(), s.expected);
            EXPECT_EQ(f->Query->SQL()[5], QString::fromUtf8(s.line));
        }
        // neither: refused, the list stays as it was
        DialogService::script({DialogAnswer(mrOk)});
        QTest::mouseClick(f->chkAtivos, Qt::LeftButton);
        ASSERT_EQ(DialogService::shown().size(), 1);
        EXPECT_EQ(DialogService::shown()[0].text, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        EXPECT_EQ(DialogService::shown()[0].icon, DialogIcon::Information);
        EXPECT_EQ(DialogService::shown()[0].buttons, DialogButtons(DialogButton::Ok));
        EXPECT_EQ(codes(), (QStringList{"1", "2", "3", "5"}));
        EXPECT_TRUE(f->isVisible());

        // inactive rows are drawn red, the selected row white on navy
        QTest::mouseClick(f->chkInativos, Qt::LeftButton);  // only "Inativos"
        QTest::mouseClick(f->chkAtivos, Qt::LeftButton);    // both
        // Six rows after two clicks show that the refused click left "Ativos" cleared. Had the box
        // been checked again, the first click would have given both and the second only the
        // inactive rows.
        EXPECT_EQ(codes().size(), 6);
        // RecNo counts from 1 and the rows passed to drawCell from 0, so record 2 is row 1 in the
        // table below. Row 3 is group 4, the first inactive one.
        f->Query->setRecNo(2);
        shot(f, QStringLiteral("F_PesquisaGlobal5Report_situacoes"));
        const int descricao = f->cxGrid1DBTableView1->ColumnByFieldName(QStringLiteral("Descrição"))->index();
        struct Cell {
            int row;
            QColor background, ink;
        };
        for (const Cell& c : {Cell{0, QColor(255, 255, 255), QColor(0, 0, 0)},
                              Cell{1, QColor(10, 36, 106), QColor(255, 255, 255)},
                              Cell{3, QColor(255, 255, 255), QColor(255, 0, 0)}}) {
            const CellColours drawn = drawCell(f, c.row, descricao);
            EXPECT_EQ(drawn.background, c.background) << c.row;
            EXPECT_EQ(drawn.ink, c.ink) << c.row;
        }
        key(Qt::Key_Escape);
    });
    EXPECT_EQ(list, nullptr);
}

TEST_F(PesquisaGlobal5Report, TheActiveColumnIsFoundByNameOrAnywhereInTheStatement) {
    // A table whose flag is not called ATIVO. The dialog cannot find it by itself, so the caller
    // has to name SITUACAO.
    exec(QStringLiteral("CREATE TABLE NAVIR_GER.SITUACOES (COD NUMBER(3), NOME VARCHAR2(20), SITUACAO NUMBER(1))"));
    exec(QStringLiteral("INSERT INTO NAVIR_GER.SITUACOES VALUES (1, 'UM', 1)"));
    exec(QStringLiteral("INSERT INTO NAVIR_GER.SITUACOES VALUES (2, 'DOIS', 0)"));
    exec(QStringLiteral("INSERT INTO NAVIR_GER.SITUACOES VALUES (3, 'TRES', 1)"));
    struct Case {
        const char* name;
        QString sql;
        QString nomeCampoAtivo;
        bool hideBoxes;
        bool panel;
        QString line;
        QStringList search;
        int rows;
    };
    // Each case gives the item expected at index 5. Without an active column no filter item is
    // inserted at all, so the ORDER BY marker moves up to that index. Hiding the boxes changes
    // only what is shown: the filter for active rows still applies.
    const Case cases[] = {
        {"no ATIVO", kEstados, {}, false, false, "/* Clausula ORDER BY */", {"UF", "Nome"}, 28},
        {"ATIVO column", kGrupos, {}, false, true, " AND ATIVO = 1 ", {"Código", "Descrição"}, 4},
        {"ativo in lower case",
         QStringLiteral("SELECT CODIGO_GRUPO_EMPENHO AS \"Código\", TIPO AS \"Tipo\", ATIVO AS ativo FROM NAVIR_GER.GRUPO_EMPENHO"),
         {}, false, true, " AND ATIVO = 1 ", {"Código", "Tipo"}, 4},
        {"named by the caller", QStringLiteral("SELECT COD AS \"Cód\", NOME AS \"Nome\", SITUACAO FROM NAVIR_GER.SITUACOES"),
         QStringLiteral("SITUACAO"), false, true, " AND SITUACAO = 1 ", {"Cód", "Nome"}, 2},
        {"boxes hidden, still filtering", kGrupos, {}, true, true, " AND ATIVO = 1 ", {"Código", "Descrição"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->parametrosPesquisa.Sql = c.sql;
        f->parametrosPesquisa.nomeCampoAtivo = c.nomeCampoAtivo;
        f->parametrosPesquisa.EscondeCheckAtivoInativo = c.hideBoxes;
        // All parameters are set in every pass, since the Escape that ends a pass resets them.
        // Column 1 is valid for each of these statements.
        f->parametrosPesquisa.DefaultField = 1;
        open([&] {
            EXPECT_EQ(f->pnlAtivo->isVisible(), c.panel);
            EXPECT_EQ(f->chkAtivos->isVisible(), c.panel && !c.hideBoxes);
            EXPECT_EQ(f->chkInativos->isVisible(), c.panel && !c.hideBoxes);
            // Open fills the name in when it finds the column itself: the case "ATIVO column"
            // passes an empty name and must find it set here.
            EXPECT_EQ(f->parametrosPesquisa.nomeCampoAtivo.isEmpty(), !c.panel);
            EXPECT_EQ(f->Query->SQL()[5], c.line);
            EXPECT_EQ(comboItems(f->ComboBox1), c.search);
            EXPECT_EQ(captions(f->cxGrid1DBTableView1), c.search);
            EXPECT_EQ(f->Query->RecordCount(), c.rows);
            key(Qt::Key_Escape);
        });
    }
}

// The word is already in the field, so the first search inside Open finds group 3 alone and
// confirms it. No step has a chance to run, which is why the helper with the time limit is used.
TEST_F(PesquisaGlobal5Report, OneRowIsConfirmedAsSoonAsTheDialogShows) {
    struct Case {
        const char* name;
        bool multi;
        QStringList expected;
    };
    // On this path the list holds every field of the row, in the statement's order. In
    // multi-selection that includes SEL, still "0" because nobody marked the row, and ResultField
    // 2 has no influence.
    const Case cases[] = {
        {"single pick: every field", false, {"3", "RECEITAS", "1"}},
        {"multi-selection: every field, not ResultField", true, {"0", "3", "RECEITAS", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->Word_Search->setText(QStringLiteral("receit"));  // the word stays from the last use
        f->parametrosPesquisa.Sql = c.multi ? kGruposSel : kGrupos;
        f->parametrosPesquisa.utilizaMultiplasSelecao = c.multi;
        f->parametrosPesquisa.ResultField = 2;
        const auto list = openExpectingNoWait();
        EXPECT_EQ(orNull(list), c.expected);
        EXPECT_FALSE(f->isVisible());
        EXPECT_TRUE(f->parametrosPesquisa.Sql.isEmpty()) << "reset after a confirmed Open";
    }
}

// Follows the marks through clicks, the three buttons and the space bar. On confirmation, the list
// has the ResultField column of each marked row; position 1 is "Código" because SEL is not
// counted.
TEST_F(PesquisaGlobal5Report, MarksAreSetClearedAndInvertedInMemoryOnly) {
    f->parametrosPesquisa.Sql = kGruposSel;
    f->parametrosPesquisa.utilizaMultiplasSelecao = true;
    f->parametrosPesquisa.ResultField = 1;
    const int before = count(QStringLiteral("NAVIR_GER.GRUPO_EMPENHO"));
    const auto list = open([&] {
        dbctrls::GridTableView* v = f->cxGrid1DBTableView1;
        EXPECT_TRUE(f->pnlMultiplasSelecao->isVisible());
        EXPECT_EQ(captions(v), (QStringList{"", "Código", "Descrição"}));
        EXPECT_EQ(f->grdColunSelecionado->FieldName, QStringLiteral("SEL"));
        EXPECT_EQ(comboItems(f->ComboBox1), (QStringList{"Código", "Descrição"}));
        EXPECT_EQ(codes(), (QStringList{"1", "2", "3", "5"}));
        clickMark(v, 1);
        clickMark(v, 3);
        // The cursor is put on a row that is neither first nor last. A button that walks the rows
        // and forgets to return would be seen at once.
        f->Query->setRecNo(3);
        struct Step {
            SpeedButton* button;
            QStringList expected;
        };
        // The steps start from the marks 0, 1, 0, 1 set by the two clicks. Inverting twice must
        // restore them, and inverting after clearing must mark all rows.
        const Step steps[] = {
            {f->b_InverterSelecao, {"1", "0", "1", "0"}},
            {f->b_InverterSelecao, {"0", "1", "0", "1"}},  // twice: the marks as they were
            {f->b_SelecionarTodos, {"1", "1", "1", "1"}},
            {f->b_DesmarcarTodos, {"0", "0", "0", "0"}},
            {f->b_InverterSelecao, {"1", "1", "1", "1"}},
        };
        EXPECT_EQ(marks(), (QStringList{"0", "1", "0", "1"}));
        for (const Step& s : steps) {
            SCOPED_TRACE(s.button->objectName().toStdString());
            QTest::mouseClick(s.button, Qt::LeftButton);
            EXPECT_EQ(marks(), s.expected);
            EXPECT_EQ(f->Query->RecNo(), 3) << "back on the row it was on";
        }
        QTest::mouseClick(f->b_DesmarcarTodos, Qt::LeftButton);
        clickMark(v, 0);
        clickMark(v, 2);
        clickMark(v, 3);
        clickMark(v, 3);  // marked and cleared again
        EXPECT_EQ(marks(), (QStringList{"1", "0", "1", "0"}));
        // the space bar marks the row the cursor is on
        f->cxGrid1DBTableView1->setFocus();
        // Record 2 is unmarked at this point, so the first space sets its mark and the second
        // clears it again.
        f->Query->setRecNo(2);
        key(Qt::Key_Space);
        QCoreApplication::processEvents();
        EXPECT_EQ(marks(), (QStringList{"1", "1", "1", "0"}));
        key(Qt::Key_Space);
        QCoreApplication::processEvents();
        EXPECT_EQ(marks(), (QStringList{"1", "0", "1", "0"}));
        shot(f, QStringLiteral("F_PesquisaGlobal5Report_multi"));
        expectTidy(f);
        // Rows 0 and 2 are marked, which are groups 1 and 3. The cursor is on group 2, and since
        // that row is not marked it is not returned.
        key(Qt::Key_Return);
    });
    EXPECT_EQ(orNull(list), (QStringList{"1", "3"}));
    EXPECT_EQ(count(QStringLiteral("NAVIR_GER.GRUPO_EMPENHO")), before);
    EXPECT_FALSE(f->Query->Active());
}

// A double click acts as mark and OK together in multi-selection, and as a plain OK in single
// pick.
TEST_F(PesquisaGlobal5Report, DoubleClickMarksTheRowAndConfirms) {
    struct Case {
        const char* name;
        bool multi;
        int resultField;
        QStringList expected;
    };
    // ResultField 2 is "Descrição", so the first case returns the names of group 1, marked by a
    // click, and group 5, marked by the double click. In single pick ResultField is ignored and
    // all fields of group 5 come back.
    const Case cases[] = {
        {"multi-selection keeps the other marks", true, 2, {"DESPESAS OPERACIONAIS", "CUSTOS DE PRODUÇÃO"}},
        {"single pick returns the row", false, 1, {"5", "CUSTOS DE PRODUÇÃO", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->parametrosPesquisa.Sql = c.multi ? kGruposSel : kGrupos;
        f->parametrosPesquisa.utilizaMultiplasSelecao = c.multi;
        f->parametrosPesquisa.ResultField = c.resultField;
        const auto list = open([&] {
            dbctrls::GridTableView* v = f->cxGrid1DBTableView1;
            if (c.multi) clickMark(v, 0);
            const int last = v->sectionOf(f->cxGrid1DBTableView1->ColumnByFieldName(QStringLiteral("Descrição")));
            // The point lies in the description cell and not in the mark column, so the clicks on
            // it do not toggle the mark as a click on the check box would.
            const QPoint at = v->visualRect(v->model()->index(3, last)).center();
            QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        });
        EXPECT_EQ(orNull(list), c.expected);
    }
}

TEST_F(PesquisaGlobal5Report, EveryWayOutOfOpenResetsTheParameters) {
    struct Case {
        const char* name;
        QString sql;
        bool multi;
        bool showsDialog;
    };
    // Three ways to end without a list. A refused statement and a multi-selection without SEL
    // return null before the dialog waits for anyone, and without a message; this differs from
    // F_PesquisaGlobal2, where the error reaches the caller as an exception.
    const Case cases[] = {
        {"cancelled", kGruposSel, true, true},
        {"a statement the database refuses", QStringLiteral("SELECT NADA FROM NAVIR_GER.NAO_EXISTE"), false, false},
        {"multi-selection without SEL", kGrupos, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TParametrosPesquisa& p = f->parametrosPesquisa;
        // Every parameter gets a value other than its default. Otherwise a field that Open forgets
        // to reset could not be told from one that was reset.
        p.Sql = c.sql;
        p.ResultField = 2;
        p.DefaultField = 1;
        p.DefaultOperator = 1;
        p.nomeCampoAtivo = QStringLiteral("ATIVO");
        p.Style = pgSingle;
        p.utilizaMultiplasSelecao = c.multi;
        p.EscondeCheckAtivoInativo = true;
        std::unique_ptr<QStringList> list;
        if (c.showsDialog)
            list = open([&] { QTest::mouseClick(f->B_Cancela, Qt::LeftButton); });
        else
            list = openExpectingNoWait();
        EXPECT_EQ(list, nullptr);
        EXPECT_TRUE(DialogService::shown().isEmpty()) << "no message";
        EXPECT_TRUE(p.Sql.isEmpty());
        EXPECT_EQ(p.ResultField, QVariant(1));
        EXPECT_EQ(p.DefaultField, QVariant(2));
        EXPECT_EQ(p.DefaultOperator, QVariant(3));
        EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
        EXPECT_EQ(p.Style, pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
        EXPECT_FALSE(p.EscondeCheckAtivoInativo);
        EXPECT_FALSE(f->Query->Active());
    }
    // the next caller sets the statement only and gets a single pick without situations
    f->parametrosPesquisa.Sql = kEstados;
    f->Word_Search->setText(QStringLiteral("rio"));
    const auto list = open([&] {
        EXPECT_FALSE(f->pnlMultiplasSelecao->isVisible());
        EXPECT_FALSE(f->pnlAtivo->isVisible());
        EXPECT_EQ(captions(f->cxGrid1DBTableView1), (QStringList{"UF", "Nome"}));
        EXPECT_EQ(f->ComboBox1->currentText(), QStringLiteral("Nome"));
        EXPECT_EQ(f->ComboBox2->currentText(), QStringLiteral("Contendo"));
        // Unlike F_PesquisaGlobal2, this dialog applies the word it finds in the field as it
        // opens. With the default column 2 and "Contendo", "rio" leaves four states; one step down
        // from EX is RJ.
        EXPECT_EQ(column(f->Query, QStringLiteral("UF")), (QStringList{"EX", "RJ", "RN", "RS"}));
        EXPECT_EQ(QApplication::focusWidget(), f->Word_Search);
        EXPECT_EQ(f->Word_Search->selectedText(), QStringLiteral("rio"));
        f->cxGrid1DBTableView1->setFocus();
        key(Qt::Key_Down);
        key(Qt::Key_Return);
    });
    EXPECT_EQ(orNull(list), (QStringList{"RJ", "Rio de Janeiro"}));
}

// Searches for words with quotes, comment signs and statement fragments. They must reach the
// database as the parameter's value, find nothing and leave the statement's items as they are.
TEST_F(PesquisaGlobal5Report, HostileWordsStayInsideTheirLiteral) {
    exec(QStringLiteral("INSERT INTO NAVIR_GER.GRUPO_EMPENHO VALUES (7, 'D''OESTE', 'D', 1)"));
    // Counted after the insert, so the comparison at the end includes group 7.
    const int before = count(QStringLiteral("NAVIR_GER.GRUPO_EMPENHO"));
    const char* words[] = {
        "x' OR '1'='1",
        "'; DELETE NAVIR_GER.GRUPO_EMPENHO; --",
        "%' OR ATIVO = 0 OR '%'='",
        "') T; DROP TABLE NAVIR_GER.GRUPO_EMPENHO; --",
        "/* Clausula ORDER BY */",
    };
    f->parametrosPesquisa.Sql = kGrupos;
    const auto list = open([&] {
        for (const char* w : words) {
            SCOPED_TRACE(w);
            const QString word = QString::fromUtf8(w);
            f->Word_Search->setText(word);
            QTest::mouseClick(f->B_Localiza, Qt::LeftButton);
            // the word is bound, never part of the statement's text
            EXPECT_EQ(f->Query->SQL().lines().mid(3),
                      (QStringList{"/* Clausula WHERE */", "WHERE Upper(\"Descrição\") LIKE :NAVIR_PALAVRA_PESQUISA ",
                                   " AND ATIVO = 1 ", "/* Clausula ORDER BY */"}));
            EXPECT_EQ(f->Query->ParamByName(QStringLiteral("NAVIR_PALAVRA_PESQUISA")).AsString(), u'%' + word.toUpper() + u'%');
            EXPECT_TRUE(f->Query->Active());
            EXPECT_EQ(f->Query->RecordCount(), 0);
            EXPECT_TRUE(f->isVisible());
        }
        EXPECT_TRUE(DialogService::shown().isEmpty());
        // a quote that is part of the word is matched as it stands: one hit confirms it
        f->Word_Search->setText(QStringLiteral("d'oes"));
        f->Word_Search->setFocus();
        key(Qt::Key_Return);
    });
    // "d'oes" is contained only in "D'OESTE". The single hit confirms itself, and single pick
    // returns all its fields.
    EXPECT_EQ(orNull(list), (QStringList{"7", "D'OESTE", "1"}));
    EXPECT_EQ(count(QStringLiteral("NAVIR_GER.GRUPO_EMPENHO")), before);
}

// The view has nine prepared data columns, so the dialog has to add columns for the remaining
// three.
TEST_F(PesquisaGlobal5Report, AStatementWithMoreThanNineDataColumnsShowsThemAll) {
    QStringList columns{QStringLiteral("0 AS SEL")};
    QStringList names;
    // Odd columns repeat UF and even ones NOME, each under its own alias. C12 is therefore a name,
    // which is what ResultField 12 must return.
    for (int i = 1; i <= 12; ++i) {
        names << QStringLiteral("C%1").arg(i);
        columns << (i % 2 ? QStringLiteral("UF") : QStringLiteral("NOME")) + QStringLiteral(" AS C%1").arg(i);
    }
    f->parametrosPesquisa.Sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                QStringLiteral(" FROM NAVIR_MAT.ESTADO WHERE UF IN ('SP', 'RJ', 'MG') ORDER BY UF");
    f->parametrosPesquisa.utilizaMultiplasSelecao = true;
    f->parametrosPesquisa.ResultField = 12;
    const auto list = open([&] {
        dbctrls::GridTableView* v = f->cxGrid1DBTableView1;
        EXPECT_EQ(captions(v), QStringList{""} + names);
        EXPECT_EQ(comboItems(f->ComboBox1), names);
        EXPECT_EQ(f->ComboBox1->currentText(), QStringLiteral("C2"));
        // C1 is shown by Column2, so C12 belongs to Column13, a column beyond the prepared ones.
        // It is named in the same series.
        EXPECT_EQ(v->columnAtSection(12)->objectName(), QStringLiteral("cxGrid1DBTableView1Column13"));
        EXPECT_FALSE(v->ColumnAutoWidth()) << "more than three columns fit their content";
        // Starts at section 1, because section 0 is the check box and has no text to fit.
        for (int s = 1; s < v->model()->columnCount(); ++s)
            for (int r = 0; r < v->model()->rowCount(); ++r)
                EXPECT_GE(v->columnWidth(s), v->fontMetrics().horizontalAdvance(v->model()->index(r, s).data().toString()))
                    << s << " " << r;
        QTest::mouseClick(f->b_SelecionarTodos, Qt::LeftButton);
        shot(f, QStringLiteral("F_PesquisaGlobal5Report_colunas"));
        v->setFocus();
        key(Qt::Key_Return);
    });
    // ResultField counts without SEL, so 12 is C12. The names follow the statement's order by UF:
    // MG, RJ, SP.
    EXPECT_EQ(orNull(list), (QStringList{"Minas Gerais", "Rio de Janeiro", "São Paulo"}));
}

// Not a fixture test, because it runs the module's load, exit and unload itself and checks who
// frees which dialog. LibExitImpl frees F_PesquisaGlobal5 but leaves the report dialog, which goes
// only with ModuleUnload.
TEST(PesquisaGlobal5ReportModule, CreatedAtLoadAndFreedWithTheApplicationObject) {
    DialogService::script({});
    ModuleLoad();
    ASSERT_FALSE(F_PesquisaGlobal5Report.isNull());
    const QList<QObject*> owned = ModuleApplication::instance()->owned();
    // Gives the position in the order of ownership. indexOf returns -1 for an object that is not
    // owned, so a missing report dialog cannot equal the position after another one.
    const auto at = [&](QObject* o) { return owned.indexOf(o); };
    EXPECT_EQ(at(F_PesquisaGlobal5Report), at(F_PesquisaGlobal5) + 1);
    EXPECT_EQ(at(F_Erro), at(F_PesquisaGlobal5Report) + 1);
    LibExitImpl();
    EXPECT_TRUE(F_PesquisaGlobal5.isNull());
    EXPECT_FALSE(F_PesquisaGlobal5Report.isNull()) << "LibExit leaves it to the application object";
    ModuleUnload();
    EXPECT_TRUE(F_PesquisaGlobal5Report.isNull());
    EXPECT_TRUE(DialogService::failures().isEmpty());
    DialogService::reset();
}

// Separates two results that look alike to the user. With no row there is nothing to pick, so
// single pick gives null, while multi-selection gives a list that exists but is empty.
TEST_F(PesquisaGlobal5Report, OkOnAnEmptyListChoosesNothingInSinglePick) {
    struct Case {
        const char* name;
        bool multi;
        QStringList expected;
    };
    const Case cases[] = {
        {"single pick: no list", false, {"<no list>"}},
        {"multi-selection: no row marked", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->parametrosPesquisa.Sql = c.multi ? kGruposSel : kGrupos;
        f->parametrosPesquisa.utilizaMultiplasSelecao = c.multi;
        f->Word_Search->setText(QStringLiteral("nenhum grupo"));
        const auto list = open([&] {
            EXPECT_EQ(f->Query->RecordCount(), 0);
            QTest::mouseDClick(f->cxGrid1DBTableView1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
            EXPECT_TRUE(f->isVisible()) << "a double click on no row does nothing";
            // Marking all rows of an empty result must do nothing and must not fail.
            QTest::mouseClick(f->b_SelecionarTodos, Qt::LeftButton);
            f->cxGrid1DBTableView1->setFocus();
            key(Qt::Key_Return);
        });
        EXPECT_EQ(orNull(list), c.expected);
    }
}

TEST_F(PesquisaGlobal5Report, AFailingFirstSearchShowsTheErrorAndLeavesTheDialogOpen) {
    // "INATIVO" in a literal asks for the situation filter, but there is no such column
    f->parametrosPesquisa.Sql = QStringLiteral("SELECT UF AS \"UF\", NOME AS \"Nome\" FROM NAVIR_MAT.ESTADO WHERE NOME <> 'INATIVO'");
    // The message appears while Open runs its first search, before the steps begin, so the answer
    // has to be queued ahead of Open.
    DialogService::script({DialogAnswer(mrOk)});
    const auto list = open([&] {
        // "INATIVO" contains "ATIVO", so the filter is added and the database rejects the unknown
        // column. Unlike a statement that is wrong in itself, which ends Open silently, this error
        // is shown and the dialog stays open with its query closed.
        ASSERT_EQ(DialogService::shown().size(), 1);
        EXPECT_EQ(DialogService::shown()[0].icon, DialogIcon::Error);
        EXPECT_EQ(ScreenCursor::current(), Qt::ArrowCursor);
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->pnlAtivo->isVisible());
        EXPECT_FALSE(f->Query->Active());
        f->cxGrid1DBTableView1->setFocus();
        key(Qt::Key_Return);
    });
    EXPECT_EQ(list, nullptr);
}

TEST_F(PesquisaGlobal5Report, ADefaultColumnBeyondTheListSearchesTheFirst) {
    // the reset DefaultField (2) with one searchable column
    f->parametrosPesquisa.Sql = QStringLiteral("SELECT DESCRICAO AS \"Descrição\", ATIVO FROM NAVIR_GER.GRUPO_EMPENHO");
    // ATIVO is not offered for searching, which leaves one entry in the list. The default position
    // 2 lies beyond it, and the dialog has to fall back to the first entry instead of leaving no
    // column selected.
    const auto list = open([&] {
        EXPECT_EQ(comboItems(f->ComboBox1), QStringList{"Descrição"});
        EXPECT_EQ(f->ComboBox1->currentText(), QStringLiteral("Descrição"));
        EXPECT_EQ(f->Query->RecordCount(), 4);
        EXPECT_TRUE(DialogService::shown().isEmpty());
        f->Word_Search->setText(QStringLiteral("custos"));
        f->cxGrid1DBTableView1->setFocus();
        key(Qt::Key_F3);  // one hit: confirmed
    });
    EXPECT_EQ(orNull(list), (QStringList{"CUSTOS DE PRODUÇÃO", "1"}));
}

// After a search that found nothing, emptying the word and pressing Enter or F3 lists the rows
// again: the keys search even while the search button is disabled for want of a word.
TEST_F(PesquisaGlobal5Report, AnEmptyWordSearchesAgainByKey) {
    // The statement and the multi-selection flag are set for each key, as the Escape of the
    // previous pass has reset them. The word needs no care, because each pass leaves the field
    // empty.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_F3}) {
        SCOPED_TRACE(k == Qt::Key_Return ? "Enter" : "F3");
        f->parametrosPesquisa.Sql = kGruposSel;
        f->parametrosPesquisa.utilizaMultiplasSelecao = true;
        const auto list = open([&] {
            EXPECT_EQ(codes(), (QStringList{"1", "2", "3", "5"}));
            f->Word_Search->setFocus();
            f->Word_Search->setText(QStringLiteral("nenhum grupo"));
            key(Qt::Key_Return);
            EXPECT_EQ(f->Query->RecordCount(), 0);
            f->Word_Search->setFocus();
            f->Word_Search->clear();
            // The disabled button shows that the next key does not work by way of it.
            // F_PesquisaGlobal5 behaves differently here: there F3 with an empty word leaves the
            // statement alone.
            EXPECT_FALSE(f->B_Localiza->isEnabled());
            key(k);
            EXPECT_EQ(codes(), (QStringList{"1", "2", "3", "5"}));
            EXPECT_TRUE(f->isVisible());
            key(Qt::Key_Escape);
        });
        EXPECT_EQ(list, nullptr);
    }
}
