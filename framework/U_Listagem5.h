#pragma once
#include "U_Relatorio_Default5.h"

namespace grid { class DBGrid; }
namespace dbctrls { class GridTableView; class GridBandedTableView; }
struct ColunaListagem;

// Listing of a data grid or of a table view of the grid toolkit (plain or banded): one column per
// grid column, one line per row of the dataset behind it, numbers right-justified.
//
//     TF_Listagem5* rel = ModuleApplication::instance()->createForm<TF_Listagem5>();
//     rel->CriaRelatorio(cxGridTV);
//     rel->QRLabel1->setText(QStringLiteral("Listagem ") + windowTitle());
//     rel->Preview(this);   // then delete rel, also when the preview fails
class TF_Listagem5 : public TF_Relatorio_Default5 {
    Q_OBJECT
public:
    explicit TF_Listagem5(QObject* parent = nullptr);

    report::Band* ColumnHeaderBand1 = nullptr;
    report::Band* DetailBand1 = nullptr;

    // From all the data grid's columns.
    void CriaRelatorio(grid::DBGrid* Grid);
    // From all the table view's columns.
    void CriaRelatorio(dbctrls::GridTableView* cxGridTV);
    // From the banded view's visible columns, in the order shown.
    void CriaRelatorio(dbctrls::GridBandedTableView* cxGridBDTV);

private:
    void monta(const QList<ColunaListagem>& colunas);
};
