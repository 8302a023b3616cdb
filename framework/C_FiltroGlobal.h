#pragma once
#include "ui/FormBase.h"
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace data { class DataSet; using Query = DataSet; }
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class PageControl;
class SpeedButton;
class ToolBarPanel;

// Sort lists travel between the filter dialog and the browse forms as comma text: entries
// joined by commas, an entry with a blank, a comma or a double quote (or an empty one) in
// double quotes with inner quotes doubled. Reading drops those quotes again.
QString CommaText(const QStringList& items);
QStringList FromCommaText(const QString& text);

// The filter builder of the browse forms: picks fields and operators into a free-text
// criterion, builds the sort order, and proves the resulting SQL against the database before
// handing it back.
//
// Use: create it (owned by the application), set SQL_MAINTABLE, CONDICAO_EXTRA, the criterion
// (setCriterio) and the sort list (setSortCommaText), call Filtro once, then read
// ParametersCount, ParametersValues, Criterio() and SortCommaText(), and free it.
class TF_FiltroGlobal : public FormBase {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal(QWidget* parent = nullptr);

    // Column indexes of a row of ParametersValues.
    enum { ParamValue = 0, ParamName = 1, ParamDataType = 2 };

    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;
    QString ResultCommand;
    qint32 ParametersCount = 0;
    // One row per parameter of the caller's query: value, name, data type (data::FieldType as int).
    QList<QVariantList> ParametersValues;
    // Caption of a field by its name (upper case), shown beside the name in the field list.
    QHash<QString, QString> Legendas;

    // MainTable is open: its fields fill the field lists and tell how typed values are written.
    // Shows the dialog (or, hidden, accepts the remembered criterion at once) and returns the
    // SQL to use: the built one after OK, the query's current SQL after Cancel. Hidden, a
    // criterion the database rejects shows the filter error and throws Abort.
    QString Filtro(data::Query& MainTable, bool Oculto);
    // Comparison of the selected field with a value asked for; empty when nothing to add.
    QString Expressao(const QString& titulo, const QString& operador);
    // Pattern of the selected field: 1 starts with, 2 contains, 3 ends with.
    QString ExpressaoLike(qint32 opcao);

    QString Criterio() const;
    void setCriterio(const QString& text);
    QString SortCommaText() const;
    void setSortCommaText(const QString& text);
    // The ORDER BY list built from the sort list (descending entries quoted, then desc).
    QString SortClause() const;
    // The criterion with each text pattern compared without regard to letter
    // case: "F" like '%a%' becomes UPPER("F") LIKE UPPER('%a%'). Anything else, literals and
    // comments included, is left as written; a criterion with nothing to change comes back equal.
    static QString IgnoraMaiusculas(const QString& criterio);

    // Event handlers bound to the controls.
    void B_OKClick();
    void B_CancelaClick();
    void B_adicionaClick();
    void B_RemoveClick();

    void FormShow() override;
    // Esc cancels, as in every other dialog.
    void FormKeyDown(QKeyEvent* event, bool& handled) override;

    ToolBarPanel* Panel_ToolBar = nullptr;
    SpeedButton* B_OK = nullptr;
    SpeedButton* B_Cancela = nullptr;
    PageControl* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QListWidget* ListFieldWhere = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    SpeedButton* SpeedButton1 = nullptr;  // Limpar
    SpeedButton* SpeedButton2 = nullptr;  // Restaurar
    QPlainTextEdit* MemoWhere = nullptr;
    QListWidget* ListFieldOrder = nullptr;
    QListWidget* ListFieldOrderSelect = nullptr;
    SpeedButton* B_adiciona = nullptr;
    SpeedButton* B_Remove = nullptr;
    QCheckBox* ckDesc = nullptr;
    data::Query* Query1 = nullptr;

private:
    void buildCriterionPage();
    void buildSortPage();
    SpeedButton* operatorButton(const QString& name, const QString& caption, const QString& hint,
                                int width);
    void appendCriterio(const QString& text);
    QString selectedField() const;
    QString quotedField() const;
    // The typed value as SQL by the class of the selected field; an unreadable date shows
    // its error and throws Abort.
    QString FormataValor(const QString& value) const;
    QString Periodo();

    QPointer<data::Query> MTable;
    QString StrWhere;
};
