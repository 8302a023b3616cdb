// Every form of the module walked in each language: a text a user can read that is still the
// Portuguese source in Spanish or English fails, and Portuguese keeps the forms' own words.
#include "TestPaths.h"
#include "CategoryFixture.h"
#include "categories/U_AdicionaDEPARA.h"
#include "categories/U_NFeRecebidas.h"
#include "categories/U_PreviaNFe.h"
#include "categories/U_ResumoNFe.h"
#include "categories/U_HistoricoCategoria.h"
#include "categories/U_SugestaoNFe.h"
#include "errors/U_Erro.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "framework/C_FiltroGlobal.h"
#include "i18n/Language.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QProgressDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Texts a user reads, by where they are: "form/…/object:what" -> text.
using Textos = QMap<QString, QString>;

// Words that are codes or names, the same in every language.
const QSet<QString> kCodigos = {
    QStringLiteral("CFOP"), QStringLiteral("CST"), QStringLiteral("CSOSN"), QStringLiteral("ICMS"), QStringLiteral("IPI"),
    QStringLiteral("PIS"), QStringLiteral("COFINS"), QStringLiteral("NF"), QStringLiteral("e"), QStringLiteral("UF"),
    QStringLiteral("EFD"), QStringLiteral("IRRF"), QStringLiteral("CSLL"), QStringLiteral("CIAP"), QStringLiteral("SEFAZ"),
    QStringLiteral("DIFAL"), QStringLiteral("GNRE"), QStringLiteral("ECF"), QStringLiteral("CT"), QStringLiteral("ST"),
    QStringLiteral("NCM"), QStringLiteral("XML"), QStringLiteral("PDF"), QStringLiteral("OK"), QStringLiteral("CAT"),
    QStringLiteral("GRF"), QStringLiteral("REINF"), QStringLiteral("IBS"), QStringLiteral("CBS"), QStringLiteral("Navir"), QStringLiteral("NAVIR"), QStringLiteral("RB"), QStringLiteral("Sintegra"),
    QStringLiteral("CNPJ"), QStringLiteral("NSU")};

// Whole texts that are the same words in that language as in Portuguese.
const QSet<QString> kMesmasEspanhol = {
    QStringLiteral("Código"), QStringLiteral("&Filtro"), QStringLiteral("Filtro"), QStringLiteral("Período"),
    QStringLiteral("Transporte"), QStringLiteral("Documento"), QStringLiteral("Empresa"), QStringLiteral("Ajustes"),
    QStringLiteral("Complemento"), QStringLiteral("Ajuste"), QStringLiteral("Indiferente"), QStringLiteral("&Modifica"),
    QStringLiteral("Modifica"), QStringLiteral("Fiscal"), QStringLiteral("Motivo"), QStringLiteral("Estado"),
    QStringLiteral("Valor"), QStringLiteral("Operadores"), QStringLiteral("Igual"), QStringLiteral("Diferente"),
    QStringLiteral("Menor"), QStringLiteral("Cancelar"), QStringLiteral("Entrega Futura"), QStringLiteral("Localizar"),
    QStringLiteral("&Localizar"), QStringLiteral("&Imprime"), QStringLiteral("&Visualiza"), QStringLiteral("&Cancela"),
    QStringLiteral("Cancela"), QStringLiteral("&Restaurar"), QStringLiteral("Valor Inicial"), QStringLiteral("Valor Final"),
    QStringLiteral("Desmarcar Todos"), QStringLiteral("Mi&núsculas"), QStringLiteral("DE"), QStringLiteral("PARA"),
    QStringLiteral("Incluir"), QStringLiteral("Excluir"), QStringLiteral("Base de Crédito"), QStringLiteral("Código Ajuste Doc. Fiscal"),
    QStringLiteral("Histórico ICMS"), QStringLiteral("Código Ajuste DIFAL"), QStringLiteral("Imprime Notas"),
    QStringLiteral("Imprime NF Dev."), QStringLiteral("Notas de Complemento"), QStringLiteral("Nota de Crédito de CIAP"),
    QStringLiteral("Exige Documentos Referenciados"), QStringLiteral("Modelo Documento"), QStringLiteral("Título"),
    QStringLiteral("Registro 71 - Carga Transportada"), QStringLiteral("Código Histórico"), QStringLiteral("Registro 88 GRF"),
    QStringLiteral("Registro 55 - GNRE"), QStringLiteral("Calcula IRRF"), QStringLiteral("Calcula CSLL"),
    QStringLiteral("Crédito"), QStringLiteral("Crédito IBS/CBS"), QStringLiteral("Lista"), QStringLiteral("&Copiar"),
    QStringLiteral("E&xportar"), QStringLiteral("I&mportar"), QStringLiteral("E&xportar..."), QStringLiteral("I&mportar..."),
    QStringLiteral("Crédito"), QStringLiteral("Crédito IBS/CBS"), QStringLiteral("Lista"), QStringLiteral("Número"),
    QStringLiteral("Eventos"), QStringLiteral("&Buscar"),
    // Qt's own file and print-preview dialogs: the same words in Brazilian Portuguese and Spanish
    QStringLiteral("&Abrir"), QStringLiteral("Tipo"), QStringLiteral("Mostrar Tipo"), QStringLiteral("Imprimir"),
    QStringLiteral("Página anterior"), QStringLiteral("Última página")};
const QSet<QString> kMesmasIngles = {QStringLiteral("Item"), QStringLiteral("<< &Remove")};

// Shown text that carries no word of a language: numbers, signs, codes.
bool semPalavras(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[\\p{L}]+"));
    auto it = word.globalMatch(QString(text).remove(u'&'));
    while (it.hasNext())
        if (!kCodigos.contains(it.next().captured())) return false;
    return true;
}

// The same text in both languages: no words, the whole text listed, or every word a code or a
// listed word ("Código 99 (CST PIS/COFINS)").
bool mesmaPalavra(int idioma, const QString& text) {
    const QSet<QString>& mesmas = idioma == 2 ? kMesmasEspanhol : kMesmasIngles;
    if (semPalavras(text) || mesmas.contains(text)) return true;
    static const QRegularExpression word(QStringLiteral("[\\p{L}]+"));
    auto it = word.globalMatch(QString(text).remove(u'&'));
    while (it.hasNext()) {
        const QString w = it.next().captured();
        if (!kCodigos.contains(w) && !mesmas.contains(w)) return false;
    }
    return true;
}

void anota(Textos& out, const QString& onde, const QString& texto) {
    if (!texto.trimmed().isEmpty()) out.insert(onde, texto);
}

// Every caption, title, hint, tab, menu item, column title and fixed list item under `o`.
void coleta(QObject* o, const QString& onde, Textos& out) {
    if (o->property("navirData").toBool()) return;  // shows a value
    if (auto* w = qobject_cast<QWidget*>(o)) {
        if (w->isWindow()) anota(out, onde + QStringLiteral(":title"), w->windowTitle());
        anota(out, onde + QStringLiteral(":hint"), w->toolTip());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) anota(out, onde + QStringLiteral(":text"), b->text());
        if (auto* l = qobject_cast<QLabel*>(w)) anota(out, onde + QStringLiteral(":text"), l->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) anota(out, onde + QStringLiteral(":title"), g->title());
        if (auto* e = qobject_cast<QLineEdit*>(w)) anota(out, onde + QStringLiteral(":placeholder"), e->placeholderText());
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) anota(out, onde + QStringLiteral(":tab%1").arg(i), t->tabText(i));
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model())
            for (int c = 0; c < v->model()->columnCount(); ++c)
                anota(out, onde + QStringLiteral(":column%1").arg(c), v->model()->headerData(c, Qt::Horizontal).toString());
        // the fixed choices of a search or filter (a data-aware combo lists values)
        if (auto* c = qobject_cast<QComboBox*>(w); c && !QByteArray(c->metaObject()->className()).startsWith("dbctrls::"))
            for (int i = 0; i < c->count(); ++i) anota(out, onde + QStringLiteral(":item%1").arg(i), c->itemText(i));
    } else if (auto* a = qobject_cast<QAction*>(o)) {
        if (!a->isSeparator()) anota(out, onde + QStringLiteral(":text"), a->text());
    }
    QMap<QByteArray, int> semNome;
    for (QObject* child : o->children()) {
        const QString nome = child->objectName().isEmpty()
                                 ? QString::fromLatin1(child->metaObject()->className()) +
                                       QString::number(semNome[child->metaObject()->className()]++)
                                 : child->objectName();
        coleta(child, onde + u'/' + nome, out);
    }
}

// Captions cut by their widget, on the widgets shown now under `root`: a label or a button
// narrower than its text, a column narrower than its title. "where: text".
void cortados(QWidget* root, const QString& onde, QStringList& out) {
    const auto caminho = [&](QObject* o) {
        QStringList nomes;
        for (QObject* p = o; p && p != root; p = p->parent()) nomes.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
        return onde + u'/' + nomes.join(u'/');
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->property("navirData").toBool()) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text())) continue;
            int largura = 0;
            for (const QString& linha : l->text().split(u'\n'))
                largura = std::max(largura, l->fontMetrics().horizontalAdvance(l->buddy() ? QString(linha).remove(u'&') : linha));
            if (l->contentsRect().width() < largura) out << caminho(l) + QStringLiteral(": \"") + l->text() + u'"';
        } else if (qobject_cast<QPushButton*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* b = static_cast<QAbstractButton*>(w);
            if (!b->text().isEmpty() && b->width() < b->sizeHint().width())
                out << caminho(b) + QStringLiteral(": \"") + b->text() + u'"';
        } else if (auto* h = qobject_cast<QHeaderView*>(w); h && h->orientation() == Qt::Horizontal && h->model()) {
            const int margem = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int i = 0; i < h->count(); ++i) {
                if (h->isSectionHidden(i) || h->sectionSize(i) == 0) continue;
                const QString titulo = h->model()->headerData(i, Qt::Horizontal).toString();
                if (titulo.isEmpty()) continue;
                if (h->sectionSize(i) < h->fontMetrics().horizontalAdvance(titulo) + margem)
                    out << caminho(h) + QStringLiteral(":column%1: \"").arg(i) + titulo + u'"';
            }
        }
    }
}

} // namespace

// The walk: the module synchronised in one language, its forms built, shown and each tab visited;
// message boxes answered by the script and their texts kept.
class IdiomaTest : public CategoryTest {
protected:
    void idioma(int n) {
        host::writeHandOver(*host_, {QStringLiteral("LANGUAGE=%1").arg(n)});
        DBSyncImpl(host_.get());
    }

    // `doModulo`: a window of the module, whose captions are checked for cuts (Qt's own dialogs are
    // sized by Qt, the file dialog by the module's file helper)
    void mostra(QWidget* w, const QString& nome, Textos& out, bool doModulo = true) {
        w->show();
        QTest::qWait(1);
        if (!sufixo_.isEmpty()) foto(w, nome + u'_' + sufixo_);
        if (doModulo) cortados(w, nome, cortados_);
        for (QTabWidget* t : w->findChildren<QTabWidget*>())
            for (int i = 0; i < t->count(); ++i) {
                t->setCurrentIndex(i);
                if (doModulo) cortados(w, nome, cortados_);
            }
        coleta(w, nome, out);
        w->hide();
    }

    // Every text the NF-e windows show, values and cells included, where a number is written.
    void numeros(QWidget* w, const QString& nome) {
        if (!w) return;
        for (QLabel* l : w->findChildren<QLabel*>()) anota(numeros_, nome + u'/' + l->objectName(), l->text());
        for (QTableWidget* t : w->findChildren<QTableWidget*>())
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c)
                    if (t->item(r, c)) anota(numeros_, nome + u'/' + t->objectName() + QStringLiteral("[%1,%2]").arg(r).arg(c), t->item(r, c)->text());
        for (QPlainTextEdit* e : w->findChildren<QPlainTextEdit*>()) anota(numeros_, nome + u'/' + e->objectName(), e->toPlainText());
    }

    QString sufixo_;        // of the pictures of the walk under way (none when empty)
    QStringList cortados_;  // captions cut on the last walk
    Textos numeros_;        // texts of the NF-e windows on the last walk

    Textos percorre(const QString& fotoSufixo = {}) {
        numeros_.clear();
        Textos out;
        cortados_.clear();
        sufixo_ = fotoSufixo;
        abreLista();
        F->resize(1240, 420);
        if (!fotoSufixo.isEmpty()) foto(F, QStringLiteral("lista_") + fotoSufixo);
        cortados(F, QStringLiteral("lista"), cortados_);
        coleta(F, QStringLiteral("lista"), out);

        // the editor: a new category, every page; a refused save; leaving with changes
        clica(F->B_Novo, [&] {
            for (PageControl* pc : E->findChildren<PageControl*>())
                for (int i = 0; i < pc->count(); ++i) {
                    // a page inside a page: the pages around it shown first
                    for (QWidget* w = pc; w && w != E; w = w->parentWidget())
                        if (auto* fora = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
                            fora && fora->indexOf(w) >= 0)
                            fora->setCurrentWidget(w);
                    pc->setCurrentIndex(i);
                    QTest::qWait(1);
                    cortados(E, QStringLiteral("editor"), cortados_);
                    if (!fotoSufixo.isEmpty() && pc->widget(i)->objectName() == QLatin1String("Tab_EFD"))
                        foto(E, QStringLiteral("editor_efd_") + fotoSufixo);
                    if (!fotoSufixo.isEmpty() && pc == E->PageControl1 && i == 0)
                        foto(E, QStringLiteral("editor_") + fotoSufixo);
                }
            coleta(E, QStringLiteral("editor"), out);
            campo("DESCRICAO").setAsString(QStringLiteral("IDIOMA"));
            campo("NFE_ESTORNO").setValue(1.0);
            campo("DEVOLUCAO").setValue(0.0);
            DialogService::answer(mrOk);
            E->B_Grava->Click();
            DialogService::answer(mrNo);
            E->B_Sair->Click();
        });
        // a copy opened in the editor, its notice shown; an import refused with the file's reasons
        Q()->First();
        clica(F->B_Copia, [&] {
            QTest::qWait(1);
            if (!fotoSufixo.isEmpty()) foto(E, QStringLiteral("editor_copia_") + fotoSufixo);
            coleta(E->Lbl_Copia, QStringLiteral("copia"), out);
        });
        QTemporaryDir dir;
        const QString ruim = dir.filePath(QStringLiteral("ruim.json"));
        {
            QFile f(ruim);
            f.open(QIODevice::WriteOnly);
            f.write(R"({"formato": "navir-categorias-nota-entrada", "versao": 1, "categorias": [{"categoria": {"DESCRICAO": "IDIOMA",
                "CONTA_CONTABIL": 99999999}, "excecoes_uf": [{"UF": "ZZ"}]}]})");
        }
        DialogService::answer(DialogAnswer(ruim));
        DialogService::answer(mrOk);
        F->B_Importa->Click();
        const QList<ShownDialog>& shown = DialogService::shown();
        for (int i = 0; i < shown.size(); ++i) {
            anota(out, QStringLiteral("mensagem%1:text").arg(i), shown[i].text);
            anota(out, QStringLiteral("mensagem%1:title").arg(i), shown[i].title);
        }
        DialogService::reset();
        DialogService::script({});

        // the forms the list and the editor open, and those the module builds at load
        auto* filtro = ModuleApplication::instance()->createForm<TF_FiltroGlobal>();
        mostra(filtro, QStringLiteral("filtro"), out);
        filtro->Free();
        auto* depara = new TF_AdicionaDEPARA(ModuleApplication::instance(), QStringLiteral("CFOP"));
        mostra(depara, QStringLiteral("depara"), out);
        depara->Free();
        auto* previa = ModuleApplication::instance()->createForm<TF_PreviaNFe>();
        previa->Abre(1, navir_paths::caminho(navir_paths::nfeFiles, "/nfe400_proc_misto.xml"));
        mostra(previa, QStringLiteral("previa"), out);
        numeros(previa, QStringLiteral("previa"));
        previa->Abre(1, navir_paths::caminho(navir_paths::nfeFiles, "/nfe2026_ibscbs.xml"));  // amounts in reais
        numeros(previa, QStringLiteral("previa_ibscbs"));
        previa->Free();
        // the summary of a folder (with the files it refuses) and one code's occurrences
        auto* resumo = ModuleApplication::instance()->createForm<TF_ResumoNFe>();
        resumo->Abre(1, {navir_paths::caminho(navir_paths::nfeFiles)});
        resumo->MostraOcorrencias(resumo->Grd_Codigos->rowCount() - 1);  // a numeric code
        numeros(resumo, QStringLiteral("resumo"));
        numeros(resumo->Ocorrencias, QStringLiteral("ocorrencias"));
        mostra(resumo, QStringLiteral("resumo"), out);
        mostra(resumo->Ocorrencias, QStringLiteral("ocorrencias"), out);
        resumo->Free();
        auto* sugestao = ModuleApplication::instance()->createForm<TF_SugestaoNFe>();
        sugestao->Abre(navir_paths::caminho(navir_paths::nfeFiles, "/nfe400_proc_misto.xml"));
        mostra(sugestao, QStringLiteral("sugestao"), out);
        numeros(sugestao, QStringLiteral("sugestao"));
        sugestao->Free();
        // a category's history: a box unticked and ticked again (the category as it was for the next walk)
        for (int i = 0; i < 2; ++i)
            host_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET ATIVA = 1 - NVL(ATIVA, 0) WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"), {});
        auto* historico = ModuleApplication::instance()->createForm<TF_HistoricoCategoria>();
        historico->Abre(1, QStringLiteral("IDIOMA"));
        mostra(historico, QStringLiteral("historico"), out);
        historico->Free();
        // the company's received NF-e
        auto* recebidas = ModuleApplication::instance()->createForm<TF_NFeRecebidas>();
        recebidas->Abre();
        mostra(recebidas, QStringLiteral("recebidas"), out);
        mostra(recebidas->Dlg_Progresso, QStringLiteral("recebidas_progresso"), out);
        recebidas->Free();
        auto* inconsistencias = ModuleApplication::instance()->createForm<TF_ProcessarContabilizacaoInconsistencia>();
        mostra(inconsistencias, QStringLiteral("inconsistencias"), out);
        inconsistencias->Free();
        const std::pair<QWidget*, const char*> carregados[] = {{F_Erro, "erro"},
                                                                {F_PesquisaGlobal, "pesquisa"},
                                                                {F_PesquisaGlobal2, "pesquisa2"},
                                                                {F_PesquisaGlobal5, "pesquisa5"},
                                                                {F_PesquisaGlobal5Report, "pesquisa5report"}};
        // built at load, before the language was known; shown only by a caller that gives them a query
        for (const auto& [w, nome] : carregados) {
            EXPECT_TRUE(w) << nome;
            if (w) coleta(w, QString::fromLatin1(nome), out);
        }
        // Qt's own file dialog, as the module opens it (not the system's)
        QFileDialog arquivo(nullptr, QStringLiteral("XML"));
        arquivo.setOption(QFileDialog::DontUseNativeDialog, true);
        for (QComboBox* c : arquivo.findChildren<QComboBox*>()) c->setProperty("navirData", true);  // folders and filters
        mostra(&arquivo, QStringLiteral("arquivo"), out, false);
        QPrintPreviewDialog previaImpressao;
        mostra(&previaImpressao, QStringLiteral("previaImpressao"), out, false);
        F->Free();
        F = nullptr;
        E = nullptr;
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
        return out;
    }
};

// Spanish and English: nothing a user reads is still the Portuguese of the same place, the
// messages included; Qt's own dialogs speak the language too.
TEST_P(IdiomaTest, SpanishAndEnglishLeaveNoPortuguese) {
    const Textos portugues = percorre();
    ASSERT_GT(portugues.size(), 300) << "the walk found too few texts";
    ASSERT_TRUE(portugues.contains(QStringLiteral("mensagem0:text")));
    for (int n : {2, 3}) {
        SCOPED_TRACE(n == 2 ? "Spanish" : "English");
        idioma(n);
        const Textos outro = percorre(n == 2 ? QStringLiteral("es") : QString());
        QStringList falta;
        for (auto it = portugues.cbegin(); it != portugues.cend(); ++it) {
            const QString agora = outro.value(it.key());
            if (!outro.contains(it.key())) falta << it.key() + QStringLiteral(" (missing)");
            else if (agora == it.value() && !mesmaPalavra(n, agora)) falta << it.key() + QStringLiteral(": \"") + agora + u'"';
        }
        EXPECT_TRUE(falta.isEmpty()) << falta.size() << " texts still Portuguese:\n" << falta.join(u'\n').toStdString();

        // Qt's own buttons (file, print and message dialogs use the same catalogue)
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), n == 2 ? QStringLiteral("Cancelar") : QStringLiteral("Cancel"));
        idioma(1);
    }
}

// Portuguese keeps every text of the forms as they are written, also after another language was
// chosen and Portuguese chosen again, on open windows too; Qt's own buttons are Portuguese.
TEST_P(IdiomaTest, PortugueseKeepsTheFormsOwnWords) {
    const Textos antes = percorre();

    abreLista();
    idioma(3);
    EXPECT_NE(F->windowTitle(), QStringLiteral("Categoria Nota Entrada"));
    idioma(1);
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Categoria Nota Entrada"));  // an open window follows back
    Textos lista;
    coleta(F, QStringLiteral("lista"), lista);
    F->Free();
    F = nullptr;
    const Textos depois = percorre();
    EXPECT_EQ(depois, antes);
    for (auto it = lista.cbegin(); it != lista.cend(); ++it) EXPECT_EQ(it.value(), antes.value(it.key())) << it.key().toStdString();
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Cancelar"));
}

// Shown dates and numbers follow the language; the stored value does not.
TEST_P(IdiomaTest, DatesAndNumbersFollowTheLanguage) {
    const QDateTime dia(QDate(2026, 3, 4), QTime(0, 0));
    struct Caso { int idioma; const char* data; const char* numero; };
    for (const Caso c : {Caso{1, "04/03/2026", "1234,5"}, Caso{2, "04/03/2026", "1234,5"}, Caso{3, "03/04/2026", "1234.5"}}) {
        idioma(c.idioma);
        EXPECT_EQ(data::formatDateTime(dia), QLatin1String(c.data)) << c.idioma;
        EXPECT_EQ(data::formatFloat(1234.5), QLatin1String(c.numero)) << c.idioma;
        double lido = 0;
        EXPECT_TRUE(data::parseFloatText(QLatin1String(c.numero), lido));
        EXPECT_EQ(lido, 1234.5);
    }
    idioma(1);
}

// In each language the NF-e windows write numbers its way (no decimal comma in English, no
// decimal point in Portuguese and Spanish; thousands grouped), and no caption of any form is cut
// by its widget (a column narrower than its title, a label or a button narrower than its text).
TEST_P(IdiomaTest, NumbersAndCaptionsFollowTheLanguage) {
    static const QRegularExpression virgula(QStringLiteral("(?<![\\d.,])\\d+,\\d{1,2}(?!\\d)"));
    static const QRegularExpression ponto(QStringLiteral("(?<![\\d.,])\\d+\\.\\d{1,2}(?!\\d)"));
    // the NF-e's layout versions are names, written as the XML writes them
    static const QSet<QString> kVersoes = {QStringLiteral("2.00"), QStringLiteral("3.10"), QStringLiteral("4.00")};
    static const QRegularExpression percentual(QStringLiteral("\\d+([.,])\\d%"));
    struct Caso { int idioma; const char* nome; QChar decimal; const char* grandes; };
    for (const Caso c : {Caso{1, "pt", u',', "36.000 item(ns) em 1.234 arquivo(s)"}, Caso{2, "es", u',', "36.000"},
                         Caso{3, "en", u'.', "36,000 item(s) in 1,234 file(s)"}}) {
        SCOPED_TRACE(c.nome);
        idioma(c.idioma);
        percorre(QString::fromLatin1(c.nome));
        EXPECT_TRUE(cortados_.isEmpty()) << cortados_.size() << " captions cut:\n" << cortados_.join(u'\n').toStdString();
        ASSERT_GT(numeros_.size(), 50);
        QStringList errados;
        int percentuais = 0;
        for (auto it = numeros_.cbegin(); it != numeros_.cend(); ++it) {
            for (auto m = (c.decimal == u'.' ? virgula : ponto).globalMatch(it.value()); m.hasNext();)
                if (!kVersoes.contains(m.next().captured())) errados << it.key() + QStringLiteral(": ") + it.value();
            for (auto m = percentual.globalMatch(it.value()); m.hasNext(); ++percentuais)
                if (m.next().captured(1) != c.decimal) errados << it.key() + QStringLiteral(": ") + it.value();
        }
        EXPECT_GE(percentuais, 2);  // the summary's and the suggestion's shares at least
        EXPECT_TRUE(errados.isEmpty()) << errados.join(u'\n').toStdString();
        // a count in the thousands, grouped
        TF_OcorrenciasNFe ocorrencias;
        nfe::CodeSummary codigo;
        codigo.code = QStringLiteral("5949");
        codigo.items = 36000;
        codigo.files = 1234;
        ocorrencias.Mostra(QStringLiteral("CFOP"), codigo);
        EXPECT_TRUE(ocorrencias.Lbl_Codigo->text().contains(QString::fromUtf8(c.grandes))) << ocorrencias.Lbl_Codigo->text().toStdString();
    }
    idioma(1);
}

INSTANTIATE_TEST_SUITE_P(Backends, IdiomaTest, ::testing::Values(testdb::kSqlite), testdb::paramName);

// The code-mapping dialog's refusals speak the language, the IBS/CBS ones as the others.
TEST_P(IdiomaTest, CodeMappingRefusalsFollowTheLanguage) {
    struct Caso {
        const char* tipo;
        const char* de;
        const char* classificacao;  // checked instead of the code when given
        int idioma;
        const char* mensagem;
        const char* titulo;
    };
    const Caso casos[] = {
        {"CST IBS/CBS", "999", nullptr, 3, "IBS/CBS tax situation code not registered.", ".:: Warning ::."},
        {"CST IBS/CBS", "999", nullptr, 2, "Código de situación tributaria IBS/CBS no registrado.", ".:: Advertencia ::."},
        {"CST IBS/CBS", "999", nullptr, 1, "Código da situação tributária IBS/CBS não cadastrado.", ".:: Advertência ::."},
        {"CST IPI", "999", nullptr, 3, "IPI tax situation code not registered.", ".:: Warning ::."},
        {"CST IBS/CBS", "510", "51000A", 3, "The IBS/CBS tax classification has digits only; \"51000A\" has letters or other signs.", ".:: Warning ::."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.de + " " + std::to_string(c.idioma));
        idioma(c.idioma);
        auto* d = TF_AdicionaDEPARA::create(QString::fromUtf8(c.tipo));
        DialogService::reset();
        DialogService::script({mrOk});
        d->edt_CodigoDE->setText(QString::fromUtf8(c.de));
        bool recusou = false;
        try {
            if (c.classificacao) {
                d->edt_ClassificacaoDE->setText(QString::fromUtf8(c.classificacao));
                d->verificaClassificacao(true);
            } else {
                d->edt_CodigoDEExit();
            }
        } catch (const Abort&) {
            recusou = true;
        }
        EXPECT_TRUE(recusou);
        ASSERT_EQ(DialogService::shown().size(), 1);
        EXPECT_EQ(DialogService::shown()[0].text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(DialogService::shown()[0].title, QString::fromUtf8(c.titulo));
        EXPECT_EQ(DialogService::shown()[0].icon, DialogIcon::Warning);
        d->Free();
    }
    idioma(1);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}
