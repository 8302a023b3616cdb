#pragma once
#include "lookup/LookupShared.h"
#include "lookup/pgStyle.h"
#include "ui/FormBase.h"
#include <QPointer>
#include <QVariant>

// Lookup over a SELECT given to Open, searched by column, operator, case mode and word. A search
// with exactly one hit confirms it; a ROWID column is neither shown nor offered for search.
class TF_PesquisaGlobal5 : public FormBase, public lookup::ComponentesColunas {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // Shows the rows of `SQL` modally: the value of column ResultField (1-based) of the
    // confirmed row, or Null. DefaultField (1-based) and DefaultOperator (1-based, in
    // ComboBox2's list) preselect the search; both count a ROWID column. OrderField names a
    // result column to sort by at start (empty: none).
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);
    QString Predicado(const QString& operador, const QString& valor) const;

    grid::DBGrid* DBGrid1 = nullptr;
    SpeedButton* B_Localiza = nullptr;
    // Style of the current lookup: 1 with the search panel, 0 without.
    int Tag = 0;

    void FormShow() override;
    void FormKeyDown(QKeyEvent* event, bool& handled) override;
    void B_LocalizaClick();
    void Word_SearchChange();
    void QueryAfterOpen();
    void DBGrid1TitleClick(int column);
    void DBGrid1DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    lookup::NearestShortcut shortcuts_;
    QString ultimaConsulta_;  // statement of the last lookup, whose word may stay
};

extern QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
