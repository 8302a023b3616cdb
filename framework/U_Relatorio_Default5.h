#pragma once
#include "U_Relatorio_Default.h"

// Report frame, variant 5: the look of variant 1, printed even without rows, titled
// "Visualização" in the preview, and loading the logo before each page header as well.
class TF_Relatorio_Default5 : public TF_Relatorio_Moldura {
    Q_OBJECT
public:
    explicit TF_Relatorio_Default5(QObject* parent = nullptr);

    report::Shape* QRShape2 = nullptr;     // line under the header
    report::Shape* ShapeRodape = nullptr;  // line above the footer

    // Report and page-header before-print events.
    virtual void QuickRepBeforePrint();
    virtual void QRBand2BeforePrint(bool& printBand);
};
