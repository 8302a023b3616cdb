#include "U_PreviaNFe.h"
#include "NFeCabecalho.h"
#include "framework/U_Listagem.h"
#include "i18n/Language.h"
#include "ui/FileDialogs.h"
#include "ui/MenuItem.h"
#include "ui/ModuleApplication.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"
#include <QApplication>
#include <algorithm>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableWidget>
#include <memory>
#include "i18n/Tr.h"

using nfe::CodeKind;
using nfe::CodeStatus;

namespace {

const QColor kSemTraducao(255, 214, 214);  // cell of a code without translation
const QColor kTextoSemTraducao(176, 0, 0);

TF_PreviaNFe::EscolheArquivoFn& escolheArquivoHook() {
    static TF_PreviaNFe::EscolheArquivoFn hook;
    return hook;
}

QString situacaoDoItem(const nfe::ItemTranslation& t) {
    if (!t.item.ok()) return Navir::tr("com erro");
    return t.fullyTranslated() ? Navir::tr("traduzido") : Navir::tr("falta tradução");
}

QString situacaoDaVerificacao(nfe::CheckStatus s) {
    switch (s) {
    case nfe::CheckStatus::Ok: return Navir::tr("confere");
    case nfe::CheckStatus::Divergent: return Navir::tr("diverge");
    case nfe::CheckStatus::NotApplicable: break;
    }
    return Navir::tr("não se aplica");
}

QString emitente(const nfe::Invoice& n) {
    const QString doc = n.emitCnpj.isEmpty() ? n.emitCpf : n.emitCnpj;
    return doc.isEmpty() ? n.emitNome : doc + QStringLiteral(" - ") + n.emitNome;
}

QString numeroSerie(const nfe::Invoice& n) {
    return n.nNF + QStringLiteral(" / ") + n.serie;
}

// The issue date as the screens show dates; the text as it came when it is no ISO date.
QString emissao(const QString& dhEmi) {
    if (dhEmi.size() == 10) {
        const QDate d = QDate::fromString(dhEmi, Qt::ISODate);
        return d.isValid() ? d.toString(i18n::shortDateFormat()) : dhEmi;
    }
    const QDateTime dt = QDateTime::fromString(dhEmi, Qt::ISODate);
    return dt.isValid() ? dt.toString(i18n::shortDateFormat() + QStringLiteral(" HH:mm:ss")) : dhEmi;
}

QString categoriaTexto(const nfe::Preview& p) {
    return QString::number(p.categoria, 'f', 0) + QStringLiteral(" - ") + p.descricaoCategoria;
}

QString contagem(const nfe::Preview& p) {
    return Navir::tr("Itens totalmente traduzidos: %1 de %2")
        .arg(i18n::formatNumber(double(p.fullyTranslatedCount())), i18n::formatNumber(double(p.items.size())));
}

QString kLegenda() { return Navir::tr("* sem tradução nesta categoria: o código fica como veio"); }

// The field names of the printed rows, by grid column.
const char* const kCampos[TF_PreviaNFe::ColCount] = {"ITEM", "PRODUTO", "CFOP", "CST_ICMS", "CST_IPI", "CST_PIS", "CST_COFINS",
                                                     "IBS_CBS", "CREDITO_IBS_CBS", "SITUACAO"};
const char* const kTitulos[TF_PreviaNFe::ColCount] = {QT_TRANSLATE_NOOP("Navir", "Item"), QT_TRANSLATE_NOOP("Navir", "Produto"), "CFOP", "CST ICMS/CSOSN", "CST IPI", "CST PIS", "CST COFINS",
                                                      QT_TRANSLATE_NOOP("Navir", "CST/classificação IBS/CBS"),
                                                      QT_TRANSLATE_NOOP("Navir", "Crédito IBS/CBS"), QT_TRANSLATE_NOOP("Navir", "Situação")};

QString textoDaCelula(const nfe::ItemTranslation& t, int coluna) {
    if (const auto k = TF_PreviaNFe::codigoDaColuna(coluna)) return TF_PreviaNFe::textoDoCodigo(t.code(*k));
    switch (coluna) {
    case TF_PreviaNFe::ColItem: return QString::number(t.item.nItem);
    case TF_PreviaNFe::ColProduto: return t.item.cProd + QStringLiteral(" - ") + t.item.xProd;
    case TF_PreviaNFe::ColSituacao: return situacaoDoItem(t);
    case TF_PreviaNFe::ColCreditoIbsCbs: return TF_PreviaNFe::textoDoCredito(t.code(CodeKind::IbsCbs));
    default: return {};
    }
}

} // namespace

TF_PreviaNFe::TF_PreviaNFe(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_PreviaNFe"));
    setWindowTitle(Navir::tr("Prévia da Importação XML"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(900, 620);

    Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"));
    B_Imprime = Panel_ToolBar->addButton(QStringLiteral("B_Imprime"), Navir::tr("&Imprime"), Navir::tr("Imprimir a prévia"),
                                         QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    B_Imprime->OnClick = [this] { B_ImprimeClick(); };
    B_AdicionaTraducao = Panel_ToolBar->addButton(QStringLiteral("B_AdicionaTraducao"), Navir::tr("&Traduz"),
                                                  Navir::tr("Adicionar a tradução do código escolhido"),
                                                  QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    B_AdicionaTraducao->OnClick = [this] { B_AdicionaTraducaoClick(); };

    auto* corpo = new QWidget(this);
    auto* cl = new QVBoxLayout(corpo);
    cl->setContentsMargins(8, 6, 8, 8);
    layout()->addWidget(corpo);

    Grp_NFe = new QGroupBox(Navir::tr("NF-e"), corpo);
    Grp_NFe->setObjectName(QStringLiteral("Grp_NFe"));
    auto* g = new QGridLayout(Grp_NFe);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(3);
    using nfecab::valor;
    Lbl_Arquivo = valor(Grp_NFe, "Lbl_Arquivo");
    Lbl_Chave = valor(Grp_NFe, "Lbl_Chave");
    Lbl_Numero = valor(Grp_NFe, "Lbl_Numero");
    Lbl_Emissao = valor(Grp_NFe, "Lbl_Emissao");
    Lbl_Emitente = valor(Grp_NFe, "Lbl_Emitente");
    Lbl_Natureza = valor(Grp_NFe, "Lbl_Natureza");
    Lbl_Categoria = valor(Grp_NFe, "Lbl_Categoria");
    nfecab::preenche(g, Grp_NFe,
                     {{Navir::tr("Arquivo:"), Lbl_Arquivo, 0, 0, 3},   {Navir::tr("Categoria:"), Lbl_Categoria, 1, 0, 3},
                      {Navir::tr("Chave:"), Lbl_Chave, 2, 0, 1},       {Navir::tr("Número / série:"), Lbl_Numero, 2, 2, 1},
                      {Navir::tr("Emitente:"), Lbl_Emitente, 3, 0, 1}, {Navir::tr("Emissão:"), Lbl_Emissao, 3, 2, 1},
                      {Navir::tr("Natureza da operação:"), Lbl_Natureza, 4, 0, 3}});
    cl->addWidget(Grp_NFe);

    Lbl_Erro = nfecab::faixaDeErro(corpo);
    cl->addWidget(Lbl_Erro);

    Grd_Verificacoes = new QTableWidget(0, 4, corpo);
    Grd_Verificacoes->setObjectName(QStringLiteral("Grd_Verificacoes"));
    Grd_Verificacoes->setHorizontalHeaderLabels({Navir::tr("Verificação"), Navir::tr("NF-e"), Navir::tr("Categoria"),
                                                 Navir::tr("Situação / motivo")});
    Grd_Verificacoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd_Verificacoes->setSelectionMode(QAbstractItemView::NoSelection);
    Grd_Verificacoes->setFocusPolicy(Qt::NoFocus);  // the focus belongs to the items
    Grd_Verificacoes->verticalHeader()->hide();
    Grd_Verificacoes->verticalHeader()->setDefaultSectionSize(20);
    Grd_Verificacoes->horizontalHeader()->setStretchLastSection(true);
    Grd_Verificacoes->setColumnWidth(0, 140);
    Grd_Verificacoes->setColumnWidth(1, 70);
    Grd_Verificacoes->setColumnWidth(2, 70);
    cabeTitulos(Grd_Verificacoes);
    Grd_Verificacoes->setFixedHeight(3 * 20 + Grd_Verificacoes->horizontalHeader()->sizeHint().height() + 4);
    cl->addWidget(Grd_Verificacoes);

    Grd_Itens = new QTableWidget(0, ColCount, corpo);
    Grd_Itens->setObjectName(QStringLiteral("Grd_Itens"));
    QStringList titulos;
    for (const char* t : kTitulos) titulos << Navir::tr(t);
    Grd_Itens->setHorizontalHeaderLabels(titulos);
    Grd_Itens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd_Itens->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd_Itens->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grd_Itens->verticalHeader()->hide();
    Grd_Itens->verticalHeader()->setDefaultSectionSize(20);
    const int larguras[ColCount] = {40, 210, 95, 100, 65, 70, 85, 215, 200, 100};
    for (int c = 0; c < ColCount; ++c) Grd_Itens->setColumnWidth(c, larguras[c]);
    cabeTitulos(Grd_Itens);
    Grd_Itens->horizontalHeader()->setStretchLastSection(true);
    cl->addWidget(Grd_Itens, 1);
    connect(Grd_Itens, &QTableWidget::currentCellChanged, this, [this] {
        ModuleApplication::guard(this, [this] {
            mostraMotivos();
            habilita();
        });
    });
    connect(Grd_Itens, &QTableWidget::cellDoubleClicked, this, [this] {
        ModuleApplication::guard(this, [this] {
            if (codigoAtual()) B_AdicionaTraducaoClick();
        });
    });

    PopupMenu_Itens = new PopupMenu(QStringLiteral("PopupMenu_Itens"), this);
    PopupMenu_Itens->attachTo(Grd_Itens);
    AdicionaTraducao1 = PopupMenu_Itens->addItem(QStringLiteral("AdicionaTraducao1"), Navir::tr("&Adicionar tradução deste código"),
                                                 QKeySequence(Qt::Key_Insert), [this] { B_AdicionaTraducao->Click(); });

    auto* rodape = new QHBoxLayout;
    Lbl_Traduzidos = new QLabel(corpo);
    Lbl_Traduzidos->setObjectName(QStringLiteral("Lbl_Traduzidos"));
    QFont negrito = Lbl_Traduzidos->font();
    negrito.setBold(true);
    Lbl_Traduzidos->setFont(negrito);
    Lbl_Legenda = new QLabel(kLegenda(), corpo);
    Lbl_Legenda->setObjectName(QStringLiteral("Lbl_Legenda"));
    Lbl_Legenda->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    rodape->addWidget(Lbl_Traduzidos);
    Lbl_Creditos = new QLabel(corpo);
    Lbl_Creditos->setObjectName(QStringLiteral("Lbl_Creditos"));
    Lbl_Creditos->setFont(negrito);
    rodape->addSpacing(16);
    rodape->addWidget(Lbl_Creditos);
    rodape->addStretch(1);
    rodape->addWidget(Lbl_Legenda);
    cl->addLayout(rodape);

    Memo_Motivos = new QPlainTextEdit(corpo);
    Memo_Motivos->setObjectName(QStringLiteral("Memo_Motivos"));
    Memo_Motivos->setReadOnly(true);
    Memo_Motivos->setFixedHeight(110);
    Memo_Motivos->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo_Motivos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the lines wrap
    cl->addWidget(Memo_Motivos);
    cl->addStretch(0);  // takes the room of the items while a refused file hides them

    habilita();
}

std::optional<CodeKind> TF_PreviaNFe::codigoDaColuna(int coluna) {
    switch (coluna) {
    case ColCfop: return CodeKind::Cfop;
    case ColCstIcms: return CodeKind::CstIcms;
    case ColCstIpi: return CodeKind::CstIpi;
    case ColCstPis: return CodeKind::CstPis;
    case ColCstCofins: return CodeKind::CstCofins;
    case ColIbsCbs: return CodeKind::IbsCbs;
    default: return std::nullopt;
    }
}

QString TF_PreviaNFe::listaDoCodigo(CodeKind k) { return nfe::listName(k); }

QString TF_PreviaNFe::codigoDeParaAdicionar(const nfe::CodeTranslation& c) {
    if (c.kind == CodeKind::IbsCbs && !c.classDe.trimmed().isEmpty()) return c.classDe.trimmed();
    return c.from.trimmed();
}

QString TF_PreviaNFe::textoDoCredito(const nfe::CodeTranslation& c) {
    if (c.kind != CodeKind::IbsCbs || c.credito.isEmpty()) return QStringLiteral("-");
    if (c.credito == u"N") return tr("sem crédito");
    const QString decisao = c.credito == u"S" ? tr("destacado") : tr("presumido");
    return tr("%1: IBS %2 · CBS %3").arg(decisao, i18n::formatNumber(c.creditoIbs, 2), i18n::formatNumber(c.creditoCbs, 2));
}

QString TF_PreviaNFe::textoDosCreditos(const nfe::Preview& p) {
    return tr("Crédito IBS: R$ %1   CBS: R$ %2   ICMS do Simples Nacional: R$ %3")
        .arg(i18n::formatNumber(p.creditoIbs, 2), i18n::formatNumber(p.creditoCbs, 2), i18n::formatNumber(p.creditoIcmsSn, 2));
}

void TF_PreviaNFe::cabeTitulos(QTableWidget* g) {
    QHeaderView* h = g->horizontalHeader();
    const int margem = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 4;
    for (int c = 0; c < g->columnCount(); ++c)
        if (const QTableWidgetItem* it = g->horizontalHeaderItem(c))
            g->setColumnWidth(c, std::max(g->columnWidth(c), h->fontMetrics().horizontalAdvance(it->text()) + margem));
}

QString TF_PreviaNFe::textoDoCodigo(const nfe::CodeTranslation& c) {
    if (c.kind == CodeKind::IbsCbs && c.status != CodeStatus::Absent) {
        auto codigo = [](const QString& cst, const QString& classificacao) {
            return classificacao.trimmed().isEmpty() ? cst.trimmed() : cst.trimmed() + u'/' + classificacao.trimmed();
        };
        return codigo(c.from, c.classDe) + QStringLiteral(" → ") + codigo(c.to, c.classPara) +
               (c.status == CodeStatus::Translated ? QString() : QStringLiteral(" *"));
    }
    switch (c.status) {
    case CodeStatus::Absent: return QStringLiteral("-");
    case CodeStatus::Translated: return c.from.trimmed() + QStringLiteral(" → ") + c.to;
    case CodeStatus::Untranslated:
    case CodeStatus::Invalid: break;
    }
    return c.from.trimmed() + QStringLiteral(" → ") + c.to.trimmed() + QStringLiteral(" *");
}

void TF_PreviaNFe::setEscolheArquivo(EscolheArquivoFn hook) { escolheArquivoHook() = std::move(hook); }
bool TF_PreviaNFe::temEscolheArquivo() { return bool(escolheArquivoHook()); }

QString TF_PreviaNFe::EscolheArquivo(QWidget* parent) {
    if (const EscolheArquivoFn& hook = escolheArquivoHook()) return hook(parent);
    ModuleApplication::LoopScope loop;
    return ui::getOpenFileName(parent, Navir::tr("XML da NF-e do fornecedor"), QString(),
                                        Navir::tr("NF-e (*.xml);;Todos os arquivos (*)"));
}

bool TF_PreviaNFe::Executa(double categoria, QWidget* parent, AdicionaTraducaoFn adiciona, const QString& escolhido) {
    const QString arquivo = escolhido.isEmpty() ? EscolheArquivo(parent) : escolhido;
    if (arquivo.isEmpty()) return false;
    auto* f = ModuleApplication::instance() ? ModuleApplication::instance()->createForm<TF_PreviaNFe>(parent) : new TF_PreviaNFe(parent);
    QPointer<TF_PreviaNFe> guarda(f);
    f->OnAdicionaTraducao = std::move(adiciona);
    try {
        f->Abre(categoria, arquivo);
        f->ShowModal();
    } catch (...) {
        if (guarda) guarda->Free();
        throw;
    }
    if (guarda) guarda->Free();
    return true;
}

void TF_PreviaNFe::Abre(double categoria, const QString& arquivo) {
    categoria_ = categoria;
    arquivo_ = arquivo;
    erro_.clear();
    nota_ = {};
    previa_ = {};
    try {
        nota_ = nfe::readFile(arquivo);
        previa_ = nfe::translate(nota_, nfe::loadCategoryLists(categoria));
    } catch (const nfe::ReadError& e) {
        erro_ = Navir::tr("Arquivo recusado: ") + e.message();
        nota_ = {};
    } catch (const nfe::CategoryError& e) {
        erro_ = e.message();
        nota_ = {};
    }
    mostra();
}

void TF_PreviaNFe::Atualiza() {
    if (Recusado()) return;
    const int linha = Grd_Itens->currentRow(), coluna = Grd_Itens->currentColumn();
    previa_ = nfe::translate(nota_, nfe::loadCategoryLists(categoria_));
    mostra();
    if (linha >= 0 && linha < Grd_Itens->rowCount()) Grd_Itens->setCurrentCell(linha, coluna);
}

void TF_PreviaNFe::mostra() {
    const nfe::Invoice& n = previa_.invoice;
    Lbl_Arquivo->setText(QFileInfo(arquivo_).fileName());
    Lbl_Arquivo->setToolTip(arquivo_);
    Lbl_Categoria->setText(Recusado() ? QString::number(categoria_, 'f', 0) : categoriaTexto(previa_));
    Lbl_Chave->setText(n.chave);
    Lbl_Numero->setText(Recusado() ? QString() : numeroSerie(n));
    Lbl_Emissao->setText(emissao(n.dhEmi));
    Lbl_Emitente->setText(emitente(n));
    Lbl_Natureza->setText(n.natOp);
    Lbl_Erro->setText(erro_);
    Lbl_Erro->setVisible(Recusado());
    // A refused file has no checks or items: only its message shows.
    for (QWidget* w : {static_cast<QWidget*>(Grd_Verificacoes), static_cast<QWidget*>(Grd_Itens),
                       static_cast<QWidget*>(Memo_Motivos), static_cast<QWidget*>(Lbl_Traduzidos)})
        w->setVisible(!Recusado());

    Grd_Verificacoes->setRowCount(int(previa_.checks.size()));
    // the reform's checks come only where they apply: room for every one shown
    Grd_Verificacoes->setFixedHeight(std::max(3, int(previa_.checks.size())) * 20 + Grd_Verificacoes->horizontalHeader()->sizeHint().height() + 4);
    for (int r = 0; r < int(previa_.checks.size()); ++r) {
        const nfe::HeaderCheck& h = previa_.checks[size_t(r)];
        const QString textos[] = {h.name, h.nfeValue, h.categoryValue, situacaoDaVerificacao(h.status) + QStringLiteral(": ") + h.message};
        for (int c = 0; c < 4; ++c) {
            auto* it = new QTableWidgetItem(textos[c]);
            it->setToolTip(h.message);
            if (h.status == nfe::CheckStatus::Divergent) {
                it->setForeground(kTextoSemTraducao);
                it->setBackground(kSemTraducao);
            }
            Grd_Verificacoes->setItem(r, c, it);
        }
    }

    const QSignalBlocker bloqueio(Grd_Itens);
    Grd_Itens->setRowCount(int(previa_.items.size()));
    for (int r = 0; r < int(previa_.items.size()); ++r) {
        const nfe::ItemTranslation& t = previa_.items[size_t(r)];
        for (int c = 0; c < ColCount; ++c) {
            auto* it = new QTableWidgetItem(textoDaCelula(t, c));
            if (const auto k = codigoDaColuna(c)) {
                const nfe::CodeTranslation& code = t.code(*k);
                it->setToolTip(code.reason);
                if (code.needsTranslation()) {
                    it->setBackground(kSemTraducao);
                    it->setForeground(kTextoSemTraducao);
                    QFont f = Grd_Itens->font();
                    f.setBold(true);
                    it->setFont(f);
                }
            } else if (c == ColSituacao && !t.fullyTranslated()) {
                it->setForeground(kTextoSemTraducao);
            }
            if (c == ColItem) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grd_Itens->setItem(r, c, it);
        }
    }
    Lbl_Traduzidos->setText(Recusado() ? QString() : contagem(previa_));
    Lbl_Creditos->setText(Recusado() ? QString() : textoDosCreditos(previa_));
    Lbl_Legenda->setVisible(!Recusado());
    mostraMotivos();
    habilita();
}

void TF_PreviaNFe::mostraMotivos() {
    const int r = Grd_Itens->currentRow();
    if (r < 0 || r >= int(previa_.items.size())) {
        Memo_Motivos->setPlainText(Recusado() ? QString() : Navir::tr("Escolha um item para ver como cada código é traduzido."));
        return;
    }
    const nfe::ItemTranslation& t = previa_.items[size_t(r)];
    QStringList linhas;
    linhas << Navir::tr("Item %1: %2 - %3 (NCM %4)").arg(t.item.nItem).arg(t.item.cProd, t.item.xProd, t.item.ncm);
    for (const nfe::CodeTranslation& c : t.codes) {
        QString de = c.from.trimmed().isEmpty() ? QString() : QStringLiteral(" ") + c.from.trimmed();
        if (c.kind == CodeKind::IbsCbs && !c.classDe.trimmed().isEmpty()) de += u'/' + c.classDe.trimmed();
        QString linha = QStringLiteral("%1%2: %3").arg(nfe::kindName(c.kind), de, c.reason);
        if (c.kind == CodeKind::IbsCbs && !c.credito.isEmpty() && c.credito != u"N") linha += QStringLiteral(" — ") + textoDoCredito(c);
        linhas << linha;
    }
    for (const QString& p : t.item.problems) linhas << Navir::tr("Erro: ") + p;
    Memo_Motivos->setPlainText(linhas.join(u'\n'));
}

const nfe::CodeTranslation* TF_PreviaNFe::codigoAtual() const {
    const int r = Grd_Itens->currentRow();
    const auto k = codigoDaColuna(Grd_Itens->currentColumn());
    if (r < 0 || r >= int(previa_.items.size()) || !k) return nullptr;
    const nfe::CodeTranslation& c = previa_.items[size_t(r)].code(*k);
    return c.status == CodeStatus::Untranslated ? &c : nullptr;
}

void TF_PreviaNFe::habilita() {
    const bool pode = OnAdicionaTraducao && codigoAtual();
    B_AdicionaTraducao->setEnabled(pode);
    AdicionaTraducao1->setEnabled(pode);
    B_Imprime->setEnabled(!Recusado() && !previa_.items.empty());
}

void TF_PreviaNFe::B_AdicionaTraducaoClick() {
    const nfe::CodeTranslation* c = codigoAtual();
    if (!c || !OnAdicionaTraducao) return;
    const QString lista = listaDoCodigo(c->kind);
    const QString de = codigoDeParaAdicionar(*c);
    if (OnAdicionaTraducao(lista, de)) Atualiza();
}

TF_Listagem* TF_PreviaNFe::CriaRelatorio() const {
    auto rel = std::make_unique<TF_Listagem>();
    const nfe::Invoice& n = previa_.invoice;
    rel->QRLabel1->setText(Navir::tr("Prévia da NF-e ") + numeroSerie(n));
    rel->setTitle(Navir::tr("Prévia da Importação XML"));

    // The invoice, the category and the checks, once above the items.
    report::Band* titulo = rel->addBand(report::BandType::Title, QStringLiteral("QRBandNFe"));
    QStringList linhas{QStringLiteral("Arquivo: ") + QFileInfo(arquivo_).fileName(),
                       Navir::tr("Categoria: ") + categoriaTexto(previa_),
                       Navir::tr("Chave: ") + n.chave + Navir::tr("   Emissão: ") + emissao(n.dhEmi),
                       Navir::tr("Emitente: ") + emitente(n),
                       Navir::tr("Natureza da operação: ") + n.natOp};
    for (const nfe::HeaderCheck& h : previa_.checks)
        linhas << h.name + QStringLiteral(" (") + situacaoDaVerificacao(h.status) + QStringLiteral("): ") + h.message;
    const double largura = rel->bandWidth();
    double topo = 2;
    for (int i = 0; i < linhas.size(); ++i) {
        auto* l = titulo->addLabel(QStringLiteral("QRLabelNFe%1").arg(i), linhas[i]);
        l->setGeometry(1, topo, largura - 2, 15);
        l->setWordWrap(true);
        l->setStretch(true);
        if (i >= 5 && previa_.checks[size_t(i - 5)].status == nfe::CheckStatus::Divergent) l->setTextColor(kTextoSemTraducao);
        topo += 16;
    }
    titulo->setHeight(topo + 6);

    QList<ColunaListagem> colunas;
    // Wider than portrait: the listing turns the page to landscape, so titles and products print whole.
    const int larguras[ColCount] = {30, 260, 90, 116, 64, 70, 86, 0, 0, 100};
    // the IBS/CBS columns do not fit beside the others: they print as a line of their own under each
    // item, and only for an NF-e that carries the group
    for (int c = 0; c < ColCount; ++c)
        if (c != ColIbsCbs && c != ColCreditoIbsCbs)
            colunas << ColunaListagem{c, Navir::tr(kTitulos[c]), QString::fromLatin1(kCampos[c]), larguras[c],
                                      c == ColItem ? Qt::AlignRight : Qt::AlignLeft, c == ColItem ? Qt::AlignRight : Qt::AlignLeft};
    rel->MontaColunas(colunas);
    const bool reforma = std::any_of(previa_.items.begin(), previa_.items.end(),
                                     [](const nfe::ItemTranslation& t) { return t.item.ibscbs.present; });
    if (reforma) {
        auto* linha = rel->DetailBand1->addDataText(QStringLiteral("QRDBTextIbsCbs"), QStringLiteral("IBS_CBS_LINHA"));
        linha->setGeometry(30 + 8, 14, largura - 40, 13);
        linha->setAutoSize(false);
        rel->DetailBand1->setHeight(28);
    }
    // A copy, so the report prints what was shown even if the window refreshes meanwhile.
    auto itens = std::make_shared<std::vector<nfe::ItemTranslation>>(previa_.items);
    rel->setDataSource([itens] { return int(itens->size()); },
                       [itens](int row, const QString& campo) -> QString {
                           if (campo == QLatin1String("IBS_CBS_LINHA")) {
                               const nfe::CodeTranslation& c = (*itens)[size_t(row)].code(CodeKind::IbsCbs);
                               if (c.status == CodeStatus::Absent) return {};
                               return tr("CST/classificação IBS/CBS: %1   Crédito: %2").arg(textoDoCodigo(c), textoDoCredito(c));
                           }
                           for (int c = 0; c < ColCount; ++c)
                               if (campo == QLatin1String(kCampos[c])) return textoDaCelula((*itens)[size_t(row)], c);
                           return {};
                       });
    TF_Listagem* r = rel.get();
    rel->DetailBand1->setBeforePrint([r, itens](report::Band& band, bool&) {
        const int row = r->currentRow();
        if (row < 0 || row >= int(itens->size())) return;
        for (report::Element* e : band.elements()) {
            auto* d = qobject_cast<report::DataText*>(e);
            if (!d) continue;
            const int c = d->objectName() == QLatin1String("QRDBTextIbsCbs")
                              ? int(ColIbsCbs)
                              : d->objectName().mid(QStringLiteral("QRDBTextColuna").size()).toInt();
            const auto k = codigoDaColuna(c);
            const bool falta = k ? (*itens)[size_t(row)].code(*k).needsTranslation()
                                 : (c == ColSituacao && !(*itens)[size_t(row)].fullyTranslated());
            d->setTextColor(falta ? kTextoSemTraducao : QColor(Qt::black));
            QFont f = band.font();
            f.setBold(falta && k);
            d->setFont(f);
        }
    });

    report::Band* resumo = rel->addBand(report::BandType::Summary, QStringLiteral("QRBandResumo"));
    resumo->setHeight(56);
    auto* total = resumo->addLabel(QStringLiteral("QRLabelTraduzidos"), contagem(previa_));
    total->setGeometry(1, 6, largura / 2, 15);
    QFont fb = rel->font();
    fb.setBold(true);
    total->setFont(fb);
    auto* creditos = resumo->addLabel(QStringLiteral("QRLabelCreditos"), textoDosCreditos(previa_));
    creditos->setGeometry(1, 22, largura - 2, 15);
    creditos->setFont(fb);
    auto* legenda = resumo->addLabel(QStringLiteral("QRLabelLegenda"), kLegenda());
    legenda->setGeometry(1, 38, largura - 2, 15);
    legenda->setTextColor(kTextoSemTraducao);
    return rel.release();
}

void TF_PreviaNFe::B_ImprimeClick() {
    if (Recusado() || previa_.items.empty()) return;
    std::unique_ptr<TF_Listagem> rel(CriaRelatorio());
    rel->Preview(this);
}
