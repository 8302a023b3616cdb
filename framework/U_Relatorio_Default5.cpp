#include "U_Relatorio_Default5.h"
#include "i18n/Tr.h"

TF_Relatorio_Default5::TF_Relatorio_Default5(QObject* parent)
    : TF_Relatorio_Moldura(parent, QStringLiteral("F_Relatorio_Default5"), QStringLiteral("QRShape2"),
                           QStringLiteral("ShapeRodape"), QStringLiteral(" NAVIR - Sistemas Corporativos"))
{
    QRShape2 = moldura_.linhaCabecalho;
    ShapeRodape = moldura_.linhaRodape;
    setTitle(Navir::tr("Visualização"));
    setPrintIfEmpty(true);
    setBeforePrint([this](report::Report&) { QuickRepBeforePrint(); });
    QRBand2->setBeforePrint([this](report::Band&, bool& printBand) { QRBand2BeforePrint(printBand); });
}

void TF_Relatorio_Default5::QuickRepBeforePrint()
{
    CarregaLogotipoRelatorio(QRImage1);
}

void TF_Relatorio_Default5::QRBand2BeforePrint(bool&)
{
    CarregaLogotipoRelatorio(QRImage1);
}
