#include "U_Relatorio_Default5.h"

#include "ui/ModuleApplication.h"

TF_Relatorio_Default5::TF_Relatorio_Default5(QObject* parent) : report::Report(parent)
{
    setObjectName(QStringLiteral("F_Relatorio_Default5"));
    const MolduraRelatorio m = MontaMolduraRelatorio(*this, QStringLiteral("QRShape2"), QStringLiteral("ShapeRodape"),
                                                     QStringLiteral(" NAVIR - Sistemas Corporativos"));
    QRBand2 = m.cabecalho;
    QRImage1 = m.logotipo;
    QRLabel1 = m.titulo;
    QRShape2 = m.linhaCabecalho;
    QRBand4 = m.rodape;
    ShapeRodape = m.linhaRodape;
    QRLabel4 = m.produto;
    QRLabel5 = m.emissao;
    QRSysData1 = m.dataHora;
    QRLabel6 = m.pagina;
    QRSysData2 = m.numeroPagina;
    setTitle(QStringLiteral("Visualização"));
    setPrintIfEmpty(true);
    setBeforePrint([this](report::Report&) { QuickRepBeforePrint(); });
    QRBand2->setBeforePrint([this](report::Band&, bool& printBand) { QRBand2BeforePrint(printBand); });
}

void TF_Relatorio_Default5::setDataSet(data::DataSet* ds)
{
    dataSet_ = ds;
    LigaRelatorioDataSet(*this, ds);
}

void TF_Relatorio_Default5::Preview(QWidget* parent)
{
    ModuleApplication::LoopScope loop;
    preview(parent);
}

void TF_Relatorio_Default5::QuickRepBeforePrint()
{
    CarregaLogotipoRelatorio(QRImage1);
}

void TF_Relatorio_Default5::QRBand2BeforePrint(bool&)
{
    CarregaLogotipoRelatorio(QRImage1);
}
