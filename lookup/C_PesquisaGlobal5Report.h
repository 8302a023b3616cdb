#pragma once
#include "lookup/LookupShared.h"
#include "lookup/pgStyle.h"
#include "ui/FormBase.h"
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace data { class UpdateSQL; }
namespace dbctrls { class GridTableView; class GridColumn; }
class QCheckBox;
class QPainter;

// What the caller of TF_PesquisaGlobal5Report fills before Open; every way out of Open puts
// it back to these values.
struct TParametrosPesquisa {
    QString Sql;                      // the SELECT to search, used as a sub-query
    QVariant ResultField = 1;         // multi-selection: field returned per marked row, from 0 (SEL is 0)
    QVariant DefaultField = 2;        // 1-based, in the search column list
    QVariant DefaultOperator = 3;     // 1-based, in ComboBox2 ("Contendo")
    QString nomeCampoAtivo;           // column telling active (1) from inactive rows; empty: none
    pgStyle Style = pgWordSearch;     // the search panel always shows
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false;  // filter by situation without showing the check boxes
};

// Lookup over the caller's SELECT, searched like F_PesquisaGlobal5, that can filter active and
// inactive rows and, in multi-selection mode, lets the user mark several rows. The marks live
// only in memory: the query's update object holds no statements and is never applied.
class TF_PesquisaGlobal5Report : public FormBase, public lookup::ComponentesColunas {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    // Shows the rows of parametrosPesquisa.Sql modally. On OK, a new list owned by the caller:
    // single pick, every field of the current row as text; multi-selection, every field of
    // the one row when the result has exactly one, else the ResultField value of each
    // marked row in dataset order. Null values become empty texts. nullptr when the user did
    // not confirm, the result was empty in single pick, or anything failed.
    std::unique_ptr<QStringList> Open();
    QString Predicado(const QString& operador, const QString& valor) const;

    TParametrosPesquisa parametrosPesquisa;

    data::UpdateSQL* UPD_Query = nullptr;
    SpeedButton* B_Localiza = nullptr;
    QWidget* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QWidget* pnlMultiplasSelecao = nullptr;
    SpeedButton* b_SelecionarTodos = nullptr;
    SpeedButton* b_DesmarcarTodos = nullptr;
    SpeedButton* b_InverterSelecao = nullptr;
    QWidget* cxGrid1 = nullptr;
    dbctrls::GridTableView* cxGrid1DBTableView1 = nullptr;
    dbctrls::GridColumn* grdColunSelecionado = nullptr;
    // cxGrid1DBTableView1Column2 to ...Column10, and more when a statement has more columns
    QList<dbctrls::GridColumn*> colunasDados;
    dbctrls::GridColumn* grdAtivo = nullptr;
    int Tag = 0;

    void FormShow() override;
    void FormClose(CloseAction& action) override;
    void FormKeyDown(QKeyEvent* event, bool& handled) override;
    void FormCloseQuery(bool& CanClose);
    void B_LocalizaClick();
    void Word_SearchChange();
    void chkAtivosClick();
    void chkInativosClick();
    void cxGrid1DBTableView1DblClick();
    void QueryAfterOpen();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void cxGrid1DBTableView1CustomDrawCell(QPainter* painter, const QRect& rect, int row, int column, bool& done);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Marca { Todos, Nenhum, Inverte };
    void ResetaParametros();
    QStringList ComandoBase() const;
    void AbreComandoBase();
    void LigaColunas();
    void AjustaLarguras();
    void MarcaLinhas(Marca marca);
    QStringList Resultado();
    dbctrls::GridColumn* colunaDados(int i);

    lookup::NearestShortcut shortcuts_;
};

extern QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
