#pragma once
#include "ui/FormBase.h"
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <array>
#include <functional>
#include <typeinfo>

namespace data { class DataSet; }
namespace grid { class DBGrid; }
class ToolBarPanel;
class SpeedButton;
class PopupMenu;
class MenuItem;
class FormTranslator;

// What read-only mode changed, to be given back when it ends.
struct TSavedObject {
    QPointer<QObject> SavedObject;
    QString SavedClass;
    bool Enabled = true;
    bool ReadOnly = false;
    std::function<void()> OnShow;
};
using TSavedObjects = std::array<TSavedObject, 513>;

// The save, delete, close and read-only machinery shared by the two record editor bases. Heirs
// derive from TF_DetailGrid2 or TF_DetailGrid5 and wrap the handlers (OnShow and the virtual
// handlers) instead of reimplementing the save path.
class DetailGridBase : public FormBase {
    Q_OBJECT
public:
    // ---- protocol: called by the browse form (or another editor) ----
    void NovoRegistro(data::DataSet*& MTable);
    void AlteraRegistro(data::DataSet*& MTable);
    void ConsultaRegistro(data::DataSet*& MTable);

    // ---- building blocks ----
    void Altera();
    void Cancela();
    void ExecutaOnExit();

    // ---- state ----
    data::DataSet* MainTable = nullptr;
    QWidget* FirstTabField = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    std::function<void(bool deletion)> OnCommit;
    std::function<void()> OnCancel;

    // ---- components ----
    ToolBarPanel* Panel_ToolBar = nullptr;
    SpeedButton* B_Novo = nullptr;
    SpeedButton* B_Grava = nullptr;
    SpeedButton* B_Sair = nullptr;
    PopupMenu* PopupMenu1 = nullptr;
    MenuItem* Novo1 = nullptr;
    MenuItem* Grava1 = nullptr;
    MenuItem* N1 = nullptr;
    MenuItem* Sair1 = nullptr;
    PopupMenu* PopupMenu2 = nullptr;
    MenuItem* Adiciona1 = nullptr;
    MenuItem* Modifica1 = nullptr;
    MenuItem* Exclui1 = nullptr;
    FormTranslator* siLang = nullptr;

    // ---- handlers bound by the base ----
    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();
    void FormCreate() override;
    void FormActivate() override;
    void FormClose(CloseAction& action) override;
    void FormKeyPress(QKeyEvent* event, bool& handled) override;

    int savedObjectsCount() const { return SavedObjectsCount; }
    // Opened to look only ("Visualiza", or altering without the right to alter): nothing may be written.
    bool SomenteConsulta() const { return consulta_; }
    // Refuses (raises, with a message for the user) when the opening is view-only; every write
    // path calls it, not only the buttons that are disabled.
    void recusaSeConsulta() const;
    static const QString kSomenteConsulta;
    void FormShow() override;

protected:
    DetailGridBase(int variant, QWidget* parent);
    virtual void doNovo();
    virtual void doGrava();
    void baseFormShow();
    QList<QObject*> ownComponents() const;
    void readPermissions();
    void endReadOnly();
    void enterReadOnly();
    void excluiRegistro(data::DataSet*& MTable, bool ask, int answer);
    QString askText(const char* id) const;
    void cancelEditStillOpen();
    // Something the user typed has not reached the record yet (heirs add their own lists).
    virtual bool alteracoesPendentes();
    // What the record held once the showing was done: values the insertion set are not the user's.
    void guardaInicial();
    bool difereDoInicial() const;

    const int variant_;
    bool consulta_ = false;
    QHash<QString, QVariant> inicial_;
    TSavedObjects SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
};

// Record editor with virtual Novo/Grava, fixed Portuguese questions and Alt+Enter to modify.
class TF_DetailGrid2 : public DetailGridBase {
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget* parent = nullptr);
    virtual void Novo();
    virtual void Grava();
    void ExcluiRegistro(data::DataSet*& MTable);

protected:
    void doNovo() override { Novo(); }
    void doGrava() override { Grava(); }
};

// Record editor with translated questions, asking on delete only when told, title-click sorting
// and Enter to modify.
class TF_DetailGrid5 : public DetailGridBase {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* parent = nullptr);
    void Novo();
    void Grava();
    void ExcluiRegistro(data::DataSet*& MTable, bool Pergunta, int Retorno);
    void CliqueTitulo(grid::DBGrid* grid, int column);
    void FormCreate() override;

protected:
    void doNovo() final { Novo(); }
    void doGrava() final { Grava(); }
};
