// The "Histórico" window: opened from the list's pop-up menu and from the editor, it shows the
// changes made through the editor and by another program, newest first, with the editor's
// captions and descriptions beside codes; its filters and its printout.
#include "CategoryFixture.h"
#include "categories/U_HistoricoCategoria.h"
#include "framework/U_Listagem.h"
#include "ui/MenuItem.h"
#include <QComboBox>
#include <QDateEdit>
#include <QRegularExpression>
#include <QTableWidget>

namespace {

class HistoricoTelaTest : public CategoryTest {
protected:
    // Runs `body` once the history window is up (it is modal), then closes it.
    void naJanela(std::function<void(TF_HistoricoCategoria*)> body) {
        auto feito = std::make_shared<bool>(false);
        poll([body, feito] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* h = qobject_cast<TF_HistoricoCategoria*>(w); h && h->isVisible()) {
                    body(h);
                    *feito = true;
                    h->setModalResult(mrCancel);
                    return true;
                }
            return false;
        });
    }
    QString celula(TF_HistoricoCategoria* h, int r, int c) { return h->Grd_Historico->item(r, c) ? h->Grd_Historico->item(r, c)->text() : QString(); }
};

INSTANTIATE_TEST_SUITE_P(Backends, HistoricoTelaTest, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

TEST_P(HistoricoTelaTest, ShowsEveryChangeNewestFirstAndPrintsIt) {
    host_->setHistoryContext({QStringLiteral("JOANA"), QStringLiteral("caixa-2"), QStringLiteral("navir-host")});
    abreLista();
    Q()->First();
    const double chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
    const QString antes = campo("DESCRICAO").AsString();
    // through the editor: the description and a box
    clica(F->B_Altera, [&] {
        campo("DESCRICAO").setAsString(QStringLiteral("PELO EDITOR"));
        DialogService::script({mrOk, mrOk});
        E->B_Grava->Click();
    });
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    ASSERT_EQ(coluna(chave, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("PELO EDITOR"));
    // another program, and a row of a list with a code the editor describes
    auto outra = testdb::connect(GetParam(), server_);
    outra->execute(QStringLiteral("INSERT INTO NAVIR_MAT.CATEGORIA_EXCECAO_UF_CFOP (ID_CATEGORIA_EXCECAO_UF_CFOP, SEQUENCIAL_CATEGORIA_ENTRADA, UF) "
                                  "VALUES (9100, %1, 'SP')").arg(chave), {});
    const QString estado = scalar(QStringLiteral("SELECT NOME FROM NAVIR_MAT.ESTADO WHERE UF = 'SP'")).toString();

    bool viu = false;
    naJanela([&](TF_HistoricoCategoria* h) {
        viu = true;
        h->resize(1100, 420);
        foto(h, QStringLiteral("historico_") + QString::fromStdString(GetParam()));
        ASSERT_EQ(h->Grd_Historico->rowCount(), 2);
        // newest first: the other program's row, then the editor's change
        EXPECT_NE(celula(h, 0, TF_HistoricoCategoria::ColUsuario), QStringLiteral("JOANA"));
        EXPECT_EQ(celula(h, 0, TF_HistoricoCategoria::ColAcao), QStringLiteral("inclusão"));
        EXPECT_EQ(celula(h, 0, TF_HistoricoCategoria::ColLista), QStringLiteral("Exceções por UF"));
        EXPECT_EQ(celula(h, 0, TF_HistoricoCategoria::ColDetalhes), QStringLiteral("UF: SP - ") + estado);
        EXPECT_EQ(celula(h, 1, TF_HistoricoCategoria::ColUsuario), QStringLiteral("JOANA"));
        EXPECT_EQ(celula(h, 1, TF_HistoricoCategoria::ColEstacao), QStringLiteral("caixa-2"));
        EXPECT_EQ(celula(h, 1, TF_HistoricoCategoria::ColAcao), QStringLiteral("alteração"));
        EXPECT_EQ(celula(h, 1, TF_HistoricoCategoria::ColLista), QStringLiteral("Categoria"));
        EXPECT_TRUE(celula(h, 1, TF_HistoricoCategoria::ColDetalhes).split(u'\n').contains(
            QStringLiteral("Descrição: %1 → PELO EDITOR").arg(antes)))
            << celula(h, 1, TF_HistoricoCategoria::ColDetalhes).toStdString();
        // filters: one user; a range of days before today
        h->Cmb_Usuario->setCurrentIndex(h->Cmb_Usuario->findData(QStringLiteral("JOANA")));
        EXPECT_EQ(h->Grd_Historico->rowCount(), 1);
        h->Cmb_Usuario->setCurrentIndex(0);
        EXPECT_EQ(h->Grd_Historico->rowCount(), 2);
        const QDate hoje = h->DE_Fim->date();
        h->DE_Fim->setDate(hoje.addDays(-1));
        h->DE_Inicio->setDate(hoje.addDays(-30));
        EXPECT_EQ(h->Grd_Historico->rowCount(), 0);
        h->DE_Fim->setDate(hoje);
        h->DE_Inicio->setDate(hoje);
        EXPECT_EQ(h->Grd_Historico->rowCount(), 2);
        // the printout: what is shown, with its details
        report::RenderResult impresso;
        report::Report::setPreviewHook([&](report::Report& r, QWidget*) {
            impresso = r.prepare();
        });
        h->B_Imprime->Click();
        report::Report::setPreviewHook({});
        const QStringList detalhes = impresso.textsOf(QStringLiteral("QRDBTextDetalhe"));
        ASSERT_EQ(detalhes.size(), 2);
        // the moment prints whole, seconds included (its column once cut them off)
        for (const QString& momento : impresso.textsOf(QStringLiteral("QRDBTextColuna0")))
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$")).match(momento).hasMatch()) << momento.toStdString();
        EXPECT_TRUE(detalhes[1].contains(QStringLiteral("Descrição: %1 → PELO EDITOR").arg(antes))) << detalhes[1].toStdString();
    });
    F->Historico1->Click();
    EXPECT_TRUE(viu);
    // from the editor too
    viu = false;
    clica(F->B_Altera, [&] {
        naJanela([&](TF_HistoricoCategoria* h) {
            viu = true;
            EXPECT_EQ(h->Grd_Historico->rowCount(), 2);
        });
        E->B_Historico->Click();
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(viu);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

} // namespace
