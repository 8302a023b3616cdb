#include "i18n/Language.h"
#include "U_Listagem.h"

#include "data/DataSet.h"
#include "grid/DataGrid.h"

#include <QHeaderView>
#include <QtMath>

namespace {

constexpr double kDeslocamentoRodape = 328;  // portrait to landscape width, in pixels
constexpr double kEspaco = 10;               // between two columns
constexpr double kPrimeiraColuna = 1;

Qt::Alignment horizontal(Qt::Alignment a)
{
    a &= Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignRight)
        return Qt::AlignRight;
    if (a & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

double proximaPosicao(const report::Band* band)
{
    const QList<report::Element*> elementos = band->elements();
    if (elementos.isEmpty())
        return kPrimeiraColuna;
    double direita = 0;
    for (const report::Element* e : elementos)
        direita = qMax(direita, e->right());
    return direita + kEspaco;
}

// The page width is not a whole number of pixels; a column ending on it still fits.
bool passaDaBanda(const report::Element* e, const report::Band* band)
{
    return e->right() > band->width() + 1e-6;
}

Qt::Alignment alinhamentoDoCampo(data::Alignment a)
{
    switch (a) {
    case data::Alignment::Right: return Qt::AlignRight;
    case data::Alignment::Center: return Qt::AlignHCenter;
    case data::Alignment::Left: break;
    }
    return Qt::AlignLeft;
}

} // namespace

void MontaColunasListagem(report::Report& rel, const BandasListagem& bandas, const QList<ColunaListagem>& colunas)
{
    QFont negrito = bandas.cabecalho->font();
    negrito.setBold(true);
    // Columns go left to right; what does not fit beside them even on a landscape page goes on
    // a line of its own below, titles and data alike, so that every column prints.
    const double alturaCabecalho = bandas.cabecalho->height();
    const double alturaDetalhe = bandas.detalhe->height();
    int linha = 0;
    double left = proximaPosicao(bandas.cabecalho);
    for (const ColunaListagem& c : colunas) {
        auto* titulo = bandas.cabecalho->addLabel(QStringLiteral("QRLabelColuna%1").arg(c.indice), c.titulo);
        titulo->setAutoSize(false);
        titulo->setFont(negrito);
        titulo->setAlignment(horizontal(c.alinhamentoTitulo));
        auto* dado = bandas.detalhe->addDataText(QStringLiteral("QRDBTextColuna%1").arg(c.indice), c.campo);
        dado->setAutoSize(false);
        dado->setAlignment(horizontal(c.alinhamentoDado));
        const auto coloca = [&] {
            titulo->setGeometry(left, bandas.topoTitulo + linha * alturaCabecalho, c.largura, bandas.alturaTitulo);
            dado->setGeometry(left, bandas.topoDado + linha * alturaDetalhe, c.largura, bandas.alturaDado);
        };
        coloca();
        if (passaDaBanda(dado, bandas.detalhe) && rel.orientation() == QPageLayout::Portrait) {
            rel.setOrientation(QPageLayout::Landscape);
            for (report::Element* e : bandas.rodape)
                e->setLeft(e->left() + kDeslocamentoRodape);
        }
        if (passaDaBanda(dado, bandas.detalhe) && left > kPrimeiraColuna) {
            ++linha;
            left = kPrimeiraColuna;
            coloca();
            bandas.cabecalho->setHeight(alturaCabecalho * (linha + 1));
            bandas.detalhe->setHeight(alturaDetalhe * (linha + 1));
        }
        // a column wider than the whole page prints as wide as the page
        if (passaDaBanda(dado, bandas.detalhe)) {
            titulo->setWidth(bandas.detalhe->width() - left);
            dado->setWidth(bandas.detalhe->width() - left);
        }
        left = dado->right() + kEspaco;
    }
}

QList<ColunaListagem> ColunasDaGrade(grid::DBGrid* grade, bool soVisiveis)
{
    QList<ColunaListagem> out;
    if (!grade)
        return out;
    const auto larguraNaTela = [grade](int secao, int largura) {
        const int w = secao >= 0 && secao < grade->horizontalHeader()->count() ? grade->columnWidth(secao) : 0;
        return w > 0 ? w : largura;
    };
    int secao = 0;
    if (!grade->Columns().empty()) {
        int i = 0;
        for (const grid::Column& col : grade->Columns()) {
            const int indice = i++;
            const int secaoDaColuna = col.Visible ? secao++ : -1;
            if (soVisiveis && !col.Visible)
                continue;
            out << ColunaListagem{indice, i18n::translate(col.Title), col.FieldName, larguraNaTela(secaoDaColuna, col.Width),
                                  col.TitleAlignment, col.Alignment};
        }
        return out;
    }
    // Columns made from the dataset's fields, as the grid shows them.
    data::DataSet* ds = grade->DataSource() ? grade->DataSource()->dataSet() : nullptr;
    if (!ds || !ds->Active())
        return out;
    int indice = 0;
    for (int i = 0; i < ds->FieldCount(); ++i) {
        const data::Field& f = ds->Fields(i);
        if (!f.Visible())
            continue;
        const int largura = f.DisplayWidth() > 0 ? f.DisplayWidth() : grid::Column{}.Width;
        out << ColunaListagem{indice++, i18n::translate(f.DisplayLabel()), f.FieldName(), larguraNaTela(secao++, largura), Qt::AlignLeft,
                              alinhamentoDoCampo(f.alignment())};
    }
    return out;
}

TF_Listagem::TF_Listagem(QObject* parent) : TF_Relatorio_Default(parent)
{
    setObjectName(QStringLiteral("F_Listagem"));
    ColumnHeaderBand1 = addBand(report::BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"));
    ColumnHeaderBand1->setHeight(18);
    ColumnHeaderBand1->setBackground(QColor(192, 192, 192));  // silver
    DetailBand1 = addBand(report::BandType::Detail, QStringLiteral("DetailBand1"));
    DetailBand1->setHeight(14);
    DetailBand1->setStretch(false);
    QFont fonteDetalhe = font();
    fonteDetalhe.setPointSizeF(9);  // height -12
    DetailBand1->setFont(fonteDetalhe);
    QRShape1->setEnabled(false);
    QRShape2->setEnabled(false);
}

void TF_Listagem::CriaRelatorio(grid::DBGrid* Grid)
{
    data::DataSet* ds = Grid && Grid->DataSource() ? Grid->DataSource()->dataSet() : nullptr;
    setDataSet(ds);
    if (!ds)
        return;
    MontaColunas(ColunasDaGrade(Grid, true));
}

void TF_Listagem::MontaColunas(const QList<ColunaListagem>& colunas)
{
    BandasListagem bandas;
    bandas.cabecalho = ColumnHeaderBand1;
    bandas.detalhe = DetailBand1;
    bandas.topoTitulo = 1;
    bandas.alturaTitulo = 16;
    bandas.topoDado = 0;
    bandas.alturaDado = 14;
    bandas.rodape = {QRLabel5, QRSysData1, QRLabel6, QRSysData2};
    MontaColunasListagem(*this, bandas, colunas);
}

report::DataText* TF_Listagem::LinhaSobOsDados(const QString& nome, const QString& campo, double esquerda, bool quebra)
{
    auto* linha = DetailBand1->addDataText(nome, campo);
    // bandWidth() after MontaColunas: the page may have turned to landscape
    linha->setGeometry(esquerda, DetailBand1->height(), bandWidth() - esquerda - 2, 13);
    linha->setAutoSize(false);
    linha->setWordWrap(quebra);
    DetailBand1->setHeight(DetailBand1->height() + 15);
    return linha;
}
