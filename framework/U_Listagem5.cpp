#include "i18n/Language.h"
#include "U_Listagem5.h"

#include "U_Listagem.h"
#include "data/DataSet.h"
#include "dbctrls/GridViews.h"
#include "grid/DataGrid.h"

#include <algorithm>

namespace {

// Numbers right, the rest left (a missing field counts as text).
Qt::Alignment alinhamentoDaGrade(const data::Field* f)
{
    if (!f)
        return Qt::AlignLeft;
    switch (f->DataType()) {
    case data::FieldType::Integer:
    case data::FieldType::Float: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// The toolkit's views right-justify texts and dates as well.
Qt::Alignment alinhamentoDaVisao(const data::Field* f)
{
    if (!f)
        return Qt::AlignLeft;
    switch (f->DataType()) {
    case data::FieldType::String:
    case data::FieldType::Integer:
    case data::FieldType::Float:
    case data::FieldType::DateTime: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

data::Field* campo(data::DataSet* ds, const QString& nome)
{
    return ds ? ds->FindField(nome) : nullptr;
}

ColunaListagem colunaDaVisao(dbctrls::GridTableView* view, dbctrls::GridColumn* c, data::DataSet* ds)
{
    const int secao = view->sectionOf(c);
    const int naTela = secao >= 0 ? view->columnWidth(secao) : 0;
    const Qt::Alignment a = alinhamentoDaVisao(campo(ds, c->FieldName));
    return ColunaListagem{c->index(), i18n::translate(c->Caption), c->FieldName, naTela > 0 ? naTela : c->Width, a, a};
}

} // namespace

TF_Listagem5::TF_Listagem5(QObject* parent) : TF_Relatorio_Default5(parent)
{
    setObjectName(QStringLiteral("F_Listagem5"));
    ColumnHeaderBand1 = addBand(report::BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"));
    ColumnHeaderBand1->setHeight(20);
    ColumnHeaderBand1->setBackground(QColor(192, 192, 192));  // silver
    DetailBand1 = addBand(report::BandType::Detail, QStringLiteral("DetailBand1"));
    DetailBand1->setHeight(17);
    DetailBand1->setStretch(false);
    QRShape2->setEnabled(false);
    ShapeRodape->setEnabled(false);
}

void TF_Listagem5::monta(const QList<ColunaListagem>& colunas)
{
    BandasListagem bandas;
    bandas.cabecalho = ColumnHeaderBand1;
    bandas.detalhe = DetailBand1;
    bandas.topoTitulo = 2;
    bandas.alturaTitulo = 16;
    bandas.topoDado = 1;
    bandas.alturaDado = 16;
    bandas.rodape = {QRLabel5, QRSysData1, QRLabel6, QRSysData2};
    MontaColunasListagem(*this, bandas, colunas);
}

void TF_Listagem5::CriaRelatorio(grid::DBGrid* Grid)
{
    data::DataSet* ds = Grid && Grid->DataSource() ? Grid->DataSource()->dataSet() : nullptr;
    setDataSet(ds);
    if (!ds)
        return;
    QList<ColunaListagem> colunas = ColunasDaGrade(Grid, false);
    for (ColunaListagem& c : colunas)
        c.alinhamentoTitulo = c.alinhamentoDado = alinhamentoDaGrade(campo(ds, c.campo));
    monta(colunas);
}

void TF_Listagem5::CriaRelatorio(dbctrls::GridTableView* cxGridTV)
{
    data::DataSet* ds = cxGridTV ? cxGridTV->dataSet() : nullptr;
    setDataSet(ds);
    if (!ds)
        return;
    QList<ColunaListagem> colunas;
    for (dbctrls::GridColumn* c : cxGridTV->Columns())
        colunas << colunaDaVisao(cxGridTV, c, ds);
    monta(colunas);
}

void TF_Listagem5::CriaRelatorio(dbctrls::GridBandedTableView* cxGridBDTV)
{
    data::DataSet* ds = cxGridBDTV ? cxGridBDTV->dataSet() : nullptr;
    setDataSet(ds);
    if (!ds)
        return;
    // the visible columns are the ones the view shows, band by band
    QList<dbctrls::GridColumn*> visiveis;
    for (dbctrls::GridColumn* c : cxGridBDTV->Columns())
        if (cxGridBDTV->sectionOf(c) >= 0)
            visiveis << c;
    std::stable_sort(visiveis.begin(), visiveis.end(), [cxGridBDTV](dbctrls::GridColumn* a, dbctrls::GridColumn* b) {
        return cxGridBDTV->sectionOf(a) < cxGridBDTV->sectionOf(b);
    });
    QList<ColunaListagem> colunas;
    for (dbctrls::GridColumn* c : visiveis)
        colunas << colunaDaVisao(cxGridBDTV, c, ds);
    monta(colunas);
}
