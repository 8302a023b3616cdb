#pragma once
#include "ui/FormBase.h"
#include <QHash>
#include <QVariant>

namespace data { class DataSet; }
namespace grid { class DBGrid; }
namespace dbctrls { class GridTableView; class GridBandedTableView; }
class ToolBarPanel;
class SpeedButton;
class PopupMenu;
class MenuItem;
class QFrame;
class QLabel;
class QPushButton;

// Base of the browse forms: tool bar, permissions, filtering, title-click sorting, printing and
// the refresh of one row. The heir supplies the grid, the main query and the editor calls.
class TF_EntryGrid2 : public FormBase {
    Q_OBJECT
public:
    explicit TF_EntryGrid2(QWidget* parent = nullptr);

    // ---- state ----
    data::DataSet* MainTable = nullptr;
    data::DataSet* MainTableFiltro = nullptr;
    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    grid::DBGrid* Grid = nullptr;
    dbctrls::GridTableView* cxGridTV = nullptr;
    dbctrls::GridBandedTableView* cxGridBandTV = nullptr;
    // The field that names a row: a re-read list finds the same row again by it (empty: the
    // first field).
    QString CampoChave;

    // ---- components ----
    ToolBarPanel* Panel_ToolBar = nullptr;
    SpeedButton* B_Novo = nullptr;
    SpeedButton* B_Altera = nullptr;
    SpeedButton* B_Exclui = nullptr;
    QFrame* ToolButton5 = nullptr;
    SpeedButton* B_Filtro = nullptr;
    SpeedButton* B_Print = nullptr;
    QFrame* ToolButton6 = nullptr;
    SpeedButton* B_Sair = nullptr;
    // Shown above the list when a filter returns no row: the criterion, and a search that
    // ignores letter case.
    QFrame* Pnl_FiltroVazio = nullptr;
    QLabel* Lbl_FiltroVazio = nullptr;
    QPushButton* B_IgnoraMaiusculas = nullptr;
    PopupMenu* PopupMenu1 = nullptr;
    MenuItem *Novo1 = nullptr, *Altera1 = nullptr, *Exclui1 = nullptr, *Filtro1 = nullptr, *Imprime1 = nullptr,
             *Sair1 = nullptr, *Permisses1 = nullptr;

    // ---- operations ----
    void SetMaintableFiltro(data::DataSet* Query) { MainTableFiltro = Query; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    void AplicaFiltro(const QString& Condicao);
    void AtualizaValueFields(const QString& pChaveUnica);
    // Reads the main list again with its filter and sort and stays on the row whose key is
    // `chave` (null: the current row's), or on the first row when it is gone.
    void ReabreNoRegistro(const QVariant& chave = {});
    // Value of the key field in the current row of `q` (null when empty).
    QVariant ChaveCorrente(data::DataSet* q) const;
    // Caption of each field by name, in the user's language, for the filter's field list:
    // the titles of the grids showing the list; heirs add their own.
    virtual QHash<QString, QString> LegendasCampos() const;
    // The last filter again, comparing texts without regard to letter case.
    void FiltraIgnorandoMaiusculas();

    // ---- handlers ----
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_FiltroClick();
    virtual void B_PrintClick();
    virtual void B_SairClick();
    // Sorts by the clicked column of a data grid (bound by the heir to its grid's title click).
    void OnCliqueTitulo(grid::DBGrid* grid, int column);
    void FormShow() override;
    void FormDestroy() override;
    void FormKeyPress(QKeyEvent* event, bool& handled) override;

private:
    void filtra(const QString* condicao);
    // The empty-filter notice follows the list after every filter.
    void avisaFiltroVazio();
    // The title of the column the list is sorted by shows the direction.
    void mostraOrdem(data::DataSet* q);
};
