// Many NF-e files on screen: the summary window (codes, refused files, "Traduz", occurrences,
// progress and cancelling, printing), the editor's button on a folder, and the suggestion of a
// category from the category list.
#include "TestPaths.h"
#include "categories/U_AdicionaDEPARA.h"
#include "CategoryFixture.h"
#include "categories/U_PreviaNFe.h"
#include "categories/U_ResumoNFe.h"
#include "categories/U_SugestaoNFe.h"
#include "framework/U_Listagem.h"
#include "ui/MenuItem.h"
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString nfeFile(const char* name) { return navir_paths::caminho(navir_paths::nfeFiles, "/") + QLatin1String(name); }

class ResumoTest : public CategoryTest {
protected:
    void SetUp() override {
        CategoryTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override {
        if (R) R->Free();
        if (S) S->Free();
        TF_ResumoNFe::setEscolheArquivos(nullptr);
        TF_PreviaNFe::setEscolheArquivo(nullptr);
        report::Report::setPreviewHook(nullptr);
        CategoryTest::TearDown();
    }
    // A folder of `copias` copies of the mixed file, the 3.10 file in a subfolder and an empty file.
    QString pasta(int copias = 3) {
        for (int i = 0; i < copias; ++i)
            EXPECT_TRUE(QFile::copy(nfeFile("nfe400_proc_misto.xml"), dir_.filePath(QStringLiteral("m%1.xml").arg(i, 2, 10, QLatin1Char('0')))));
        QDir().mkpath(dir_.filePath(QStringLiteral("sub")));
        EXPECT_TRUE(QFile::copy(nfeFile("nfe310.xml"), dir_.filePath(QStringLiteral("sub/n310.xml"))));
        QFile vazio(dir_.filePath(QStringLiteral("sub/vazio.xml")));
        EXPECT_TRUE(vazio.open(QIODevice::WriteOnly));
        return dir_.path();
    }
    // The grid's row of a code, or -1.
    int linha(const QString& lista, const QString& codigo) const {
        for (int r = 0; r < R->Grd_Codigos->rowCount(); ++r)
            if (R->Grd_Codigos->item(r, TF_ResumoNFe::ColLista)->text() == lista &&
                R->Grd_Codigos->item(r, TF_ResumoNFe::ColCodigo)->text() == codigo)
                return r;
        return -1;
    }
    QString lists() {
        QStringList out;
        for (const char* t : {"NAVIR_MAT.DEPARA_NATUREZA_OPERACAO", "NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA",
                              "NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI", "NAVIR_MAT.DEPARA_ST_PIS_COFINS"})
            out << scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)).toString();
        return out.join(u'/');
    }

    QTemporaryDir dir_;
    TF_ResumoNFe* R = nullptr;
    TF_SugestaoNFe* S = nullptr;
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

INSTANTIATE_TEST_SUITE_P(Backends, ResumoTest, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

// A folder through category 1: each untranslated code with its list, items and files, the refused
// file with its reason, the share; "Traduz" hands the code to the mapping and the lists are read
// again; a double click lists the code's files and items.
TEST_P(ResumoTest, ShowsTheCodesOfAFolderAndTranslatesOne) {
    const QString antes = lists();
    R = ModuleApplication::instance()->createForm<TF_ResumoNFe>();
    QStringList pedidos;
    R->OnAdicionaTraducao = [&](const QString& lista, const QString& codigo) {
        pedidos << lista + u':' + codigo;
        host_->execute(QStringLiteral("INSERT INTO NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA (ID_DEPARA_ST, SEQUENCIAL_CATEGORIA_ENTRADA, "
                                      "CODIGO_ST_DE, CODIGO_ST_PARA) VALUES (70, 1, '%1', '00')").arg(codigo), {});
        return true;
    };
    const QString p = pasta();
    // the DANFE PDFs beside the NF-e: skipped, not refused
    for (const char* pdf : {"m00.pdf", "sub/n310.pdf"}) {
        QFile f(dir_.filePath(QLatin1String(pdf)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    R->Abre(1, {p});
    R->show();
    foto(R, QStringLiteral("resumo_nfe"));
    EXPECT_EQ(lists(), antes);  // reading writes nothing
    EXPECT_FALSE(R->Lbl_Cancelado->isVisible());
    EXPECT_EQ(R->Lbl_Categoria->text(), QStringLiteral("1 - COMPRA PARA COMERCIALIZAÇÃO"));
    EXPECT_EQ(R->Lbl_Arquivos->text(), QStringLiteral("4 lido(s), 1 recusado(s), de 5"));
    EXPECT_EQ(R->Lbl_Ignorados->text(), QStringLiteral("2 arquivo(s) da pasta sem a extensão .xml (como o PDF da DANFE), não lidos"));
    EXPECT_EQ(R->Lbl_Ignorados->toolTip(), dir_.filePath(QStringLiteral("m00.pdf")) + u'\n' + dir_.filePath(QStringLiteral("sub/n310.pdf")));
    EXPECT_EQ(R->Lbl_Traduzidos->text(), QStringLiteral("Itens totalmente traduzidos: 4 de 14 (28,6%)"));

    struct C { const char *lista, *codigo, *itens, *arquivos; };
    const C cases[] = {{"CFOP", "5949", "3", "3"},          {"CST ICMS", "60", "3", "3"},          {"CST ICMS", "90", "3", "3"},
                       {"CST ICMS", "20", "1", "1"},         {"CST PIS/COFINS", "03", "3", "3"},    {"CST PIS/COFINS", "99", "3", "3"}};
    ASSERT_EQ(R->Grd_Codigos->rowCount(), int(std::size(cases)));
    for (int r = 0; r < int(std::size(cases)); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(R->Grd_Codigos->item(r, TF_ResumoNFe::ColLista)->text(), QLatin1String(cases[r].lista));
        EXPECT_EQ(R->Grd_Codigos->item(r, TF_ResumoNFe::ColCodigo)->text(), QLatin1String(cases[r].codigo));
        EXPECT_EQ(R->Grd_Codigos->item(r, TF_ResumoNFe::ColItens)->text(), QLatin1String(cases[r].itens));
        EXPECT_EQ(R->Grd_Codigos->item(r, TF_ResumoNFe::ColArquivos)->text(), QLatin1String(cases[r].arquivos));
        auto* b = qobject_cast<QPushButton*>(R->Grd_Codigos->cellWidget(r, TF_ResumoNFe::ColTraduz));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QStringLiteral("Traduz"));
    }
    ASSERT_EQ(R->Grd_Recusados->rowCount(), 1);
    EXPECT_EQ(R->Grd_Recusados->item(0, 0)->text(), dir_.filePath(QStringLiteral("sub/vazio.xml")));
    EXPECT_EQ(R->Grd_Recusados->item(0, 1)->text(), QStringLiteral("O arquivo está vazio; não é uma NF-e."));

    // "Traduz" on CST ICMS 20: the mapping gets the list and the code; read again, it is translated
    const int r20 = linha(QStringLiteral("CST ICMS"), QStringLiteral("20"));
    ASSERT_GE(r20, 0);
    qobject_cast<QPushButton*>(R->Grd_Codigos->cellWidget(r20, TF_ResumoNFe::ColTraduz))->click();
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("CST ICMS:20")});
    EXPECT_EQ(R->Grd_Codigos->cellWidget(r20, TF_ResumoNFe::ColTraduz), nullptr);
    EXPECT_EQ(R->Grd_Codigos->item(r20, TF_ResumoNFe::ColTraduz)->text(), QStringLiteral("traduzido agora"));
    EXPECT_EQ(R->Grd_Codigos->currentRow(), r20);
    EXPECT_FALSE(R->B_AdicionaTraducao->isEnabled());
    // the others are still offered, by the tool bar too
    const int r60 = linha(QStringLiteral("CST ICMS"), QStringLiteral("60"));
    R->Grd_Codigos->setCurrentCell(r60, TF_ResumoNFe::ColCodigo);
    EXPECT_TRUE(R->B_AdicionaTraducao->isEnabled());

    // double click: the files and items of CFOP 5949
    const int r5949 = linha(QStringLiteral("CFOP"), QStringLiteral("5949"));
    emit R->Grd_Codigos->cellDoubleClicked(r5949, TF_ResumoNFe::ColCodigo);
    ASSERT_NE(R->Ocorrencias, nullptr);
    EXPECT_TRUE(R->Ocorrencias->isVisible());
    ASSERT_EQ(R->Ocorrencias->Grd_Ocorrencias->rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(R->Ocorrencias->Grd_Ocorrencias->item(i, 0)->text(), dir_.filePath(QStringLiteral("m%1.xml").arg(i, 2, 10, QLatin1Char('0'))));
        EXPECT_EQ(R->Ocorrencias->Grd_Ocorrencias->item(i, 1)->text(), QStringLiteral("4"));
    }
    foto(R->Ocorrencias, QStringLiteral("resumo_nfe_ocorrencias"));

    // "Relê": the files again through the new lists
    R->B_Reler->Click();
    EXPECT_EQ(linha(QStringLiteral("CST ICMS"), QStringLiteral("20")), -1);
    EXPECT_EQ(R->Lbl_Traduzidos->text(), QStringLiteral("Itens totalmente traduzidos: 5 de 14 (35,7%)"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A long reading shows its progress dialog; cancelling it shows what was read so far and says so.
TEST_P(ResumoTest, ACancelledReadingShowsWhatItReadSoFar) {
    pasta(60);
    R = ModuleApplication::instance()->createForm<TF_ResumoNFe>();
    bool visto = false;
    QObject::connect(R, &TF_ResumoNFe::progresso, R, [&](int feitos, int total) {
        if (feitos < 16 || !R->Dlg_Progresso || R->Dlg_Progresso->wasCanceled()) return;
        EXPECT_EQ(total, 62);
        // the reading waits here: past its moment the dialog shows
        visto = QTest::qWaitFor([&] { return R->Dlg_Progresso->isVisible(); }, 10000);
        R->Dlg_Progresso->cancel();
    });
    R->Abre(1, {dir_.path()});
    R->show();
    EXPECT_TRUE(visto);
    EXPECT_TRUE(R->Resumo().cancelled);
    EXPECT_EQ(R->Resumo().filesDone, 16);
    EXPECT_TRUE(R->Lbl_Cancelado->isVisible());
    EXPECT_EQ(R->Lbl_Cancelado->text(), QStringLiteral("Leitura cancelada: o resumo mostra os 16 arquivo(s) lidos antes do cancelamento, de 62."));
    EXPECT_EQ(R->Lbl_Traduzidos->text(), QStringLiteral("Itens totalmente traduzidos: 16 de 64 (25,0%)"));
    const int r = linha(QStringLiteral("CFOP"), QStringLiteral("5949"));
    ASSERT_GE(r, 0);
    EXPECT_EQ(R->Grd_Codigos->item(r, TF_ResumoNFe::ColArquivos)->text(), QStringLiteral("16"));
    foto(R, QStringLiteral("resumo_nfe_cancelado"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The printed summary: the header, one line per code and per refused file.
TEST_P(ResumoTest, PrintsTheSummary) {
    R = ModuleApplication::instance()->createForm<TF_ResumoNFe>();
    R->Abre(1, {pasta(2)});
    report::RenderResult impresso;
    int paginas = 0;
    QTemporaryDir saida;
    report::Report::setPreviewHook([&](report::Report& r, QWidget*) {
        paginas = r.printToPdf(saida.filePath(QStringLiteral("resumo.pdf")));
        impresso = r.lastRender();
    });
    R->B_Imprime->Click();
    ASSERT_EQ(paginas, 1);
    EXPECT_EQ(impresso.textsOf(QStringLiteral("QRDBTextColuna0")),
              (QStringList{QStringLiteral("5949"), QStringLiteral("60"), QStringLiteral("90"), QStringLiteral("20"), QStringLiteral("03"),
                           QStringLiteral("99"), QStringLiteral("vazio.xml")}));
    EXPECT_EQ(impresso.textsOf(QStringLiteral("QRDBTextColuna4")).last(), QStringLiteral("O arquivo está vazio; não é uma NF-e."));
    EXPECT_EQ(impresso.textsOf(QStringLiteral("QRLabelResumo2")), QStringList{QStringLiteral("Itens totalmente traduzidos: 3 de 10 (30,0%)")});
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The printout carries under each code its first occurrences (file: item) and under each refused
// file its whole path, in the PDF's text too.
TEST_P(ResumoTest, ThePrintoutListsEachCodesFirstOccurrences) {
    R = ModuleApplication::instance()->createForm<TF_ResumoNFe>();
    R->Abre(1, {pasta(2)});
    report::RenderResult impresso;
    QTemporaryDir saida;
    const QString pdf = saida.filePath(QStringLiteral("resumo.pdf"));
    report::Report::setPreviewHook([&](report::Report& r, QWidget*) {
        r.printToPdf(pdf);
        impresso = r.lastRender();
    });
    R->B_Imprime->Click();
    const QStringList detalhes = impresso.textsOf(QStringLiteral("QRDBTextDetalhe"));
    const QStringList codigos = impresso.textsOf(QStringLiteral("QRDBTextColuna0"));
    ASSERT_EQ(detalhes.size(), codigos.size()) << detalhes.join(u'|').toStdString();
    struct Caso { const char* codigo; const char* detalhe; };
    const Caso casos[] = {{"5949", "Primeiras ocorrências (arquivo: item): m00.xml: 4; m01.xml: 4"},
                          {"vazio.xml", ""}};
    for (const Caso& c : casos) {
        const qsizetype i = codigos.indexOf(QString::fromUtf8(c.codigo));
        ASSERT_GE(i, 0) << c.codigo;
        const QString esperado = *c.detalhe ? QString::fromUtf8(c.detalhe) : QDir(dir_.path()).filePath(QStringLiteral("sub/vazio.xml"));
        EXPECT_EQ(detalhes[i], esperado);
    }
    const QString texto = pdfText(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("m00.xml: 4; m01.xml: 4"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("sub/vazio.xml"))) << texto.toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A refused file deep in long folders keeps its name in view (the path is cut in the middle), its
// reason wraps in its row and shows whole on hover; the codes and the refused files share the
// window's height, the border between them moved by the user. The occurrences cut paths the same way.
TEST_P(ResumoTest, RefusedFilesKeepTheirNameInViewAndShareTheHeight) {
    const QString fundo = dir_.filePath(QStringLiteral("fornecedores-da-regiao-sudeste/notas-fiscais-eletronicas-recebidas/2026-11/semana-quatro"));
    ASSERT_TRUE(QDir().mkpath(fundo));
    ASSERT_TRUE(QFile::copy(nfeFile("nfe400_proc_misto.xml"), fundo + QStringLiteral("/m00.xml")));
    QFile vazio(fundo + QStringLiteral("/35261012345678000195550010000012341000012345-nfe.xml"));
    ASSERT_TRUE(vazio.open(QIODevice::WriteOnly));
    vazio.close();
    QFile ruim(fundo + QStringLiteral("/quebrado.xml"));
    ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
    ruim.write("<nfeProc><NFe><infNFe Id=\"x\"><ide>");
    ruim.close();
    R = ModuleApplication::instance()->createForm<TF_ResumoNFe>();
    R->Abre(1, {dir_.path()});
    R->resize(700, 560);
    R->show();
    QTest::qWait(20);
    foto(R, QStringLiteral("resumo_recusados"));
    ASSERT_EQ(R->Grd_Recusados->rowCount(), 2);

    // paths: cut in the middle on one line, the whole path on hover
    for (QTableWidget* g : {R->Grd_Recusados, static_cast<QTableWidget*>(nullptr)}) {
        if (!g) {
            R->MostraOcorrencias(0);
            ASSERT_TRUE(R->Ocorrencias);
            g = R->Ocorrencias->Grd_Ocorrencias;
        }
        SCOPED_TRACE(g->objectName().toStdString());
        EXPECT_EQ(g->textElideMode(), Qt::ElideMiddle);
        const QString caminho = g->item(0, 0)->text();
        EXPECT_GT(g->fontMetrics().horizontalAdvance(caminho), g->columnWidth(0));  // the path does not fit its column
        ASSERT_TRUE(dynamic_cast<CaminhoDelegate*>(g->itemDelegateForColumn(0)));
        const QString mostrado = CaminhoDelegate::Texto(g->fontMetrics(), caminho, g->columnWidth(0) - 8);
        EXPECT_TRUE(mostrado.endsWith(QFileInfo(caminho).fileName())) << mostrado.toStdString();
        EXPECT_TRUE(mostrado.contains(QStringLiteral("…"))) << mostrado.toStdString();
        EXPECT_LE(g->fontMetrics().horizontalAdvance(mostrado), g->columnWidth(0) - 8);
        EXPECT_EQ(g->item(0, 0)->toolTip(), caminho);
    }
    // a reason longer than its column wraps: its row is taller; whole on hover
    int alta = -1;
    for (int r = 0; r < R->Grd_Recusados->rowCount(); ++r) {
        QTableWidgetItem* m = R->Grd_Recusados->item(r, 1);
        EXPECT_EQ(m->toolTip(), m->text());
        if (R->Grd_Recusados->fontMetrics().horizontalAdvance(m->text()) > R->Grd_Recusados->columnWidth(1)) alta = r;
    }
    ASSERT_GE(alta, 0) << "no reason longer than its column";
    EXPECT_GE(R->Grd_Recusados->rowHeight(alta), 2 * R->Grd_Recusados->fontMetrics().height());

    // the height: both lists grow with the window, and the user moves the border
    ASSERT_TRUE(R->Splitter_Listas);
    EXPECT_TRUE(R->Splitter_Listas->isAncestorOf(R->Grd_Codigos));
    EXPECT_TRUE(R->Splitter_Listas->isAncestorOf(R->Grd_Recusados));
    const int codigos = R->Grd_Codigos->height(), recusados = R->Grd_Recusados->height();
    R->resize(700, 960);
    QTest::qWait(20);
    EXPECT_GE(R->Grd_Recusados->height() - recusados, 400 * 3 / 10);
    EXPECT_GE(R->Grd_Codigos->height() - codigos, 400 * 3 / 10);
    const QList<int> tamanhos = R->Splitter_Listas->sizes();
    R->Splitter_Listas->setSizes({tamanhos[0] - 150, tamanhos[1] + 150});
    QTest::qWait(20);
    EXPECT_NEAR(R->Splitter_Listas->sizes()[1], tamanhos[1] + 150, 2);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The editor's "Testar XML de NF-e..." on a folder opens the summary of the category being edited;
// "Traduz" opens the code-mapping dialog with the code typed.
TEST_P(ResumoTest, TheEditorsButtonSummarisesAFolder) {
    const QString p = pasta(2);
    abreLista();
    TF_ResumoNFe::setEscolheArquivos([p](QWidget*) { return QStringList{p}; });
    int linhas = -1;
    QString codigoDe, titulo;
    clica(F->B_Altera, [&] {
        auto vivo = std::make_shared<bool>(true);
        int tentativas = 0, tentativasDialogo = 0;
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
        poll([&, vivo] {
            if (!*vivo || ++tentativas > 6000) return true;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* f = qobject_cast<TF_ResumoNFe*>(w);
                if (!f || !f->isVisible() || !f->IsModal()) continue;
                linhas = f->Grd_Codigos->rowCount();
                poll(dialogo);
                f->Traduz(0);  // CFOP 5949
                f->setModalResult(mrCancel);
                return true;
            }
            return false;
        });
        E->B_PreviaNFe->Click();
        *vivo = false;
    });
    EXPECT_EQ(linhas, 6);
    EXPECT_EQ(codigoDe, QStringLiteral("5949"));
    EXPECT_EQ(titulo, QStringLiteral("Adicionar DE PARA CFOP"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// "Sugerir categoria para NF-e..." on the category list: the active categories ranked for the file,
// the numbers behind the rank and each check of the chosen one.
TEST_P(ResumoTest, TheListSuggestsACategoryForAnNfe) {
    S = ModuleApplication::instance()->createForm<TF_SugestaoNFe>();
    S->Abre(nfeFile("nfe400_proc_misto.xml"));
    S->show();
    foto(S, QStringLiteral("sugestao_nfe"));
    EXPECT_EQ(QString::number(S->Grd_Categorias->rowCount()),
              scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE ATIVA = 1")).toString());
    EXPECT_EQ(S->Grd_Categorias->item(0, TF_SugestaoNFe::ColCategoria)->text(), QStringLiteral("1"));
    EXPECT_EQ(S->Grd_Categorias->item(0, TF_SugestaoNFe::ColCodigos)->text(), QStringLiteral("12 de 19"));
    EXPECT_EQ(S->Grd_Categorias->item(0, TF_SugestaoNFe::ColPercentual)->text(), QStringLiteral("63,2%"));
    EXPECT_EQ(S->Grd_Categorias->item(0, TF_SugestaoNFe::ColVerificacoes)->text(), QStringLiteral("3 de 4"));
    EXPECT_TRUE(S->Memo_Verificacoes->toPlainText().contains(QStringLiteral("Devolução (confere): A NF-e não é de devolução nem a categoria.")))
        << S->Memo_Verificacoes->toPlainText().toStdString();
    const int ativas = S->Grd_Categorias->rowCount();
    S->Abre(dir_.filePath(QStringLiteral("nada.xml")));
    EXPECT_TRUE(S->Recusado());
    EXPECT_FALSE(S->Lbl_Erro->isHidden());

    // from the list: the button and its menu item, the file asked as the preview asks it
    abreLista();
    ASSERT_NE(F->B_SugereCategoria, nullptr);
    EXPECT_EQ(F->SugereCategoria1->text(), QStringLiteral("Sugerir categoria para NF-e..."));
    TF_PreviaNFe::setEscolheArquivo([](QWidget*) { return nfeFile("nfe310.xml"); });
    int linhas = -1;
    auto vivo = std::make_shared<bool>(true);
    int tentativas = 0;
    poll([&, vivo] {
        if (!*vivo || ++tentativas > 6000) return true;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* f = qobject_cast<TF_SugestaoNFe*>(w);
            if (!f || f == S || !f->isVisible() || !f->IsModal()) continue;
            linhas = f->Grd_Categorias->rowCount();
            f->setModalResult(mrCancel);
            return true;
        }
        return false;
    });
    F->B_SugereCategoria->Click();
    *vivo = false;
    EXPECT_EQ(linhas, ativas);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The file dialog of "Testar XML de NF-e...": several files chosen, or the whole folder shown.
TEST_P(ResumoTest, TheFileDialogTakesSeveralFilesOrAFolder) {
    const QString p = pasta(2);
    struct Caso { bool pastaInteira; QStringList esperado; };
    const Caso casos[] = {{true, {p}},
                          {false, {dir_.filePath(QStringLiteral("m00.xml")), dir_.filePath(QStringLiteral("m01.xml"))}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pastaInteira);
        auto vivo = std::make_shared<bool>(true);
        int tentativas = 0;
        bool achou = false;
        poll([&, vivo] {
            if (!*vivo || ++tentativas > 6000) return true;  // 30 s: never hang the suite
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QFileDialog*>(w);
                if (!d || !d->isVisible()) continue;
                achou = true;
                d->setDirectory(p);
                if (c.pastaInteira) {
                    auto* b = d->findChild<QPushButton*>(QStringLiteral("B_PastaInteira"));
                    EXPECT_NE(b, nullptr);
                    if (b) b->click();
                    else d->reject();
                } else {
                    auto* nome = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    EXPECT_NE(nome, nullptr);
                    if (nome) nome->setText(QStringLiteral("\"m00.xml\" \"m01.xml\""));
                    QMetaObject::invokeMethod(d, "accept");
                }
                return true;
            }
            return false;
        });
        const QStringList escolhidos = TF_ResumoNFe::EscolheArquivos(nullptr);
        *vivo = false;
        EXPECT_TRUE(achou);
        EXPECT_EQ(escolhidos, c.esperado);
    }
}
