// The category list: where a saved category lands, sorting by a title, inactive categories, and
// a filter that finds nothing.
#include "TestPaths.h"
#include "CategoryFixture.h"
#include "framework/C_FiltroGlobal.h"
#include "ui/FileDialogs.h"
#include "categories/U_ResumoNFe.h"
#include "categories/U_SugestaoNFe.h"
#include <QAbstractItemView>
#include <QColor>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>

class ListaTest : public CategoryTest {
protected:
    // Keys of the list in the order it shows them.
    QList<double> chaves() {
        const data::Bookmark b = Q()->GetBookmark();
        QList<double> out;
        for (Q()->First(); !Q()->Eof(); Q()->Next()) out << campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
        Q()->GotoBookmark(b);
        return out;
    }
    double chave() const { return campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat(); }
    void salvaNova(const QString& descricao, double& nova) {
        clica(F->B_Novo, [&] {
            nova = chave();
            QTest::keyClicks(E->DBEdt_DESCRICAO, descricao);
            E->dbeDescricaoMeioPagamento->setFocus();
            QTest::keyClicks(E->dbeDescricaoMeioPagamento, QStringLiteral("boleto"));
            E->B_Grava->Click();
        });
        ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    }
    int colunaDe(const char* field) {
        for (int c = 0; c < F->DBGrid1->gridModel().columnCount(); ++c)
            if (F->DBGrid1->gridModel().fieldAt(c)->FieldName() == QLatin1String(field)) return c;
        return -1;
    }
    // A real click on a column title.
    void clicaTitulo(int coluna) {
        QHeaderView* h = F->DBGrid1->horizontalHeader();
        const QPoint at(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }
    // Runs the filter dialog: "Contendo" `valor` on DESCRICAO, then OK.
    void filtraContendo(const QString& valor, QString* textoDoCampo = nullptr) {
        bool viu = false;
        poll([&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<TF_FiltroGlobal*>(w);
                if (!d || !d->isVisible()) continue;
                viu = true;
                d->SpeedButton1->Click();  // "Limpar": a new criterion, not added to the last one
                for (int i = 0; i < d->ListFieldWhere->count(); ++i)
                    if (d->ListFieldWhere->item(i)->data(Qt::UserRole).toString() == QLatin1String("DESCRICAO")) {
                        d->ListFieldWhere->setCurrentRow(i);
                        if (textoDoCampo) *textoDoCampo = d->ListFieldWhere->item(i)->text();
                    }
                DialogService::script({valor});
                d->component<SpeedButton>(QStringLiteral("SpeedButton11"))->Click();
                d->B_OK->Click();
                if (d->ModalResult() == mrNone) d->B_Cancela->Click();
                return true;
            }
            return false;
        });
        F->B_Filtro->Click();
        EXPECT_TRUE(viu);
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, ListaTest, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

// A category saved from "&Novo" takes its place in the list's order at once, and stays current:
// in the order of the keys, and in the order of a title clicked before.
TEST_P(ListaTest, ASavedCategoryTakesItsPlaceInTheOrderAtOnce) {
    abreLista();
    Q()->First();
    double nova = 0;
    salvaNova(QStringLiteral("zz por chave"), nova);
    QList<double> ordem = chaves();
    EXPECT_EQ(chave(), nova);
    EXPECT_EQ(ordem.first(), 1);
    EXPECT_EQ(ordem.last(), nova);
    EXPECT_TRUE(std::is_sorted(ordem.begin(), ordem.end()));

    // sorted by description, a name starting with A goes first
    clicaTitulo(colunaDe("DESCRICAO"));
    Q()->Last();
    double outra = 0;
    salvaNova(QStringLiteral("aaa por descricao"), outra);
    EXPECT_EQ(chave(), outra);
    EXPECT_EQ(Q()->RecNo(), 1);
    QStringList descricoes;
    for (Q()->First(); !Q()->Eof(); Q()->Next()) descricoes << campo("DESCRICAO").AsString();
    EXPECT_TRUE(std::is_sorted(descricoes.begin(), descricoes.end())) << descricoes.join(u'|').toStdString();
    EXPECT_EQ(descricoes.size(), ordem.size() + 1);
}

// A title click sorts and keeps the category the user is on; the title shows the direction.
TEST_P(ListaTest, ATitleClickKeepsTheCurrentCategoryAndShowsTheDirection) {
    abreLista();
    ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {5.0}));
    QHeaderView* h = F->DBGrid1->horizontalHeader();
    const int descricao = colunaDe("DESCRICAO");
    ASSERT_GE(descricao, 0);
    for (Qt::SortOrder esperada : {Qt::AscendingOrder, Qt::DescendingOrder, Qt::AscendingOrder}) {
        clicaTitulo(descricao);
        ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
        EXPECT_EQ(chave(), 5);
        EXPECT_EQ(F->DBGrid1->currentIndex().row() + 1, Q()->RecNo());  // the grid shows it as current
        EXPECT_TRUE(h->isSortIndicatorShown());
        EXPECT_EQ(h->sortIndicatorSection(), descricao);
        EXPECT_EQ(h->sortIndicatorOrder(), esperada);
    }
    const int codigo = colunaDe("SEQUENCIAL_CATEGORIA_ENTRADA");
    clicaTitulo(codigo);
    EXPECT_EQ(chave(), 5);
    EXPECT_EQ(h->sortIndicatorSection(), codigo);
    EXPECT_EQ(chaves(), (QList<double>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// An inactive category is drawn greyed, with a tip saying so; active ones are not.
TEST_P(ListaTest, InactiveCategoriesAreGreyed) {
    abreLista();
    const grid::DataSetModel& m = F->DBGrid1->gridModel();
    int inativas = 0;
    for (Q()->First(); !Q()->Eof(); Q()->Next()) {
        const QModelIndex at = m.index(Q()->RecNo() - 1, colunaDe("DESCRICAO"));
        const bool ativa = campo("ATIVA").AsFloat() == 1;
        SCOPED_TRACE(campo("DESCRICAO").AsString().toStdString());
        const QVariant cor = m.data(at, Qt::ForegroundRole);
        if (ativa) {
            EXPECT_FALSE(cor.isValid());
        } else {
            ++inativas;
            ASSERT_TRUE(cor.isValid());
            EXPECT_GT(qvariant_cast<QColor>(cor).lightness(), F->DBGrid1->palette().color(QPalette::Text).lightness() + 60);
            EXPECT_EQ(m.data(at, Qt::ToolTipRole).toString(), QStringLiteral("Categoria inativa"));
        }
    }
    EXPECT_EQ(inativas, 1);  // the demo's category 7
}

// "Contendo" a lower-case word finds nothing (the comparison is case-sensitive, as the host's
// database is): the list says so with the criterion and offers to search ignoring case, which
// finds the categories, accented letters included. The field list shows the caption.
TEST_P(ListaTest, AnEmptyFilterSaysSoAndOffersToIgnoreCase) {
    abreLista();
    foto(F, QStringLiteral("lista-antes"));
    QString texto;
    filtraContendo(QStringLiteral("comercialização"), &texto);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(texto, QStringLiteral("DESCRICAO — Descrição"));
    EXPECT_TRUE(Q()->IsEmpty());
    ASSERT_TRUE(F->Pnl_FiltroVazio->isVisible());
    EXPECT_TRUE(F->Lbl_FiltroVazio->text().contains(QStringLiteral("\"DESCRICAO\" like '%comercialização%'"))) << F->Lbl_FiltroVazio->text().toStdString();
    EXPECT_TRUE(F->Lbl_FiltroVazio->text().startsWith(QStringLiteral("Nenhum registro atende ao filtro")));
    ASSERT_TRUE(F->B_IgnoraMaiusculas->isVisible());
    foto(F, QStringLiteral("lista-filtro-vazio"));

    F->B_IgnoraMaiusculas->click();
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(chaves(), QList<double>{1});
    EXPECT_FALSE(F->Pnl_FiltroVazio->isVisible());
    EXPECT_EQ(F->GetCriterioFiltro(), QStringLiteral(" UPPER(\"DESCRICAO\") like UPPER('%comercialização%')"));

    // a plain word, several rows; then a filter with rows hides the notice
    filtraContendo(QStringLiteral("compra"));
    EXPECT_TRUE(F->Pnl_FiltroVazio->isVisible());
    F->B_IgnoraMaiusculas->click();
    EXPECT_EQ(chaves(), (QList<double>{1, 8}));
    for (Q()->First(); !Q()->Eof(); Q()->Next()) EXPECT_TRUE(campo("DESCRICAO").AsString().contains(QStringLiteral("COMPRA")));
    EXPECT_FALSE(F->Pnl_FiltroVazio->isVisible());
}

// The folder button of the NF-e file dialog stays reachable while the name field lists its
// completions, and the dialog shows an NF-e's 44-digit name whole.
TEST_P(ListaTest, TheFolderButtonIsNotCoveredByTheCompletions) {
    QTemporaryDir pasta;
    for (int i = 0; i < 6; ++i) {
        QFile f(pasta.filePath(QStringLiteral("352611123456780001995500100000123410000123%1-procNFe.xml").arg(40 + i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    bool achou = false, cobre = true, inteiro = false;
    QString nomeVisto;
    int tentativas = 0;
    auto vivo = std::make_shared<bool>(true);
    int fase = 0;
    poll([&, vivo] {
        if (!*vivo || ++tentativas > 4000) return true;
        QFileDialog* d = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* fd = qobject_cast<QFileDialog*>(w); fd && fd->isVisible()) d = fd;
        if (!d) return false;
        achou = true;
        auto* nome = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* b = d->findChild<QPushButton*>(QStringLiteral("B_PastaInteira"));
        if (!nome || !b) { d->reject(); return true; }
        if (fase == 0) {
            d->setDirectory(pasta.path());
            fase = 1;
            return false;
        }
        auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (fase == 1) {
            // wait for the listing, then type the start of a name
            if (!tree || tree->model()->rowCount(tree->rootIndex()) < 6) return false;
            const QModelIndex first = tree->model()->index(0, 0, tree->rootIndex());
            nomeVisto = first.data().toString();
            inteiro = tree->visualRect(first).width() >= 0 &&
                      tree->header()->sectionSize(0) >= tree->fontMetrics().horizontalAdvance(nomeVisto) + 20 &&
                      (tree->header()->length() <= tree->viewport()->width() ||
                       d->width() >= d->screen()->availableGeometry().width() * 94 / 100);
            nome->setFocus();
            QTest::keyClicks(nome, QStringLiteral("3526"));
            fase = 2;
            return false;
        }
        QCompleter* c = nome->completer();
        if (!c || !c->popup() || !c->popup()->isVisible()) {
            if (tentativas > 3000) { d->reject(); return true; }
            return false;
        }
        const QRect popup(c->popup()->mapToGlobal(QPoint(0, 0)), c->popup()->size());
        const QRect botao(b->mapToGlobal(QPoint(0, 0)), b->size());
        cobre = popup.intersects(botao);
        foto(d, QStringLiteral("dialogo-arquivos"));
        c->popup()->hide();
        b->click();
        return true;
    });
    const QStringList escolhidos = TF_ResumoNFe::EscolheArquivos(nullptr);
    *vivo = false;
    EXPECT_TRUE(achou);
    EXPECT_FALSE(cobre);
    EXPECT_TRUE(inteiro) << nomeVisto.toStdString();
    EXPECT_EQ(escolhidos, QStringList{QDir(pasta.path()).absolutePath()});
}

// The suggestion ranks active categories only, and names the inactive ones it left out.
TEST_P(ListaTest, TheSuggestionNamesTheInactiveCategoriesItLeftOut) {
    struct Caso { const char* antes; QStringList nomeadas; };
    const Caso casos[] = {
        {"", {QStringLiteral("7 - IMPORTAÇÃO - REGIME ESPECIAL CAT 108 (INATIVA)")}},
        {"UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET ATIVA = 0 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 3",
         {QStringLiteral("3 - NOTA DE SERVIÇOS TOMADOS"), QStringLiteral("7 - IMPORTAÇÃO - REGIME ESPECIAL CAT 108 (INATIVA)")}},
        {"UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET ATIVA = 1", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.antes);
        if (*c.antes) host_->execute(QString::fromUtf8(c.antes), {});
        auto* s = ModuleApplication::instance()->createForm<TF_SugestaoNFe>();
        s->Abre(navir_paths::caminho(navir_paths::nfeFiles, "/nfe400_proc_misto.xml"));
        s->show();
        const int ativas = scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE ATIVA = 1")).toInt();
        EXPECT_EQ(s->Grd_Categorias->rowCount(), ativas);
        EXPECT_EQ(s->Lbl_Inativas->isVisible(), !c.nomeadas.isEmpty());
        if (!c.nomeadas.isEmpty()) {
            EXPECT_EQ(s->Lbl_Inativas->text(), QStringLiteral("Categorias inativas não consideradas: ") + c.nomeadas.join(QStringLiteral("; ")));
        }
        s->Free();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}
