#include "U_Categoria_Nota_Entrada.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "grid/DataGrid.h"
#include "ui/MenuItem.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include <QFile>
#include <QVBoxLayout>

QPointer<TF_Categoria_Nota_Entrada> F_Categoria_Nota_Entrada;

QString TF_Categoria_Nota_Entrada::resourceText(const QString& name) {
    QFile f(QStringLiteral(":/sql/") + name);
    if (!f.open(QIODevice::ReadOnly)) throw data::DatabaseError(QStringLiteral("Missing resource %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

TF_Categoria_Nota_Entrada::TF_Categoria_Nota_Entrada(QWidget* parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Categoria_Nota_Entrada"));
    setWindowTitle(QStringLiteral("Categoria Nota Entrada"));
    resize(1180, 560);

    Q_Categoria = new data::Query(this);
    Q_Categoria->setObjectName(QStringLiteral("Q_Categoria"));
    Q_Categoria->setDatabaseName(QStringLiteral("Data_Base"));
    Q_Categoria->SQL().setText(resourceText(QStringLiteral("Q_Categoria.sql")));
    Q_Categoria->setCachedUpdates(true);
    Upd_Categoria = new data::UpdateSQL(this);
    Upd_Categoria->setObjectName(QStringLiteral("Upd_Categoria"));
    Q_Categoria->setUpdateObject(Upd_Categoria);
    DSQ_Categoria = new data::DataSource(this);
    DSQ_Categoria->setObjectName(QStringLiteral("DSQ_Categoria"));
    DSQ_Categoria->setDataSet(Q_Categoria);

    PopupMenu2 = new PopupMenu(QStringLiteral("PopupMenu2"), this);

    DBGrid1 = new grid::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    struct C { const char* title; const char* field; int width; Qt::Alignment align; };
    const C cols[] = {
        {"Código", "SEQUENCIAL_CATEGORIA_ENTRADA", 52, Qt::AlignRight | Qt::AlignVCenter},
        {"Descrição", "DESCRICAO", 260, Qt::AlignLeft | Qt::AlignVCenter},
        {"NF Serviços", "DESCRICAO_SERVICO", 66, Qt::AlignCenter},
        {"Livro Fiscal", "DESCRICAO_LIVRO_FISCAL", 66, Qt::AlignCenter},
        {"Outras Trib.", "DESCRICAO_CONTA_DEBITO", 66, Qt::AlignCenter},
        {"Transporte", "DESCRICAO_FRETE", 66, Qt::AlignCenter},
        {"NF Estoque", "DESCRICAO_ESTOQUE", 66, Qt::AlignCenter},
        {"Ordem Compra", "DESCRICAO_OBRIGATORIO_ORDEM", 78, Qt::AlignCenter},
        {"Título", "DESCRICAO_OBRIGATORIO_TITULO", 50, Qt::AlignCenter},
        {"NF Devolução", "DESCRICAO_DEVOLUCAO", 74, Qt::AlignCenter},
        {"Imprime NF Dev.", "DESC_IMPRIME_NOTA_DEVOLUCAO", 90, Qt::AlignCenter},
        {"Empréstimo", "DESC_EMPRESTIMO", 70, Qt::AlignCenter},
    };
    int i = 0;
    for (const C& c : cols) {
        grid::Column col;
        col.Title = QString::fromUtf8(c.title);
        col.FieldName = QString::fromUtf8(c.field);
        col.Width = c.width;
        col.Alignment = c.align;
        col.TitleAlignment = ++i == 11 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter;  // the eleventh title is not centred
        DBGrid1->Columns().push_back(col);
    }
    DBGrid1->setDataSource(DSQ_Categoria);
    DBGrid1->OnTitleClick = [this](int column) { OnCliqueTitulo(DBGrid1, column); };
    DBGrid1->OnDblClick = [this] { B_Altera->Click(); };
    layout()->addWidget(DBGrid1);
}

void TF_Categoria_Nota_Entrada::FormCreate() {
    TF_EntryGrid2::FormCreate();
    MainTable = Q_Categoria;
    B_Print->setEnabled(true);
    Imprime1->setEnabled(true);
}

void TF_Categoria_Nota_Entrada::B_PrintClick() {
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick();
}

void TF_Categoria_Nota_Entrada::FormShow() {
    TF_EntryGrid2::FormShow();
    DBGrid1->setFocus();
}

void TF_Categoria_Nota_Entrada::FormClose(CloseAction& action) {
    TF_EntryGrid2::FormClose(action);
    if (!IsModal()) action = CloseAction::Free;  // a modeless screen lives on its own
}
