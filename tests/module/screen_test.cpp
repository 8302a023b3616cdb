#include "ModuleFixture.h"
#include "categories/U_Categoria_Nota_Entrada.h"
#include "grid/DataGrid.h"
#include <QDir>

// Renders a form to a PNG when NAVIR_SCREENSHOT_DIR is set, so the screens can be looked at.
static void screenshot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("NAVIR_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

TEST_F(ModuleTest, CategoryListShowsEveryCategoryWithItsColumns) {
    sync();
    ExCategoriaNotaEntradaImpl(false);
    ASSERT_FALSE(F_Categoria_Nota_Entrada.isNull());
    auto* grid = F_Categoria_Nota_Entrada->findChild<grid::DBGrid*>(QStringLiteral("DBGrid1"));
    ASSERT_TRUE(grid);
    QAbstractItemModel* m = grid->model();
    const int categories = hostScalar(QStringLiteral("SELECT COUNT(*) FROM navir_mat.categoria_nota_entrada")).toInt();
    EXPECT_EQ(m->rowCount(), categories);
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c) titles << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles.join(u'|'), QStringLiteral("Código|Descrição|NF Serviços|Livro Fiscal|Outras Trib.|Transporte|NF Estoque|"
                                               "Ordem Compra|Título|NF Devolução|Imprime NF Dev.|Empréstimo"));
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("1"));
    EXPECT_FALSE(m->index(0, 1).data().toString().isEmpty());
    // the yes/no texts follow the flag exactly
    const int servicos = hostScalar(QStringLiteral("SELECT servicos FROM navir_mat.categoria_nota_entrada WHERE sequencial_categoria_entrada = 1")).toInt();
    EXPECT_EQ(m->index(0, 2).data().toString(), servicos == 1 ? QStringLiteral("Sim") : QStringLiteral("Não"));
    EXPECT_EQ(F_Categoria_Nota_Entrada->windowTitle(), QStringLiteral("Categoria Nota Entrada"));
    F_Categoria_Nota_Entrada->resize(1100, 500);
    screenshot(F_Categoria_Nota_Entrada, QStringLiteral("categoria_nota_entrada"));
    // the grid moves the dataset
    grid->setCurrentIndex(m->index(2, 1));
    EXPECT_EQ(F_Categoria_Nota_Entrada->Q_Categoria->RecNo(), 3);
    F_Categoria_Nota_Entrada->Close();
}
