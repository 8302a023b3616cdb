#pragma once
#include "data/DataSet.h"
#include "report/Report.h"

#include <QPointer>

class QWidget;

// Elements shared by both report frames (they differ only in a few names and texts).
struct MolduraRelatorio {
    report::Band* cabecalho = nullptr;
    report::Image* logotipo = nullptr;
    report::Label* titulo = nullptr;
    report::Shape* linhaCabecalho = nullptr;
    report::Band* rodape = nullptr;
    report::Shape* linhaRodape = nullptr;
    report::Label* produto = nullptr;
    report::Label* emissao = nullptr;
    report::SystemData* dataHora = nullptr;
    report::Label* pagina = nullptr;
    report::SystemData* numeroPagina = nullptr;
};

// Lays the frame out on a report: A4 portrait, 10 mm margins, geometry in 96-dpi pixels (the unit
// grids measure their columns in), logo and title above, product caption, emission and page below.
MolduraRelatorio MontaMolduraRelatorio(report::Report& rel, const QString& linhaCabecalho, const QString& linhaRodape,
                                       const QString& produto);

// Puts the current company's logo into the image, once per report object (the tag remembers it).
// A logo that cannot be read leaves the image empty.
void CarregaLogotipoRelatorio(report::Image* imagem);

// Rows of the report come from this dataset (read by row, so the grid's current row never moves);
// nullptr leaves the report without rows.
void LigaRelatorioDataSet(report::Report& rel, data::DataSet* ds);

// What both report frames hold: the page header with the logo and the title, the page footer with
// the product caption, the emission date and time and the page number, the dataset the detail band
// prints, and the preview. The two lines are named by each frame.
class TF_Relatorio_Moldura : public report::Report {
    Q_OBJECT
public:
    report::Band* QRBand2 = nullptr;  // page header
    report::Image* QRImage1 = nullptr;
    report::Label* QRLabel1 = nullptr;  // title
    report::Band* QRBand4 = nullptr;    // page footer
    report::Label* QRLabel4 = nullptr;
    report::Label* QRLabel5 = nullptr;
    report::SystemData* QRSysData1 = nullptr;
    report::Label* QRLabel6 = nullptr;
    report::SystemData* QRSysData2 = nullptr;

    // The dataset the detail band prints, or nullptr.
    data::DataSet* DataSet() const { return dataSet_; }
    void setDataSet(data::DataSet* ds);

    // The print preview, as one of the module's nested loops.
    void Preview(QWidget* parent = nullptr);

protected:
    TF_Relatorio_Moldura(QObject* parent, const QString& nome, const QString& linhaCabecalho, const QString& linhaRodape,
                         const QString& produto);
    // the lines under the header and above the footer
    MolduraRelatorio moldura_;

private:
    QPointer<data::DataSet> dataSet_;
};

// Report frame, variant 1: the company logo and a title on top, a fixed product caption, the
// emission date and time and the page number at the bottom.
class TF_Relatorio_Default : public TF_Relatorio_Moldura {
    Q_OBJECT
public:
    explicit TF_Relatorio_Default(QObject* parent = nullptr);

    report::Shape* QRShape1 = nullptr;  // line under the header
    report::Shape* QRShape2 = nullptr;  // line above the footer

    // Report before-print event.
    virtual void F_Relatorio_DefaultBeforePrint();
};
