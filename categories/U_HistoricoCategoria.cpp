#include "U_HistoricoCategoria.h"
#include "data/DataSet.h"
#include "framework/U_Listagem.h"
#include "i18n/Tr.h"
#include "routines/Rotinas.h"
#include "ui/ModuleApplication.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// The codes the editor shows with a description beside them: where it reads that description.
struct Descricao {
    const char* coluna;
    const char* tabela;
    const char* mostrada;
    const char* chave;
};
const Descricao kDescricoes[] = {
    {"CODIGO_TIPO_MOVIMENTACAO", "NAVIR_MAT.TIPO_MOVIMENTACAO", "DESCRICAO", "CODIGO_TIPO_MOVIMENTACAO"},
    {"TIPO_MOVIMENTACAO_CANCELAMENTO", "NAVIR_MAT.TIPO_MOVIMENTACAO", "DESCRICAO", "CODIGO_TIPO_MOVIMENTACAO"},
    {"CODIGO_CONTA_CONTABIL", "NAVIR_FIS.CONTA_CONTABIL", "CONTA || ' - ' || DESCRICAO", "CODIGO_CONTA_CONTABIL"},
    {"CODIGO_OBJETO_CUSTO", "NAVIR_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO"},
    {"OBJETO_CUSTO_FRETE", "NAVIR_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO"},
    {"SEQUENCIAL_ESPECIE_TITULO", "NAVIR_FIN.ESPECIE_TITULO", "CODIGO_ESPECIE || ' - ' || DESCRICAO", "SEQUENCIAL_ESPECIE_TITULO"},
    {"CODIGO_NATUREZA_OPERACAO_DE", "NAVIR_MAT.NATUREZA_OPERACAO", "NOME", "CODIGO_NATUREZA_OPERACAO"},
    {"CODIGO_NATUREZA_OPERACAO_PARA", "NAVIR_MAT.NATUREZA_OPERACAO", "NOME", "CODIGO_NATUREZA_OPERACAO"},
    {"UF", "NAVIR_MAT.ESTADO", "NOME", "UF"},
    {"ID_HISTORICO_ICMS", "NAVIR_FIS.HISTORICO_ICMS", "DESCRICAO", "ID_HISTORICO_ICMS"},
};

QString acao(const QString& a) {
    if (a == QLatin1String("I")) return Navir::tr("inclusão");
    if (a == QLatin1String("E")) return Navir::tr("exclusão");
    return Navir::tr("alteração");
}

} // namespace

TF_HistoricoCategoria::TF_HistoricoCategoria(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_HistoricoCategoria"));
    setWindowTitle(Navir::tr("Histórico"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(980, 600);

    Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"));
    B_Imprime = Panel_ToolBar->addButton(QStringLiteral("B_Imprime"), Navir::tr("&Imprime"), Navir::tr("Imprimir o histórico"),
                                         QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    B_Imprime->OnClick = [this] { B_ImprimeClick(); };

    auto* corpo = new QWidget(this);
    auto* cl = new QVBoxLayout(corpo);
    cl->setContentsMargins(8, 6, 8, 8);
    layout()->addWidget(corpo);

    auto* cab = new QGridLayout;
    cab->setHorizontalSpacing(8);
    Lbl_Categoria = new QLabel(corpo);
    Lbl_Categoria->setObjectName(QStringLiteral("Lbl_Categoria"));
    Lbl_Categoria->setProperty("navirData", true);  // the category's key and name: never translated
    cab->addWidget(new QLabel(Navir::tr("Categoria:"), corpo), 0, 0, Qt::AlignRight);
    cab->addWidget(Lbl_Categoria, 0, 1, 1, 5);
    DE_Inicio = new QDateEdit(corpo);
    DE_Inicio->setObjectName(QStringLiteral("DE_Inicio"));
    DE_Fim = new QDateEdit(corpo);
    DE_Fim->setObjectName(QStringLiteral("DE_Fim"));
    for (QDateEdit* d : {DE_Inicio, DE_Fim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        connect(d, &QDateEdit::dateChanged, this, [this] { Filtra(); });
    }
    Cmb_Usuario = new QComboBox(corpo);
    Cmb_Usuario->setObjectName(QStringLiteral("Cmb_Usuario"));
    Cmb_Usuario->setMinimumWidth(180);
    Cmb_Usuario->setProperty("navirData", true);  // the users found: values, but "(todos)"
    connect(Cmb_Usuario, &QComboBox::currentIndexChanged, this, [this] { Filtra(); });
    cab->addWidget(new QLabel(Navir::tr("De:"), corpo), 1, 0, Qt::AlignRight);
    cab->addWidget(DE_Inicio, 1, 1);
    cab->addWidget(new QLabel(Navir::tr("Até:"), corpo), 1, 2, Qt::AlignRight);
    cab->addWidget(DE_Fim, 1, 3);
    cab->addWidget(new QLabel(Navir::tr("Usuário:"), corpo), 1, 4, Qt::AlignRight);
    cab->addWidget(Cmb_Usuario, 1, 5);
    cab->setColumnStretch(6, 1);
    cl->addLayout(cab);

    Grd_Historico = new QTableWidget(0, ColCount, corpo);
    Grd_Historico->setObjectName(QStringLiteral("Grd_Historico"));
    Grd_Historico->setHorizontalHeaderLabels({Navir::tr("Data/Hora"), Navir::tr("Usuário"), Navir::tr("Estação"), Navir::tr("Origem"),
                                              Navir::tr("Ação"), Navir::tr("Lista"), Navir::tr("Alterações")});
    Grd_Historico->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd_Historico->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd_Historico->setWordWrap(true);
    Grd_Historico->verticalHeader()->hide();
    Grd_Historico->horizontalHeader()->setStretchLastSection(true);
    const int larguras[] = {130, 90, 100, 110, 75, 150, 300};
    for (int c = 0; c < ColCount; ++c) Grd_Historico->setColumnWidth(c, larguras[c]);
    cl->addWidget(Grd_Historico, 1);
}

void TF_HistoricoCategoria::Executa(double categoria, const QString& descricao, QWidget* parent) {
    auto* f = ModuleApplication::instance() ? ModuleApplication::instance()->createForm<TF_HistoricoCategoria>(parent)
                                            : new TF_HistoricoCategoria(parent);
    QPointer<TF_HistoricoCategoria> guarda(f);
    try {
        f->Abre(categoria, descricao);
        if (guarda) guarda->ShowModal();
    } catch (...) {
        if (guarda) guarda->Free();
        throw;
    }
    if (guarda) guarda->Free();
}

// A value as the editor shows it: a box ticked or not, a code with its description.
QString TF_HistoricoCategoria::mostra(const QString& coluna, const QString& tipo, const QString& valor) {
    if (valor.isNull()) return Navir::tr("(vazio)");
    if (tipo == QLatin1String("M")) return valor == QLatin1String("1") ? Navir::tr("marcado") : Navir::tr("desmarcado");
    for (const Descricao& d : kDescricoes) {
        if (coluna != QLatin1String(d.coluna)) continue;
        const QString k = coluna + u'|' + valor;
        auto it = descricoes_.find(k);
        if (it == descricoes_.end()) {
            const bool numero = coluna != QLatin1String("UF");
            const QVariant chave = numero ? QVariant(valor.toDouble()) : QVariant(valor);
            it = descricoes_.insert(k, ValorPorChave(QString::fromLatin1(d.tabela), QString::fromLatin1(d.mostrada),
                                                     QString::fromLatin1(d.chave), chave).toString());
        }
        return it->isEmpty() ? valor : valor + QStringLiteral(" - ") + *it;
    }
    return valor;
}

void TF_HistoricoCategoria::Abre(double categoria, const QString& descricao) {
    categoria_ = categoria;
    Lbl_Categoria->setText(QStringLiteral("%1 - %2").arg(QString::number(categoria, 'f', 0), descricao));
    mudancas_.clear();
    auto q = std::make_unique<data::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(TextoRecurso(QStringLiteral("Q_HistoricoCategoria.sql")));
    q->ParamByName(QStringLiteral("categoria")).setAsFloat(categoria);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        const double id = q->FieldByName(QStringLiteral("ID_HISTORICO")).AsFloat();
        if (mudancas_.empty() || mudancas_.back().id != id) {
            Mudanca m;
            m.id = id;
            m.momento = q->FieldByName(QStringLiteral("MOMENTO")).AsDateTime();
            m.usuario = q->FieldByName(QStringLiteral("USUARIO")).AsString();
            m.estacao = q->FieldByName(QStringLiteral("ESTACAO")).AsString();
            m.origem = q->FieldByName(QStringLiteral("ORIGEM")).AsString();
            m.acao = q->FieldByName(QStringLiteral("ACAO")).AsString();
            m.lista = Navir::tr(q->FieldByName(QStringLiteral("LISTA")).AsString().toUtf8().constData());
            mudancas_.push_back(m);
        }
        if (q->FieldByName(QStringLiteral("COLUNA")).IsNull()) continue;
        Mudanca& m = mudancas_.back();
        const QString coluna = q->FieldByName(QStringLiteral("COLUNA")).AsString();
        const QString tipo = q->FieldByName(QStringLiteral("TIPO")).AsString();
        const QString titulo = Navir::tr(q->FieldByName(QStringLiteral("TITULO")).AsString().toUtf8().constData());
        const data::Field& antes = q->FieldByName(QStringLiteral("VALOR_ANTES"));
        const data::Field& depois = q->FieldByName(QStringLiteral("VALOR_DEPOIS"));
        const QString a = antes.IsNull() ? QString() : antes.AsString(), d = depois.IsNull() ? QString() : depois.AsString();
        if (m.acao == QLatin1String("I")) m.detalhes << QStringLiteral("%1: %2").arg(titulo, mostra(coluna, tipo, d));
        else if (m.acao == QLatin1String("E")) m.detalhes << QStringLiteral("%1: %2").arg(titulo, mostra(coluna, tipo, a));
        else m.detalhes << QStringLiteral("%1: %2 → %3").arg(titulo, mostra(coluna, tipo, a), mostra(coluna, tipo, d));
    }
    q->Close();
    // the filters start with everything: from the first change to today, every user
    QStringList usuarios;
    QDate inicio = QDate::currentDate();
    for (const Mudanca& m : mudancas_) {
        if (!usuarios.contains(m.usuario)) usuarios << m.usuario;
        if (m.momento.date() < inicio) inicio = m.momento.date();
    }
    usuarios.sort();
    const QSignalBlocker b1(DE_Inicio), b2(DE_Fim), b3(Cmb_Usuario);
    DE_Inicio->setDate(inicio);
    DE_Fim->setDate(std::max(QDate::currentDate(), mudancas_.empty() ? inicio : mudancas_.front().momento.date()));
    Cmb_Usuario->clear();
    Cmb_Usuario->addItem(Navir::tr("(todos)"));
    for (const QString& u : usuarios) Cmb_Usuario->addItem(u, u);
    Filtra();
}

void TF_HistoricoCategoria::Filtra() {
    mostradas_.clear();
    const QString usuario = Cmb_Usuario->currentData().toString();
    for (int i = 0; i < int(mudancas_.size()); ++i) {
        const Mudanca& m = mudancas_[size_t(i)];
        if (m.momento.date() < DE_Inicio->date() || m.momento.date() > DE_Fim->date()) continue;
        if (!usuario.isEmpty() && m.usuario != usuario) continue;
        mostradas_.push_back(i);
    }
    Grd_Historico->setRowCount(int(mostradas_.size()));
    for (int r = 0; r < int(mostradas_.size()); ++r) {
        const Mudanca& m = mudancas_[size_t(mostradas_[size_t(r)])];
        const QString textos[] = {m.momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), m.usuario, m.estacao, m.origem, acao(m.acao),
                                  m.lista, m.detalhes.join(u'\n')};
        for (int c = 0; c < ColCount; ++c) {
            auto* it = new QTableWidgetItem(textos[c]);
            Grd_Historico->setItem(r, c, it);
        }
    }
    Grd_Historico->resizeRowsToContents();
}

TF_Listagem* TF_HistoricoCategoria::CriaRelatorio() const {
    auto rel = std::make_unique<TF_Listagem>();
    rel->QRLabel1->setText(Navir::tr("Histórico") + QStringLiteral(" - ") + Lbl_Categoria->text());
    rel->setTitle(Navir::tr("Histórico"));
    struct Linha { QString momento, usuario, acao, lista, detalhe; };
    auto dados = std::make_shared<std::vector<Linha>>();
    for (int i : mostradas_) {
        const Mudanca& m = mudancas_[size_t(i)];
        dados->push_back({m.momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), m.usuario + QStringLiteral(" (") + m.estacao + u')',
                          acao(m.acao), m.lista, m.detalhes.join(QStringLiteral("; "))});
    }
    const char* const campos[] = {"MOMENTO", "USUARIO", "ACAO", "LISTA"};
    const QString titulos[] = {Navir::tr("Data/Hora"), Navir::tr("Usuário"), Navir::tr("Ação"), Navir::tr("Lista")};
    const int larguras[] = {122, 170, 70, 170};
    QList<ColunaListagem> colunas;
    for (int c = 0; c < 4; ++c) colunas << ColunaListagem{c, titulos[c], QString::fromLatin1(campos[c]), larguras[c], Qt::AlignLeft, Qt::AlignLeft};
    rel->MontaColunas(colunas);
    rel->LinhaSobOsDados(QStringLiteral("QRDBTextDetalhe"), QStringLiteral("DETALHE"), 20, true);
    rel->setDataSource([dados] { return int(dados->size()); },
                       [dados](int row, const QString& campo) -> QString {
                           const Linha& l = (*dados)[size_t(row)];
                           if (campo == u"MOMENTO") return l.momento;
                           if (campo == u"USUARIO") return l.usuario;
                           if (campo == u"ACAO") return l.acao;
                           if (campo == u"LISTA") return l.lista;
                           return l.detalhe;
                       });
    return rel.release();
}

void TF_HistoricoCategoria::B_ImprimeClick() {
    std::unique_ptr<TF_Listagem> rel(CriaRelatorio());
    rel->Preview(this);
}
