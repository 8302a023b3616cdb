#include "U_Relatorio_Default.h"

#include "data/DataSet.h"
#include "routines/Rotinas.h"
#include "ui/ModuleApplication.h"

#include <memory>
#include "i18n/Tr.h"

using report::BandType;
using report::ShapeKind;
using report::SystemDataKind;

namespace {

// Font heights of the forms (pixels at 96 dpi) in points.
constexpr double kFonteRelatorio = 10;  // height -13
constexpr double kFonteTitulo = 14;     // height -19

report::Label* rotulo(report::Band* band, const QString& nome, const QString& texto, double left, double top)
{
    auto* l = band->addLabel(nome, texto);
    l->setGeometry(left, top, 0, 17);
    l->setAutoSize(true);
    return l;
}

report::SystemData* dadoSistema(report::Band* band, const QString& nome, SystemDataKind kind, double left, double top)
{
    auto* s = band->addSystemData(nome, kind);
    s->setGeometry(left, top, 0, 17);
    s->setAutoSize(true);
    return s;
}

} // namespace

MolduraRelatorio MontaMolduraRelatorio(report::Report& rel, const QString& linhaCabecalho, const QString& linhaRodape,
                                       const QString& produto)
{
    rel.setUnits(report::Unit::Millimetre);
    rel.setPageSize(QPageSize(QPageSize::A4));
    rel.setOrientation(QPageLayout::Portrait);
    rel.setMargins(10, 10, 10, 10);
    // Columns come in screen pixels; so do the footer shift and every position below.
    rel.setUnits(report::Unit::Pixel);
    QFont fonte = rel.font();
    fonte.setPointSizeF(kFonteRelatorio);
    rel.setFont(fonte);
    rel.setPageHeaderOnFirstPage(true);
    rel.setPageFooterOnLastPage(true);

    const double largura = rel.bandWidth();
    MolduraRelatorio m;

    m.cabecalho = rel.addBand(BandType::PageHeader, QStringLiteral("QRBand2"));
    m.cabecalho->setHeight(58);
    m.logotipo = m.cabecalho->addImage(QStringLiteral("QRImage1"));
    m.logotipo->setGeometry(0, 4, 146, 47);
    m.logotipo->setStretch(true);
    m.titulo = m.cabecalho->addLabel(QStringLiteral("QRLabel1"), Navir::tr("Título do Relatório"));
    m.titulo->setGeometry(largura - 200, 16, 0, 25);
    m.titulo->setAutoSize(true);
    m.titulo->setAlignment(Qt::AlignRight);
    m.titulo->setAlignToBand(true);
    QFont fonteTitulo = fonte;
    fonteTitulo.setPointSizeF(kFonteTitulo);
    m.titulo->setFont(fonteTitulo);
    m.linhaCabecalho = m.cabecalho->addShape(linhaCabecalho, ShapeKind::HorizontalLine);
    m.linhaCabecalho->setGeometry(0, 52, largura, 6);

    m.rodape = rel.addBand(BandType::PageFooter, QStringLiteral("QRBand4"));
    m.rodape->setHeight(24);
    m.linhaRodape = m.rodape->addShape(linhaRodape, ShapeKind::HorizontalLine);
    m.linhaRodape->setGeometry(0, 0, largura, 6);
    m.produto = rotulo(m.rodape, QStringLiteral("QRLabel4"), produto, 0, 6);
    m.emissao = rotulo(m.rodape, QStringLiteral("QRLabel5"), Navir::tr("Emissão:"), 372, 6);
    m.dataHora = dadoSistema(m.rodape, QStringLiteral("QRSysData1"), SystemDataKind::DateTime, 434, 6);
    m.pagina = rotulo(m.rodape, QStringLiteral("QRLabel6"), Navir::tr("Página:"), 622, 6);
    m.numeroPagina = dadoSistema(m.rodape, QStringLiteral("QRSysData2"), SystemDataKind::PageNumber, 678, 6);
    return m;
}

void CarregaLogotipoRelatorio(report::Image* imagem)
{
    if (!imagem || !imagem->isEnabled() || imagem->tag() != 0)
        return;
    imagem->setTag(1);
    try {
        const std::unique_ptr<QImage> logo = LogotipoEmpresaAtual();
        imagem->setImage(logo ? *logo : QImage());
    } catch (...) {
        imagem->setImage(QImage());  // the listing prints without a logo
    }
}

void LigaRelatorioDataSet(report::Report& rel, data::DataSet* ds)
{
    if (!ds) {
        rel.clearDataSource();
        return;
    }
    const QPointer<data::DataSet> alvo(ds);
    rel.setDataSource(
        [alvo]() -> int { return alvo && alvo->Active() ? alvo->RecordCount() : 0; },
        [alvo](int row, const QString& campo) -> QString {
            if (!alvo)
                return {};
            for (int i = 0; i < alvo->FieldCount(); ++i)
                if (alvo->Fields(i).FieldName().compare(campo, Qt::CaseInsensitive) == 0)
                    return alvo->displayTextAt(row, i);
            return {};
        });
}

TF_Relatorio_Moldura::TF_Relatorio_Moldura(QObject* parent, const QString& nome, const QString& linhaCabecalho,
                                           const QString& linhaRodape, const QString& produto)
    : report::Report(parent)
{
    setObjectName(nome);
    moldura_ = MontaMolduraRelatorio(*this, linhaCabecalho, linhaRodape, produto);
    QRBand2 = moldura_.cabecalho;
    QRImage1 = moldura_.logotipo;
    QRLabel1 = moldura_.titulo;
    QRBand4 = moldura_.rodape;
    QRLabel4 = moldura_.produto;
    QRLabel5 = moldura_.emissao;
    QRSysData1 = moldura_.dataHora;
    QRLabel6 = moldura_.pagina;
    QRSysData2 = moldura_.numeroPagina;
}

void TF_Relatorio_Moldura::setDataSet(data::DataSet* ds)
{
    dataSet_ = ds;
    LigaRelatorioDataSet(*this, ds);
}

void TF_Relatorio_Moldura::Preview(QWidget* parent)
{
    ModuleApplication::LoopScope loop;
    preview(parent);
}

TF_Relatorio_Default::TF_Relatorio_Default(QObject* parent)
    : TF_Relatorio_Moldura(parent, QStringLiteral("F_Relatorio_Default"), QStringLiteral("QRShape1"), QStringLiteral("QRShape2"),
                           Navir::tr("NAVIR - Sistemas Corporativos"))
{
    QRShape1 = moldura_.linhaCabecalho;
    QRShape2 = moldura_.linhaRodape;
    setPrintIfEmpty(false);
    setBeforePrint([this](report::Report&) { F_Relatorio_DefaultBeforePrint(); });
}

void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint()
{
    CarregaLogotipoRelatorio(QRImage1);
}
