#pragma once
#include "Connection.h"
#include "Errors.h"
#include "PgDialect.h"
#include <QByteArray>
#include <QHash>
#include <memory>
#include <set>
#include <vector>

class QTimer;
typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace data {

class PgCursor;

// The host database on a PostgreSQL server, through libpq. Statements are translated from the
// host's Oracle dialect, prepared once per connection and bound by value. A result is read row by
// row as the dataset asks for it; since one connection runs one statement at a time, a result
// still being read is first read to its end (into its dataset, or kept by the cursor) before the
// connection runs anything else. Inside a transaction each statement runs under a savepoint, so a
// failing statement is undone alone and the transaction goes on, as on Oracle.
class PgConnection : public Connection {
public:
    // `conninfo`: a libpq connection string ("host=... dbname=...") or URI ("postgresql://...").
    // `user` (a role; upper case as Oracle names users) and `password` override the string's; an
    // empty password leaves libpq to read PGPASSWORD or the password file. `database`, when given,
    // replaces the string's database (the server's maintenance database, to create another one).
    explicit PgConnection(const QString& conninfo, const QString& user = {}, const QString& password = {},
                          const QString& database = {});
    // The database that a connection string or URI names (empty when it names none).
    static QString databaseOf(const QString& conninfo);
    // Whether a connection string or URI carries a password (which belongs in the environment or
    // the password file, never in a server name).
    static bool carriesPassword(const QString& conninfo);
    // Whether libpq can read a connection string or URI at all (an unclosed quote, a word without
    // "=" cannot be).
    static bool wellFormed(const QString& conninfo);
    ~PgConnection() override;

    QString driverName() const override { return QStringLiteral("POSTGRESQL"); }
    std::unique_ptr<Cursor> openCursor(const QString& oracleSql, const ParamValues& params) override;
    int execute(const QString& oracleSql, const ParamValues& params) override;
    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return txn_; }
    QString userName() const override { return user_; }
    void setHistoryContext(const HistoryContext& c) override;

    // Runs PostgreSQL's own SQL unchanged (stored code in PL/pgSQL); several statements allowed.
    void executeNative(const QString& sql);
    // Re-reads the stored routines of the host database (after creating them).
    void reloadRoutines();
    PgTranslation translate(const QString& oracleSql) { return translated(oracleSql); }
    PGconn* raw() const { return conn_; }
    // How long a list may stay half read before it is read to its end (its read transaction would
    // otherwise hold back another session's ALTER TABLE); counted from the last rows asked of the server.
    static constexpr int kIdleReadMs = 10000;
    void setIdleReadLimit(int ms);

    // what the notice receiver learns of the session
    struct NoticeHook {
        bool ended = false;  // the server said it ends the session (its close may still be on the way)
        void (*next)(void*, const PGresult*) = nullptr;  // libpq's own receiver (the notice processor)
    };

    // used by cursors
    void cursorFinished(PgCursor* c, bool failed);
    void declaredFinished(PgCursor* c);
    bool onlyDeclared(PgCursor* c) const { return declared_.size() <= 1 && (declared_.empty() || *declared_.begin() == c); }
    PGresult* readStep(const QByteArray& sql, int ok);
    [[noreturn]] void fail(PGresult* r);
    DatabaseError errorOf(PGresult* r);  // takes the result

private:
    struct Prepared {
        QByteArray name;
        std::vector<unsigned> types;
        int fields = -1;  // columns of its result, once the server has described it
    };
    struct Bound {
        std::vector<QByteArray> data;
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
    };

    const PgTranslation& translated(const QString& sql);
    void ready();  // the connection is free for a new statement
    void requireSafeLiterals() const;
    void setUpSession();
    void applyHistoryContext();
    void reconnectIfLost();
    void restoreSession();
    void noticeLoss();
    void touchRead();
    bool idleTimerHere() const;
    void idleReadExpired();
    void readyToWrite();  // ... and no list of it is being read: its read transaction has ended
    void endReadTransaction(bool commit);
    Prepared& prepared(const BackendStatement& st, const ParamValues& params);
    Bound bind(const Prepared& p, const BackendStatement& st, const ParamValues& params);
    int runOne(const BackendStatement& st, const ParamValues& params);
    void switchRole(const sql::SetRole& role, const ParamValues& params);
    QString scalar(const char* sql, const std::vector<QByteArray>& values);
    void simple(const char* sql);
    void statementSavepoint();
    void undoStatement();

    PGconn* conn_ = nullptr;
    QByteArray sent_;  // the text of the statement last sent: a failure's position points into it
    QString user_;
    PgDialect dialect_;
    QHash<QString, PgTranslation> cache_;
    QHash<QString, Prepared> prepared_;
    int nextStatement_ = 0;
    PgCursor* streaming_ = nullptr;  // the cursor whose result is still coming in
    std::set<PgCursor*> declared_;   // server-side cursors still holding rows
    bool readTxn_ = false;           // the connection's own transaction that holds them
    int nextCursor_ = 0;
    bool txn_ = false;
    bool savepoint_ = false;  // a statement savepoint is held in the transaction
    std::unique_ptr<QTimer> idleTimer_;
    int idleReadMs_ = kIdleReadMs;
    QString role_;                 // the role this session enabled by SET ROLE
    LostSession lost_;             // what a lost session had, owed to its successor
    bool restorePending_ = false;  // a new session not yet brought to that state
    bool restoring_ = false;
    NoticeHook notice_;
};

} // namespace data
