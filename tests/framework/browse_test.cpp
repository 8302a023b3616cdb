#include "EditorFixture.h"
#include "framework/C_EntryGrid2.h"
#include "framework/C_FiltroGlobal.h"
#include "grid/DataGrid.h"
#include "ui/MenuItem.h"
#include "ui/SpeedButton.h"
#include <QLayout>

namespace {

// A browse form over the test table, as a heir sets it up.
class Browse : public TF_EntryGrid2 {
public:
    explicit Browse(data::DataSet* q) {
        ds = new data::DataSource(this);
        ds->setDataSet(q);
        DBGrid1 = new grid::DBGrid(this);
        DBGrid1->setDataSource(ds);
        DBGrid1->OnTitleClick = [this](int c) { OnCliqueTitulo(DBGrid1, c); };
        layout()->addWidget(DBGrid1);
        MainTable = q;
    }
    data::DataSource* ds;
    grid::DBGrid* DBGrid1;
};

} // namespace

TEST_F(EditorTest, BrowsePermissionsOnShow) {
    exec("INSERT INTO NAVIR.PERMISSAO_USUARIO VALUES ('NAVIR', 'CATEGORIA_NOTA_ENTRADA', 1, 1, 1)");
    Q->Close();
    auto* b = app_->createForm<Browse>(Q);
    b->Show();
    EXPECT_TRUE(Q->Active());
    EXPECT_EQ(b->B_Altera->text(), QStringLiteral("&Visualiza"));
    EXPECT_TRUE(b->B_Altera->isEnabled());
    EXPECT_FALSE(b->B_Novo->isEnabled());
    EXPECT_FALSE(b->B_Exclui->isEnabled());
    EXPECT_FALSE(b->Novo1->isEnabled());
    EXPECT_FALSE(b->Exclui1->isEnabled());
    EXPECT_FALSE(b->B_Print->isEnabled());
    b->Free();
    EXPECT_FALSE(Q->Active());  // the destroy closes the main table
    exec("DELETE NAVIR.PERMISSAO_USUARIO");
    auto* c = app_->createForm<Browse>(Q);
    c->Show();
    EXPECT_EQ(c->B_Altera->text(), QStringLiteral("&Altera"));
    EXPECT_TRUE(c->B_Novo->isEnabled() && c->B_Exclui->isEnabled() && c->Novo1->isEnabled());
    c->Free();
}

TEST_F(EditorTest, TitleClicksToggleTheOrderAndKeepTheFilter) {
    Q->Close();
    Q->SQL().setText(QStringLiteral("SELECT ID, NOME, VALOR FROM NAVIR.TESTE"));
    exec("INSERT INTO NAVIR.TESTE VALUES (3, 'TRES', 30)");
    auto* b = app_->createForm<Browse>(Q);
    Q->setParent(b);  // the form's own query
    b->Show();
    b->OnCliqueTitulo(b->DBGrid1, 1);  // never sorted: wrapped, ascending
    EXPECT_EQ(Q->SQL().Text(), QStringLiteral("SELECT * FROM (SELECT ID, NOME, VALOR FROM NAVIR.TESTE\n) X\n"
                                             "/* Clausula ORDER BY */\nORDER BY \"NOME\" ASC /* ORDER ASC */\n"));
    // the current row stays current, now in its place of the new order: DOIS, TRES, UM
    EXPECT_EQ(Q->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("UM"));
    EXPECT_EQ(Q->RecNo(), 3);
    EXPECT_EQ(b->ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"NOME\""));
    b->OnCliqueTitulo(b->DBGrid1, 1);  // same column: descending
    EXPECT_TRUE(Q->SQL().Text().endsWith(QStringLiteral("ORDER BY \"NOME\" DESC /* ORDER DESC */\n")));
    EXPECT_EQ(Q->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("UM"));
    EXPECT_EQ(Q->RecNo(), 1);
    b->OnCliqueTitulo(b->DBGrid1, 1);  // third: ascending again
    EXPECT_TRUE(Q->SQL().Text().endsWith(QStringLiteral("ORDER BY \"NOME\" ASC /* ORDER ASC */\n")));
    b->OnCliqueTitulo(b->DBGrid1, 2);  // another column starts ascending
    EXPECT_TRUE(Q->SQL().Text().endsWith(QStringLiteral("ORDER BY \"VALOR\" ASC /* ORDER ASC */\n")));
    EXPECT_EQ(Q->SQL().Text().count(QStringLiteral("SELECT * FROM (")), 1);  // wrapped once only

    // a program filter keeps working with later clicks: its WHERE stays, the sort is replaced
    b->AplicaFiltro(QStringLiteral("VALOR > 15"));
    EXPECT_EQ(b->ULTIMA_CONDICAO_EXTRA, QStringLiteral("VALOR > 15"));
    EXPECT_EQ(Q->RecordCount(), 2);
    b->OnCliqueTitulo(b->DBGrid1, 1);
    EXPECT_EQ(Q->RecordCount(), 2);
    EXPECT_TRUE(Q->SQL().Text().contains(QStringLiteral("VALOR > 15")));
    EXPECT_EQ(Q->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("DOIS"));
    Q->setParent(nullptr);
    b->Free();
}

TEST_F(EditorTest, CancellingTheFilterChangesNothing) {
    auto* b = app_->createForm<Browse>(Q);
    b->Show();
    b->ULTIMO_CRITERIO_Filtro = QStringLiteral("\"VALOR\" = 10");
    const QString before = Q->SQL().Text();
    QTimer::singleShot(0, [] {
        EXPECT_TRUE(QTest::qWaitFor([] { return qobject_cast<TF_FiltroGlobal*>(QApplication::activeModalWidget()) != nullptr; }, 2000));
        if (auto* f = qobject_cast<TF_FiltroGlobal*>(QApplication::activeModalWidget())) f->setModalResult(mrCancel);
    });
    b->B_Filtro->Click();
    EXPECT_EQ(Q->SQL().Text(), before);
    EXPECT_TRUE(Q->Active());
    EXPECT_EQ(b->ULTIMO_CRITERIO_Filtro, QStringLiteral("\"VALOR\" = 10"));
    b->Free();
}

TEST_F(EditorTest, RefreshOfOneRowWritesNothing) {
    auto* b = app_->createForm<Browse>(Q);
    b->Show();
    exec("UPDATE NAVIR.TESTE SET NOME = 'UM NOVO', VALOR = 11 WHERE ID = 1");
    const QString modify = U->ModifySQL().Text();
    b->AtualizaValueFields(QStringLiteral("ID"));
    EXPECT_EQ(Q->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("UM NOVO"));
    EXPECT_EQ(Q->FieldByName(QStringLiteral("VALOR")).AsFloat(), 11.0);
    EXPECT_FALSE(Q->UpdatesPending());
    EXPECT_EQ(U->ModifySQL().Text(), modify);  // put back
    // a key that no longer exists changes nothing
    exec("DELETE NAVIR.TESTE WHERE ID = 1");
    b->AtualizaValueFields(QStringLiteral("ID"));
    EXPECT_EQ(Q->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("UM NOVO"));
    EXPECT_EQ(Q->State(), data::DataSetState::Browse);
    b->Free();
}

// A filter wraps the first statement with its markers inside: a title click after it must find
// the marker of the outer statement. Sorting and filtering compose in any order, any number of
// times; each step leaves the list open with the rows it describes.
TEST_F(EditorTest, SortAndFilterComposeInAnyOrder) {
    exec("INSERT INTO NAVIR.TESTE VALUES (3, 'TRES', 30)");
    exec("INSERT INTO NAVIR.TESTE VALUES (4, 'QUATRO', 40)");
    struct Step {
        char kind;         // 'F' filter through the dialog's OK, 'T' title click
        int column;        // 'T': the clicked column
        const char* criterio = nullptr;  // 'F': the criterion typed
        const char* ordem = nullptr;     // 'F': the sort list, as comma text (null: the one remembered)
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* nomes;  // the list afterwards, in order
    };
    const Case cases[] = {
        {"filter, then sort", {{'F', 0, "\"VALOR\" > 15", nullptr}, {'T', 1}}, "DOIS,QUATRO,TRES"},
        {"sort, then filter", {{'T', 1}, {'T', 1}, {'F', 0, "\"VALOR\" > 15", nullptr}}, "DOIS,QUATRO,TRES"},
        {"sort, then sort", {{'T', 1}, {'T', 2}, {'T', 2}}, "QUATRO,TRES,DOIS,UM"},
        {"filter with its own sort, then title clicks",
         {{'F', 0, "\"VALOR\" < 35", "\"VALOR desc\""}, {'T', 1}, {'T', 1}}, "UM,TRES,DOIS"},
        {"filter with its own sort, first title click", {{'F', 0, "\"VALOR\" < 35", "\"VALOR desc\""}, {'T', 1}}, "DOIS,TRES,UM"},
        {"filter, sort, filter, sort",
         {{'F', 0, "\"VALOR\" > 15", nullptr}, {'T', 2}, {'T', 2}, {'F', 0, "\"VALOR\" < 35", nullptr}, {'T', 1}, {'T', 2}},
         "UM,DOIS,TRES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Q->Close();
        Q->SQL().setText(QStringLiteral("SELECT ID, NOME, VALOR FROM NAVIR.TESTE\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY ID"));
        auto* b = app_->createForm<Browse>(Q);
        Q->setParent(b);
        b->Show();
        for (const Step& s : c.steps) {
            if (s.kind == 'T') {
                b->OnCliqueTitulo(b->DBGrid1, s.column);
            } else {
                b->ULTIMO_CRITERIO_Filtro = QString::fromUtf8(s.criterio);
                if (s.ordem) b->ULTIMO_ORDER_BY_Filtro = QString::fromUtf8(s.ordem);
                bool accepted = false;
                when([] { return qobject_cast<TF_FiltroGlobal*>(QApplication::activeModalWidget()) != nullptr; }, [&accepted] {
                    accepted = true;
                    qobject_cast<TF_FiltroGlobal*>(QApplication::activeModalWidget())->B_OK->Click();
                });
                b->B_Filtro->Click();
                EXPECT_TRUE(accepted);
            }
            ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString() << "\n" << Q->SQL().Text().toStdString();
            ASSERT_TRUE(Q->Active());
        }
        QStringList nomes;
        for (Q->First(); !Q->Eof(); Q->Next()) nomes << Q->FieldByName(QStringLiteral("NOME")).AsString();
        EXPECT_EQ(nomes.join(u','), QString::fromUtf8(c.nomes)) << Q->SQL().Text().toStdString();
        Q->setParent(nullptr);
        b->Free();
    }
}
