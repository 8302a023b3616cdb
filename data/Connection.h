#pragma once
#include <QString>
#include <QVariant>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace data {

enum class FieldType { Unknown, String, Float, Integer, DateTime, Blob, Memo, Boolean };

struct ColumnInfo {
    QString name;
    FieldType type = FieldType::Unknown;
};

// Bound values by parameter name; names match without regard to case.
struct ParamValue {
    QString name;
    QVariant value;
    FieldType type = FieldType::Unknown;
};
using ParamValues = std::vector<ParamValue>;

// Receives one fetched row, cell by cell, without building a QVariant per cell.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void null(int col) = 0;
    virtual void number(int col, double v) = 0;
    virtual void text(int col, const char* utf8, int len) = 0;
    virtual void blob(int col, const void* data, int len) = 0;
};

// A result set being read. Rows are produced on demand.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual int columnCount() const = 0;
    virtual ColumnInfo column(int i) const = 0;  // valid once the first fetch has been tried
    // Fetches the next row into the sink; false at the end.
    virtual bool fetch(RowSink& sink) = 0;
    // Ends the read early; after it fetch() returns false.
    virtual void close() = 0;
    // Reads the rest of the result into its owner. A backend calls it before it writes on the
    // connection, so that a list being read keeps showing the data as it was when it was opened.
    void setDrain(std::function<void()> drain) { drain_ = std::move(drain); }
    void drain() { if (drain_) { auto d = drain_; d(); } }

private:
    std::function<void()> drain_;
};

class Connection;

// Who writes through a session, for the change history that the database's own triggers record
// (host/sql/historico.sql): the host's user, the workstation, and the program or action ("origem").
struct HistoryContext {
    QString usuario;
    QString estacao;
    QString origem;
    bool empty() const { return usuario.isEmpty() && estacao.isEmpty() && origem.isEmpty(); }
};

// What a statement set on a session that the server then ended (restart, terminated backend): the
// role enabled by SET ROLE (empty: none). The secret that enabled it is never kept here.
struct LostSession {
    QString role;
};
// Brings a new session, opened in place of a lost one, to the state the lost one had (company,
// language settings, role). It runs before any statement of the action that found the session
// lost; raising fails that action, and the session runs nothing until a later restore succeeds.
using SessionRestore = std::function<void(Connection&, const LostSession&)>;

// The handle: an open session on the host database. A Database component may own it (own login)
// or adopt one opened elsewhere (the host's), which it never closes.
class Connection {
public:
    virtual ~Connection() = default;
    virtual QString driverName() const = 0;
    virtual std::unique_ptr<Cursor> openCursor(const QString& oracleSql, const ParamValues& params) = 0;
    // Runs a statement or a PL/SQL block; returns rows affected (last statement for a block).
    virtual int execute(const QString& oracleSql, const ParamValues& params) = 0;
    virtual void startTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    // The user this session logged in as (upper case).
    virtual QString userName() const = 0;

    // Set by the layer that sets up the session (the module); a backend whose sessions can be
    // lost and opened again calls it. Returns the previous one.
    SessionRestore setSessionRestore(SessionRestore f) {
        std::swap(f, restore_);
        return f;
    }
    bool hasSessionRestore() const { return bool(restore_); }

    // Who the history records for what this session writes from now on (kept for a new session
    // that replaces a lost one). Without it the history says what the database knows (the login).
    virtual void setHistoryContext(const HistoryContext& c) { history_ = c; }
    const HistoryContext& historyContext() const { return history_; }

protected:
    SessionRestore restore_;
    HistoryContext history_;
};

// Opens a connection from connection parameters (name=value). The backend is chosen by the
// form of "SERVER NAME": a file path selects the embedded SQLite host database.
using ConnectionFactory = std::function<std::unique_ptr<Connection>(const QStringList& params)>;
void registerConnectionFactory(const QString& scheme, ConnectionFactory f);
std::unique_ptr<Connection> connectWithParams(const QStringList& params);
QString paramValue(const QStringList& params, const QString& key);

} // namespace data
