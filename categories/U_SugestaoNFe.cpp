/*
 * Builds a window that ranks categories for one NF-e file and explains the chosen row. Executa
 * picks the file, creates the form and runs it modally; Abre gathers the data into sugestao_ and
 * inativas_, and mostra copies these two members into the widgets. The grid's row number is also
 * the index into sugestao_.ranking, which is how mostraVerificacoes finds the category to describe
 * when the current cell changes. A file that cannot be read still ends in mostra, which then shows
 * the reason in place of the grid.
 */
#include "U_SugestaoNFe.h"
#include "NFeCabecalho.h"
#include "U_PreviaNFe.h"
#include "data/DataSet.h"
#include "routines/Rotinas.h"
#include "i18n/Language.h"
#include "ui/ModuleApplication.h"
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString percentual(double share) { return i18n::formatPercent(share); }
QString numero(qint64 n) { return i18n::formatNumber(double(n)); }
// Both numbers are formatted before they enter the translated pattern, so 3 and 8 give "3 de 8".
QString deTotal(qint64 parte, qint64 total) { return TF_SugestaoNFe::tr("%1 de %2").arg(numero(parte), numero(total)); }

} // namespace

// Only builds the widgets, empty; the texts and the final visibility come from mostra, so Abre has
// to run before the window is shown.
TF_SugestaoNFe::TF_SugestaoNFe(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_SugestaoNFe"));
    setWindowTitle(tr("Sugestão de Categoria para NF-e"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(900, 560);

    auto* corpo = new QWidget(this);
    auto* cl = new QVBoxLayout(corpo);
    cl->setContentsMargins(8, 6, 8, 8);
    layout()->addWidget(corpo);

    auto* cab = new QGridLayout;
    Lbl_Arquivo = nfecab::valor(corpo, "Lbl_Arquivo");
    Lbl_Chave = nfecab::valor(corpo, "Lbl_Chave");
    Lbl_Emitente = nfecab::valor(corpo, "Lbl_Emitente");
    nfecab::preenche(cab, corpo, {{tr("Arquivo:"), Lbl_Arquivo, 0}, {tr("Chave:"), Lbl_Chave, 1}, {tr("Emitente:"), Lbl_Emitente, 2}});
    cl->addLayout(cab);

    Lbl_Erro = nfecab::faixaDeErro(corpo);
    cl->addWidget(Lbl_Erro);

    Grd_Categorias = new QTableWidget(0, ColCount, corpo);
    Grd_Categorias->setObjectName(QStringLiteral("Grd_Categorias"));
    Grd_Categorias->setHorizontalHeaderLabels({tr("Posição"), tr("Categoria"), tr("Descrição"), tr("Códigos traduzidos"), tr("% traduzido"),
                                               tr("Itens traduzidos"), tr("Verificações que conferem")});
    Grd_Categorias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd_Categorias->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd_Categorias->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd_Categorias->verticalHeader()->hide();
    Grd_Categorias->verticalHeader()->setDefaultSectionSize(22);
    Grd_Categorias->horizontalHeader()->setStretchLastSection(true);
    // Widths in pixels, in the order of the Coluna enum, as are the header labels above; a new
    // column needs an entry in both.
    const int larguras[ColCount] = {60, 70, 240, 125, 90, 115, 150};
    for (int c = 0; c < ColCount; ++c) Grd_Categorias->setColumnWidth(c, larguras[c]);
    TF_PreviaNFe::cabeTitulos(Grd_Categorias);
    cl->addWidget(Grd_Categorias, 1);
    // Moving to another row rewrites the memo. mostra blocks this signal while it fills the grid.
    connect(Grd_Categorias, &QTableWidget::currentCellChanged, this,
            [this] { ModuleApplication::guard(this, [this] { mostraVerificacoes(); }); });

    Memo_Verificacoes = new QPlainTextEdit(corpo);
    Memo_Verificacoes->setObjectName(QStringLiteral("Memo_Verificacoes"));
    Memo_Verificacoes->setReadOnly(true);
    Memo_Verificacoes->setFixedHeight(100);
    Memo_Verificacoes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo_Verificacoes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the lines wrap
    cl->addWidget(Memo_Verificacoes);

    Lbl_Inativas = new QLabel(corpo);
    Lbl_Inativas->setObjectName(QStringLiteral("Lbl_Inativas"));
    Lbl_Inativas->setWordWrap(true);
    Lbl_Inativas->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Lbl_Inativas->hide();
    cl->addWidget(Lbl_Inativas);
}

// Returns true once the form has been shown, even if the file was refused, because Abre turns a
// ReadError into text instead of letting it out.
bool TF_SugestaoNFe::Executa(QWidget* parent) {
    const QString arquivo = TF_PreviaNFe::EscolheArquivo(parent);
    if (arquivo.isEmpty()) return false;
    auto* f = ModuleApplication::instance() ? ModuleApplication::instance()->createForm<TF_SugestaoNFe>(parent) : new TF_SugestaoNFe(parent);
    // The form can be destroyed while its modal loop runs; the QPointer then becomes null and Free
    // is not called on a dead object.
    QPointer<TF_SugestaoNFe> guarda(f);
    try {
        f->Abre(arquivo);
        f->ShowModal();
    } catch (...) {
        // Frees the form before passing the exception on, so a failure in Abre or ShowModal does
        // not leave it behind.
        if (guarda) guarda->Free();
        throw;
    }
    if (guarda) guarda->Free();
    return true;
}

// Database errors leave this method as exceptions; only nfe::ReadError is kept as a refusal. The
// categories are loaded first, so a failure there leaves the previous suggestion untouched.
void TF_SugestaoNFe::Abre(const QString& arquivo) {
    const std::vector<nfe::Candidate> candidatas = nfe::loadActiveCategories();
    // the ranking holds active categories only: the others are named, so none is missed silently
    inativas_.clear();
    {
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(TextoRecurso(QStringLiteral("CategoriasInativas.sql")));
        q.Open();
        for (; !q.Eof(); q.Next())
            inativas_ << QString::number(q.Fields(0).AsFloat(), 'f', 0) + QStringLiteral(" - ") + q.Fields(1).AsString();
    }
    // Starts from an empty suggestion so that a refused file does not keep the key, issuer or
    // ranking of one opened earlier.
    sugestao_ = {};
    sugestao_.file = arquivo;
    try {
        const nfe::Invoice nota = nfe::readNfeFile(arquivo);
        sugestao_.chave = nota.chave;
        sugestao_.nNF = nota.nNF;
        sugestao_.serie = nota.serie;
        // The CNPJ is preferred and the CPF is the fallback; with neither, the issuer is the name
        // alone, without the " - ".
        const QString doc = nota.emitCnpj.isEmpty() ? nota.emitCpf : nota.emitCnpj;
        sugestao_.emitente = doc.isEmpty() ? nota.emitNome : doc + QStringLiteral(" - ") + nota.emitNome;
        sugestao_.ranking = nfe::rank(nota, candidatas);
    } catch (const nfe::ReadError& e) {
        sugestao_.refused = tr("Arquivo recusado: ") + e.message();
    }
    mostra();
}

void TF_SugestaoNFe::mostra() {
    const nfe::FileSuggestion& s = sugestao_;
    Lbl_Arquivo->setText(QFileInfo(s.file).fileName());
    Lbl_Arquivo->setToolTip(s.file);
    Lbl_Chave->setText(s.chave);
    Lbl_Emitente->setText(s.emitente);
    Lbl_Erro->setText(s.refused);
    Lbl_Erro->setVisible(Recusado());
    Grd_Categorias->setVisible(!Recusado());
    Memo_Verificacoes->setVisible(!Recusado());
    Lbl_Inativas->setText(tr("Categorias inativas não consideradas: %1").arg(inativas_.join(QStringLiteral("; "))));
    Lbl_Inativas->setVisible(!Recusado() && !inativas_.isEmpty());
    // Holds until the method returns, so neither the row changes nor setCurrentCell triggers
    // mostraVerificacoes halfway; that is why it is called explicitly at the end.
    const QSignalBlocker bloqueio(Grd_Categorias);
    Grd_Categorias->setRowCount(int(s.ranking.size()));
    for (int r = 0; r < int(s.ranking.size()); ++r) {
        const nfe::CategoryScore& c = s.ranking[size_t(r)];
        // One text per column, in the order of the Coluna enum. The total in the last one is the
        // size of the checks list, so it also counts those the memo labels "não se aplica".
        const QString textos[ColCount] = {QString::number(r + 1),
                                          QString::number(c.categoria, 'f', 0),
                                          c.descricao,
                                          deTotal(c.codesTranslated, c.codes),
                                          percentual(c.share()),
                                          deTotal(c.itemsTranslated, c.items),
                                          deTotal(c.checksPassed, qint64(c.checks.size()))};
        for (int col = 0; col < ColCount; ++col) {
            auto* it = new QTableWidgetItem(textos[col]);
            if (col != ColDescricao) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Row 0 is the first of the ranking, at position 1, and stands out in bold.
            if (r == 0) {
                QFont f = Grd_Categorias->font();
                f.setBold(true);
                it->setFont(f);
            }
            Grd_Categorias->setItem(r, col, it);
        }
    }
    // With an empty ranking no cell is selected, and mostraVerificacoes clears the memo.
    if (!s.ranking.empty()) Grd_Categorias->setCurrentCell(0, ColPosicao);
    mostraVerificacoes();
}

// Works from the grid's current row, which is -1 when there is none; the range test covers that
// before the ranking is indexed.
void TF_SugestaoNFe::mostraVerificacoes() {
    const int r = Grd_Categorias->currentRow();
    if (r < 0 || r >= int(sugestao_.ranking.size())) {
        Memo_Verificacoes->clear();
        return;
    }
    const nfe::CategoryScore& c = sugestao_.ranking[size_t(r)];
    QStringList linhas{tr("Categoria %1 - %2: traduz %3 de %4 códigos da NF-e (%5).")
                           .arg(QString::number(c.categoria, 'f', 0), c.descricao, numero(c.codesTranslated), numero(c.codes),
                                percentual(c.share()))};
    for (const nfe::HeaderCheck& h : c.checks) {
        // Any status other than Ok and Divergent falls to "não se aplica".
        const QString situacao = h.status == nfe::CheckStatus::Ok          ? tr("confere")
                                 : h.status == nfe::CheckStatus::Divergent ? tr("diverge")
                                                                           : tr("não se aplica");
        linhas << QStringLiteral("%1 (%2): %3").arg(h.name, situacao, h.message);
    }
    Memo_Verificacoes->setPlainText(linhas.join(u'\n'));
}
