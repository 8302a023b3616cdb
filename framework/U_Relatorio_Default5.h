#pragma once
#include "U_Relatorio_Default.h"

// Report frame, variant 5: the look of variant 1, printed even without rows, titled
// "Visualização" in the preview, and loading the logo before each page header as well.
class TF_Relatorio_Default5 : public report::Report {
    Q_OBJECT
public:
    explicit TF_Relatorio_Default5(QObject* parent = nullptr);

    report::Band* QRBand2 = nullptr;  // page header
    report::Image* QRImage1 = nullptr;
    report::Label* QRLabel1 = nullptr;  // title
    report::Shape* QRShape2 = nullptr;  // line under the header
    report::Band* QRBand4 = nullptr;    // page footer
    report::Shape* ShapeRodape = nullptr;  // line above the footer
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

    // Report and page-header before-print events.
    virtual void QuickRepBeforePrint();
    virtual void QRBand2BeforePrint(bool& printBand);

private:
    QPointer<data::DataSet> dataSet_;
};
