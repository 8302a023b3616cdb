/*
 * Lists accounting inconsistencies in a read-only grid and prints the rows of the same query. The
 * constructor ties the query to the grid through a data source and builds the report, whose cells
 * are fetched from that query by row and field name through callbacks. Opening the query is left
 * to the caller, which does so before showing the window. FormCreate() prepares the company and
 * period texts, and RelatorioBeforePrint() copies them into the page header.
 */
#include "U_ProcessarContabilizacaoInconsistencia.h"
#include "data/DataSet.h"
#include "routines/Rotinas.h"
#include "dbctrls/GridViews.h"
#include "report/Report.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"
#include <QApplication>
#include <QLayout>
#include <QStyle>
#include "i18n/Tr.h"

QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(Navir::tr("Inconsistências Contábeis"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(885, 560);

    ToolButton1 = Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"));
    B_Imprime = Panel_ToolBar->addButton(QStringLiteral("B_Imprime"), Navir::tr("&Imprime"), Navir::tr("Imprimir o relatório"),
                                         QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    B_Imprime->OnClick = [this] { B_ImprimeClick(); };

    Q_Inconsistencia = new data::Query(this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->setDatabaseName(QStringLiteral("Data_Base"));
    // The text is set here but not opened; TF_Erro::accountingBranch() opens the query once the
    // form exists.
    Q_Inconsistencia->SQL().setText(TextoRecurso(QStringLiteral("Q_Inconsistencia.sql")));
    DS_Inconsistencia = new data::DataSource(this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    DS_Inconsistencia->setDataSet(Q_Inconsistencia);

    cxGrid1DBTableView1 = new dbctrls::GridTableView(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setReadOnly(true);
    cxGrid1DBTableView1->setFooterVisible(true);
    cxGrid1DBTableView1->setColumnAutoWidth(true);
    struct C { const char* caption; const char* field; int width; Qt::Alignment align; };
    // The order here is the column order on screen, and column(0) below relies on CODIGO_EMPRESA
    // coming first. The widths add up to 871, against a form width of 885.
    const C cols[] = {{QT_TRANSLATE_NOOP("Navir", "Empresa"), "CODIGO_EMPRESA", 76, Qt::AlignRight | Qt::AlignVCenter},
                      {QT_TRANSLATE_NOOP("Navir", "Data"), "DATA", 74, Qt::AlignLeft | Qt::AlignVCenter},
                      {QT_TRANSLATE_NOOP("Navir", "Chave"), "CHAVE", 69, Qt::AlignRight | Qt::AlignVCenter},
                      {QT_TRANSLATE_NOOP("Navir", "Espécie"), "ESPECIE", 126, Qt::AlignLeft | Qt::AlignVCenter},
                      {QT_TRANSLATE_NOOP("Navir", "Documento"), "DOCUMENTO", 146, Qt::AlignLeft | Qt::AlignVCenter},
                      {QT_TRANSLATE_NOOP("Navir", "Descrição"), "DESCRICAO", 380, Qt::AlignLeft | Qt::AlignVCenter}};
    for (const C& c : cols) {
        dbctrls::GridColumn* col = cxGrid1DBTableView1->addColumn(QString::fromUtf8(c.caption), QString::fromLatin1(c.field), c.width);
        col->Alignment = c.align;
        col->HeaderAlignment = Qt::AlignCenter;
        col->setObjectName(QStringLiteral("cxGrid1DBTableView1") + QString::fromLatin1(c.field));
    }
    dbctrls::GridColumn* empresa = cxGrid1DBTableView1->column(0);
    // The footer counts rows under the company code; a sum of codes would mean nothing.
    empresa->FooterKind = dbctrls::SummaryKind::Count;
    empresa->FooterFormat = Navir::tr("Total:,0");
    cxGrid1DBTableView1->columnsChanged();
    cxGrid1DBTableView1->setDataSource(DS_Inconsistencia);
    layout()->addWidget(cxGrid1DBTableView1);

    buildReport();
}

// Runs the base step first, then sets both header texts. The period starts and ends on the
// server's current date, so the same day stands on both sides of the " a ".
void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    TF_Single_Form5::FormCreate();
    sEmpresaContabil = RazaoSocialPorCodigo(CodigoEmpresaAtual().toDouble());
    const QString short_ = data::FormatSettings::global().ShortDateFormat;
    sPeriodoContabil = DataHoraServidor().date().toString(short_) + QStringLiteral(" a ") + DataHoraServidor().date().toString(short_);
}

// Positions are relative to each band, and the header is laid out from top to bottom: company at
// 14, period at 19.5, column titles at 27.5, with lines at 12, 26 and 32 inside a height of 34.
// Moving one element means checking those below it.
void TF_ProcessarContabilizacaoInconsistencia::buildReport() {
    using namespace report;
    Relatorio = new Report(this);
    Relatorio->setObjectName(QStringLiteral("Relatorio"));
    Relatorio->setMargins(6.35, 6.35, 6.35, 19.05);
    Relatorio->setBeforePrint([this](Report&) { RelatorioBeforePrint(); });
    const QString arial = QStringLiteral("Arial");
    // One 6.35 margin comes off each side, leaving 210 - 12.7 = 197.3. If the side margins set
    // above change, this must follow, or the lines and the last column no longer match the page.
    const double width = 210 - 2 * 6.35;

    Band* header = Relatorio->addBand(BandType::PageHeader, QStringLiteral("ppHeaderBand1"));
    header->setHeight(34);
    Label* title = header->addLabel(QStringLiteral("ppLabelTitulo"), Navir::tr("Relação Inconsistências Contabilização"));
    title->setFont(arial, 14, true);
    title->setAlignment(Qt::AlignRight);
    title->setAlignToBand(true);
    title->setGeometry(0, 2, width, 8);
    header->addShape(QStringLiteral("ppLine1"))->setGeometry(0, 12, width, 0.3);
    // The names matter for two of these labels: pplbEmpresa and pplbPeriodo start as a dash and
    // are found again by name in RelatorioBeforePrint().
    auto italic = [&](const QString& name, const QString& text, double left, double top, double w) {
        Label* l = header->addLabel(name, text);
        l->setFont(arial, 9, false, true);
        l->setGeometry(left, top, w, 5);
        return l;
    };
    italic(QStringLiteral("ppLabelEmpresa"), Navir::tr("Empresa:"), 0, 14, 18);
    italic(QStringLiteral("pplbEmpresa"), QStringLiteral("-"), 19, 14, 150);
    italic(QStringLiteral("ppLabelPeriodo"), Navir::tr("Período:"), 0, 19.5, 18);
    italic(QStringLiteral("pplbPeriodo"), QStringLiteral("-"), 19, 19.5, 100);
    header->addShape(QStringLiteral("ppLine2"))->setGeometry(0, 26, width, 0.3);
    struct Col { const char* title; const char* field; double left, w; Qt::Alignment align; };
    // Each column starts after the end of the one before: CHAVE covers 35 to 51 and ESPECIE begins
    // at 53. The last takes what is left, 197.3 - 101 = 96.3. The report reads DESCRICAO_ERRO
    // where the grid shows DESCRICAO, so the query has to supply both.
    const Col cols[] = {{QT_TRANSLATE_NOOP("Navir", "Empresa"), "CODIGO_EMPRESA", 0, 14, Qt::AlignRight}, {QT_TRANSLATE_NOOP("Navir", "Data"), "DATA", 16, 18, Qt::AlignLeft},
                        {QT_TRANSLATE_NOOP("Navir", "Chave"), "CHAVE", 35, 16, Qt::AlignRight},        {QT_TRANSLATE_NOOP("Navir", "Espécie"), "ESPECIE", 53, 22, Qt::AlignLeft},
                        {QT_TRANSLATE_NOOP("Navir", "Documento"), "DOCUMENTO", 76, 24, Qt::AlignLeft}, {QT_TRANSLATE_NOOP("Navir", "Descrição"), "DESCRICAO_ERRO", 101, width - 101, Qt::AlignLeft}};
    Band* detail = Relatorio->addBand(BandType::Detail, QStringLiteral("ppDetailBand1"));
    detail->setHeight(4.5);
    // One pass makes the title in the header and the field in the detail band with the same left,
    // width and alignment, which keeps them lined up.
    for (const Col& c : cols) {
        Label* t = header->addLabel(QStringLiteral("ppTitulo_") + QString::fromLatin1(c.field), Navir::tr(c.title));
        t->setFont(arial, 8);
        t->setAlignment(c.align);
        t->setGeometry(c.left, 27.5, c.w, 4);
        DataText* d = detail->addDataText(QStringLiteral("ppDB_") + QString::fromLatin1(c.field), QString::fromLatin1(c.field));
        d->setFont(arial, 8);
        d->setAlignment(c.align);
        d->setGeometry(c.left, 0.5, c.w, 4);
        if (QLatin1String(c.field) == QLatin1String("DESCRICAO_ERRO")) d->setStretch(true);  // the whole text, wrapped
    }
    header->addShape(QStringLiteral("ppLine3"))->setGeometry(0, 32, width, 0.3);

    Band* footer = Relatorio->addBand(BandType::PageFooter, QStringLiteral("ppFooterBand1"));
    footer->setHeight(14);
    Label* navir = footer->addLabel(QStringLiteral("ppLabelNavir"), Navir::tr("Navir - Sistemas Corporativos - RB"));
    navir->setFont(arial, 9);
    navir->setGeometry(0, 1, 100, 5);
    footer->addShape(QStringLiteral("ppLine4"))->setGeometry(0, 7, width, 0.3);
    SystemData* emissao = footer->addSystemData(QStringLiteral("ppSystemVariableData"), SystemDataKind::Date);
    emissao->setText(Navir::tr("Emissão: "));
    emissao->setFont(arial, 9);
    emissao->setGeometry(0, 8.5, 60, 5);
    SystemData* page = footer->addSystemData(QStringLiteral("ppSystemVariablePagina"), SystemDataKind::PageNumber);
    page->setText(Navir::tr("Pag.: "));
    page->setFont(arial, 9);
    page->setAlignment(Qt::AlignRight);
    page->setAlignToBand(true);
    // Starts at 157.3 and ends at the right edge, 197.3; its bottom, 8.5 + 5 = 13.5, still fits
    // the footer height of 14.
    page->setGeometry(width - 40, 8.5, 40, 5);

    // Q_Relatorio: the rows of the grid's dataset
    Relatorio->setDataSource(
        [this] { return Q_Inconsistencia->Active() ? Q_Inconsistencia->RecordCount() : 0; },
        [this](int row, const QString& field) -> QString {
            // A field the query doesn't have gives an empty cell instead of stopping the print.
            // The callbacks look at the query when they are called, so rows loaded after the
            // constructor are printed, and a closed query reports 0 rows.
            data::Field* f = Q_Inconsistencia->FindField(field);
            return f ? Q_Inconsistencia->displayTextAt(row, f->Index()) : QString();
        });
}

// The texts are copied here because buildReport() runs in the constructor, before FormCreate() has
// set them. The lookup is by name, so both names must match those given in buildReport().
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    Relatorio->element(QStringLiteral("pplbEmpresa"))->setText(sEmpresaContabil);
    Relatorio->element(QStringLiteral("pplbPeriodo"))->setText(sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    // straight to the printer, without a preview
    lastTarget_ = Relatorio->printToPrinter();
}
