#include "Fixture.h"

#include "dbctrls/GridViews.h"
#include "ui/Abort.h"

#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

using namespace dbctrls;

namespace {

class GridTest : public ControlsTest {
protected:
    /// A view over the controls' table with the columns ID, NOME, ATIVO (check box),
    /// CODIGO_LISTA (lookup) and VALOR (button edit).
    GridTableView* view(bool banded = false)
    {
        source();
        data::DataSource* list = listSource();
        GridTableView* v = banded ? new GridBandedTableView : new GridTableView;
        add(v);
        v->setDataSource(ds_);
        v->addColumn(QStringLiteral("Código"), QStringLiteral("ID"), 50)->ReadOnly = true;
        v->addColumn(QStringLiteral("Nome"), QStringLiteral("NOME"), 120);
        GridColumn* ativo = v->addColumn(QStringLiteral("Ativo"), QStringLiteral("ATIVO"), 40);
        ativo->Kind = ColumnKind::CheckBox;
        GridColumn* lista = v->addColumn(QStringLiteral("Lista"), QStringLiteral("CODIGO_LISTA"), 80);
        lista->Kind = ColumnKind::Lookup;
        lista->ListSource = list;
        lista->KeyField = QStringLiteral("CODIGO");
        lista->ListField = QStringLiteral("DESCRICAO");
        v->addColumn(QStringLiteral("Valor"), QStringLiteral("VALOR"), 60)->Kind = ColumnKind::ButtonEdit;
        v->columnsChanged();
        return v;
    }

    /// Shows the form and waits until the view has fetched its rows.
    void showRows(GridTableView* v, int rows = 3)
    {
        show();
        ASSERT_TRUE(waitFor([&] { return v->model()->rowCount() == rows; }));
    }

    static QString cell(GridTableView* v, int row, int section)
    {
        return v->model()->index(row, section).data().toString();
    }

    /// Opens the editor of a cell, types into it and presses a key.
    static QLineEdit* typeInto(GridTableView* v, int row, int section, const QString& text)
    {
        v->setCurrentIndex(v->model()->index(row, section));
        EXPECT_TRUE(v->showEditor());
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_NE(line, nullptr);
        if (!line)
            return nullptr;
        line->selectAll();
        QTest::keyClicks(line, text);
        return line;
    }
};

} // namespace

TEST_F(GridTest, ShowsTextLookupsAndCheckStates)
{
    GridTableView* v = view();
    showRows(v);
    EXPECT_EQ(cell(v, 0, 1), QStringLiteral("PRIMEIRO"));
    EXPECT_EQ(cell(v, 0, 3), QStringLiteral("Dez"));
    EXPECT_EQ(cell(v, 1, 3), QStringLiteral("Vinte"));
    EXPECT_EQ(cell(v, 2, 3), QString());
    EXPECT_EQ(cell(v, 0, 4), QStringLiteral("1,5"));
    EXPECT_EQ(v->model()->index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(v->model()->index(1, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(v->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Nome"));

    // the focused row follows the dataset and the dataset follows the focused row
    q_->Last();
    EXPECT_EQ(v->FocusedRow(), 2);
    v->setCurrentIndex(v->model()->index(1, 1));
    EXPECT_EQ(q_->RecNo(), 2);
}

TEST_F(GridTest, FooterCountsRowsWithThousandsSeparators)
{
    struct Case {
        int rows;
        const char* expected;
    };
    const Case cases[] = {{0, "Total:0"}, {1, "Total:1"}, {1234, "Total:1.234"}};
    exec("CREATE TABLE NAVIR.CTRL_MUITOS (ID NUMBER)");
    exec("CREATE TABLE NAVIR.CTRL_DIGITOS (D NUMBER)");
    for (const char* d : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"})
        conn_->execute(QStringLiteral("INSERT INTO NAVIR.CTRL_DIGITOS VALUES (%1)").arg(QString::fromLatin1(d)), {});
    auto* v = add(new GridTableView);
    GridColumn* c = v->addColumn(QStringLiteral("Empresa"), QStringLiteral("ID"), 76);
    c->FooterKind = SummaryKind::Count;
    c->FooterFormat = QStringLiteral("Total:,0");
    v->setFooterVisible(true);
    data::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(QStringLiteral("SELECT ID FROM NAVIR.CTRL_MUITOS"));
    data::DataSource s;
    s.setDataSet(&q);
    v->setDataSource(&s);
    show();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rows);
            exec("DELETE NAVIR.CTRL_MUITOS");
        conn_->execute(QStringLiteral("INSERT INTO NAVIR.CTRL_MUITOS (ID) SELECT a.D * 1000 + b.D * 100 + c.D * 10 + e.D "
                                      "FROM NAVIR.CTRL_DIGITOS a, NAVIR.CTRL_DIGITOS b, NAVIR.CTRL_DIGITOS c, "
                                      "NAVIR.CTRL_DIGITOS e WHERE a.D * 1000 + b.D * 100 + c.D * 10 + e.D < :N"),
                       {{QStringLiteral("N"), double(k.rows), data::FieldType::Float}});
        q.Close();
        q.Open();
        EXPECT_EQ(v->FooterText(c), QString::fromLatin1(k.expected));
    }
    // the footer shows under its column, inside the view
    QWidget* footer = nullptr;
    for (QWidget* w : v->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && w->geometry().top() > v->viewport()->geometry().bottom())
            footer = w;
    ASSERT_NE(footer, nullptr);
    EXPECT_LE(footer->geometry().bottom(), v->rect().bottom());
    v->setDataSource(nullptr);
}

TEST_F(GridTest, EnterMovesToTheNextColumnAndWrapsToTheFirst)
{
    GridTableView* v = view();
    v->ColumnByFieldName(QStringLiteral("ATIVO"))->Focusable = false;
    v->setReadOnly(true);
    v->columnsChanged();
    showRows(v);
    focus(v);
    v->setCurrentIndex(v->model()->index(0, 0));
    QList<int> visited;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(v, Qt::Key_Return);
        visited << v->currentIndex().column();
    }
    // the check box column cannot take the cursor; after the last column comes the first
    EXPECT_EQ(visited, (QList<int>{1, 3, 4, 0, 1}));
    EXPECT_EQ(v->FocusedRow(), 0);
    EXPECT_EQ(GridTableView::gridOf(v->viewport()), v);

    // in an editable view Enter writes what was typed in the cell, then moves on
    v->setReadOnly(false);
    QLineEdit* line = typeInto(v, 0, 1, QStringLiteral("NOVO NOME"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(GridTableView::gridOf(line), v);
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(v->activeEditor(), nullptr);
    EXPECT_EQ(field("NOME").AsString(), QStringLiteral("NOVO NOME"));
    EXPECT_EQ(q_->State(), data::DataSetState::Edit);
    EXPECT_EQ(v->currentIndex().column(), 3);
}

TEST_F(GridTest, ButtonEditValidationRefusesAValueAndKeepsTheEditor)
{
    GridTableView* v = view();
    GridColumn* valor = v->ColumnByFieldName(QStringLiteral("VALOR"));
    QStringList validated;
    valor->OnValidate = [&](QVariant& value, QString& error, bool& accept) {
        validated << value.toString();
        if (value.toString() == u"999") {
            accept = false;
            error = QStringLiteral("Código Histórico ICMS 999 inválido ou não cadastrado.");
        } else if (value.toString() == u"0") {
            throw Abort();  // the handler told the user itself
        } else {
            value = value.toString() + QStringLiteral("0");  // a handler may change the value
        }
    };
    QList<std::pair<int, int>> buttons;
    valor->OnButtonClick = [&](int row, int column) {
        buttons << std::pair{row, column};
        q_->Edit();
        field("VALOR").setAsFloat(77);
    };
    showRows(v);
    focus(v);

    DialogService::script({mrOk});
    QLineEdit* line = typeInto(v, 0, 4, QStringLiteral("999"));
    ASSERT_NE(line, nullptr);
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_EQ(DialogService::shown().size(), 1);
    EXPECT_EQ(DialogService::shown()[0].text, QStringLiteral("Código Histórico ICMS 999 inválido ou não cadastrado."));
    EXPECT_EQ(v->activeEditor() != nullptr, true) << "the refused value stays in the cell";
    EXPECT_EQ(line->text(), QStringLiteral("999"));
    EXPECT_EQ(field("VALOR").AsFloat(), 1.5);
    // moving away does not leave the refused cell, nor report it again
    v->setCurrentIndex(v->model()->index(1, 4));
    EXPECT_EQ(v->currentIndex().row(), 0);
    EXPECT_EQ(DialogService::shown().size(), 1);
    EXPECT_EQ(validated, QStringList{QStringLiteral("999")});

    // a silent refusal shows nothing
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("0"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(DialogService::shown().size(), 1);
    EXPECT_NE(v->activeEditor(), nullptr);

    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("12"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(v->activeEditor(), nullptr);
    EXPECT_EQ(field("VALOR").AsFloat(), 120.0);
    EXPECT_EQ(validated, (QStringList{QStringLiteral("999"), QStringLiteral("0"), QStringLiteral("12")}));

    // the button runs for the focused row; the cell shows what the handler wrote
    v->setCurrentIndex(v->model()->index(0, 4));
    ASSERT_TRUE(v->showEditor());
    auto* button = v->activeEditor()->findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(buttons, (QList<std::pair<int, int>>{{0, 4}}));
    EXPECT_EQ(v->activeEditor(), nullptr);
    EXPECT_EQ(cell(v, 0, 4), QStringLiteral("77"));
}

TEST_F(GridTest, LeavingAnEditedRowPostsItAndARefusedPostKeepsTheCursor)
{
    GridTableView* v = view();
    bool refuse = true;
    q_->BeforePost = [&](data::DataSet&) {
        if (refuse)
            throw Abort();
    };
    showRows(v);
    focus(v);
    QLineEdit* line = typeInto(v, 0, 1, QStringLiteral("ALTERADO"));
    ASSERT_NE(line, nullptr);
    QTest::keyClick(line, Qt::Key_Down);
    EXPECT_EQ(q_->State(), data::DataSetState::Edit);
    EXPECT_EQ(v->FocusedRow(), 0);
    EXPECT_EQ(field("NOME").AsString(), QStringLiteral("ALTERADO"));

    refuse = false;
    QTest::keyClick(v, Qt::Key_Down);
    EXPECT_EQ(q_->State(), data::DataSetState::Browse);
    EXPECT_EQ(v->FocusedRow(), 1);
    EXPECT_EQ(q_->RecNo(), 2);
    EXPECT_EQ(cell(v, 0, 1), QStringLiteral("ALTERADO"));
    EXPECT_TRUE(q_->UpdatesPending());
}

TEST_F(GridTest, APostTakesWhatIsTypedInTheCell)
{
    GridTableView* v = view();
    showRows(v);
    focus(v);
    ASSERT_NE(typeInto(v, 0, 1, QStringLiteral("DIGITADO")), nullptr);
    q_->Edit();
    q_->Post();
    EXPECT_EQ(field("NOME").AsString(), QStringLiteral("DIGITADO"));
}

TEST_F(GridTest, CheckBoxAndLookupColumnsWriteTheirValues)
{
    GridTableView* v = view();
    showRows(v);
    focus(v);
    v->setCurrentIndex(v->model()->index(0, 2));
    QTest::keyClick(v, Qt::Key_Space);
    EXPECT_EQ(field("ATIVO").AsString(), QStringLiteral("0"));
    QTest::keyClick(v, Qt::Key_Space);
    EXPECT_EQ(field("ATIVO").AsString(), QStringLiteral("1"));

    v->setCurrentIndex(v->model()->index(0, 3));
    ASSERT_TRUE(v->showEditor());
    auto* combo = qobject_cast<QComboBox*>(v->activeEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Dez"));
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    EXPECT_EQ(v->activeEditor(), nullptr);
    EXPECT_EQ(field("CODIGO_LISTA").AsFloat(), 99.0);
    EXPECT_EQ(cell(v, 0, 3), QStringLiteral("Outros"));

    // a read-only column or view takes no change
    v->setReadOnly(true);
    v->setCurrentIndex(v->model()->index(0, 2));
    QTest::keyClick(v, Qt::Key_Space);
    EXPECT_EQ(field("ATIVO").AsString(), QStringLiteral("1"));
    EXPECT_FALSE(v->showEditor());
}

TEST_F(GridTest, ARecordInsertedIntoAnEmptyDataSetShowsAsARow)
{
    GridTableView* v = view();
    show();
    q_->Close();
    q_->SQL().setText(QStringLiteral("SELECT * FROM NAVIR.CTRL_TESTE WHERE ID < 0"));
    q_->Open();
    EXPECT_EQ(v->model()->rowCount(), 0);
    q_->Insert();
    field("ID").setAsFloat(7);
    field("NOME").setAsString(QStringLiteral("NOVO"));
    ASSERT_EQ(v->model()->rowCount(), 1);
    EXPECT_EQ(cell(v, 0, 1), QStringLiteral("NOVO"));
    EXPECT_EQ(v->FocusedRow(), 0);
    q_->Post();
    EXPECT_EQ(v->model()->rowCount(), 1);
    EXPECT_EQ(cell(v, 0, 0), QStringLiteral("7"));
}

TEST_F(GridTest, BandsColumnsFittedToTheWidthAndCustomDrawing)
{
    auto* v = static_cast<GridBandedTableView*>(view(true));
    const int second = v->addBand(QStringLiteral("Valores"));
    const int first = v->addBand(QStringLiteral("Identificação"));
    for (GridColumn* c : v->Columns())
        c->Band = c->FieldName == u"VALOR" || c->FieldName == u"ATIVO" ? second : first;
    QList<std::pair<int, int>> drawn;
    v->OnCustomDrawCell = [&](QPainter* p, const QRect& r, int row, int column, bool& done) {
        drawn << std::pair{row, column};
        if (row == 1 && column == 1) {
            p->fillRect(r, Qt::red);
            done = true;
        }
    };
    v->setColumnAutoWidth(true);
    v->columnsChanged();
    showRows(v);
    // columns show band by band
    QStringList order;
    for (int s = 0; s < v->model()->columnCount(); ++s)
        order << v->columnAtSection(s)->FieldName;
    EXPECT_EQ(order, (QStringList{u"ATIVO"_qs, u"VALOR"_qs, u"ID"_qs, u"NOME"_qs, u"CODIGO_LISTA"_qs}));
    int total = 0;
    for (int s = 0; s < v->model()->columnCount(); ++s)
        total += v->horizontalHeader()->sectionSize(s);
    EXPECT_EQ(total, v->viewport()->width());
    EXPECT_EQ(v->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    const QImage image = v->viewport()->grab().toImage();
    const QRect r = v->visualRect(v->model()->index(1, v->sectionOf(v->ColumnByFieldName(u"NOME"_qs))));
    EXPECT_EQ(image.pixelColor(r.center()), QColor(Qt::red));
    EXPECT_TRUE(drawn.contains(std::pair{0, 0}));
    // the band strip sits above the column captions, which move up without it
    EXPECT_TRUE(v->BandHeaderVisible());
    const int withBands = v->horizontalHeader()->geometry().top();
    v->setBandHeaderVisible(false);
    EXPECT_GE(withBands - v->horizontalHeader()->geometry().top(), v->fontMetrics().height());
}
