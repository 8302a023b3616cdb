/*
 * Owns the module's database connection, language dispatcher and grid localizer, and prepares each
 * database session. A connection of its own login gets role, NLS settings and company in
 * Database1AfterConnect; a session handed over by the host is just read, through SessaoAdotada.
 * Either way the company number ends up in `empresa_`, from which Database1AfterReconnect restores
 * it after a lost session. DataModuleCreate is a separate step to be called once the object
 * exists.
 */
#include "U_Datamodule_Library.h"
#include "routines/Rotinas.h"
#include "routines/Settings.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "i18n/GridLocalizer.h"
#include "i18n/Language.h"
#include "i18n/LanguageDispatcher.h"
#include "i18n/Tr.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

// A guarded pointer: it turns null by itself when the module object is destroyed, however that
// happens.
QPointer<TDataModule_Library> DataModule_Library;

// The objects created here are children of this one and are freed with it. The dispatcher is
// registered as the main one before the rest is built.
TDataModule_Library::TDataModule_Library(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main = new LanguageDispatcher(this);
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    LanguageDispatcher::setMain(siLangDispatcher_Main);
    // shown dates and numbers follow the language; stored values and statements never do
    connect(siLangDispatcher_Main, &LanguageDispatcher::languageChanged, this, [] {
        // These settings are global to the process, so a change of language reaches every user of
        // them at once.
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
    // The DEFAULT COMPANY entry is read back in Database1AfterConnect. The whole list gives way to
    // the host's own parameters when DBSyncImpl calls setParams.
    Database1->setParams({
        QStringLiteral("NET PROTOCOL=TNS"), QStringLiteral("OPEN MODE=READ/WRITE"), QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"), QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"), QStringLiteral("SCHEMA CACHE TIME=-1"), QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"), QStringLiteral("ENABLE SCHEMA CACHE=FALSE"), QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"), QStringLiteral("ENABLE INTEGERS=FALSE"), QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"), QStringLiteral("BLOBS TO CACHE=6144"), QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("DEFAULT COMPANY=1"), QStringLiteral("SERVER NAME=") + s.serverName,
        QStringLiteral("USER NAME=") + s.userName, QStringLiteral("PASSWORD=") + s.password});
    // A first login and a recovered session take different paths: the first uses the configured
    // role and company, the second those in use when the session was lost.
    Database1->AfterConnect = [this](data::Database&) { Database1AfterConnect(); };
    Database1->AfterReconnect = [this](data::Database&, const data::LostSession& l) { Database1AfterReconnect(l); };

    cxLocalizer = new GridLocalizer(this);
    cxLocalizer->setObjectName(QStringLiteral("cxLocalizer"));
}

TDataModule_Library::~TDataModule_Library() {
    // The dispatcher is a child and is destroyed after this body, so the global pointer would be
    // left dangling. It is cleared just if it still points here, as another dispatcher may have
    // been registered since.
    if (LanguageDispatcher::main() == siLangDispatcher_Main) LanguageDispatcher::setMain(nullptr);
}

QString TDataModule_Library::hostExecutableFolder() {
    // the process's executable, not the module's library
    return QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
}

void TDataModule_Library::DataModuleCreate() {
    const QString path = hostExecutableFolder() + QStringLiteral("/traducaodevexpress.ini");
    // The translation file is optional; without it the localizer stays unloaded and is not
    // activated here.
    if (!QFile::exists(path)) return;
    cxLocalizer->LoadFromFile(path);  // an unreadable file fails the creation
    cxLocalizer->setLanguageIndex(1);
    // Activated last, once texts and language are in place.
    cxLocalizer->setActive(true);
}

// Sets up a session opened with the module's own login: role, then NLS settings, then company. A
// failing statement throws and the later steps are not run.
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
    double company = 1;
    // A missing or unreadable number falls back to 1; it is assigned again because the failed
    // parse may have changed the variable.
    if (!data::parseFloatText(Database1->paramValue(QStringLiteral("DEFAULT COMPANY")), company)) company = 1;
    SetEmpresa(company);
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    auto q = std::make_unique<data::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(TextoRecurso(QStringLiteral("SetEmpresa.sql")));
    q->ParamByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    q->ExecSQL();
    // Recorded after the statement has succeeded; if it throws, `empresa_` still names the company
    // set before.
    empresa_ = codigo_empresa;
}

// Reads the company instead of setting it, so it has to run when the host's handle is already in
// place, as DBSyncImpl does. A 0 here makes Database1AfterReconnect skip the company.
void TDataModule_Library::SessaoAdotada() {
    // the host set the company on its session; none set reads as 0
    empresa_ = CodigoEmpresaAtual().toDouble();
}

// Gives a new session the state of the lost one, in the order role, NLS settings, company. What
// cannot be restored ends in a DatabaseError, so that work does not go on under another role or
// company.
void TDataModule_Library::Database1AfterReconnect(const data::LostSession& perdida) {
    auto q = std::make_unique<data::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    if (!perdida.role.isEmpty()) {
        // only a plain role name ever goes into the statement's text
        static const QRegularExpression nome(QStringLiteral("^[A-Z][A-Z0-9_$#]*$"));
        // A role name cannot be bound like a value, so its form is checked before it is put into
        // the text: NAVIR_USER passes, while a name with a blank, a quote or a lower-case letter
        // is refused.
        if (!nome.match(perdida.role).hasMatch())
            throw data::DatabaseError(Navir::tr("o papel de acesso \"%1\" não pode ser ativado de novo.").arg(perdida.role));
        // Read again at each reconnect and not kept in the object. An empty password is reported
        // here with its cause, before any statement is sent.
        const QString senha = InstallationSettings::read().rolePassword;
        if (senha.isEmpty())
            throw data::DatabaseError(Navir::tr("a senha do papel de acesso %1 não está disponível nesta estação (NAVIR_ROLE_PASSWORD "
                                                "ou navir_modulo.ini).").arg(perdida.role));
        q->SQL().setText(QStringLiteral("SET ROLE %1 IDENTIFIED BY :senha").arg(perdida.role));
        q->ParamByName(QStringLiteral("senha")).setAsString(senha);
        q->ExecSQL();
    }
    q->SQL().setText(TextoRecurso(QStringLiteral("SetNlsParameters.sql")));
    q->ExecSQL();
    // With 0, meaning that no company was set, the session is left without one.
    if (empresa_ > 0) {
        // a company removed meanwhile is no company to work in
        q->SQL().setText(TextoRecurso(QStringLiteral("RazaoSocialPorCodigo.sql")));
        q->ParamByName(QStringLiteral("empresa")).setAsFloat(empresa_);
        q->Open();
        // The answer is taken before the close, since the same query object goes on to run the
        // next statement.
        const bool existe = !q->IsEmpty();
        q->Close();
        if (!existe)
            throw data::DatabaseError(Navir::tr("a empresa %1 não está mais cadastrada.").arg(data::formatFloat(empresa_)));
        // `empresa_` already holds this number, so the statement is run directly and the field
        // stays as it is.
        q->SQL().setText(TextoRecurso(QStringLiteral("SetEmpresa.sql")));
        q->ParamByName(QStringLiteral("empresa")).setAsFloat(empresa_);
        q->ExecSQL();
    }
}
