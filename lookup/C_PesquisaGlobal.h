#pragma once
#include "lookup/LookupShared.h"
#include "ui/FormBase.h"
#include <QPointer>
#include <QVariant>
#include <QVector>

// Lookup over a statement that the caller writes straight into `Query`; the search word fills
// its :WordSearch parameter. Keeps every column of the confirmed row (GetResults).
class TF_PesquisaGlobal : public FormBase, public lookup::Componentes {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    // Shows the dialog modally: the value of column ResultField of the confirmed row, or Null.
    QVariant Open();
    // Value of column `index` (1-based) of the row confirmed by the last successful Open.
    QVariant GetResults(int index) const;

    QVector<QVariant> Results;
    qint32 ResultField = 1;
    bool WordSearch = true;

    grid::DBGrid* DBGrid1 = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QLineEdit* Word_Search = nullptr;
    SpeedButton* B_Pesquisa = nullptr;
    MenuItem* Pesquisar2 = nullptr;

    void FormShow() override;
    void B_PesquisaClick();
    void DBGrid1TitleClick(int column);
    void DBGrid1DblClick();

private:
    void setWordSearchParam();
};

extern QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;
