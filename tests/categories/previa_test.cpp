// The NF-e preview: a supplier's XML through a category's FROM-TO lists, on screen and on paper.
#include "TestPaths.h"
#include "categories/U_AdicionaDEPARA.h"
#include "CategoryFixture.h"
#include "categories/U_PreviaNFe.h"
#include <QLineEdit>
#include "framework/U_Listagem.h"
#include "ui/MenuItem.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

QString nfeFile(const char* name) { return navir_paths::caminho(navir_paths::nfeFiles, "/") + QLatin1String(name); }

const QColor kDestaque(255, 214, 214);

class PreviaTest : public CategoryTest {
protected:
    void TearDown() override {
        if (P) P->Free();
        TF_PreviaNFe::setEscolheArquivo(nullptr);
        report::Report::setPreviewHook(nullptr);
        CategoryTest::TearDown();
    }
    TF_PreviaNFe* abre(const char* file, double categoria = 1) {
        P = ModuleApplication::instance()->createForm<TF_PreviaNFe>();
        P->Abre(categoria, nfeFile(file));
        P->show();
        return P;
    }
    QTableWidgetItem* celula(int item, int coluna) const { return P->Grd_Itens->item(item - 1, coluna); }
    bool destacada(int item, int coluna) const { return celula(item, coluna)->background().color() == kDestaque; }
    // The category's lists and its header fields, to see that a preview changes none of them.
    QString estado() {
        QStringList out;
        for (const char* t : {"NAVIR_MAT.DEPARA_NATUREZA_OPERACAO", "NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA",
                              "NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI", "NAVIR_MAT.DEPARA_ST_PIS_COFINS"})
            out << scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)).toString();
        out << coluna(1, QStringLiteral("TIPO_FRETE")).toString() << coluna(1, QStringLiteral("FORMA_PGTO_SEFAZ")).toString();
        return out.join(u'/');
    }

    TF_PreviaNFe* P = nullptr;
};

QString pdfText(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        ADD_FAILURE() << "pdftotext (poppler-utils) is not installed";
        return {};
    }
    QProcess p;
    p.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, PreviaTest, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

// The mixed file through category 1: each code as supplier → entry, the untranslated ones marked,
// the header, the checks and the count.
TEST_P(PreviaTest, ShowsEachItemsCodesWithTheUntranslatedOnesMarked) {
    const QString antes = estado();
    abre("nfe400_proc_misto.xml");
    foto(P, QStringLiteral("previa_nfe"));
    EXPECT_FALSE(P->Recusado());
    EXPECT_FALSE(P->Lbl_Erro->isVisible());
    EXPECT_EQ(P->Lbl_Chave->text(), QStringLiteral("35261012345678000195550010000012341000012345"));
    EXPECT_EQ(P->Lbl_Numero->text(), QStringLiteral("1234 / 1"));
    EXPECT_EQ(P->Lbl_Emitente->text(), QStringLiteral("12345678000195 - FORNECEDOR DE TESTE LTDA"));
    EXPECT_EQ(P->Lbl_Natureza->text(), QStringLiteral("VENDA DE MERCADORIA"));
    EXPECT_EQ(P->Lbl_Categoria->text(), QStringLiteral("1 - COMPRA PARA COMERCIALIZAÇÃO"));
    ASSERT_EQ(P->Grd_Itens->rowCount(), 4);

    using C = TF_PreviaNFe::Coluna;
    struct Caso { int item; C coluna; const char* texto; bool destaque; };
    const Caso casos[] = {
        {1, C::ColCfop, "5102 → 1102", false},        {1, C::ColCstIcms, "00 → 90", false},
        {1, C::ColCstIpi, "50 → 00", false},          {1, C::ColCstPis, "01 → 50", false},
        {2, C::ColCstPis, "03 → 03 *", true},         {2, C::ColCstCofins, "03 → 03 *", true},
        {3, C::ColCstIcms, "60 → 60 *", true},        {3, C::ColCstIpi, "-", false},
        {3, C::ColCstCofins, "06 → 73", false},       {4, C::ColCfop, "5949 → 5949 *", true},
        {1, C::ColSituacao, "traduzido", false},      {4, C::ColSituacao, "falta tradução", false},
        {2, C::ColProduto, "P0002 - PRODUTO DE TESTE 2", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " coluna " << int(c.coluna));
        EXPECT_EQ(celula(c.item, c.coluna)->text(), QString::fromUtf8(c.texto));
        EXPECT_EQ(destacada(c.item, c.coluna), c.destaque);
    }
    // the reason of each code is its tool tip and, for the current item, the memo below
    EXPECT_EQ(celula(1, C::ColCfop)->toolTip(), QStringLiteral("lista CFOP: 5102 → 1102"));
    P->Grd_Itens->setCurrentCell(3, C::ColCfop);
    const QString motivos = P->Memo_Motivos->toPlainText();
    EXPECT_TRUE(motivos.contains(QStringLiteral("Item 4: P0004 - PRODUTO DE TESTE 4"))) << motivos.toStdString();
    EXPECT_TRUE(motivos.contains(QStringLiteral("CFOP 5949: sem tradução nesta categoria"))) << motivos.toStdString();
    EXPECT_TRUE(motivos.contains(QStringLiteral("CST IPI 99: lista CST IPI: 99 → 49"))) << motivos.toStdString();

    EXPECT_EQ(P->Lbl_Traduzidos->text(), QStringLiteral("Itens totalmente traduzidos: 1 de 4"));
    ASSERT_EQ(P->Grd_Verificacoes->rowCount(), 3);
    EXPECT_EQ(P->Grd_Verificacoes->item(0, 0)->text(), QStringLiteral("Modalidade do frete"));
    EXPECT_TRUE(P->Grd_Verificacoes->item(0, 3)->text().startsWith(QStringLiteral("confere: ")));
    EXPECT_EQ(P->Grd_Verificacoes->item(2, 0)->text(), QStringLiteral("CFOP de saída"));
    EXPECT_TRUE(P->Grd_Verificacoes->item(2, 3)->text().startsWith(QStringLiteral("diverge: 1 item(ns) com CFOP de saída")));
    EXPECT_EQ(P->Grd_Verificacoes->item(2, 3)->background().color(), kDestaque);
    // without a way to add translations the button stays off
    EXPECT_FALSE(P->B_AdicionaTraducao->isEnabled());
    EXPECT_TRUE(P->B_Imprime->isEnabled());
    EXPECT_EQ(estado(), antes);
}

// A refused file (or an unknown category) shows its Portuguese message and nothing else.
TEST_P(PreviaTest, ARefusedFileShowsItsMessage) {
    const QString antes = estado();
    struct Caso { const char* arquivo; double categoria; const char* inicio; };
    const Caso casos[] = {
        {"hostil_nao_xml.xml", 1, "Arquivo recusado: "},
        {"hostil_nao_nfe.xml", 1, "Arquivo recusado: "},
        {"hostil_namespace_errado.xml", 1, "Arquivo recusado: "},
        {"hostil_dtd_entidade.xml", 1, "Arquivo recusado: "},
        {"hostil_versao_200.xml", 1, "Arquivo recusado: "},
        {"nao_existe.xml", 1, "Arquivo recusado: "},
        {"nfe400_proc_misto.xml", 999, "Categoria 999 não encontrada."},
    };
    abre("nfe400_proc_misto.xml");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        P->Abre(c.categoria, nfeFile(c.arquivo));
        EXPECT_TRUE(P->Recusado());
        EXPECT_TRUE(P->Lbl_Erro->isVisible());
        EXPECT_TRUE(P->Lbl_Erro->text().startsWith(QString::fromUtf8(c.inicio))) << P->Lbl_Erro->text().toStdString();
        if (c.categoria == 1) {
            try {
                nfe::readFile(nfeFile(c.arquivo));
                ADD_FAILURE() << "the reader took the file";
            } catch (const nfe::ReadError& e) {
                EXPECT_EQ(P->MensagemErro(), QStringLiteral("Arquivo recusado: ") + e.message());
            }
        }
        // nothing of the good file shown before stays
        EXPECT_EQ(P->Lbl_Arquivo->text(), QString::fromLatin1(c.arquivo));
        EXPECT_EQ(P->Grd_Itens->rowCount(), 0);
        EXPECT_EQ(P->Grd_Verificacoes->rowCount(), 0);
        EXPECT_FALSE(P->Grd_Itens->isVisible());
        EXPECT_FALSE(P->Grd_Verificacoes->isVisible());
        EXPECT_TRUE(P->Lbl_Chave->text().isEmpty());
        EXPECT_TRUE(P->Lbl_Traduzidos->text().isEmpty());
        EXPECT_FALSE(P->B_Imprime->isEnabled());
        if (QLatin1String(c.arquivo) == QLatin1String("hostil_namespace_errado.xml")) foto(P, QStringLiteral("previa_nfe_recusada"));
        // and a good file afterwards shows whole again
        P->Abre(1, nfeFile("nfe400_proc_misto.xml"));
        EXPECT_FALSE(P->Recusado());
        EXPECT_FALSE(P->Lbl_Erro->isVisible());
        EXPECT_TRUE(P->Grd_Itens->isVisible());
        EXPECT_EQ(P->Grd_Itens->rowCount(), 4);
    }
    EXPECT_EQ(estado(), antes);
    EXPECT_TRUE(mensagens().isEmpty());
}

// Adding a missing translation: the callback gets the code's list and the supplier's code; when it
// saved a row the window reads the lists again and the row shows the new translation.
TEST_P(PreviaTest, AddingATranslationCallsBackAndRefreshes) {
    using C = TF_PreviaNFe::Coluna;
    struct Caso { int item; C coluna; const char* lista; const char* de; };
    const Caso casos[] = {
        {4, C::ColCfop, "CFOP", "5949"},
        {3, C::ColCstIcms, "CST ICMS", "60"},
        {2, C::ColCstPis, "CST PIS/COFINS", "03"},
        {2, C::ColCstCofins, "CST PIS/COFINS", "03"},
    };
    abre("nfe400_proc_misto.xml");
    QStringList chamadas;
    bool grava = false;
    P->OnAdicionaTraducao = [&](const QString& lista, const QString& de) {
        chamadas << lista + u'|' + de;
        return grava;
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lista);
        chamadas.clear();
        P->Grd_Itens->setCurrentCell(c.item - 1, c.coluna);
        EXPECT_TRUE(P->B_AdicionaTraducao->isEnabled());
        EXPECT_TRUE(P->AdicionaTraducao1->isEnabled());
        P->AdicionaTraducao1->Click();
        EXPECT_EQ(chamadas, QStringList{QString::fromUtf8(c.lista) + u'|' + QLatin1String(c.de)});
        EXPECT_TRUE(destacada(c.item, c.coluna));  // nothing saved: the row stays as it was
    }
    // a translated code or a column without a code offers nothing
    for (auto [item, coluna] : {std::pair{1, C::ColCfop}, std::pair{3, C::ColCstIpi}, std::pair{1, C::ColProduto}}) {
        P->Grd_Itens->setCurrentCell(item - 1, coluna);
        EXPECT_FALSE(P->B_AdicionaTraducao->isEnabled());
        chamadas.clear();
        P->B_AdicionaTraducao->Click();
        EXPECT_TRUE(chamadas.isEmpty());
    }

    // the dialog saves 5949 → 1253 (what the lead's code-mapping dialog will do)
    P->Grd_Itens->setCurrentCell(3, C::ColCfop);
    P->OnAdicionaTraducao = [&](const QString& lista, const QString& de) {
        chamadas << lista + u'|' + de;
        host_->execute(QStringLiteral("INSERT INTO NAVIR_MAT.DEPARA_NATUREZA_OPERACAO (ID_DEPARA_NATUREZA_OPERACAO, "
                                      "SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_NATUREZA_OPERACAO_DE, CODIGO_NATUREZA_OPERACAO_PARA) "
                                      "VALUES (50, 1, 5949, 1253)"),
                       {});
        return true;
    };
    chamadas.clear();
    QApplication::processEvents();
    const QPoint ponto = P->Grd_Itens->visualItemRect(celula(4, C::ColCfop)).center();
    foto(P, QStringLiteral("previa_nfe_traduz"));
    P->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(P));
    QTest::mouseDClick(P->windowHandle(), Qt::LeftButton, {}, P->Grd_Itens->viewport()->mapTo(P, ponto));
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("CFOP|5949")});
    EXPECT_EQ(celula(4, C::ColCfop)->text(), QStringLiteral("5949 → 1253"));
    EXPECT_FALSE(destacada(4, C::ColCfop));
    EXPECT_EQ(celula(4, C::ColCfop)->toolTip(), QStringLiteral("lista CFOP: 5949 → 1253"));
    EXPECT_TRUE(P->Grd_Verificacoes->item(2, 3)->text().startsWith(QStringLiteral("confere: ")));
    EXPECT_EQ(P->Grd_Itens->currentRow(), 3);  // the user stays where he was
    EXPECT_FALSE(P->B_AdicionaTraducao->isEnabled());
    EXPECT_EQ(P->Lbl_Traduzidos->text(), QStringLiteral("Itens totalmente traduzidos: %1 de 4").arg(P->Previa().fullyTranslatedCount()));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The freight check says the NF-e's modality in words, the code it has among the category's and
// the category's own, so that no one reads the category as holding the NF-e's code.
TEST_P(PreviaTest, TheFreightCheckSaysBothModalitiesPlainly) {
    struct Caso { const char* tipoFrete; const char* situacao; const char* mensagem; };
    const Caso casos[] = {
        {"F", "confere", "A NF-e traz o frete na modalidade 1 (por conta do destinatário, FOB), a da categoria (\"F\")."},
        {"C", "diverge", "A NF-e traz o frete na modalidade 1 (por conta do destinatário, FOB), que a categoria chama de \"F\"; "
                         "a categoria espera \"C\", modalidade 0 (por conta do remetente, CIF)."},
        {"9", "diverge", "A NF-e traz o frete na modalidade 1 (por conta do destinatário, FOB), que a categoria chama de \"F\"; "
                         "a categoria espera \"9\", modalidade 9 (sem transporte)."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipoFrete);
        host_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET TIPO_FRETE = '%1' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1")
                           .arg(QLatin1String(c.tipoFrete)),
                       {});
        if (P) P->Free();
        abre("nfe400_proc_misto.xml");
        ASSERT_GE(P->Grd_Verificacoes->rowCount(), 1);
        EXPECT_EQ(P->Grd_Verificacoes->item(0, 0)->text(), QStringLiteral("Modalidade do frete"));
        EXPECT_EQ(P->Grd_Verificacoes->item(0, 3)->text(), QString::fromUtf8(c.situacao) + QStringLiteral(": ") + QString::fromUtf8(c.mensagem));
    }
    P->Free();
    P = nullptr;
}

// The printed preview: the listing frame with the header, the checks, one line per item and the
// count, the untranslated codes in red; saved as PDF and read back.
TEST_P(PreviaTest, PrintsThePreviewThroughTheListing) {
    abre("nfe400_proc_misto.xml");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("previa.pdf"));
    report::RenderResult impresso;
    int paginas = 0;
    report::Report::setPreviewHook([&](report::Report& r, QWidget*) {
        paginas = r.printToPdf(pdf);
        impresso = r.lastRender();
        const QString fotos = qEnvironmentVariable("NAVIR_SCREENSHOT_DIR");
        if (!fotos.isEmpty()) r.renderPage(0, 110).save(fotos + QStringLiteral("/previa_nfe_impressa.png"));
    });
    P->B_Imprime->Click();
    ASSERT_EQ(paginas, 1);
    EXPECT_EQ(impresso.orientation, QPageLayout::Landscape);  // the columns do not fit a portrait page
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();

    QStringList cfops = impresso.textsOf(QStringLiteral("QRDBTextColuna%1").arg(TF_PreviaNFe::ColCfop));
    EXPECT_EQ(cfops, (QStringList{QStringLiteral("5102 → 1102"), QStringLiteral("6102 → 2102"), QStringLiteral("5405 → 1403"),
                                  QStringLiteral("5949 → 5949 *")}));
    // the untranslated code in red, the translated ones in black
    for (const report::RenderedText& t : impresso.pages[0].texts) {
        if (t.element != QStringLiteral("QRDBTextColuna%1").arg(TF_PreviaNFe::ColCfop)) continue;
        EXPECT_EQ(t.color == QColor(Qt::black), !t.text.endsWith(u'*')) << t.text.toStdString();
    }

    const QString texto = pdfText(pdf);
    for (const char* s : {"Prévia da NF-e 1234 / 1", "Categoria: 1 - COMPRA PARA COMERCIALIZAÇÃO", "FORNECEDOR DE TESTE LTDA",
                          "CST ICMS/CSOSN", "CST COFINS", "5102 → 1102", "5949 → 5949 *", "PRODUTO DE TESTE 4", "falta tradução",
                          "CFOP de saída (diverge)", "Itens totalmente traduzidos: 1 de 4",
                          "* sem tradução nesta categoria: o código fica como veio", "Página:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << "\n" << texto.toStdString();
}

// Opening it as the editor will: the file comes through the file hook and the window is modal; no
// file, no window.
TEST_P(PreviaTest, ExecutaAsksForTheFileThenShowsThePreview) {
    TF_PreviaNFe::setEscolheArquivo([](QWidget*) { return QString(); });
    EXPECT_FALSE(TF_PreviaNFe::Executa(1));

    TF_PreviaNFe::setEscolheArquivo([](QWidget*) { return nfeFile("nfe400_proc_misto.xml"); });
    int linhas = -1;
    QString lista;
    // the window is modal: look at it once it is up
    int tentativas = 0;
    auto vivo = std::make_shared<bool>(true);  // it looks at this scope's variables
    poll([&, vivo] {
        if (!*vivo || ++tentativas > 6000) return true;  // 30 s: never hang the suite
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* f = qobject_cast<TF_PreviaNFe*>(w);
            if (!f || !f->isVisible() || !f->IsModal()) continue;
            linhas = f->Grd_Itens->rowCount();
            EXPECT_EQ(f->Lbl_Emissao->text(), QStringLiteral("05/10/2026 10:20:30"));
            f->Grd_Itens->setCurrentCell(3, TF_PreviaNFe::ColCfop);
            f->B_AdicionaTraducao->Click();
            f->setModalResult(mrCancel);
            return true;
        }
        return false;
    });
    EXPECT_TRUE(TF_PreviaNFe::Executa(1, nullptr, [&](const QString& l, const QString&) {
        lista = l;
        return false;
    }));
    EXPECT_EQ(linhas, 4);
    EXPECT_EQ(lista, QStringLiteral("CFOP"));
    *vivo = false;
}

// A file with some bad items shows the good ones and marks the bad ones with their faults.
TEST_P(PreviaTest, BadItemsAreMarkedWithTheirFaults) {
    abre("nfe400_itens_com_erro.xml");
    P->OnAdicionaTraducao = [](const QString&, const QString&) { return true; };
    foto(P, QStringLiteral("previa_nfe_itens_com_erro"));
    ASSERT_EQ(P->Grd_Itens->rowCount(), 6);
    using C = TF_PreviaNFe::Coluna;
    EXPECT_EQ(celula(1, C::ColSituacao)->text(), QStringLiteral("traduzido"));
    EXPECT_EQ(celula(2, C::ColSituacao)->text(), QStringLiteral("com erro"));
    EXPECT_EQ(celula(2, C::ColCfop)->text(), QStringLiteral("-"));           // no CFOP at all
    EXPECT_EQ(celula(3, C::ColCfop)->text(), QStringLiteral("51X2 → 51X2 *"));  // not a number
    EXPECT_TRUE(destacada(3, C::ColCfop));
    EXPECT_EQ(P->Lbl_Traduzidos->text(), QStringLiteral("Itens totalmente traduzidos: 1 de 6"));
    // a code that is no number cannot get a translation; the faults are listed under the item
    P->Grd_Itens->setCurrentCell(2, C::ColCfop);
    EXPECT_FALSE(P->B_AdicionaTraducao->isEnabled());
    P->Grd_Itens->setCurrentCell(1, C::ColCfop);
    const nfe::Item& it = P->Previa().items[1].item;
    ASSERT_FALSE(it.problems.isEmpty());
    EXPECT_TRUE(P->Memo_Motivos->toPlainText().contains(QStringLiteral("Erro: ") + it.problems.first()));
}

// The editor's tab "Importação XML" opens the preview for the category being edited, and an
// untranslated code opens the code-mapping dialog with that FROM code typed.
TEST_P(PreviaTest, TheEditorsButtonOpensThePreviewOfItsCategory) {
    abreLista();
    const double chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
    const QString descricao = campo("DESCRICAO").AsString();
    TF_PreviaNFe::setEscolheArquivo([](QWidget*) { return nfeFile("nfe400_proc_misto.xml"); });
    QString categoria, codigoDe, titulo;
    int linhas = -1;
    bool adicionou = false;
    clica(F->B_Altera, [&] {
        ASSERT_NE(E->B_PreviaNFe, nullptr);
        // both stop once the click is over: they look at this scope's variables
        auto vivo = std::make_shared<bool>(true);
        int tentativasDialogo = 0;
        auto dialogo = [&, vivo] {
            if (!*vivo || ++tentativasDialogo > 6000) return true;  // 30 s: never hang the suite
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<TF_AdicionaDEPARA*>(w);
                if (!d || !d->isVisible() || !d->IsModal()) continue;
                codigoDe = d->edt_CodigoDE->text();
                titulo = d->windowTitle();
                d->setModalResult(mrCancel);
                return true;
            }
            return false;
        };
        int tentativas = 0;
        poll([&, vivo] {
            if (!*vivo || ++tentativas > 6000) return true;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* f = qobject_cast<TF_PreviaNFe*>(w);
                if (!f || !f->isVisible() || !f->IsModal()) continue;
                categoria = f->Lbl_Categoria->text();
                linhas = f->Grd_Itens->rowCount();
                poll(dialogo);
                adicionou = f->OnAdicionaTraducao && f->OnAdicionaTraducao(QStringLiteral("CFOP"), QStringLiteral("5949"));
                f->setModalResult(mrCancel);
                return true;
            }
            return false;
        });
        E->B_PreviaNFe->Click();
        *vivo = false;
    });
    EXPECT_EQ(categoria, QStringLiteral("%1 - %2").arg(chave).arg(descricao));
    EXPECT_EQ(linhas, 4);
    EXPECT_TRUE(adicionou);
    EXPECT_EQ(codigoDe, QStringLiteral("5949"));
    EXPECT_EQ(titulo, QStringLiteral("Adicionar DE PARA CFOP"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}
