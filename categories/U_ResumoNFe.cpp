#include "U_ResumoNFe.h"
#include "NFeCabecalho.h"
#include "U_PreviaNFe.h"
#include "framework/U_Listagem.h"
#include "i18n/Language.h"
#include "ui/FileDialogs.h"
#include "ui/MenuItem.h"
#include "ui/ModuleApplication.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

const QColor kTextoSemTraducao(176, 0, 0);
const QColor kTraduzido(0, 110, 0);

TF_ResumoNFe::EscolheArquivosFn& escolheArquivosHook() {
    static TF_ResumoNFe::EscolheArquivosFn hook;
    return hook;
}

QTableWidget* grade(QWidget* parent, const char* name, const QStringList& titulos) {
    auto* g = new QTableWidget(0, int(titulos.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(22);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QString lista(const nfe::CodeSummary& c) { return nfe::summaryLists()[size_t(c.list)].name; }

QString numero(qint64 n) { return i18n::formatNumber(double(n)); }

// The paths of column 0 on one line, cut in their folders; the whole path shows on hover.
void cortaNoMeio(QTableWidget* g) {
    g->setTextElideMode(Qt::ElideMiddle);
    g->setItemDelegateForColumn(0, new CaminhoDelegate(g));
}

// The first occurrences of a code, "arquivo: item; …" (files by name).
QString primeiras(const nfe::CodeSummary& c, size_t quantas) {
    QStringList exemplos;
    for (size_t e = 0; e < std::min(quantas, c.examples.size()); ++e)
        exemplos << QFileInfo(c.examples[e].file).fileName() + QStringLiteral(": ") + QString::number(c.examples[e].nItem);
    if (c.items > int(exemplos.size())) exemplos << QStringLiteral("…");
    return exemplos.join(QStringLiteral("; "));
}

} // namespace

QString CaminhoDelegate::Texto(const QFontMetrics& fm, const QString& caminho, int largura) {
    if (fm.horizontalAdvance(caminho) <= largura) return caminho;
    const QString nome = QFileInfo(caminho).fileName();
    const QString pasta = caminho.left(caminho.size() - nome.size());
    const int resta = largura - fm.horizontalAdvance(nome);
    // the folders give way first; a name wider than the cell is cut in its middle too
    if (nome.isEmpty() || resta < fm.horizontalAdvance(QStringLiteral("…/"))) return fm.elidedText(caminho, Qt::ElideMiddle, largura);
    return fm.elidedText(pasta, Qt::ElideMiddle, resta) + nome;
}

void CaminhoDelegate::initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const {
    QStyledItemDelegate::initStyleOption(o, i);
    o->features &= ~QStyleOptionViewItem::WrapText;
    if (o->rect.isValid()) {
        const QWidget* w = o->widget;
        const QStyle* st = w ? w->style() : QApplication::style();
        const int margem = (st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1) * 2;
        o->text = Texto(o->fontMetrics, o->text, o->rect.width() - margem);
    }
}

TF_OcorrenciasNFe::TF_OcorrenciasNFe(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_OcorrenciasNFe"));
    resize(620, 380);
    auto* l = new QVBoxLayout(this);
    Lbl_Codigo = new QLabel(this);
    Lbl_Codigo->setObjectName(QStringLiteral("Lbl_Codigo"));
    Lbl_Codigo->setWordWrap(true);
    l->addWidget(Lbl_Codigo);
    Grd_Ocorrencias = grade(this, "Grd_Ocorrencias", {tr("Arquivo"), tr("Item")});
    Grd_Ocorrencias->setColumnWidth(0, 480);
    TF_PreviaNFe::cabeTitulos(Grd_Ocorrencias);
    cortaNoMeio(Grd_Ocorrencias);
    l->addWidget(Grd_Ocorrencias, 1);
    auto* fecha = new QPushButton(tr("Fechar"), this);
    fecha->setObjectName(QStringLiteral("B_Fechar"));
    connect(fecha, &QPushButton::clicked, this, &QDialog::close);
    l->addWidget(fecha, 0, Qt::AlignRight);
}

void TF_OcorrenciasNFe::Mostra(const QString& lista, const nfe::CodeSummary& c) {
    setWindowTitle(tr("Código %1 (%2)").arg(c.code, lista));
    QString texto = tr("%1 %2 sem tradução: %3 item(ns) em %4 arquivo(s).").arg(lista, c.code, numero(c.items), numero(c.files));
    if (int(c.examples.size()) < c.items) texto += u' ' + tr("Mostrando as primeiras %1 ocorrências.").arg(numero(qint64(c.examples.size())));
    Lbl_Codigo->setText(texto);
    Grd_Ocorrencias->setRowCount(int(c.examples.size()));
    for (int r = 0; r < int(c.examples.size()); ++r) {
        const nfe::Occurrence& o = c.examples[size_t(r)];
        auto* a = new QTableWidgetItem(o.file);
        a->setToolTip(o.file);
        Grd_Ocorrencias->setItem(r, 0, a);
        auto* i = new QTableWidgetItem(QString::number(o.nItem));
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Grd_Ocorrencias->setItem(r, 1, i);
    }
}

TF_ResumoNFe::TF_ResumoNFe(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ResumoNFe"));
    setWindowTitle(tr("Resumo da Importação XML"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(900, 640);

    Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"));
    B_Imprime = Panel_ToolBar->addButton(QStringLiteral("B_Imprime"), tr("&Imprime"), tr("Imprimir o resumo"),
                                         QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    B_Imprime->OnClick = [this] { B_ImprimeClick(); };
    B_AdicionaTraducao = Panel_ToolBar->addButton(QStringLiteral("B_AdicionaTraducao"), tr("&Traduz"),
                                                  tr("Adicionar a tradução do código escolhido"),
                                                  QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    B_AdicionaTraducao->OnClick = [this] { B_AdicionaTraducaoClick(); };
    B_Reler = Panel_ToolBar->addButton(QStringLiteral("B_Reler"), tr("&Relê"), tr("Ler os arquivos de novo"),
                                       QApplication::style()->standardIcon(QStyle::SP_BrowserReload));
    B_Reler->OnClick = [this] { B_RelerClick(); };

    auto* corpo = new QWidget(this);
    auto* cl = new QVBoxLayout(corpo);
    cl->setContentsMargins(8, 6, 8, 8);
    layout()->addWidget(corpo);

    auto* cab = new QGridLayout;
    cab->setHorizontalSpacing(10);
    Lbl_Categoria = nfecab::valor(corpo, "Lbl_Categoria");  // the category's key and name
    // counts in the user's words: the language walk checks them
    Lbl_Arquivos = nfecab::valor(corpo, "Lbl_Arquivos", false);
    Lbl_Traduzidos = nfecab::valor(corpo, "Lbl_Traduzidos", false);
    Lbl_Ignorados = nfecab::valor(corpo, "Lbl_Ignorados", false);
    nfecab::preenche(cab, corpo,
                     {{tr("Categoria:"), Lbl_Categoria, 0}, {tr("Arquivos:"), Lbl_Arquivos, 1}, {tr("Ignorados:"), Lbl_Ignorados, 2},
                      {tr("Tradução:"), Lbl_Traduzidos, 3}});
    cl->addLayout(cab);

    Lbl_Erro = nfecab::faixaDeErro(corpo);
    cl->addWidget(Lbl_Erro);
    Lbl_Cancelado = new QLabel(corpo);
    Lbl_Cancelado->setObjectName(QStringLiteral("Lbl_Cancelado"));
    Lbl_Cancelado->setWordWrap(true);
    Lbl_Cancelado->setStyleSheet(QStringLiteral("QLabel { color: #7a4b00; background: #fff4d6; border: 1px solid #d8b060; padding: 6px; }"));
    Lbl_Cancelado->hide();
    cl->addWidget(Lbl_Cancelado);

    // the codes above, the refused files below: the user moves the border between them
    Splitter_Listas = new QSplitter(Qt::Vertical, corpo);
    Splitter_Listas->setObjectName(QStringLiteral("Splitter_Listas"));
    Splitter_Listas->setChildrenCollapsible(false);
    cl->addWidget(Splitter_Listas, 1);
    auto* painelCodigos = new QWidget(Splitter_Listas);
    painelCodigos->setObjectName(QStringLiteral("Pnl_Codigos"));
    auto* pc = new QVBoxLayout(painelCodigos);
    pc->setContentsMargins(0, 0, 0, 0);
    auto* t1 = new QLabel(tr("Códigos sem tradução nesta categoria (duplo clique: arquivos e itens)"), painelCodigos);
    t1->setObjectName(QStringLiteral("Lbl_Codigos"));
    pc->addWidget(t1);
    Grd_Codigos = grade(painelCodigos, "Grd_Codigos", {tr("Código"), tr("Lista"), tr("Itens"), tr("Arquivos"), tr("Situação"), tr("Primeiras ocorrências (arquivo: item)")});
    const int larguras[ColCount] = {80, 120, 60, 70, 110, 300};
    for (int c = 0; c < ColCount; ++c) Grd_Codigos->setColumnWidth(c, larguras[c]);
    TF_PreviaNFe::cabeTitulos(Grd_Codigos);
    Grd_Codigos->setColumnWidth(ColTraduz, std::max(larguras[ColTraduz], Grd_Codigos->fontMetrics().horizontalAdvance(tr("traduzido agora")) + 16));
    pc->addWidget(Grd_Codigos, 1);
    connect(Grd_Codigos, &QTableWidget::currentCellChanged, this, [this] { ModuleApplication::guard(this, [this] { habilita(); }); });
    connect(Grd_Codigos, &QTableWidget::cellDoubleClicked, this,
            [this](int linha) { ModuleApplication::guard(this, [this, linha] { MostraOcorrencias(linha); }); });
    PopupMenu_Codigos = new PopupMenu(QStringLiteral("PopupMenu_Codigos"), this);
    PopupMenu_Codigos->attachTo(Grd_Codigos);
    AdicionaTraducao1 = PopupMenu_Codigos->addItem(QStringLiteral("AdicionaTraducao1"), tr("&Adicionar tradução deste código"),
                                                   QKeySequence(Qt::Key_Insert), [this] { B_AdicionaTraducao->Click(); });

    auto* painelRecusados = new QWidget(Splitter_Listas);
    painelRecusados->setObjectName(QStringLiteral("Pnl_Recusados"));
    auto* pr = new QVBoxLayout(painelRecusados);
    pr->setContentsMargins(0, 0, 0, 0);
    auto* t2 = new QLabel(tr("Arquivos recusados"), painelRecusados);
    t2->setObjectName(QStringLiteral("Lbl_Recusados"));
    pr->addWidget(t2);
    Grd_Recusados = grade(painelRecusados, "Grd_Recusados", {tr("Arquivo"), tr("Motivo")});
    Grd_Recusados->setColumnWidth(0, 380);
    TF_PreviaNFe::cabeTitulos(Grd_Recusados);
    cortaNoMeio(Grd_Recusados);
    // a long reason wraps in its row (the rows follow the column's width), and shows whole on hover too
    Grd_Recusados->setWordWrap(true);
    connect(Grd_Recusados->horizontalHeader(), &QHeaderView::sectionResized, Grd_Recusados, [g = Grd_Recusados] { g->resizeRowsToContents(); });
    pr->addWidget(Grd_Recusados, 1);
    Splitter_Listas->setStretchFactor(0, 3);
    Splitter_Listas->setStretchFactor(1, 2);
    habilita();
}

void TF_ResumoNFe::setEscolheArquivos(EscolheArquivosFn hook) { escolheArquivosHook() = std::move(hook); }

QStringList TF_ResumoNFe::EscolheArquivos(QWidget* parent) {
    if (const EscolheArquivosFn& hook = escolheArquivosHook()) return hook(parent);
    // where only the preview's one-file choice is scripted, it answers for the one file
    if (TF_PreviaNFe::temEscolheArquivo()) {
        const QString arquivo = TF_PreviaNFe::EscolheArquivo(parent);
        return arquivo.isEmpty() ? QStringList() : QStringList{arquivo};
    }
    ModuleApplication::LoopScope loop;
    std::unique_ptr<QFileDialog> d(ui::newFileDialog(parent, tr("XML das NF-e do fornecedor (um ou mais arquivos, ou uma pasta)"),
                                                     QString(), tr("NF-e (*.xml);;Todos os arquivos (*)")));
    d->setAcceptMode(QFileDialog::AcceptOpen);
    d->setFileMode(QFileDialog::ExistingFiles);
    // one dialog for both: the files chosen, or the whole folder shown (its subfolders too)
    QString pasta;
    // beside "Abrir" and "Cancelar": below the name field the list of completions would cover it
    if (auto* botoes = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        auto* b = new QPushButton(tr("Ler a pasta inteira"), botoes);
        b->setObjectName(QStringLiteral("B_PastaInteira"));
        b->setToolTip(tr("Lê todos os arquivos .xml da pasta mostrada e das suas subpastas"));
        QObject::connect(b, &QPushButton::clicked, d.get(), [&pasta, &d] {
            pasta = d->directory().absolutePath();
            static_cast<QDialog*>(d.get())->done(QDialog::Accepted);
        });
        botoes->addButton(b, QDialogButtonBox::ActionRole);
    }
    if (d->exec() != QDialog::Accepted) return {};
    return pasta.isEmpty() ? d->selectedFiles() : QStringList{pasta};
}

void TF_ResumoNFe::Executa(double categoria, const QStringList& caminhos, QWidget* parent, AdicionaTraducaoFn adiciona) {
    auto* f = ModuleApplication::instance() ? ModuleApplication::instance()->createForm<TF_ResumoNFe>(parent) : new TF_ResumoNFe(parent);
    QPointer<TF_ResumoNFe> guarda(f);
    f->OnAdicionaTraducao = std::move(adiciona);
    try {
        f->Abre(categoria, caminhos);
        if (guarda) guarda->ShowModal();
    } catch (...) {
        if (guarda) guarda->Free();
        throw;
    }
    if (guarda) guarda->Free();
}

void TF_ResumoNFe::Abre(double categoria, const QStringList& caminhos) {
    categoria_ = categoria;
    caminhos_ = caminhos;
    erro_.clear();
    resumo_ = {};
    nfe::CategoryLists listas;
    try {
        listas = nfe::loadCategoryLists(categoria);
    } catch (const nfe::CategoryError& e) {
        erro_ = e.message();
        mostra();
        return;
    }
    const std::vector<nfe::FileEntry> arquivos = nfe::listFiles(caminhos);
    std::atomic<bool> cancela{false};
    QProgressDialog barra(tr("Lendo os arquivos de NF-e..."), tr("Cancelar"), 0, int(arquivos.size()), isVisible() ? this : parentWidget());
    barra.setObjectName(QStringLiteral("Dlg_Progresso"));
    barra.setWindowTitle(tr("Resumo da Importação XML"));
    barra.setWindowModality(Qt::WindowModal);
    barra.setMinimumDuration(400);  // a quick reading shows no dialog
    barra.setAutoReset(false);
    barra.setAutoClose(false);
    Dlg_Progresso = &barra;
    nfe::SummaryOptions o;
    o.examples = OcorrenciasPorCodigo;
    o.control.cancel = &cancela;
    o.control.progress = [&](int feitos, int total) {
        barra.setLabelText(tr("Lendo os arquivos de NF-e... %1 de %2").arg(numero(feitos), numero(total)));
        barra.setValue(feitos);
        emit this->progresso(feitos, total);
        QCoreApplication::processEvents();
        if (barra.wasCanceled()) cancela = true;
    };
    try {
        resumo_ = nfe::summarise(arquivos, listas, o);
    } catch (...) {
        Dlg_Progresso = nullptr;
        throw;
    }
    Dlg_Progresso = nullptr;
    mostra();
}

void TF_ResumoNFe::Atualiza() {
    if (!erro_.isEmpty()) return;
    const int linha = Grd_Codigos->currentRow();
    nfe::recheck(resumo_, nfe::loadCategoryLists(categoria_));
    mostra();
    if (linha >= 0 && linha < Grd_Codigos->rowCount()) Grd_Codigos->setCurrentCell(linha, ColCodigo);
}

void TF_ResumoNFe::mostra() {
    const nfe::Summary& s = resumo_;
    const bool erro = !erro_.isEmpty();
    Lbl_Erro->setText(erro_);
    Lbl_Erro->setVisible(erro);
    Lbl_Categoria->setText(erro ? QString::number(categoria_, 'f', 0)
                                : QString::number(s.categoria, 'f', 0) + QStringLiteral(" - ") + s.descricaoCategoria);
    Lbl_Arquivos->setText(erro ? QString()
                               : tr("%1 lido(s), %2 recusado(s), de %3").arg(numero(s.filesRead), numero(qint64(s.refused.size())), numero(s.files)));
    // a folder's PDFs and other files are no fault: counted, named on hover
    Lbl_Ignorados->setText(erro ? QString() : tr("%1 arquivo(s) da pasta sem a extensão .xml (como o PDF da DANFE), não lidos").arg(numero(s.skipped)));
    QStringList ignorados = s.skippedFiles.mid(0, 30);
    if (s.skippedFiles.size() > ignorados.size()) ignorados << QStringLiteral("…");
    Lbl_Ignorados->setToolTip(ignorados.join(u'\n'));
    Lbl_Traduzidos->setText(erro ? QString()
                                 : tr("Itens totalmente traduzidos: %1 de %2 (%3)")
                                       .arg(numero(s.itemsTranslated), numero(s.items), i18n::formatPercent(s.translatedShare())));
    Lbl_Cancelado->setText(tr("Leitura cancelada: o resumo mostra os %1 arquivo(s) lidos antes do cancelamento, de %2.").arg(numero(s.filesDone), numero(s.files)));
    Lbl_Cancelado->setVisible(s.cancelled);

    const QSignalBlocker bloqueio(Grd_Codigos);
    Grd_Codigos->setRowCount(int(s.codes.size()));
    for (int r = 0; r < int(s.codes.size()); ++r) {
        const nfe::CodeSummary& c = s.codes[size_t(r)];
        const QString textos[] = {c.code, lista(c), numero(c.items), numero(c.files)};
        for (int col = 0; col < ColTraduz; ++col) {
            auto* it = new QTableWidgetItem(textos[col]);
            if (col == ColItens || col == ColArquivos) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (!c.translatedNow) it->setForeground(kTextoSemTraducao);
            Grd_Codigos->setItem(r, col, it);
        }
        auto* ex = new QTableWidgetItem(primeiras(c, 3));
        ex->setToolTip(tr("Duplo clique: todos os arquivos e itens mostrados"));
        Grd_Codigos->setItem(r, ColExemplos, ex);
        Grd_Codigos->removeCellWidget(r, ColTraduz);
        if (c.translatedNow || c.invalid) {
            auto* it = new QTableWidgetItem(c.invalid ? tr("não numérico") : tr("traduzido agora"));
            it->setForeground(c.invalid ? kTextoSemTraducao : kTraduzido);
            it->setToolTip(c.invalid ? tr("O código não é numérico e não pode ser traduzido: corrija-o com o fornecedor.")
                                     : tr("A categoria já traduz este código."));
            Grd_Codigos->setItem(r, ColTraduz, it);
        } else {
            Grd_Codigos->setItem(r, ColTraduz, new QTableWidgetItem);
            auto* b = new QPushButton(tr("Traduz"), Grd_Codigos);
            b->setObjectName(QStringLiteral("B_Traduz%1").arg(r));
            b->setToolTip(tr("Adicionar a tradução de %1 à lista %2").arg(c.code, lista(c)));
            b->setEnabled(bool(OnAdicionaTraducao));
            connect(b, &QPushButton::clicked, this, [this, r] { ModuleApplication::guard(this, [this, r] { Traduz(r); }); });
            Grd_Codigos->setCellWidget(r, ColTraduz, b);
        }
    }
    Grd_Recusados->setRowCount(int(s.refused.size()));
    for (int r = 0; r < int(s.refused.size()); ++r) {
        const nfe::RefusedFile& f = s.refused[size_t(r)];
        auto* a = new QTableWidgetItem(f.file);
        a->setToolTip(f.file);
        Grd_Recusados->setItem(r, 0, a);
        auto* m = new QTableWidgetItem(f.reason);
        m->setToolTip(f.reason);
        Grd_Recusados->setItem(r, 1, m);
    }
    Grd_Recusados->resizeRowsToContents();
    habilita();
}

bool TF_ResumoNFe::podeTraduzir(int linha) const {
    if (!OnAdicionaTraducao || linha < 0 || linha >= int(resumo_.codes.size())) return false;
    const nfe::CodeSummary& c = resumo_.codes[size_t(linha)];
    return !c.invalid && !c.translatedNow;
}

void TF_ResumoNFe::habilita() {
    const bool pode = podeTraduzir(Grd_Codigos->currentRow());
    B_AdicionaTraducao->setEnabled(pode);
    AdicionaTraducao1->setEnabled(pode);
    B_Imprime->setEnabled(erro_.isEmpty() && (!resumo_.codes.empty() || !resumo_.refused.empty() || resumo_.items > 0));
    B_Reler->setEnabled(!caminhos_.isEmpty() && erro_.isEmpty());
}

void TF_ResumoNFe::Traduz(int linha) {
    if (!podeTraduzir(linha)) return;
    Grd_Codigos->setCurrentCell(linha, ColCodigo);
    const nfe::CodeSummary& c = resumo_.codes[size_t(linha)];
    if (OnAdicionaTraducao(lista(c), c.code)) Atualiza();
}

void TF_ResumoNFe::B_AdicionaTraducaoClick() { Traduz(Grd_Codigos->currentRow()); }

void TF_ResumoNFe::B_RelerClick() {
    if (caminhos_.isEmpty()) return;
    Abre(categoria_, caminhos_);
}

void TF_ResumoNFe::MostraOcorrencias(int linha) {
    if (linha < 0 || linha >= int(resumo_.codes.size())) return;
    if (!Ocorrencias) Ocorrencias = new TF_OcorrenciasNFe(this);
    const nfe::CodeSummary& c = resumo_.codes[size_t(linha)];
    Ocorrencias->Mostra(lista(c), c);
    Ocorrencias->show();
    Ocorrencias->raise();
}

TF_Listagem* TF_ResumoNFe::CriaRelatorio() const {
    auto rel = std::make_unique<TF_Listagem>();
    const nfe::Summary& s = resumo_;
    rel->QRLabel1->setText(tr("Resumo da Importação XML"));
    rel->setTitle(tr("Resumo da Importação XML"));

    report::Band* titulo = rel->addBand(report::BandType::Title, QStringLiteral("QRBandResumo"));
    QStringList linhas{tr("Categoria: ") + Lbl_Categoria->text(), tr("Arquivos: ") + Lbl_Arquivos->text(), Lbl_Traduzidos->text()};
    if (s.cancelled) linhas << Lbl_Cancelado->text();
    const double largura = rel->bandWidth();
    double topo = 2;
    for (int i = 0; i < linhas.size(); ++i) {
        auto* l = titulo->addLabel(QStringLiteral("QRLabelResumo%1").arg(i), linhas[i]);
        l->setGeometry(1, topo, largura - 2, 15);
        l->setWordWrap(true);
        topo += 16;
    }
    titulo->setHeight(topo + 6);

    // the codes, then the refused files, as rows of one listing
    // under each code its first occurrences, under each refused file its whole path
    struct Linha { QString codigo, lista, itens, arquivos, situacao, detalhe; };
    auto dados = std::make_shared<std::vector<Linha>>();
    for (const nfe::CodeSummary& c : s.codes)
        dados->push_back({c.code, lista(c), numero(c.items), numero(c.files),
                          c.invalid ? tr("não numérico") : c.translatedNow ? tr("traduzido agora") : tr("sem tradução"),
                          tr("Primeiras ocorrências (arquivo: item): ") + primeiras(c, 5)});
    for (const nfe::RefusedFile& f : s.refused)
        dados->push_back({QFileInfo(f.file).fileName(), tr("arquivo recusado"), QString(), QString(), f.reason, f.file});
    const char* const campos[] = {"CODIGO", "LISTA", "ITENS", "ARQUIVOS", "SITUACAO"};
    const QString titulos[] = {tr("Código"), tr("Lista"), tr("Itens"), tr("Arquivos"), tr("Situação")};
    const int larguras[] = {150, 120, 50, 60, 380};
    QList<ColunaListagem> colunas;
    for (int c = 0; c < 5; ++c) {
        const Qt::Alignment a = (c == 2 || c == 3) ? Qt::AlignRight : Qt::AlignLeft;
        colunas << ColunaListagem{c, titulos[c], QString::fromLatin1(campos[c]), larguras[c], a, a};
    }
    rel->MontaColunas(colunas);
    auto* detalhe = rel->LinhaSobOsDados(QStringLiteral("QRDBTextDetalhe"), QStringLiteral("DETALHE"), 20, false);
    QFont menor = rel->DetailBand1->font();
    menor.setPointSizeF(menor.pointSizeF() - 1);
    detalhe->setFont(menor);
    rel->setDataSource([dados] { return int(dados->size()); },
                       [dados](int row, const QString& campo) -> QString {
                           const Linha& l = (*dados)[size_t(row)];
                           if (campo == u"CODIGO") return l.codigo;
                           if (campo == u"LISTA") return l.lista;
                           if (campo == u"ITENS") return l.itens;
                           if (campo == u"ARQUIVOS") return l.arquivos;
                           if (campo == u"DETALHE") return l.detalhe;
                           return l.situacao;
                       });
    return rel.release();
}

void TF_ResumoNFe::B_ImprimeClick() {
    std::unique_ptr<TF_Listagem> rel(CriaRelatorio());
    rel->Preview(this);
}
