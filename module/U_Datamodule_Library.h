#pragma once
#include <QObject>
#include <QPointer>

namespace data { class Database; }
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

    // Folder of the host's executable (where the optional translation file lives).
    static QString hostExecutableFolder();
};

extern QPointer<TDataModule_Library> DataModule_Library;
