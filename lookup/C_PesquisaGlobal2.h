#pragma once
#include "lookup/LookupShared.h"
#include "lookup/pgStyle.h"
#include "ui/FormBase.h"
#include <QPointer>
#include <QVariant>

// Lookup over a SELECT given to Open, searched by column, operator, case mode and word.
class TF_PesquisaGlobal2 : public FormBase, public lookup::ComponentesColunas {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    // Shows the rows of `SQL` modally: the value of column ResultField (1-based) of the
    // confirmed row, or Null. DefaultField (1-based) and DefaultOperator (1-based, in
    // ComboBox2's list) preselect the search.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
    QString Predicado(const QString& operador, const QString& valor) const;

    grid::DBGrid* DBGrid1 = nullptr;
    SpeedButton* B_Pesquisa = nullptr;

    void FormShow() override;
    void FormKeyDown(QKeyEvent* event, bool& handled) override;
    void B_PesquisaClick();
    void DBGrid1TitleClick(int column);
    void DBGrid1DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    lookup::NearestShortcut shortcuts_;
    QString ultimaConsulta_;  // statement of the last lookup, whose word may stay
};

extern QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;
