#include "U_NFeRecebidas.h"
#include "U_PreviaNFe.h"
#include "U_ResumoNFe.h"
#include "U_SugestaoNFe.h"
#include "data/Database.h"
#include "dfe/Distribuicao.h"
#include "i18n/Language.h"
#include "i18n/Tr.h"
#include "nfe/Suggestion.h"
#include "routines/Rotinas.h"
#include "ui/Abort.h"
#include "ui/DialogService.h"
#include "ui/FileDialogs.h"
#include "ui/MenuItem.h"
#include "ui/ModuleApplication.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"
#include <QApplication>
#include <QColor>
#include <algorithm>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QSaveFile>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

TF_NFeRecebidas::EscolhePastaFn& escolhePastaHook() {
    static TF_NFeRecebidas::EscolhePastaFn hook;
    return hook;
}

// The certificate's password of this session: in memory only, for the module's application
// object that asked for it (a module loaded again asks again).
struct Senha {
    QPointer<ModuleApplication> dono;
    QByteArray valor;
    bool tem = false;
    void esquece() {
        valor.fill('\0');
        valor.clear();
        tem = false;
    }
};
Senha& senhaDaSessao() {
    static Senha s;
    return s;
}

// The module's connection (the one the host handed over).
data::Connection& conexao() { return data::Session::Default().OpenDatabase(QStringLiteral("Data_Base")).connection(); }

QTableWidgetItem* celula(const QString& texto, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* it = new QTableWidgetItem(texto);
    it->setTextAlignment(alinhamento);
    return it;
}

QString cnpjFormatado(const QString& c) {
    if (c.size() != 14) return c;
    return QStringLiteral("%1.%2.%3/%4-%5").arg(c.mid(0, 2), c.mid(2, 3), c.mid(5, 3), c.mid(8, 4), c.mid(12, 2));
}

QString dataHora(qint64 segundos) {
    return QDateTime::fromSecsSinceEpoch(segundos, Qt::UTC).toLocalTime().toString(i18n::shortDateFormat() + QStringLiteral(" HH:mm"));
}

QString emissao(const QString& iso) {
    const QDateTime d = QDateTime::fromString(iso, Qt::ISODate);
    return d.isValid() ? d.toString(i18n::shortDateFormat()) : iso;
}

} // namespace

TF_NFeRecebidas::TF_NFeRecebidas(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_NFeRecebidas"));
    setWindowTitle(tr("NF-e Recebidas"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(1100, 600);

    Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"));
    const auto botao = [this](const char* nome, const QString& rotulo, const QString& dica, QStyle::StandardPixmap icone) {
        return Panel_ToolBar->addButton(QString::fromLatin1(nome), rotulo, dica, QApplication::style()->standardIcon(icone));
    };
    B_Buscar = botao("B_Buscar", tr("&Buscar"), tr("Buscar no serviço de distribuição as NF-e novas"), QStyle::SP_BrowserReload);
    B_BuscaNsu = botao("B_BuscaNsu", tr("&Lacuna"), tr("Buscar o NSU da lacuna escolhida (consulta pontual)"), QStyle::SP_ArrowDown);
    B_Previa = botao("B_Previa", tr("&Prévia"), tr("Pré-visualizar a NF-e com a categoria escolhida"), QStyle::SP_FileDialogContentsView);
    B_Sugere = botao("B_Sugere", tr("Su&gere"), tr("Sugerir categoria para a NF-e"), QStyle::SP_FileDialogInfoView);
    B_Resumo = botao("B_Resumo", tr("&Resumo"), tr("Resumo das NF-e selecionadas com a categoria escolhida"), QStyle::SP_FileDialogListView);
    B_Exporta = botao("B_Exporta", tr("E&xporta"), tr("Exportar XML das NF-e completas para uma pasta"), QStyle::SP_DialogSaveButton);
    Panel_ToolBar->addDivider(QStringLiteral("ToolButton2"));
    B_Ciencia = botao("B_Ciencia", tr("Ciê&ncia"), tr("Ciência da operação das NF-e selecionadas"), QStyle::SP_DialogApplyButton);
    B_Confirma = botao("B_Confirma", tr("&Confirma"), tr("Confirmar operação das NF-e selecionadas"), QStyle::SP_DialogYesButton);
    B_Desconhece = botao("B_Desconhece", tr("&Desconh."), tr("Desconhecer as NF-e selecionadas"), QStyle::SP_DialogNoButton);
    B_NaoRealizada = botao("B_NaoRealizada", tr("&Não realiz."), tr("Operação não realizada (pede a justificativa)"), QStyle::SP_DialogCancelButton);
    B_Ciencia->OnClick = [this] { ManifestaClick(dfe::Manifestacao::Ciencia); };
    B_Confirma->OnClick = [this] { ManifestaClick(dfe::Manifestacao::Confirmacao); };
    B_Desconhece->OnClick = [this] { ManifestaClick(dfe::Manifestacao::Desconhecimento); };
    B_NaoRealizada->OnClick = [this] { ManifestaClick(dfe::Manifestacao::NaoRealizada); };
    B_Buscar->OnClick = [this] { B_BuscarClick(); };
    B_BuscaNsu->OnClick = [this] { B_BuscaNsuClick(); };
    B_Previa->OnClick = [this] { B_PreviaClick(); };
    B_Sugere->OnClick = [this] { B_SugereClick(); };
    B_Resumo->OnClick = [this] { B_ResumoClick(); };
    B_Exporta->OnClick = [this] { B_ExportaClick(); };
    // "Sair" stays last
    if (auto* botoes = qobject_cast<QHBoxLayout*>(B_Sair->parentWidget()->layout())) {
        botoes->removeWidget(B_Sair);
        botoes->addWidget(B_Sair);
    }

    auto* corpo = new QWidget(this);
    auto* cl = new QVBoxLayout(corpo);
    cl->setContentsMargins(8, 6, 8, 8);
    layout()->addWidget(corpo);

    Lbl_Estado = new QLabel(corpo);
    Lbl_Estado->setObjectName(QStringLiteral("Lbl_Estado"));
    Lbl_Estado->setWordWrap(true);
    Lbl_Estado->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cl->addWidget(Lbl_Estado);

    auto* linhaCategoria = new QHBoxLayout;
    Lbl_Categoria = new QLabel(tr("Categoria:"), corpo);
    Lbl_Categoria->setObjectName(QStringLiteral("Lbl_Categoria"));
    Cmb_Categoria = new QComboBox(corpo);
    Cmb_Categoria->setObjectName(QStringLiteral("Cmb_Categoria"));
    Cmb_Categoria->setProperty("navirData", true);  // the categories' own descriptions
    Cmb_Categoria->setMinimumWidth(360);
    Lbl_Categoria->setBuddy(Cmb_Categoria);
    linhaCategoria->addWidget(Lbl_Categoria);
    linhaCategoria->addWidget(Cmb_Categoria);
    linhaCategoria->addStretch(1);
    cl->addLayout(linhaCategoria);

    auto* divisor = new QSplitter(Qt::Vertical, corpo);
    divisor->setObjectName(QStringLiteral("Splitter_NFe"));
    cl->addWidget(divisor, 1);

    Grd_NFe = new QTableWidget(0, ColCount, divisor);
    Grd_NFe->setObjectName(QStringLiteral("Grd_NFe"));
    Grd_NFe->setHorizontalHeaderLabels(
        {tr("Emitente"), tr("CNPJ"), tr("Número"), tr("Emissão"), tr("Valor"), tr("Situação"), tr("Eventos"), tr("Manifestação"), tr("Prazo"),
         tr("Resposta"), tr("Chave de acesso")});
    Grd_NFe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd_NFe->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grd_NFe->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd_NFe->verticalHeader()->hide();
    Grd_NFe->verticalHeader()->setDefaultSectionSize(22);
    Grd_NFe->horizontalHeader()->setStretchLastSection(true);
    const int larguras[ColCount] = {230, 125, 75, 80, 95, 110, 140, 160, 120, 220, 330};
    for (int c = 0; c < ColCount; ++c) Grd_NFe->setColumnWidth(c, larguras[c]);
    TF_PreviaNFe::cabeTitulos(Grd_NFe);
    connect(Grd_NFe->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { habilita(); });
    connect(Grd_NFe, &QTableWidget::cellDoubleClicked, this, [this] { ModuleApplication::guard(this, [this] { B_PreviaClick(); }); });

    auto* painelLacunas = new QWidget(divisor);
    auto* pl = new QVBoxLayout(painelLacunas);
    pl->setContentsMargins(0, 4, 0, 0);
    Lbl_Lacunas = new QLabel(painelLacunas);
    Lbl_Lacunas->setObjectName(QStringLiteral("Lbl_Lacunas"));
    Lbl_Lacunas->setWordWrap(true);
    pl->addWidget(Lbl_Lacunas);
    Grd_Lacunas = new QTableWidget(0, 2, painelLacunas);
    Grd_Lacunas->setObjectName(QStringLiteral("Grd_Lacunas"));
    Grd_Lacunas->setHorizontalHeaderLabels({tr("Do NSU"), tr("Até o NSU")});
    Grd_Lacunas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd_Lacunas->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd_Lacunas->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd_Lacunas->verticalHeader()->hide();
    Grd_Lacunas->verticalHeader()->setDefaultSectionSize(22);
    Grd_Lacunas->setColumnWidth(0, 150);
    Grd_Lacunas->horizontalHeader()->setStretchLastSection(true);
    TF_PreviaNFe::cabeTitulos(Grd_Lacunas);
    pl->addWidget(Grd_Lacunas);
    divisor->addWidget(Grd_NFe);
    divisor->addWidget(painelLacunas);
    divisor->setStretchFactor(0, 4);
    divisor->setStretchFactor(1, 1);
    connect(Grd_Lacunas, &QTableWidget::currentCellChanged, this, [this] { habilita(); });

    PopupMenu_NFe = new PopupMenu(QStringLiteral("PopupMenu_NFe"), this);
    PopupMenu_NFe->attachTo(Grd_NFe);
    Previa1 = PopupMenu_NFe->addItem(QStringLiteral("Previa1"), tr("Pré-visualizar..."), QKeySequence(), [this] { B_Previa->Click(); });
    Sugere1 = PopupMenu_NFe->addItem(QStringLiteral("Sugere1"), tr("Sugerir categoria..."), QKeySequence(), [this] { B_Sugere->Click(); });
    Resumo1 = PopupMenu_NFe->addItem(QStringLiteral("Resumo1"), tr("Resumo das selecionadas..."), QKeySequence(), [this] { B_Resumo->Click(); });
    Exporta1 = PopupMenu_NFe->addItem(QStringLiteral("Exporta1"), tr("Exportar XML..."), QKeySequence(), [this] { B_Exporta->Click(); });

    Dlg_Progresso = new QProgressDialog(this);
    Dlg_Progresso->setObjectName(QStringLiteral("Dlg_Progresso"));
    Dlg_Progresso->setWindowTitle(tr("NF-e Recebidas"));
    Dlg_Progresso->setCancelButtonText(tr("Cancelar"));
    Dlg_Progresso->setWindowModality(Qt::WindowModal);
    Dlg_Progresso->setAutoClose(false);
    Dlg_Progresso->setAutoReset(false);
    Dlg_Progresso->setMinimumDuration(0);
    Dlg_Progresso->reset();
    Dlg_Progresso->hide();
}

TF_NFeRecebidas::~TF_NFeRecebidas() = default;

void TF_NFeRecebidas::setEscolhePasta(EscolhePastaFn hook) { escolhePastaHook() = std::move(hook); }

QString TF_NFeRecebidas::EscolhePasta(QWidget* parent) {
    if (const EscolhePastaFn& hook = escolhePastaHook()) return hook(parent);
    ModuleApplication::LoopScope loop;
    std::unique_ptr<QFileDialog> d(ui::newFileDialog(parent, tr("Pasta para os XML das NF-e"), QString(), QString()));
    d->setFileMode(QFileDialog::Directory);
    d->setOption(QFileDialog::ShowDirsOnly, true);
    if (d->exec() != QDialog::Accepted || d->selectedFiles().isEmpty()) return {};
    return d->selectedFiles().front();
}

void TF_NFeRecebidas::EsqueceSenha() { senhaDaSessao().esquece(); }

void TF_NFeRecebidas::Executa(QWidget* parent) {
    auto* f = ModuleApplication::instance() ? ModuleApplication::instance()->createForm<TF_NFeRecebidas>(parent) : new TF_NFeRecebidas(parent);
    QPointer<TF_NFeRecebidas> guarda(f);
    try {
        f->Abre();
        f->ShowModal();
    } catch (...) {
        if (guarda) guarda->Free();
        throw;
    }
    if (guarda) guarda->Free();
}

void TF_NFeRecebidas::Abre() {
    empresa_ = CodigoEmpresaAtual().toInt();
    data::Connection& c = conexao();
    nfes_ = dfe::listaNfe(c, empresa_);
    lacunas_ = dfe::listaLacunas(c, empresa_);
    estado_ = dfe::leEstado(c, empresa_);
    manifestacoes_.clear();
    for (dfe::EstadoManifestacao& e : dfe::estadosManifestacao(c, empresa_, QDateTime::currentSecsSinceEpoch())) manifestacoes_[e.chave] = e;
    const double escolhida = categoria();
    const QSignalBlocker bloqueio(Cmb_Categoria);
    Cmb_Categoria->clear();
    for (const nfe::Candidate& k : nfe::loadActiveCategories())
        Cmb_Categoria->addItem(QString::number(k.lists.categoria, 'f', 0) + QStringLiteral(" - ") + k.lists.descricao, k.lists.categoria);
    if (const int i = Cmb_Categoria->findData(escolhida); i >= 0) Cmb_Categoria->setCurrentIndex(i);
    mostra();
}

double TF_NFeRecebidas::categoria() const { return Cmb_Categoria->currentIndex() < 0 ? 0 : Cmb_Categoria->currentData().toDouble(); }

void TF_NFeRecebidas::mostra() {
    const QString chaveAtual = Grd_NFe->currentRow() >= 0 && Grd_NFe->currentRow() < int(nfes_.size()) ? nfes_[size_t(Grd_NFe->currentRow())].chave : QString();
    {
        const QSignalBlocker bloqueio(Grd_NFe);
        Grd_NFe->clearSelection();
        Grd_NFe->setRowCount(int(nfes_.size()));
        int atual = -1;
        for (int r = 0; r < int(nfes_.size()); ++r) {
            const dfe::NfeRecebida& n = nfes_[size_t(r)];
            QStringList eventos;
            for (const auto& e : n.eventos) eventos << (e.descricao.isEmpty() ? e.tipo : e.descricao);
            const QString situacao = n.cancelada ? tr("Cancelada") : n.completa ? tr("NF-e completa") : tr("Somente resumo");
            const auto direita = Qt::AlignRight | Qt::AlignVCenter;
            Grd_NFe->setItem(r, ColEmitente, celula(n.nomeEmitente));
            Grd_NFe->setItem(r, ColCnpj, celula(cnpjFormatado(n.cnpjEmitente)));
            // a summary carries no nNF: the key has it (digits 26 to 34)
            const qint64 numero = n.numero ? n.numero : n.chave.mid(25, 9).toLongLong();
            Grd_NFe->setItem(r, ColNumero, celula(QString::number(numero), direita));
            Grd_NFe->setItem(r, ColEmissao, celula(emissao(n.dataEmissao)));
            Grd_NFe->setItem(r, ColValor, celula(i18n::formatNumber(n.valor, 2), direita));
            Grd_NFe->setItem(r, ColSituacao, celula(situacao));
            Grd_NFe->setItem(r, ColEventos, celula(eventos.join(QStringLiteral("; "))));
            Grd_NFe->setItem(r, ColChave, celula(n.chave));
            const auto m = manifestacoes_.find(n.chave);
            Grd_NFe->setItem(r, ColManifestacao, celula(m == manifestacoes_.end() ? tr("Sem manifestação") : m->second.texto()));
            auto* prazo = celula(QString());
            if (m != manifestacoes_.end() && m->second.prazo.aplica && !n.cancelada) {
                const dfe::Prazo& p = m->second.prazo;
                prazo->setText(QDateTime::fromSecsSinceEpoch(p.limite, Qt::UTC).toLocalTime().toString(i18n::shortDateFormat()));
                prazo->setToolTip(p.devido == dfe::Manifestacao::Ciencia ? tr("Prazo da ciência") : tr("Prazo do evento conclusivo"));
                if (p.proximo || p.vencido) {
                    // due soon (or passed): marked
                    QFont f = Grd_NFe->font();
                    f.setBold(true);
                    prazo->setFont(f);
                    prazo->setForeground(QColor(0xb0, 0, 0));
                    prazo->setBackground(QColor(0xff, 0xf0, 0xc0));
                    prazo->setData(Qt::UserRole, true);
                }
            }
            Grd_NFe->setItem(r, ColPrazo, prazo);
            Grd_NFe->setItem(r, ColResposta, celula(respostas_.count(n.chave) ? respostas_.at(n.chave) : QString()));
            if (n.cancelada)
                for (int c = 0; c < ColCount; ++c) Grd_NFe->item(r, c)->setForeground(QColor(0x90, 0x90, 0x90));
            if (n.chave == chaveAtual) atual = r;
        }
        if (atual < 0 && !nfes_.empty()) atual = 0;
        if (atual >= 0) Grd_NFe->setCurrentCell(atual, ColEmitente, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    {
        const QSignalBlocker bloqueio(Grd_Lacunas);
        Grd_Lacunas->setRowCount(int(lacunas_.size()));
        for (int r = 0; r < int(lacunas_.size()); ++r) {
            Grd_Lacunas->setItem(r, 0, celula(dfe::nsu15(lacunas_[size_t(r)].de)));
            Grd_Lacunas->setItem(r, 1, celula(dfe::nsu15(lacunas_[size_t(r)].ate)));
        }
        if (!lacunas_.empty()) Grd_Lacunas->setCurrentCell(0, 0);
    }
    int completas = 0;
    for (const dfe::NfeRecebida& n : nfes_) completas += n.completa ? 1 : 0;
    QString estado = tr("%1 NF-e recebida(s), %2 completa(s). Último NSU: %3; maior NSU do serviço: %4.")
                         .arg(i18n::formatNumber(double(nfes_.size())), i18n::formatNumber(completas), dfe::nsu15(estado_.ultNSU),
                              dfe::nsu15(estado_.maxNSU));
    const qint64 proxima = std::max(estado_.proximaConsulta, estado_.bloqueadoAte);
    const qint64 agora = QDateTime::currentSecsSinceEpoch();
    if (estado_.bloqueadoAte > agora)
        estado += u' ' + tr("O serviço bloqueou o CNPJ por consultas em excesso: a próxima busca pode ser feita a partir de %1.").arg(dataHora(proxima));
    else if (proxima > agora)
        estado += u' ' + tr("A próxima busca pode ser feita a partir de %1.").arg(dataHora(proxima));
    else
        estado += u' ' + tr("Uma busca pode ser feita agora.");
    Lbl_Estado->setText(estado);
    Lbl_Lacunas->setText(lacunas_.empty() ? tr("Nenhuma lacuna na sequência de NSU.")
                                          : tr("Lacunas na sequência de NSU (buscadas uma a uma, até 20 por hora):"));
    Grd_Lacunas->setVisible(!lacunas_.empty());
    habilita();
}

std::vector<int> TF_NFeRecebidas::Selecionadas() const {
    std::vector<int> out;
    for (const QModelIndex& i : Grd_NFe->selectionModel()->selectedRows()) out.push_back(i.row());
    if (out.empty() && Grd_NFe->currentRow() >= 0) out.push_back(Grd_NFe->currentRow());
    std::sort(out.begin(), out.end());
    out.erase(std::remove_if(out.begin(), out.end(), [this](int r) { return r < 0 || r >= int(nfes_.size()); }), out.end());
    return out;
}

std::vector<int> TF_NFeRecebidas::completas(const std::vector<int>& linhas) const {
    std::vector<int> out;
    for (int r : linhas)
        if (nfes_[size_t(r)].completa && nfes_[size_t(r)].nsuCompleta > 0) out.push_back(r);
    return out;
}

void TF_NFeRecebidas::habilita() {
    const bool completa = !completas(Selecionadas()).empty();
    B_Buscar->setEnabled(!buscando_);
    for (SpeedButton* b : {B_Ciencia, B_Confirma, B_Desconhece, B_NaoRealizada}) b->setEnabled(!buscando_ && !Selecionadas().empty());
    B_BuscaNsu->setEnabled(!buscando_ && Grd_Lacunas->currentRow() >= 0 && !lacunas_.empty());
    for (SpeedButton* b : {B_Previa, B_Sugere, B_Resumo, B_Exporta}) b->setEnabled(!buscando_ && completa);
    Previa1->setEnabled(B_Previa->isEnabled());
    Sugere1->setEnabled(B_Sugere->isEnabled());
    Resumo1->setEnabled(B_Resumo->isEnabled());
    Exporta1->setEnabled(B_Exporta->isEnabled());
}

QByteArray TF_NFeRecebidas::senha(const dfe::Configuracao& cfg) {
    Senha& s = senhaDaSessao();
    if (s.tem && s.dono == ModuleApplication::instance()) return s.valor;
    s.esquece();
    const std::optional<QString> lida =
        DialogService::passwordBox(tr("Certificado digital"), tr("Senha do certificado A1 \"%1\":").arg(QFileInfo(cfg.certificado).fileName()));
    if (!lida) throw Abort();
    s.dono = ModuleApplication::instance();
    s.valor = lida->toUtf8();
    s.tem = true;
    return s.valor;
}

void TF_NFeRecebidas::mostraResultado(const dfe::Resultado& r) {
    const QString quando = r.proxima > 0 ? dataHora(r.proxima) : QString();
    const QString recebidos = tr("%1 documento(s) recebido(s), %2 novo(s).").arg(i18n::formatNumber(r.documentos), i18n::formatNumber(r.novos));
    const QString recusados = r.recusados ? u' ' + tr("%1 documento(s) não puderam ser lidos e foram guardados com o motivo.").arg(i18n::formatNumber(r.recusados))
                                          : QString();
    switch (r.situacao) {
    case dfe::Resultado::Concluido:
        DialogService::information(recebidos + recusados + u' ' + tr("A próxima busca pode ser feita a partir de %1.").arg(quando));
        break;
    case dfe::Resultado::Aguardando:
        DialogService::information(tr("Nada foi consultado: o serviço só permite a próxima busca a partir de %1.").arg(quando));
        break;
    case dfe::Resultado::Bloqueado:
        DialogService::warning(tr("O serviço bloqueou o CNPJ por consultas em excesso; nenhuma consulta será feita antes de %1.").arg(quando));
        break;
    case dfe::Resultado::Cancelado:
        DialogService::information(recebidos + recusados + u' ' +
                                   tr("Busca interrompida no NSU %1: o que veio está gravado e a próxima busca continua daí.").arg(dfe::nsu15(r.ultNSU)));
        break;
    case dfe::Resultado::Rejeitado: DialogService::error(r.mensagem); break;
    }
}

void TF_NFeRecebidas::B_BuscarClick() {
    if (buscando_) return;  // a second click while fetching calls nothing
    const qint64 inicio = estado_.ultNSU;
    dfe::Opcoes o;
    o.progresso = [this, inicio](qint64 ult, qint64 max, int docs) {
        Dlg_Progresso->setRange(0, int(std::max<qint64>(1, max - inicio)));
        Dlg_Progresso->setValue(int(std::max<qint64>(0, ult - inicio)));
        Dlg_Progresso->setLabelText(tr("NSU %1 de %2: %3 documento(s) recebido(s).").arg(dfe::nsu15(ult), dfe::nsu15(max), i18n::formatNumber(docs)));
        emit pagina(ult, max, docs);
        QCoreApplication::processEvents();
        return !Dlg_Progresso->wasCanceled();
    };
    dfe::Resultado r;
    if (!chamaServico([&](data::Connection& c, const QByteArray& s) {
            Dlg_Progresso->setLabelText(tr("Buscando as NF-e recebidas a partir do NSU %1...").arg(dfe::nsu15(inicio)));
            Dlg_Progresso->setRange(0, 0);
            Dlg_Progresso->show();
            QCoreApplication::processEvents();
            r = dfe::busca(c, empresa_, dfe::transporteHttps(s), o);
        }))
        return;
    Abre();
    mostraResultado(r);
}

bool TF_NFeRecebidas::chamaServico(const std::function<void(data::Connection&, const QByteArray&)>& chamada) {
    data::Connection& c = conexao();
    const dfe::Configuracao cfg = dfe::leConfiguracao(c, empresa_);
    const QByteArray s = senha(cfg);
    buscando_ = true;
    habilita();
    struct Fim {
        TF_NFeRecebidas* f;
        ~Fim() {
            f->buscando_ = false;
            f->Dlg_Progresso->reset();
            f->Dlg_Progresso->hide();
            f->habilita();
        }
    };
    {
        Fim fim{this};
        try {
            chamada(c, s);
        } catch (const dfe::DfeError& e) {
            if (e.kind() == dfe::DfeError::Certificado) EsqueceSenha();
            Dlg_Progresso->hide();
            Abre();
            DialogService::error(e.message());
            return false;
        }
    }
    return true;
}

void TF_NFeRecebidas::B_BuscaNsuClick() {
    if (buscando_) return;
    const int linha = Grd_Lacunas->currentRow();
    if (linha < 0 || linha >= int(lacunas_.size())) return;
    const qint64 nsu = lacunas_[size_t(linha)].de;
    dfe::Resultado r;
    if (!chamaServico([&](data::Connection& c, const QByteArray& s) { r = dfe::buscaNsu(c, empresa_, nsu, dfe::transporteHttps(s)); })) return;
    Abre();
    const QString quando = r.proxima > 0 ? dataHora(r.proxima) : QString();
    switch (r.situacao) {
    case dfe::Resultado::Aguardando:
        DialogService::information(tr("O limite de 20 consultas pontuais por hora foi atingido; a próxima pode ser feita a partir de %1.").arg(quando));
        break;
    case dfe::Resultado::Bloqueado:
        DialogService::warning(tr("O serviço bloqueou o CNPJ por consultas em excesso; nenhuma consulta será feita antes de %1.").arg(quando));
        break;
    case dfe::Resultado::Rejeitado: DialogService::error(r.mensagem); break;
    default:
        DialogService::information(r.cStat == 138 ? tr("NSU %1 buscado: %2 documento(s).").arg(dfe::nsu15(nsu), i18n::formatNumber(r.documentos))
                                                  : tr("O serviço não tem documento no NSU %1 para este CNPJ.").arg(dfe::nsu15(nsu)));
    }
}

QStringList TF_NFeRecebidas::arquivos(const std::vector<int>& linhas) {
    if (!temporaria_ || !temporaria_->isValid()) temporaria_ = std::make_unique<QTemporaryDir>();
    data::Connection& c = conexao();
    QStringList out;
    for (int r : linhas) {
        const dfe::NfeRecebida& n = nfes_[size_t(r)];
        const QString nome = QDir(temporaria_->path()).filePath(n.chave + QStringLiteral("-nfe.xml"));
        QSaveFile f(nome);
        const QByteArray xml = dfe::xmlDocumento(c, empresa_, n.nsuCompleta);
        if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit())
            throw std::runtime_error(tr("O arquivo temporário \"%1\" não pôde ser gravado: %2").arg(nome, f.errorString()).toStdString());
        out << nome;
    }
    return out;
}

namespace {
bool exigeCompleta(const std::vector<int>& linhas) {
    if (!linhas.empty()) return true;
    DialogService::warning(TF_NFeRecebidas::tr("Escolha na lista uma NF-e completa: de um resumo o serviço não entrega os itens."));
    return false;
}
bool exigeCategoria(double categoria) {
    if (categoria > 0) return true;
    DialogService::warning(TF_NFeRecebidas::tr("Escolha a categoria."));
    return false;
}
} // namespace

void TF_NFeRecebidas::B_PreviaClick() {
    std::vector<int> linhas = completas(Selecionadas());
    if (Grd_NFe->currentRow() >= 0 && std::find(linhas.begin(), linhas.end(), Grd_NFe->currentRow()) != linhas.end())
        linhas = {Grd_NFe->currentRow()};
    if (!exigeCompleta(linhas) || !exigeCategoria(categoria())) return;
    TF_PreviaNFe::Executa(categoria(), this, {}, arquivos({linhas.front()}).front());
}

void TF_NFeRecebidas::B_SugereClick() {
    std::vector<int> linhas = completas(Selecionadas());
    if (Grd_NFe->currentRow() >= 0 && std::find(linhas.begin(), linhas.end(), Grd_NFe->currentRow()) != linhas.end())
        linhas = {Grd_NFe->currentRow()};
    if (!exigeCompleta(linhas)) return;
    const QString arquivo = arquivos({linhas.front()}).front();
    auto* f = ModuleApplication::instance() ? ModuleApplication::instance()->createForm<TF_SugestaoNFe>(this) : new TF_SugestaoNFe(this);
    QPointer<TF_SugestaoNFe> guarda(f);
    try {
        f->Abre(arquivo);
        f->ShowModal();
    } catch (...) {
        if (guarda) guarda->Free();
        throw;
    }
    if (guarda) guarda->Free();
}

void TF_NFeRecebidas::B_ResumoClick() {
    const std::vector<int> linhas = completas(Selecionadas());
    if (!exigeCompleta(linhas) || !exigeCategoria(categoria())) return;
    TF_ResumoNFe::Executa(categoria(), arquivos(linhas), this);
}

void TF_NFeRecebidas::B_ExportaClick() {
    std::vector<int> linhas;
    for (int r : completas(Selecionadas()))
        if (!nfes_[size_t(r)].cancelada) linhas.push_back(r);
    if (linhas.empty()) {
        DialogService::warning(tr("Nenhuma NF-e completa e não cancelada está selecionada."));
        return;
    }
    const QString pasta = EscolhePasta(this);
    if (pasta.isEmpty()) return;
    if (!QDir().mkpath(pasta)) {
        DialogService::error(tr("A pasta \"%1\" não pôde ser criada.").arg(pasta));
        return;
    }
    data::Connection& c = conexao();
    int gravados = 0;
    QStringList falhas;
    for (int r : linhas) {
        const dfe::NfeRecebida& n = nfes_[size_t(r)];
        const QString nome = QDir(pasta).filePath(n.chave + QStringLiteral("-nfe.xml"));
        QSaveFile f(nome);
        const QByteArray xml = dfe::xmlDocumento(c, empresa_, n.nsuCompleta);
        if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit()) {
            falhas << QStringLiteral("%1: %2").arg(QFileInfo(nome).fileName(), f.errorString());
            continue;
        }
        ++gravados;
    }
    if (!falhas.isEmpty())
        DialogService::error(tr("%1 arquivo(s) gravado(s) em \"%2\"; não foi possível gravar:\n%3")
                                 .arg(i18n::formatNumber(gravados))
                                 .arg(QDir::toNativeSeparators(pasta), falhas.join(u'\n')));
    else
        DialogService::information(tr("%1 arquivo(s) XML gravado(s) em \"%2\".").arg(i18n::formatNumber(gravados)).arg(QDir::toNativeSeparators(pasta)));
}

void TF_NFeRecebidas::ManifestaClick(dfe::Manifestacao m) {
    if (buscando_) return;  // a second click while sending sends nothing
    QStringList chaves;
    for (int r : Selecionadas()) chaves << nfes_[size_t(r)].chave;
    if (chaves.isEmpty()) return;
    const QString nomes[] = {tr("Ciência da operação"), tr("Confirmação da operação"), tr("Desconhecimento da operação"), tr("Operação não realizada")};
    const QString nome = nomes[int(m)];
    QString justificativa;
    if (m == dfe::Manifestacao::NaoRealizada) {
        // asked again until it suits the rules, with what was typed kept
        while (true) {
            const std::optional<QString> t = DialogService::inputBox(nome, tr("Justificativa (de 15 a 255 caracteres, sem espaços nas pontas):"), justificativa);
            if (!t) return;
            justificativa = *t;
            const QString erro = dfe::validaJustificativa(m, justificativa);
            if (erro.isEmpty()) break;
            DialogService::warning(erro);
        }
    }
    if (DialogService::confirm(tr("Enviar \"%1\" para %2 NF-e?").arg(nome, i18n::formatNumber(chaves.size()))) != mrYes) return;
    std::vector<dfe::ResultadoEvento> rs;
    if (!chamaServico([&](data::Connection& c, const QByteArray& s) { rs = dfe::manifesta(c, empresa_, chaves, m, justificativa, dfe::meiosHttps(s)); }))
        return;
    QStringList linhas;
    bool todos = true;
    for (const dfe::ResultadoEvento& r : rs) {
        respostas_[r.chave] = r.mensagem;
        todos = todos && r.feito();
        linhas << QStringLiteral("%1: %2").arg(r.chave, r.mensagem);
    }
    Abre();
    const QString texto = tr("%1 para %2 NF-e:").arg(nome, i18n::formatNumber(int(rs.size()))) + u'\n' + linhas.join(u'\n');
    if (todos) DialogService::information(texto);
    else DialogService::warning(texto);
}
