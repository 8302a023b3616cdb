#pragma once
#include "U_Relatorio_Default.h"

#include <QList>

namespace grid { class DBGrid; }

// A grid column as a listing prints it.
struct ColunaListagem {
    int indice = 0;  // position among the grid's columns
    QString titulo;
    QString campo;
    int largura = 0;  // on screen, in pixels
    Qt::Alignment alinhamentoTitulo = Qt::AlignLeft;
    Qt::Alignment alinhamentoDado = Qt::AlignLeft;
};

// Where a listing puts its columns.
struct BandasListagem {
    report::Band* cabecalho = nullptr;  // column titles
    report::Band* detalhe = nullptr;    // one line per row
    double topoTitulo = 0, alturaTitulo = 0;
    double topoDado = 0, alturaDado = 0;
    // Footer items that follow the page's right edge when it turns to landscape.
    QList<report::Element*> rodape;
};

// Adds one title label and one data text per column, left to right, 10 pixels apart from 1 on.
// The first column that does not fit the portrait width turns the page to landscape (moving the
// footer items 328 to the right); a column that does not fit beside the others on the landscape
// width starts a second line (a third...) of titles and of data, each band as many lines high.
// The label of column i is "QRLabelColuna<i>", its data text "QRDBTextColuna<i>".
void MontaColunasListagem(report::Report& rel, const BandasListagem& bandas, const QList<ColunaListagem>& colunas);

// The columns of a data grid (its visible ones, or all), with their on-screen width. A grid
// without columns of its own shows every visible field of its dataset: those are its columns.
QList<ColunaListagem> ColunasDaGrade(grid::DBGrid* grade, bool soVisiveis);

// Listing of a data grid: one column per visible grid column, one line per row of its dataset.
//
//     TF_Listagem* rel = ModuleApplication::instance()->createForm<TF_Listagem>();
//     rel->CriaRelatorio(Grid);
//     rel->QRLabel1->setText(QStringLiteral("Listagem ") + windowTitle());
//     rel->Preview(this);   // then delete rel, also when the preview fails
class TF_Listagem : public TF_Relatorio_Default {
    Q_OBJECT
public:
    explicit TF_Listagem(QObject* parent = nullptr);

    report::Band* ColumnHeaderBand1 = nullptr;
    report::Band* DetailBand1 = nullptr;

    // Builds the listing from the grid's visible columns; a grid without a dataset gives none.
    void CriaRelatorio(grid::DBGrid* Grid);

    // Lays out columns on this listing's own bands, as a grid's listing lays out its columns (for a
    // listing fed by setDataSource).
    void MontaColunas(const QList<ColunaListagem>& colunas);

    // A text of the field under each row's columns, from `esquerda` to the right margin, wrapped
    // when `quebra`; the detail band grows by one line.
    report::DataText* LinhaSobOsDados(const QString& nome, const QString& campo, double esquerda, bool quebra);
};
