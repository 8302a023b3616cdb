#pragma once
#include <QObject>
#include <QPointer>

namespace data { class Database; struct LostSession; }
class LanguageDispatcher;
class GridLocalizer;

// The shared data module: the module's one connection (alias "Data_Base"), the language
// dispatcher and the localizer of the grid and editor controls.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    LanguageDispatcher* siLangDispatcher_Main = nullptr;
    data::Database* Database1 = nullptr;
    GridLocalizer* cxLocalizer = nullptr;

    void DataModuleCreate();
    void Database1AfterConnect();
    void SetEmpresa(double codigo_empresa);
    // A handle adopted from the host: its session's company is the one to keep on a new session.
    void SessaoAdotada();
    // A new session in place of a lost one: role, language settings and company as they were.
    void Database1AfterReconnect(const data::LostSession& perdida);

    // Folder of the host's executable (where the optional translation file lives).
    static QString hostExecutableFolder();

private:
    double empresa_ = 0;  // the company of the module's session (0: none set)
};

extern QPointer<TDataModule_Library> DataModule_Library;
