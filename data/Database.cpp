/*
 * Keeps named databases, each holding one connection that is either opened from its own parameter
 * lines or handed in by a host. A registry maps a scheme to the factory that builds the
 * connection, and a process-wide session finds databases by alias. Datasets attach themselves as
 * clients, so that closing or replacing the connection closes them first, while it still exists.
 * While a database holds a connection, it may also install its own session-restore callback there,
 * and it puts the earlier one back before letting go.
 */
#include "Database.h"
#include "Errors.h"
#include <QHash>
#include <algorithm>

namespace data {

// A function-local static exists from its first use, so factories can be registered during static
// initialisation of other units.
static QHash<QString, ConnectionFactory>& factories() {
    static QHash<QString, ConnectionFactory> f;
    return f;
}

void registerConnectionFactory(const QString& scheme, ConnectionFactory f) { factories().insert(scheme.toLower(), std::move(f)); }

// The first line whose key matches wins, and only the first '=' splits it: "A=b=c" gives "b=c" for
// key "a". Keys are trimmed, values are not; a line without '=' yields a null string, just like a
// missing key.
QString paramValue(const QStringList& params, const QString& key) {
    for (const QString& line : params) {
        const int eq = line.indexOf(u'=');
        const QString k = eq < 0 ? line : line.left(eq);
        if (k.trimmed().compare(key, Qt::CaseInsensitive) == 0) return eq < 0 ? QString() : line.mid(eq + 1);
    }
    return {};
}

std::unique_ptr<Connection> connectWithParams(const QStringList& params) {
    const QString server = paramValue(params, QStringLiteral("SERVER NAME")).trimmed();
    if (server.isEmpty()) throw DatabaseError(QStringLiteral("ORA-12162: TNS:net service name is incorrectly specified (no SERVER NAME)"));
    QString scheme = QStringLiteral("sqlite");
    const int sep = server.indexOf(QStringLiteral("://"));
    if (sep > 0) scheme = server.left(sep).toLower();
    else if (server.startsWith(QLatin1String("host="))) scheme = QStringLiteral("postgresql");
    auto it = factories().constFind(scheme);
    if (it == factories().constEnd())
        throw DatabaseError(QStringLiteral("ORA-12154: no driver for server %1").arg(scheme));
    return (*it)(params);
}

Database::Database(QObject* owner) : QObject(owner) { Session::Default().add(this); }

Database::~Database() {
    Session::Default().remove(this);
    // Iterates over a copy, since a client may detach itself during the call and change the list.
    for (DatabaseClient* ds : std::vector<DatabaseClient*>(datasets_)) ds->databaseGone();
    unhook();
    handle_ = nullptr;
    own_.reset();
}

void Database::setParams(const QStringList& p) {
    if (handle_) throw DatabaseError(QStringLiteral("Cannot change the parameters of database %1 while it is connected").arg(alias_));
    params_ = p;
}

QString Database::paramValue(const QString& key) const { return data::paramValue(params_, key); }

void Database::setHandle(Connection* h) {
    if (h == handle_) return;
    if (handle_) {
        CloseDataSets();
        unhook();
        handle_ = nullptr;
        own_.reset();  // only a connection of our own login is closed
    }
    handle_ = h;
    hook();
}

void Database::Open() {
    if (handle_) return;
    // If connecting throws, the members are untouched and the database stays closed.
    std::unique_ptr<Connection> c = connectWithParams(params_);
    own_ = std::move(c);
    handle_ = own_.get();
    hook();
    if (AfterConnect) AfterConnect(*this);
}

void Database::Close() {
    CloseDataSets();
    unhook();
    handle_ = nullptr;
    own_.reset();
}

// The handle (the host's one too) restores its lost sessions through this database while it holds it.
void Database::hook() {
    // AfterReconnect has to be assigned before the connection is taken, or no callback is
    // installed for it.
    if (!handle_ || hooked_ || !AfterReconnect) return;
    previous_ = handle_->setSessionRestore([this](Connection&, const LostSession& lost) { AfterReconnect(*this, lost); });
    hooked_ = true;
}

void Database::unhook() {
    if (!hooked_) return;
    hooked_ = false;
    // Needs the connection alive, so callers unhook before clearing handle_ or resetting own_.
    if (handle_) handle_->setSessionRestore(std::move(previous_));
    previous_ = nullptr;
}

void Database::CloseDataSets() {
    for (DatabaseClient* ds : std::vector<DatabaseClient*>(datasets_)) ds->closeForDatabase();
}

Connection& Database::connection() {
    // Connects on demand, so StartTransaction can open the database, whereas Commit and Rollback
    // throw when there is no connection.
    if (!handle_) Open();
    return *handle_;
}

bool Database::InTransaction() const { return handle_ && handle_->inTransaction(); }
void Database::StartTransaction() { connection().startTransaction(); }
void Database::Commit() {
    if (!handle_) throw DatabaseError(QStringLiteral("Cannot commit: database %1 is not connected").arg(alias_));
    handle_->commit();
}
void Database::Rollback() {
    if (!handle_) throw DatabaseError(QStringLiteral("Cannot roll back: database %1 is not connected").arg(alias_));
    handle_->rollback();
}

void Database::attach(DatabaseClient* ds) {
    if (std::find(datasets_.begin(), datasets_.end(), ds) == datasets_.end()) datasets_.push_back(ds);
}
void Database::detach(DatabaseClient* ds) { datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), ds), datasets_.end()); }

Session& Session::Default() {
    static Session s;
    return s;
}

Database* Session::FindDatabase(const QString& alias) const {
    for (Database* db : dbs_)
        if (db->DatabaseName().compare(alias, Qt::CaseInsensitive) == 0) return db;
    return nullptr;
}

// Only looks the alias up and throws if it is unknown; it does not connect.
Database& Session::OpenDatabase(const QString& alias) const {
    Database* db = FindDatabase(alias);
    if (!db) throw DatabaseError(QStringLiteral("Unknown database: %1").arg(alias));
    return *db;
}

void Session::remove(Database* db) { dbs_.erase(std::remove(dbs_.begin(), dbs_.end(), db), dbs_.end()); }

} // namespace data
