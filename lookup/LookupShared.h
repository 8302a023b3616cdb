#pragma once
#include <QKeyCombination>
#include <QPointer>
#include <QString>
#include <QStringList>

// The controls and data objects that the lookup dialogs are made of.
namespace data { class DataSet; class DataSource; class SqlLines; }
namespace grid { class DBGrid; }
class FormBase;
class MenuItem;
class PopupMenu;
class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class QObject;
class QRadioButton;
class QWidget;
class SpeedButton;
class ToolBarPanel;

namespace lookup {

// What every lookup dialog is made of, under the names its callers and tests reach. The
// dialogs derive from the form class and from one of these, which hold nothing but the
// pointers that the building blocks (LookupForm.h) fill.
struct Componentes {
    data::DataSet* Query = nullptr;
    data::DataSource* DataSource1 = nullptr;
    ToolBarPanel* Panel_ToolBar = nullptr;
    SpeedButton* B_OK = nullptr;
    SpeedButton* B_Cancela = nullptr;
    QWidget* Panel1 = nullptr;  // the search panel
    PopupMenu* PopupMenu1 = nullptr;
    MenuItem* Pesquisar1 = nullptr;
    MenuItem* OK1 = nullptr;
    MenuItem* Cancela1 = nullptr;
    PopupMenu* PopupMenu2 = nullptr;
};

// The search panel of the dialogs that search by column, operator, case mode and word.
struct ComponentesColunas : Componentes {
    QComboBox* ComboBox1 = nullptr;  // the result's fields
    QComboBox* ComboBox2 = nullptr;  // the operators
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    MenuItem* Localizar1 = nullptr;  // Enter on the panel
};

// The search column list: each result field shown in the user's language (as the grid's title),
// its own name kept as the item's data for the statement.
void ListaCampos(QComboBox* combo, const QStringList& fieldNames);
// The field chosen in that list, by its own name.
QString CampoEscolhido(const QComboBox* combo);

// Marker lines that searching and sorting look for again by their text.
inline const QString MarcaWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString MarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// The operators after the three LIKE forms, in the same order in both operator lists.
inline const QStringList Comparacoes{QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                     QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};

// How the searched column and the word are compared.
enum class CaseMode { Maiusculas, Minusculas, Identico };

// A text as a SQL string literal: single quotes around it, each single quote inside doubled.
QString LiteralSql(const QString& value);
// A column name as a quoted identifier: double quotes around it, each double quote inside doubled.
QString NomeEntreAspas(const QString& name);

// Right-hand part of a search condition for an operator text ("Contendo", "Iniciado",
// "Finalizado", "=", "<", ...) and a word; the word only ever enters as a literal.
QString Predicado(const QString& operador, const QString& valor);

// "WHERE <column> <predicate>" for the column, case mode, operator and word.
QString CondicaoPesquisa(const QString& fieldName, CaseMode mode, const QString& operador,
                         const QString& word);

// The same condition with the word bound as the parameter PalavraPesquisa instead of written as a
// literal: `valor` receives what to bind (the word, with the LIKE forms' % and the case mode).
inline const QString PalavraPesquisa = QStringLiteral("NAVIR_PALAVRA_PESQUISA");
QString CondicaoPesquisaVinculada(const QString& fieldName, CaseMode mode, const QString& operador,
                                  const QString& word, QString& valor);

// The caller's SELECT as a sub-query, followed by the WHERE and ORDER BY markers: one line
// each for "SELECT * FROM (", the statement, ")" and the two markers.
QStringList SubConsulta(const QString& sql);

// Replaces the search condition between the WHERE and ORDER BY markers of a statement.
void TrocaCondicao(data::SqlLines& sql, const QString& condition);

// Replaces the sort after the ORDER BY marker by an ascending sort on the field.
void TrocaOrdenacao(data::SqlLines& sql, const QString& fieldName);

// Title click of the dialogs that search by column: an ascending sort on the clicked column
// (the search condition stays), under the hourglass.
void OrdenaPorColuna(data::DataSet* query, grid::DBGrid* grid, int column);

// Closes the query when it goes out of scope: a lookup leaves its query closed, whatever way
// it ends.
class FechaAoSair {
public:
    explicit FechaAoSair(data::DataSet* query) : query_(query) {}
    ~FechaAoSair();
    FechaAoSair(const FechaAoSair&) = delete;
    FechaAoSair& operator=(const FechaAoSair&) = delete;

private:
    data::DataSet* query_;
};

// The grid's columns come from the result fields: after every opening each one gets as wide as
// its title and the rows in view (within a limit), and the last one fills the rest.
void AjustaColunas(grid::DBGrid* grid);

// Enter is both the form's OK and the search panel's search: when more than one menu item of
// the form answers a key, the one attached nearest to the focused control takes it (Qt would
// otherwise see an ambiguous shortcut and run none).
class NearestShortcut {
public:
    // Call first from the form's event filter; true when the event was taken.
    bool filter(FormBase* form, QObject* watched, QEvent* event);

private:
    QPointer<MenuItem> pending_;
    QKeyCombination key_;
};

} // namespace lookup
