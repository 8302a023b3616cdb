#pragma once
#include "Connection.h"
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace data {

// What a dataset is to its database: closed with the others, told when the database goes.
class DatabaseClient {
public:
    virtual void closeForDatabase() = 0;
    virtual void databaseGone() = 0;

protected:
    ~DatabaseClient() = default;
};

// The database component: named by an alias that datasets find in any letter case. It either
// adopts a connection opened elsewhere (the host's handle, never closed here) or logs in by itself
// from its parameters the first time a dataset needs it.
class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject* owner = nullptr);
    ~Database() override;

    QString DatabaseName() const { return alias_; }
    void setDatabaseName(const QString& alias) { alias_ = alias; }
    QString DriverName() const { return driver_; }
    void setDriverName(const QString& d) { driver_ = d; }
    bool LoginPrompt() const { return false; }

    // name=value lines; changeable only while no handle is held.
    const QStringList& Params() const { return params_; }
    void setParams(const QStringList& p);
    QString paramValue(const QString& key) const;

    // The handle. Adopting one (non-null) counts as connected and never fires AfterConnect.
    // Setting nullptr disconnects: datasets close and an own-login connection is closed.
    Connection* Handle() const { return handle_; }
    void setHandle(Connection* h);

    bool Connected() const { return handle_ != nullptr; }
    // Logs in by itself when no handle is held; AfterConnect fires then.
    void Open();
    void Close();
    void CloseDataSets();

    bool InTransaction() const;
    void StartTransaction();
    void Commit();
    void Rollback();

    std::function<void(Database&)> AfterConnect;
    // Brings a new session that replaced a lost one of the handle (own or adopted) to the state
    // the lost one had, before the action's first statement; raising fails the action. Set it
    // before a handle is taken: the database registers it with every handle it holds.
    std::function<void(Database&, const LostSession&)> AfterReconnect;

    // Used by datasets.
    Connection& connection();
    void attach(DatabaseClient* ds);
    void detach(DatabaseClient* ds);

private:
    void hook();
    void unhook();

    QString alias_;
    QString driver_ = QStringLiteral("ORACLE");
    QStringList params_;
    Connection* handle_ = nullptr;
    std::unique_ptr<Connection> own_;
    std::vector<DatabaseClient*> datasets_;
    bool hooked_ = false;
    SessionRestore previous_;  // the handle's restore before ours, given back with the handle
};

// Registry of database components of the process, found by alias.
class Session {
public:
    static Session& Default();
    Database* FindDatabase(const QString& alias) const;
    // Raises when no database has that alias.
    Database& OpenDatabase(const QString& alias) const;
    void add(Database* db) { dbs_.push_back(db); }
    void remove(Database* db);

private:
    std::vector<Database*> dbs_;
};

} // namespace data
