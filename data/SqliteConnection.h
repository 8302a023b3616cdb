#pragma once
#include "Connection.h"
#include "Dialect.h"
#include <QHash>
#include <QDateTime>
#include <memory>
#include <set>

struct sqlite3;
struct sqlite3_stmt;

namespace data {

class SqliteCursor;

// Per-session state of the host's stored code (package variables in the original host).
struct HostSession {
    QVariant company;
    QString user;
    QString program = QStringLiteral("CATEGORIA_NOTA_ENTRADA");
    bool nlsSet = false;
    QString enabledRole;
    struct Inconsistency {
        QVariant empresa, data, chave, especie, documento, descricao;
    };
    std::vector<Inconsistency> pendingInconsistencies;
};

// The embedded host database: one SQLite file holds every schema, so a transaction over several
// schemas is atomic. The host's stored code is registered on every connection.
class SqliteConnection : public Connection {
public:
    // Opens (creating when asked) the database file and logs in as `user`.
    SqliteConnection(const QString& path, const QString& user, bool create = false);
    ~SqliteConnection() override;

    QString driverName() const override { return QStringLiteral("SQLITE"); }
    std::unique_ptr<Cursor> openCursor(const QString& oracleSql, const ParamValues& params) override;
    int execute(const QString& oracleSql, const ParamValues& params) override;
    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    QString userName() const override { return session_.user; }
    void setHistoryContext(const HistoryContext& c) override { history_ = c; }

    // Runs a script of ';'-terminated statements (schema and data files of the host).
    void executeScript(const QString& script);
    // Translation of one text, as it would run (for tests and diagnostics).
    Translation translate(const QString& oracleSql);

    HostSession& session() { return session_; }
    sqlite3* raw() const { return db_; }
    const QString& path() const { return path_; }

    // Called by cursors so that writes and rollbacks can first read them to the end.
    void cursorOpened(SqliteCursor* c) { cursors_.insert(c); }
    void cursorClosed(SqliteCursor* c) { cursors_.erase(c); }

    [[noreturn]] void fail(int rc, const QString& context = {}) const;
    // The engine's failure as the host's Oracle database numbers it: "ORA-nnnnn: " and the text.
    static QString oracleError(int rc, const QString& msg);
    sqlite3_stmt* prepare(const BackendStatement& st, const ParamValues& params);
    void bind(sqlite3_stmt* stmt, const BackendStatement& st, const ParamValues& params);

private:
    const Translation& translated(const QString& sql);
    bool createSequence(const QString& sql);
    void simple(const char* sql);
    void drainCursors();
    void writeHistoryContext();
    void clearHistoryContext();

    sqlite3* db_ = nullptr;
    QString path_;
    HostSession session_;
    SqliteDialect dialect_;
    QHash<QString, Translation> cache_;
    // Statements that execute() ran, reset and kept for the next run of the same text: preparing
    // costs more than running most of them. One in use is taken out, so a nested run prepares its own.
    QHash<QString, sqlite3_stmt*> statements_;
    std::set<SqliteCursor*> cursors_;
};

// The host's stored code, registered on a connection (see HostRoutines.cpp).
QSet<QString> registerHostRoutines(sqlite3* db, SqliteConnection* conn);
void registerOracleFunctions(sqlite3* db, SqliteConnection* conn);

// Date values travel as ISO text on SQLite.
QString isoDateTime(const QDateTime& dt);
QDateTime parseIsoDateTime(const QString& s);

} // namespace data
