// "NF-e Recebidas" against the distribution stand-in on both backends: a fetch through the screen
// (the password asked once), the list newest first, cancelling between pages, a wrong password,
// the gaps fetched one by one, and a full NF-e previewed, suggested, summarised and exported.
#include "CategoryFixture.h"
#include "Standin.h"
#include "categories/U_NFeRecebidas.h"
#include "categories/U_PreviaNFe.h"
#include "categories/U_ResumoNFe.h"
#include "categories/U_SugestaoNFe.h"
#include "dfe/Distribuicao.h"
#include "nfe/Summary.h"
#include "ui/MenuItem.h"
#include <QComboBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace standin;

namespace {

// Runs `body` on the first visible modal window of type T, then closes it (30 s at most).
template <class T> std::shared_ptr<bool> quandoAbrir(std::function<void(T*)> body) {
    auto visto = std::make_shared<bool>(false);
    auto tentativas = std::make_shared<int>(0);
    poll([body, visto, tentativas] {
        if (++*tentativas > 6000) return true;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* f = qobject_cast<T*>(w);
            if (!f || !f->isVisible() || !f->IsModal()) continue;
            body(f);
            *visto = true;
            f->setModalResult(mrCancel);
            return true;
        }
        return false;
    });
    return visto;
}

} // namespace

class NFeRecebidasTest : public CategoryTest {
protected:
    void SetUp() override {
        CategoryTest::SetUp();
        if (!loaded_) return;
        TF_NFeRecebidas::EsqueceSenha();
        svc_ = std::make_unique<Servico>();
        dfe::Configuracao cfg;
        cfg.empresa = 1;
        cfg.cnpj = kCnpj;
        cfg.ambiente = 2;
        cfg.ufAutor = dfe::ufDaEmpresa(*host_, 1);
        cfg.url = svc_->url();
        cfg.certificado = cert("cliente-rc2.pfx");
        cfg.ca = cert("ca.pem");
        dfe::gravaConfiguracao(*host_, cfg);
        dfe::gravaConfiguracaoEventos(*host_, 1, {svc_->urlEventos(), false});
    }
    void TearDown() override {
        if (R) R->Free();
        TF_NFeRecebidas::setEscolhePasta({});
        if (svc_) {
            EXPECT_EQ(svc_->violacoes(), "");
        }
        svc_.reset();
        CategoryTest::TearDown();
    }
    TF_NFeRecebidas* abre() {
        R = ModuleApplication::instance()->createForm<TF_NFeRecebidas>();
        R->Abre();
        R->show();
        return R;
    }
    // Summaries of keys 1..n, the full NF-e of keys 1..completas after them, key 5 cancelled.
    void publica(int n, int completas) {
        qint64 nsu = 0;
        for (int i = 1; i <= n; ++i) svc_->documento(++nsu, resNFe(chave(i), 100.0 + i, i == 5 ? 3 : 1));
        for (int i = 1; i <= completas; ++i) svc_->documento(++nsu, nfeProc(chave(i)));
    }
    int linhaDa(const QString& ch) const {
        for (int r = 0; r < int(R->Documentos().size()); ++r)
            if (R->Documentos()[size_t(r)].chave == ch) return r;
        return -1;
    }
    QString situacao(const QString& ch) const {
        const int r = linhaDa(ch);
        return r < 0 ? QString() : R->Grd_NFe->item(r, TF_NFeRecebidas::ColSituacao)->text();
    }
    int conta(const char* sql) { return scalar(QString::fromUtf8(sql)).toInt(); }

    std::unique_ptr<Servico> svc_;
    QPointer<TF_NFeRecebidas> R;
};

// A fetch through the screen: the password asked once and never recorded, every key once, newest
// first, each situation; a second "Buscar" within the hour calls nothing and says when it may.
TEST_P(NFeRecebidasTest, FetchListsTheDocumentsAndKeepsTheHour) {
    publica(60, 12);  // 72 documents: two pages
    abre();
    EXPECT_FALSE(R->B_Previa->isEnabled());
    DialogService::script({QString::fromLatin1(kSenha), mrOk});
    R->B_Buscar->Click();
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    ASSERT_EQ(DialogService::shown().size(), 2);
    const ShownDialog& pedido = DialogService::shown()[0];
    EXPECT_EQ(pedido.kind, ShownDialog::Kind::Input);
    EXPECT_TRUE(pedido.text.contains(QStringLiteral("cliente-rc2.pfx"))) << pedido.text.toStdString();
    EXPECT_EQ(pedido.input.value_or(QString()), QString(kSenha.size(), u'*'));
    const ShownDialog& fim = DialogService::shown()[1];
    EXPECT_EQ(fim.icon, DialogIcon::Information);
    EXPECT_TRUE(fim.text.contains(QStringLiteral("72 documento(s) recebido(s), 72 novo(s)"))) << fim.text.toStdString();
    EXPECT_EQ(svc_->chamadas(), 2);

    ASSERT_EQ(R->Grd_NFe->rowCount(), 60);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NAVIR_FIS.DFE_NFE"), 60);
    for (size_t i = 1; i < R->Documentos().size(); ++i)
        EXPECT_GE(R->Documentos()[i - 1].dataEmissao, R->Documentos()[i].dataEmissao) << i;  // newest first
    struct Caso { int n; const char* situacao; };
    for (const Caso c : {Caso{1, "NF-e completa"}, Caso{12, "NF-e completa"}, Caso{13, "Somente resumo"}, Caso{5, "Cancelada"}, Caso{60, "Somente resumo"}})
        EXPECT_EQ(situacao(chave(c.n)), QString::fromUtf8(c.situacao)) << c.n;
    const int r = linhaDa(chave(20));
    EXPECT_EQ(R->Grd_NFe->item(r, TF_NFeRecebidas::ColCnpj)->text(), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(R->Grd_NFe->item(r, TF_NFeRecebidas::ColNumero)->text(), QStringLiteral("20"));
    EXPECT_EQ(R->Grd_NFe->item(r, TF_NFeRecebidas::ColValor)->text(), QStringLiteral("120,00"));
    EXPECT_TRUE(R->Lbl_Estado->text().contains(QStringLiteral("A próxima busca pode ser feita a partir de"))) << R->Lbl_Estado->text().toStdString();
    R->Cmb_Categoria->setCurrentIndex(0);
    R->Grd_NFe->setCurrentCell(linhaDa(chave(7)), 0);
    foto(R, QStringLiteral("nfe_recebidas_") + QString::fromStdString(GetParam()));

    // within the hour: no password asked again, no call made
    DialogService::script({mrOk});
    R->B_Buscar->Click();
    ASSERT_EQ(DialogService::shown().size(), 1);
    EXPECT_TRUE(DialogService::shown()[0].text.startsWith(QStringLiteral("Nada foi consultado"))) << DialogService::shown()[0].text.toStdString();
    EXPECT_EQ(svc_->chamadas(), 2);
}

// A wrong password: the certificate's message, nothing called, nothing stored, and the password
// asked again on the next click.
TEST_P(NFeRecebidasTest, AWrongPasswordIsToldAndCallsNothing) {
    publica(3, 0);
    abre();
    DialogService::script({"errada", mrOk});
    R->B_Buscar->Click();
    ASSERT_EQ(DialogService::shown().size(), 2);
    EXPECT_EQ(DialogService::shown()[1].icon, DialogIcon::Error);
    EXPECT_TRUE(DialogService::shown()[1].text.startsWith(QStringLiteral("A senha do certificado está errada"))) << DialogService::shown()[1].text.toStdString();
    EXPECT_EQ(svc_->chamadas(), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NAVIR_FIS.DFE_DOCUMENTO"), 0);
    EXPECT_EQ(R->Grd_NFe->rowCount(), 0);

    // cancelling the password box stops quietly
    DialogService::script({DialogAnswer::cancel()});
    R->B_Buscar->Click();
    EXPECT_EQ(DialogService::shown().size(), 1);
    EXPECT_EQ(svc_->chamadas(), 0);

    DialogService::script({QString::fromLatin1(kSenha), mrOk});
    R->B_Buscar->Click();
    EXPECT_EQ(DialogService::shown().size(), 2);
    EXPECT_EQ(svc_->chamadas(), 1);
    EXPECT_EQ(R->Grd_NFe->rowCount(), 3);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// "Cancelar" on the progress stops between pages: the first page stored, the next fetch goes on
// from there with no NSU skipped or fetched twice.
TEST_P(NFeRecebidasTest, CancellingStopsBetweenPages) {
    publica(120, 0);  // three pages
    abre();
    int paginas = 0;
    QObject::connect(R, &TF_NFeRecebidas::pagina, R, [&] {
        ++paginas;
        auto* cancela = R->Dlg_Progresso->findChild<QPushButton*>();
        ASSERT_TRUE(cancela && cancela->isVisible());
        QTest::mouseClick(cancela, Qt::LeftButton);
    });
    DialogService::script({QString::fromLatin1(kSenha), mrOk});
    R->B_Buscar->Click();
    EXPECT_EQ(paginas, 1);
    EXPECT_EQ(svc_->chamadas(), 1);
    ASSERT_EQ(DialogService::shown().size(), 2);
    EXPECT_TRUE(DialogService::shown()[1].text.contains(QStringLiteral("Busca interrompida no NSU 000000000000050"))) << DialogService::shown()[1].text.toStdString();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NAVIR_FIS.DFE_DOCUMENTO"), 50);
    EXPECT_EQ(R->Grd_NFe->rowCount(), 50);
    EXPECT_FALSE(R->Dlg_Progresso->isVisible());
    EXPECT_TRUE(R->B_Buscar->isEnabled());

    QObject::disconnect(R, &TF_NFeRecebidas::pagina, nullptr, nullptr);
    DialogService::script({mrOk});
    R->B_Buscar->Click();
    EXPECT_EQ(svc_->chamadas(), 3);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NAVIR_FIS.DFE_DOCUMENTO"), 120);
    EXPECT_EQ(conta("SELECT COUNT(DISTINCT NSU) FROM NAVIR_FIS.DFE_DOCUMENTO"), 120);
    EXPECT_EQ(R->Grd_NFe->rowCount(), 120);
}

// A gap of the sequence is listed and fetched alone (consNSU); the list shows what it brought.
TEST_P(NFeRecebidasTest, GapsAreFetchedOneByOne) {
    for (int i = 1; i <= 10; ++i)
        if (i != 4 && i != 5) svc_->documento(i, resNFe(chave(i), 10.0 * i));
    abre();
    DialogService::script({QString::fromLatin1(kSenha), mrOk});
    R->B_Buscar->Click();
    ASSERT_EQ(R->Grd_Lacunas->rowCount(), 1);
    EXPECT_EQ(R->Grd_Lacunas->item(0, 0)->text(), QStringLiteral("000000000000004"));
    EXPECT_EQ(R->Grd_Lacunas->item(0, 1)->text(), QStringLiteral("000000000000005"));
    EXPECT_EQ(R->Grd_NFe->rowCount(), 8);
    // another system had fetched NSU 4; the service still has it
    svc_->documento(4, nfeProc(chave(4)));
    ASSERT_TRUE(R->B_BuscaNsu->isEnabled());
    DialogService::script({mrOk});
    R->B_BuscaNsu->Click();
    ASSERT_EQ(DialogService::shown().size(), 1);
    EXPECT_TRUE(DialogService::shown()[0].text.startsWith(QStringLiteral("NSU 000000000000004 buscado"))) << DialogService::shown()[0].text.toStdString();
    EXPECT_EQ(svc_->log("calls.log").last().value(QStringLiteral("tipo")).toString(), QStringLiteral("consNSU"));
    EXPECT_EQ(R->Grd_NFe->rowCount(), 9);
    EXPECT_EQ(situacao(chave(4)), QStringLiteral("NF-e completa"));
    ASSERT_EQ(R->Grd_Lacunas->rowCount(), 1);
    EXPECT_EQ(R->Grd_Lacunas->item(0, 0)->text(), QStringLiteral("000000000000005"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A full NF-e goes to the preview with the chosen category, to the suggestion and, with others,
// to the folder summary; "Exportar XML" writes the selected full ones as <key>-nfe.xml.
TEST_P(NFeRecebidasTest, FullNFeIsPreviewedSuggestedSummarisedAndExported) {
    publica(6, 4);  // keys 1..4 full, 5 cancelled (summary only), 6 summary
    abre();
    DialogService::script({QString::fromLatin1(kSenha), mrOk});
    R->B_Buscar->Click();
    ASSERT_EQ(R->Grd_NFe->rowCount(), 6);
    R->Cmb_Categoria->setCurrentIndex(R->Cmb_Categoria->findData(1.0));
    ASSERT_GE(R->Cmb_Categoria->currentIndex(), 0);

    // a summary only: nothing to preview
    R->Grd_NFe->setCurrentCell(linhaDa(chave(6)), 0);
    EXPECT_FALSE(R->B_Previa->isEnabled());

    R->Grd_NFe->setCurrentCell(linhaDa(chave(3)), 0);
    ASSERT_TRUE(R->B_Previa->isEnabled());
    QString chavePrevia;
    double categoriaPrevia = 0;
    bool recusada = true;
    auto previa = quandoAbrir<TF_PreviaNFe>([&](TF_PreviaNFe* f) {
        chavePrevia = f->Lbl_Chave->text();
        categoriaPrevia = f->Categoria();
        recusada = f->Recusado();
    });
    DialogService::script({});
    R->B_Previa->Click();
    EXPECT_TRUE(*previa);
    EXPECT_EQ(chavePrevia.remove(u' '), chave(3));
    EXPECT_EQ(categoriaPrevia, 1.0);
    EXPECT_FALSE(recusada);

    QString chaveSugestao;
    auto sugestao = quandoAbrir<TF_SugestaoNFe>([&](TF_SugestaoNFe* f) {
        chaveSugestao = f->Sugestao().chave;
        EXPECT_FALSE(f->Recusado());
        EXPECT_FALSE(f->Sugestao().ranking.empty());
    });
    R->B_Sugere->Click();
    EXPECT_TRUE(*sugestao);
    EXPECT_EQ(chaveSugestao, chave(3));

    R->Grd_NFe->selectAll();
    int lidos = -1;
    auto resumo = quandoAbrir<TF_ResumoNFe>([&](TF_ResumoNFe* f) { lidos = int(f->Resumo().filesRead); });
    R->B_Resumo->Click();
    EXPECT_TRUE(*resumo);
    EXPECT_EQ(lidos, 4);

    QTemporaryDir pasta;
    TF_NFeRecebidas::setEscolhePasta([&](QWidget*) { return pasta.filePath(QStringLiteral("mes")); });
    DialogService::script({mrOk});
    R->B_Exporta->Click();
    ASSERT_EQ(DialogService::shown().size(), 1);
    EXPECT_EQ(DialogService::shown()[0].icon, DialogIcon::Information);
    QStringList arquivos = QDir(pasta.filePath(QStringLiteral("mes"))).entryList(QDir::Files, QDir::Name);
    QStringList esperados;
    for (int i = 1; i <= 4; ++i) esperados << chave(i) + QStringLiteral("-nfe.xml");
    EXPECT_EQ(arquivos, esperados);
    for (const QString& a : arquivos) EXPECT_EQ(nfe::readNfeFile(pasta.filePath(QStringLiteral("mes/") + a)).chave, a.left(44));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The list opens the window from its tool bar and its pop-up menu.
TEST_P(NFeRecebidasTest, OpensFromTheCategoryList) {
    abreLista();
    ASSERT_TRUE(F->B_NFeRecebidas && F->NFeRecebidas1);
    for (int vez = 0; vez < 2; ++vez) {
        QString titulo;
        auto aberta = quandoAbrir<TF_NFeRecebidas>([&](TF_NFeRecebidas* f) { titulo = f->windowTitle(); });
        if (vez == 0) F->B_NFeRecebidas->Click();
        else F->NFeRecebidas1->Click();
        EXPECT_TRUE(*aberta) << vez;
        EXPECT_EQ(titulo, QStringLiteral("NF-e Recebidas"));
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The acknowledgement on screen: state and deadline per document (due soon marked), "Ciência" on
// several selected ones at once with the answer per document, a click during the send and a repeat
// sending nothing again, "Operação não realizada" asking its justification until it suits.
TEST_P(NFeRecebidasTest, AcknowledgementsAreSentOncePerDocument) {
    const qint64 agora = QDateTime::currentSecsSinceEpoch();
    const int dias[] = {2, 2, 2, 8};  // the fourth one's ciência is due in two days
    QStringList chaves;
    for (int i = 1; i <= 4; ++i) {
        const QString ch = chaveComDigito(i);
        QByteArray x = resNFe(ch, 50.0 * i);
        x.replace("2026-10-05T10:00:05-03:00",
                  QDateTime::fromSecsSinceEpoch(agora - dias[i - 1] * 86400, Qt::UTC).toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate).toUtf8());
        svc_->documento(i, x);
        svc_->completaAposCiencia(ch, nfeProc(ch));
        chaves << ch;
    }
    abre();
    DialogService::script({QString::fromLatin1(kSenha), mrOk});
    R->B_Buscar->Click();
    ASSERT_EQ(R->Grd_NFe->rowCount(), 4);
    for (const QString& ch : chaves)
        EXPECT_EQ(R->Grd_NFe->item(linhaDa(ch), TF_NFeRecebidas::ColManifestacao)->text(), QStringLiteral("Sem manifestação"));
    EXPECT_TRUE(R->Grd_NFe->item(linhaDa(chaves[3]), TF_NFeRecebidas::ColPrazo)->data(Qt::UserRole).toBool());
    EXPECT_FALSE(R->Grd_NFe->item(linhaDa(chaves[0]), TF_NFeRecebidas::ColPrazo)->data(Qt::UserRole).toBool());
    EXPECT_FALSE(R->Grd_NFe->item(linhaDa(chaves[0]), TF_NFeRecebidas::ColPrazo)->text().isEmpty());

    auto eventos = [&] {
        int n = 0;
        for (const QJsonObject& o : svc_->log("calls.log")) n += o.value(QStringLiteral("tipo")).toString() == QLatin1String("evento");
        return n;
    };
    // three selected; a click that arrives while the batch is on its way sends nothing
    R->Grd_NFe->clearSelection();
    for (int i = 0; i < 3; ++i) R->Grd_NFe->selectionModel()->select(R->Grd_NFe->model()->index(linhaDa(chaves[i]), 0),
                                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(R->Selecionadas().size(), 3u);
    QTimer::singleShot(0, R, [this] { R->ManifestaClick(dfe::Manifestacao::Ciencia); });
    DialogService::script({mrYes, mrOk});
    R->B_Ciencia->Click();
    EXPECT_EQ(eventos(), 1);
    ASSERT_EQ(DialogService::shown().size(), 2);
    EXPECT_EQ(DialogService::shown()[1].icon, DialogIcon::Information) << DialogService::shown()[1].text.toStdString();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(DialogService::shown()[1].text.contains(chaves[i]));
        EXPECT_EQ(R->Grd_NFe->item(linhaDa(chaves[i]), TF_NFeRecebidas::ColManifestacao)->text(), QStringLiteral("Ciência da operação"));
        EXPECT_FALSE(R->Grd_NFe->item(linhaDa(chaves[i]), TF_NFeRecebidas::ColResposta)->text().isEmpty());
    }
    EXPECT_EQ(R->Grd_NFe->item(linhaDa(chaves[3]), TF_NFeRecebidas::ColManifestacao)->text(), QStringLiteral("Sem manifestação"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NAVIR_FIS.DFE_MANIFESTACAO WHERE SITUACAO = 'R'"), 3);

    // the same again: read as done, nothing sent
    R->Grd_NFe->clearSelection();
    for (int i = 0; i < 3; ++i) R->Grd_NFe->selectionModel()->select(R->Grd_NFe->model()->index(linhaDa(chaves[i]), 0),
                                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    DialogService::script({mrYes, mrOk});
    R->B_Ciencia->Click();
    EXPECT_EQ(eventos(), 1);
    ASSERT_EQ(DialogService::shown().size(), 2);
    EXPECT_EQ(DialogService::shown()[1].icon, DialogIcon::Information) << DialogService::shown()[1].text.toStdString();

    // "Operação não realizada": a short justification refused, then one that suits
    R->Grd_NFe->clearSelection();
    R->Grd_NFe->setCurrentCell(linhaDa(chaves[0]), 0);
    DialogService::script({"curta", mrOk, "Mercadoria recusada na portaria", mrYes, mrOk});
    R->B_NaoRealizada->Click();
    ASSERT_EQ(DialogService::shown().size(), 5);
    EXPECT_EQ(DialogService::shown()[1].icon, DialogIcon::Warning);
    EXPECT_EQ(DialogService::shown()[2].defaultValue, QStringLiteral("curta"));  // what was typed is kept
    EXPECT_EQ(eventos(), 2);
    EXPECT_EQ(R->Grd_NFe->item(linhaDa(chaves[0]), TF_NFeRecebidas::ColPrazo)->text(), QString());  // nothing due any more
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, NFeRecebidasTest, ::testing::ValuesIn(testdb::backends()), testdb::paramName);
