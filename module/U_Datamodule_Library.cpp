#include "U_Datamodule_Library.h"
#include "routines/Rotinas.h"
#include "routines/Settings.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "i18n/GridLocalizer.h"
#include "i18n/Language.h"
#include "i18n/LanguageDispatcher.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <memory>

QPointer<TDataModule_Library> DataModule_Library;

TDataModule_Library::TDataModule_Library(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main = new LanguageDispatcher(this);
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    LanguageDispatcher::setMain(siLangDispatcher_Main);
    // shown dates and numbers follow the language; stored values and statements never do
    connect(siLangDispatcher_Main, &LanguageDispatcher::languageChanged, this, [] {
        data::FormatSettings& f = data::FormatSettings::global();
        f.ShortDateFormat = i18n::shortDateFormat();
        f.DecimalSeparator = i18n::decimalSeparator();
    });

    Database1 = new data::Database(this);
    Database1->setObjectName(QStringLiteral("Database1"));
    Database1->setDatabaseName(QStringLiteral("Data_Base"));
    Database1->setDriverName(QStringLiteral("ORACLE"));
    // design-time values; used only by a connection of its own login, replaced by DBSync
    const InstallationSettings s = InstallationSettings::read();
    Database1->setParams({
        QStringLiteral("NET PROTOCOL=TNS"), QStringLiteral("OPEN MODE=READ/WRITE"), QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"), QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"), QStringLiteral("SCHEMA CACHE TIME=-1"), QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"), QStringLiteral("ENABLE SCHEMA CACHE=FALSE"), QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"), QStringLiteral("ENABLE INTEGERS=FALSE"), QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"), QStringLiteral("BLOBS TO CACHE=6144"), QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("DEFAULT COMPANY=1"), QStringLiteral("SERVER NAME=") + s.serverName,
        QStringLiteral("USER NAME=") + s.userName, QStringLiteral("PASSWORD=") + s.password});
    Database1->AfterConnect = [this](data::Database&) { Database1AfterConnect(); };

    cxLocalizer = new GridLocalizer(this);
    cxLocalizer->setObjectName(QStringLiteral("cxLocalizer"));
}

TDataModule_Library::~TDataModule_Library() {
    if (LanguageDispatcher::main() == siLangDispatcher_Main) LanguageDispatcher::setMain(nullptr);
}

QString TDataModule_Library::hostExecutableFolder() {
    // the process's executable, not the module's library
    return QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
}

void TDataModule_Library::DataModuleCreate() {
    const QString path = hostExecutableFolder() + QStringLiteral("/traducaodevexpress.ini");
    if (!QFile::exists(path)) return;
    cxLocalizer->LoadFromFile(path);  // an unreadable file fails the creation
    cxLocalizer->setLanguageIndex(1);
    cxLocalizer->setActive(true);
}

void TDataModule_Library::Database1AfterConnect() {
    auto q = std::make_unique<data::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    // the role password is bound, never part of a statement's text; the backend's driver turns the
    // statement into its own role switch, in which the password itself never reaches a server
    q->SQL().setText(QStringLiteral("SET ROLE NAVIR_USER IDENTIFIED BY :senha"));
    q->ParamByName(QStringLiteral("senha")).setAsString(InstallationSettings::read().rolePassword);
    q->ExecSQL();
    q->SQL().setText(TextoRecurso(QStringLiteral("SetNlsParameters.sql")));
    q->ExecSQL();
    q->SQL().setText(TextoRecurso(QStringLiteral("SetEmpresa.sql")));
    double company = 1;
    if (!data::parseFloatText(Database1->paramValue(QStringLiteral("DEFAULT COMPANY")), company)) company = 1;
    q->ParamByName(QStringLiteral("empresa")).setAsFloat(company);
    q->ExecSQL();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    auto q = std::make_unique<data::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(TextoRecurso(QStringLiteral("SetEmpresa.sql")));
    q->ParamByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    q->ExecSQL();
}
