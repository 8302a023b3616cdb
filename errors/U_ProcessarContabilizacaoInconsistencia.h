#pragma once
#include "framework/C_Form5.h"
#include <QPointer>

namespace data { class DataSet; class DataSource; }
namespace report { class Report; }
namespace dbctrls { class GridTableView; }
class QFrame;

// The accounting inconsistencies the host has just collected, shown instead of an error
// message, with their printed report.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

    QFrame* ToolButton1 = nullptr;
    SpeedButton* B_Imprime = nullptr;
    data::DataSet* Q_Inconsistencia = nullptr;
    data::DataSource* DS_Inconsistencia = nullptr;
    dbctrls::GridTableView* cxGrid1DBTableView1 = nullptr;
    report::Report* Relatorio = nullptr;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate() override;
    void B_ImprimeClick();
    void RelatorioBeforePrint();
    // Where the last print went (the printer's name or the PDF file).
    QString lastPrintTarget() const { return lastTarget_; }

private:
    void buildReport();
    QString lastTarget_;
};

extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;
