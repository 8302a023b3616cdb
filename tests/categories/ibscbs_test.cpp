// The category's CST IBS/CBS list (the 2026 reform) through the editor and the code-mapping dialog,
// and the NF-e preview of a supplier's NF-e with IBS/CBS groups, on both backends.
#include "TestPaths.h"
#include "CategoryFixture.h"
#include "categories/U_AdicionaDEPARA.h"
#include "categories/U_PreviaNFe.h"
#include "framework/U_Listagem.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }
QString nfeFile(const char* name) { return navir_paths::caminho(navir_paths::nfeFiles, "/") + QLatin1String(name); }

class IbsCbsTest : public CategoryTest {
protected:
    void TearDown() override {
        if (P) P->Free();
        TF_PreviaNFe::setEscolheArquivo(nullptr);
        CategoryTest::TearDown();
    }
    // Runs `body` once the code-mapping dialog is up (modal inside the modal editor).
    void noDialogo(std::function<void(TF_AdicionaDEPARA*)> body) {
        auto done = std::make_shared<bool>(false);
        poll([body, done] {
            TF_AdicionaDEPARA* d = F_AdicionaDEPARA;
            if (!(d && d->isVisible() && d->IsModal())) return false;
            body(d);
            *done = true;
            if (F_AdicionaDEPARA == d && d->isVisible()) d->setModalResult(mrCancel);
            return true;
        });
        QTimer::singleShot(20000, [done] {
            if (!*done && F_AdicionaDEPARA && F_AdicionaDEPARA->isVisible()) F_AdicionaDEPARA->setModalResult(mrCancel);
        });
    }
    void abreCategoria1() {
        abreLista();
        ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {1.0}));
    }
    // The rows of category 1 as "CST_DE/CLASS_DE>CST_PARA/CLASS_PARA:CREDITO", in key order.
    QString linhas(double categoria = 1) {
        auto c = host_->openCursor(QStringLiteral("SELECT CODIGO_CST_DE, CODIGO_CLASSIFICACAO_DE, CODIGO_CST_PARA, CODIGO_CLASSIFICACAO_PARA, "
                                                  "CREDITO FROM NAVIR_MAT.DEPARA_IBS_CBS WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %1 "
                                                  "ORDER BY ID_DEPARA_IBS_CBS").arg(categoria),
                                   {});
        struct Sink : data::RowSink {
            QStringList cells;
            void null(int) override { cells << QString(); }
            void number(int, double d) override { cells << QString::number(d); }
            void text(int, const char* p, int n) override { cells << QString::fromUtf8(p, n); }
            void blob(int, const void*, int) override {}
        } s;
        QStringList out;
        while (c->fetch(s)) {
            out << QStringLiteral("%1/%2>%3/%4:%5").arg(s.cells.value(0), s.cells.value(1), s.cells.value(2), s.cells.value(3), s.cells.value(4));
            s.cells.clear();
        }
        return out.join(u' ');
    }
    static void digita(TF_AdicionaDEPARA* d, const char* de, const char* classDe, const char* para, const char* classPara, const char* credito) {
        d->edt_CodigoDE->setText(S(de));
        d->edt_ClassificacaoDE->setText(S(classDe));
        d->edt_CodigoPara->setText(S(para));
        d->edt_ClassificacaoPara->setText(S(classPara));
        d->escolheCredito(S(credito));
    }
    QTableWidgetItem* celula(int item, int coluna) const { return P->Grd_Itens->item(item - 1, coluna); }

    TF_PreviaNFe* P = nullptr;
};

const QString kDemo = QStringLiteral("000/>000/000001:S 200/200034>200/200034:S 410/>410/:N 620/>620/:N");

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, IbsCbsTest, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

// The dialog's rules for the CST IBS/CBS list, case by case: what is saved, what is refused and why.
TEST_P(IbsCbsTest, ClassificationsAndCreditThroughTheDialog) {
    abreCategoria1();
    ASSERT_EQ(linhas(), kDemo);
    struct C {
        const char *de, *classDe, *para, *classPara, *credito;
        const char* mensagem;  // empty: saved
        const char* linha;     // the row saved
    };
    const C casos[] = {
        // the exact classification is taken already (demo row 2)
        {"200", "200034", "200", "", "S", "O código DE 200/200034 já tem um código PARA nesta lista da categoria.", ""},
        // the CST alone is another FROM: it stands beside the exact row
        {"200", "", "200", "", "S", "", "200/>200/:S"},
        {"200", "200035", "200", "200035", "N", "", "200/200035>200/200035:N"},
        // a classification of another CST, or none in the table
        {"200", "410001", "200", "", "S", "A classificação tributária 410001 é do CST 410, não do CST 200.", ""},
        {"200", "299999", "200", "", "S", "Classificação tributária do IBS/CBS não cadastrada.", ""},
        {"000", "", "200", "000001", "S", "A classificação tributária 000001 é do CST 000, não do CST 200.", ""},
        {"999", "", "000", "", "S", "Código da situação tributária IBS/CBS não cadastrado.", ""},
        // no credit chosen: the CST table's default (620 "N": only a presumed credit; 000 "S")
        {"515", "", "515", "515001", "", "", "515/>515/515001:P"},
        {"000", "000001", "000", "000001", "", "", "000/000001>000/000001:S"},
    };
    clica(F->B_Altera, [&] {
        for (const C& c : casos) {
            SCOPED_TRACE(std::string(c.de) + "/" + c.classDe);
            const QString antes = linhas();
            noDialogo([&](TF_AdicionaDEPARA* d) {
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Adicionar DE PARA CST IBS/CBS"));
                DialogService::reset();
                DialogService::script({mrOk});
                digita(d, c.de, c.classDe, c.para, c.classPara, c.credito);
                d->B_Grava->Click();
                if (*c.mensagem) {
                    EXPECT_TRUE(d->isVisible());
                    ASSERT_EQ(mensagens().size(), 1);
                    EXPECT_TRUE(mensagens()[0].startsWith(S(c.mensagem))) << mensagens()[0].toStdString();
                    // what was typed stays for correction
                    EXPECT_EQ(d->edt_ClassificacaoDE->text(), S(c.classDe));
                    d->B_Sair->Click();
                } else {
                    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'\n').toStdString();
                }
            });
            E->b_Adiciona_IbsCbs->Click();
            if (*c.mensagem) EXPECT_EQ(linhas(), antes);
            else EXPECT_EQ(linhas(), antes + u' ' + S(c.linha));
        }
        DialogService::reset();
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Modify opens with the row's classifications and credit; the grid shows all of them.
TEST_P(IbsCbsTest, ModifyOpensWithTheRowsClassificationsAndCredit) {
    abreCategoria1();
    clica(F->B_Altera, [&] {
        data::DataSet* q = E->q_IbsCbs;
        ASSERT_EQ(q->RecordCount(), 4);
        QStringList titulos;
        for (const grid::Column& c : E->grd_IbsCbs->Columns()) titulos << c.Title;
        EXPECT_EQ(titulos, (QStringList{"DE", S("Classificação"), S("Descrição"), "PARA", S("Classificação"), S("Descrição"), S("Crédito")}));
        ASSERT_TRUE(q->Locate(QStringLiteral("ID_DEPARA_IBS_CBS"), {2.0}));
        EXPECT_EQ(q->FieldByName(QStringLiteral("DESCRICAO_CREDITO")).AsString(), QStringLiteral("Credita o imposto destacado"));
        noDialogo([&](TF_AdicionaDEPARA* d) {
            EXPECT_EQ(d->edt_CodigoDE->text(), QStringLiteral("200"));
            EXPECT_EQ(d->edt_ClassificacaoDE->text(), QStringLiteral("200034"));
            EXPECT_EQ(d->lbl_ClassificacaoDE->text(), QStringLiteral("Alimentos (Anexo VII)"));
            EXPECT_EQ(d->creditoEscolhido(), QStringLiteral("S"));
            EXPECT_FALSE(d->txt_DescricaoDE->text().isEmpty());
            d->escolheCredito(QStringLiteral("N"));
            d->B_Grava->Click();
        });
        E->b_Modifica_IbsCbs->Click();
        E->PageControl1->setActivePage(E->TabSheet4);
        E->PgC_ImportacaoXML->setActivePage(E->grd_IbsCbs->parentWidget());
        EXPECT_TRUE(QTest::qWaitFor([&] { return E->grd_IbsCbs->model()->rowCount() == 4; }, 10000));
        foto(E, QStringLiteral("depara_aba_ibscbs"));
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(linhas(), QStringLiteral("000/>000/000001:S 200/200034>200/200034:N 410/>410/:N 620/>620/:N"));
}

// A category that has CST IBS/CBS rows is not deleted, like one with rows in its other lists.
TEST_P(IbsCbsTest, ACategoryWithIbsCbsRowsIsNotDeleted) {
    abreLista();
    ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {8.0}));
    host_->execute(QStringLiteral("INSERT INTO NAVIR_MAT.DEPARA_IBS_CBS (ID_DEPARA_IBS_CBS, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_CST_DE, "
                                  "CODIGO_CST_PARA, CREDITO) VALUES (80, 8, '000', '000', 'S')"), {});
    const int antes = categorias();
    DialogService::script({mrYes});
    F->B_Exclui->Click();
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_EQ(categorias(), antes);
    EXPECT_EQ(linhas(8), QStringLiteral("000/>000/:S"));
    EXPECT_EQ(campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat(), 8.0);
    errors_.clear();
}

// The preview of an NF-e with IBS/CBS groups: each item's entry CST and classification, its credit,
// the invoice's credits and the totals' check; nothing written.
TEST_P(IbsCbsTest, PreviewShowsEachItemsClassificationAndTheCredit) {
    const QString antes = linhas();
    P = ModuleApplication::instance()->createForm<TF_PreviaNFe>();
    P->resize(1280, 700);
    P->Abre(1, nfeFile("nfe2026_ibscbs.xml"));
    P->show();
    ASSERT_FALSE(P->Recusado()) << P->MensagemErro().toStdString();
    ASSERT_EQ(P->Grd_Itens->rowCount(), 7);
    using C = TF_PreviaNFe::Coluna;
    struct Caso { int item; C coluna; const char* texto; };
    const Caso casos[] = {
        {1, C::ColIbsCbs, "000/000001 → 000/000001"},          {1, C::ColCreditoIbsCbs, "destacado: IBS 0,10 · CBS 0,90"},
        {2, C::ColIbsCbs, "200/200034 → 200/200034"},          {2, C::ColCreditoIbsCbs, "destacado: IBS 0,08 · CBS 0,72"},
        {3, C::ColCreditoIbsCbs, "sem crédito"},
        {4, C::ColIbsCbs, "510/510001 → 510/510001 *"},        {5, C::ColIbsCbs, "620/620001 → 620/620001"},
        {7, C::ColCreditoIbsCbs, "destacado: IBS 0,05 · CBS 0,45"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(celula(c.item, c.coluna)->text(), S(c.texto));
    }
    EXPECT_EQ(celula(4, C::ColIbsCbs)->background().color(), QColor(255, 214, 214));
    EXPECT_EQ(P->Lbl_Creditos->text(), QStringLiteral("Crédito IBS: R$ 0,23   CBS: R$ 2,07   ICMS do Simples Nacional: R$ 0,00"));
    EXPECT_TRUE(celula(2, C::ColIbsCbs)->toolTip().contains(QStringLiteral("classificação exata 200034")));
    P->Grd_Itens->setCurrentCell(1, C::ColIbsCbs);
    const QString motivos = P->Memo_Motivos->toPlainText();
    EXPECT_TRUE(motivos.contains(QStringLiteral("CST IBS/CBS 200/200034: lista CST IBS/CBS, classificação exata 200034"))) << motivos.toStdString();
    bool totais = false;
    for (int r = 0; r < P->Grd_Verificacoes->rowCount(); ++r)
        if (P->Grd_Verificacoes->item(r, 0)->text() == QStringLiteral("Totais IBS/CBS")) {
            totais = true;
            EXPECT_TRUE(P->Grd_Verificacoes->item(r, 3)->text().startsWith(QStringLiteral("confere: ")));
        }
    EXPECT_TRUE(totais);
    // the untranslated code goes to the code-mapping dialog with its classification
    QStringList chamadas;
    P->OnAdicionaTraducao = [&](const QString& lista, const QString& de) {
        chamadas << lista + u'|' + de;
        return false;
    };
    P->Grd_Itens->setCurrentCell(3, C::ColIbsCbs);
    P->Grd_Itens->scrollToItem(celula(1, C::ColItem));
    QApplication::processEvents();
    foto(P, QStringLiteral("previa_nfe_ibscbs_%1").arg(QString::fromStdString(GetParam())));
    ASSERT_TRUE(P->B_AdicionaTraducao->isEnabled());
    P->B_AdicionaTraducao->Click();
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("CST IBS/CBS|510001")});
    EXPECT_EQ(linhas(), antes);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// From the preview's code to the dialog: CST and classification typed, the CST table's credit chosen;
// the saved row translates the item at once.
TEST_P(IbsCbsTest, AnUntranslatedCodeOpensTheDialogPrefilled) {
    abreCategoria1();
    clica(F->B_Altera, [&] {
        noDialogo([&](TF_AdicionaDEPARA* d) {
            EXPECT_EQ(d->vNomeTabela, QStringLiteral("CST IBS/CBS"));
            EXPECT_EQ(d->edt_CodigoDE->text(), QStringLiteral("510"));
            EXPECT_EQ(d->edt_ClassificacaoDE->text(), QStringLiteral("510001"));
            EXPECT_FALSE(d->txt_DescricaoDE->text().isEmpty());
            EXPECT_EQ(d->lbl_ClassificacaoDE->text(), QStringLiteral("Energia elétrica diferida"));
            EXPECT_EQ(d->creditoEscolhido(), QStringLiteral("P"));  // 510 "N": only a presumed credit
            d->edt_CodigoPara->setText(QStringLiteral("510"));
            d->escolheCredito(QStringLiteral("N"));
            foto(d, QStringLiteral("depara_dialogo_ibscbs"));
            d->B_Grava->Click();
        });
        E->adicionaDePara(QStringLiteral("CST IBS/CBS"), QStringLiteral("510001"));
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(linhas(), kDemo + QStringLiteral(" 510/510001>510/:N"));
    const nfe::Preview p = nfe::translate(nfe::readFile(nfeFile("nfe2026_ibscbs.xml")), nfe::loadCategoryLists(1));
    EXPECT_EQ(p.items[3].code(nfe::CodeKind::IbsCbs).status, nfe::CodeStatus::Translated);
    EXPECT_EQ(p.items[3].code(nfe::CodeKind::IbsCbs).classPara, QStringLiteral("510001"));  // the supplier's, the row names none
}

// The printed preview of an NF-e with IBS/CBS: a line under each item with its translation and
// credit, the untranslated one in red, and the invoice's credits in the summary.
TEST_P(IbsCbsTest, PrintsEachItemsIbsCbsLineAndTheCredits) {
    P = ModuleApplication::instance()->createForm<TF_PreviaNFe>();
    P->Abre(1, nfeFile("nfe2026_ibscbs.xml"));
    report::RenderResult impresso;
    report::Report::setPreviewHook([&](report::Report& r, QWidget*) {
        r.renderPage(0, 100);
        impresso = r.lastRender();
    });
    P->B_Imprime->Click();
    report::Report::setPreviewHook(nullptr);
    ASSERT_FALSE(impresso.pages.isEmpty());
    const QStringList linhas = impresso.textsOf(QStringLiteral("QRDBTextIbsCbs"));
    ASSERT_EQ(linhas.size(), 7);
    EXPECT_EQ(linhas[1], QStringLiteral("CST/classificação IBS/CBS: 200/200034 → 200/200034   Crédito: destacado: IBS 0,08 · CBS 0,72"));
    EXPECT_TRUE(linhas[3].startsWith(QStringLiteral("CST/classificação IBS/CBS: 510/510001 → 510/510001 *"))) << linhas[3].toStdString();
    for (const report::RenderedText& t : impresso.pages[0].texts) {
        if (t.element == QStringLiteral("QRDBTextIbsCbs")) {
            EXPECT_EQ(t.color == QColor(Qt::black), !t.text.contains(u'*')) << t.text.toStdString();
        }
    }
    EXPECT_EQ(impresso.textsOf(QStringLiteral("QRLabelCreditos")),
              QStringList{QStringLiteral("Crédito IBS: R$ 0,23   CBS: R$ 2,07   ICMS do Simples Nacional: R$ 0,00")});
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A classification is checked when its field is left, with the reason; every refused code shows the
// warning icon. The dialog opened pre-filled (as "Traduz" opens it) waits on PARA, not on DE.
TEST_P(IbsCbsTest, ClassificationCheckedOnLeavingAndPrefilledDialogWaitsOnPara) {
    abreCategoria1();
    struct C {
        const char* classificacao;
        const char* mensagem;
    };
    const C casos[] = {
        {"51000A", "A classificação tributária do IBS/CBS tem só algarismos; \"51000A\" tem letras ou outros sinais."},
        {"51000", "A classificação tributária do IBS/CBS tem 6 algarismos; \"51000\" tem 5."},
        {"299999", "Classificação tributária do IBS/CBS não cadastrada."},
    };
    clica(F->B_Altera, [&] {
        for (const C& c : casos) {
            SCOPED_TRACE(c.classificacao);
            noDialogo([&](TF_AdicionaDEPARA* d) {
                DialogService::reset();
                DialogService::script({mrOk});
                d->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(d));
                d->edt_CodigoDE->setText(QStringLiteral("510"));
                d->edt_ClassificacaoDE->setFocus();
                QTest::keyClicks(d->edt_ClassificacaoDE, S(c.classificacao));
                QTest::keyClick(d->edt_ClassificacaoDE, Qt::Key_Tab);  // leaving the field checks it, before any save
                QTest::qWait(20);
                ASSERT_EQ(DialogService::shown().size(), 1);
                EXPECT_EQ(DialogService::shown()[0].text, S(c.mensagem));
                EXPECT_EQ(DialogService::shown()[0].icon, DialogIcon::Warning);
                d->B_Sair->Click();
            });
            E->b_Adiciona_IbsCbs->Click();
        }
        // "Traduz": DE typed and checked, the focus on PARA; typing goes there
        QString foco, de, para;
        noDialogo([&](TF_AdicionaDEPARA* d) {
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            if (QWidget* w = QApplication::focusWidget()) foco = w->objectName();
            foto(d, QStringLiteral("depara_ibscbs_traduz"));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("510"));
            de = d->edt_CodigoDE->text();
            para = d->edt_CodigoPara->text();
            d->B_Sair->Click();
        });
        DialogService::reset();
        DialogService::script({});
        E->adicionaDePara(QStringLiteral("CST IBS/CBS"), QStringLiteral("510001"));
        EXPECT_EQ(foco, QStringLiteral("edt_CodigoPara"));
        EXPECT_EQ(de, QStringLiteral("510"));
        EXPECT_EQ(para, QStringLiteral("510"));
        DialogService::reset();
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}
