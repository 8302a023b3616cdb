// What a shared installation meets: writes that find their row changed by another workstation,
// lists whose rest fails to read, hostile search words, lists left half read.
#include "fixture.h"
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#endif
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

using data::DatabaseError;

namespace {

bool conflictError(const DatabaseError& e) {
    return e.code() == data::kChangedByAnother && e.message().startsWith(QLatin1String("ORA-20098")) &&
           e.message().contains(QString::fromUtf8("alterado ou excluído por outro usuário"));
}

} // namespace

// A modify or delete that does not change exactly its one row is a conflict: the save raises the
// Portuguese message, everything of it is rolled back and the user's changes stay cached.
TEST_P(DbTest, AWriteThatDidNotChangeExactlyItsRowIsAConflictAndRollsBack) {
    struct Case {
        const char* name;
        const char* behind;  // what another workstation did after the list was read
        const char* modify;  // the update object's modify statement (empty: the fixture's)
        bool remove;         // the user deletes row 2 instead of editing it
        bool cached;
    };
    const Case cases[] = {
        {"modify of a row deleted meanwhile", "DELETE NAVIR.TESTE WHERE ID = 2", "", false, true},
        {"delete of a row deleted meanwhile", "DELETE NAVIR.TESTE WHERE ID = 2", "", true, true},
        {"modify of a row whose key changed", "UPDATE NAVIR.TESTE SET ID = 20 WHERE ID = 2", "", false, true},
        {"modify reaching two rows", "", "UPDATE NAVIR.TESTE SET NOME = :NOME WHERE ID = :OLD_ID OR (ID = 3 AND :OLD_ID = 2)", false, true},
        {"modify without cache of a row deleted meanwhile", "DELETE NAVIR.TESTE WHERE ID = 2", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE NAVIR.TESTE"));
        exec(QStringLiteral("INSERT INTO NAVIR.TESTE (ID, NOME) VALUES (1, 'UM')"));
        exec(QStringLiteral("INSERT INTO NAVIR.TESTE (ID, NOME) VALUES (2, 'DOIS')"));
        exec(QStringLiteral("INSERT INTO NAVIR.TESTE (ID, NOME) VALUES (3, 'TRES')"));
        Editable e = editable(c.cached);
        if (*c.modify) e.u->ModifySQL().setText(QString::fromUtf8(c.modify));
        e.q->Open();
        if (c.cached) {
            // a change that would succeed comes first in the same save
            e.q->Edit();
            e.q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("UM!"));
            e.q->Post();
        }
        e.q->Next();
        if (*c.behind) exec(QString::fromUtf8(c.behind));
        const QString before = names();
        bool raised = false;
        try {
            db_->StartTransaction();
            if (c.remove) {
                e.q->Delete();
            } else {
                e.q->Edit();
                e.q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("DOIS!"));
                e.q->Post();
            }
            e.q->ApplyUpdates();
            db_->Commit();
        } catch (const DatabaseError& err) {
            raised = true;
            EXPECT_TRUE(conflictError(err)) << err.message().toStdString();
            if (db_->InTransaction()) db_->Rollback();
        }
        EXPECT_TRUE(raised);
        EXPECT_EQ(names().toStdString(), before.toStdString());
        if (c.cached) EXPECT_TRUE(e.q->UpdatesPending());
        else EXPECT_EQ(e.q->State(), data::DataSetState::Edit);  // the user's values stay in the edit
    }
}

// A row changed exactly once keeps saving as before; so does an insert (which adds its row or fails)
// and a PL/SQL block (whose count is its last statement's).
TEST_P(DbTest, WritesThatChangeTheirRowStillSave) {
    Editable e = editable();
    e.u->DeleteSQL().setText(QStringLiteral("BEGIN DELETE NAVIR.TESTE WHERE ID = :OLD_ID; DELETE NAVIR.TESTE WHERE 1 = 0; END;"));
    e.q->Open();
    e.q->Edit();
    e.q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("UM!"));
    e.q->Post();
    e.q->Next();
    e.q->Delete();
    e.q->Append();
    e.q->FieldByName(QStringLiteral("ID")).setAsFloat(4);
    e.q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("QUATRO"));
    e.q->Post();
    db_->StartTransaction();
    e.q->ApplyUpdates();
    db_->Commit();
    e.q->CommitUpdates();
    EXPECT_EQ(names().toStdString(), "1=UM!,3=TRES,4=QUATRO");
}

// A list read to its end because the connection writes: an error in its rest belongs to the list
// and comes at its next fetch, instead of a list silently cut short.
TEST_P(DbTest, AListWhoseRestFailsWhileTheConnectionWritesRaisesAtItsNextFetch) {
    if (!postgres()) GTEST_SKIP() << "an embedded list reads on; it is never read ahead for a write";
    exec(QStringLiteral("CREATE TABLE NAVIR.DUZENTOS (ID NUMBER PRIMARY KEY)"));
    for (int i = 1; i <= 200; ++i) exec(QStringLiteral("INSERT INTO NAVIR.DUZENTOS (ID) VALUES (:ID)"), {{QStringLiteral("ID"), i}});
    auto q = query(QStringLiteral("SELECT ID, 10 / (ID - 150) X FROM NAVIR.DUZENTOS"));
    q->Open();
    exec(QStringLiteral("UPDATE NAVIR.TESTE SET VALOR = 9 WHERE ID = 1"));  // the list is read to its end first
    int rows = 0;
    bool raised = false;
    try {
        for (q->First(); !q->Eof(); q->Next()) ++rows;
    } catch (const DatabaseError& e) {
        raised = true;
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-01476"))) << e.message().toStdString();
    }
    EXPECT_TRUE(raised) << rows << " rows read, all fetched, no error";
    EXPECT_LT(rows, 150);
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR FROM NAVIR.TESTE WHERE ID = 1")).toDouble(), 9.0);  // the write is done
}

#ifdef NAVIR_HAVE_POSTGRESQL
namespace {

data::PgConnection* pg(data::Connection* c) { return dynamic_cast<data::PgConnection*>(c); }

// Runs the event loop until `done` holds or the time is up; returns whether it holds.
bool waitFor(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// The message the error dialog shows for a raw error text.
QString userMessage(const QString& raw) {
    data::Query m;
    m.setDatabaseName(QStringLiteral("Data_Base"));
    m.SQL().setText(QStringLiteral("select navir.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    m.ParamByName(QStringLiteral("1")).setAsString(raw);
    m.Open();
    return m.FieldByName(QStringLiteral("MENSAGEM")).AsString();
}

} // namespace

// A search word is a literal whatever the server's standard_conforming_strings: a backslash never
// ends it. The session sets the setting itself and refuses to run without it.
TEST_P(DbTest, ASearchWordWithABackslashStaysALiteral) {
    std::unique_ptr<data::Connection> other;
    struct Back {
        std::unique_ptr<data::Database>& db;
        std::unique_ptr<data::Connection>& conn;
        ~Back() { db->setHandle(conn.get()); }
    } back{db_, conn_};
    if (postgres()) {
        testdb::pgAdmin(QStringLiteral("ALTER DATABASE \"%1\" SET standard_conforming_strings = off").arg(data::PgConnection::databaseOf(path_)));
        other = testdb::connect(backend_, path_);
        db_->setHandle(other.get());
    }
    // the search panel's "Contendo" with the word typed as nada\' OR 1=1 --
    auto q = query(QStringLiteral("SELECT ID FROM NAVIR.TESTE WHERE NOME LIKE '%nada\\'' OR 1=1 --%'"));
    q->Open();
    EXPECT_EQ(q->RecordCount(), 0);
    q->Close();
    auto b = query(QStringLiteral("SELECT ID FROM NAVIR.TESTE WHERE 'a\\b' || NOME = 'a\\bUM'"));
    b->Open();
    EXPECT_EQ(b->RecordCount(), 1);
    b->Close();
    if (postgres()) {
        auto s = query(QStringLiteral("SELECT current_setting('standard_conforming_strings') S FROM DUAL"));
        s->Open();
        EXPECT_EQ(s->Fields(0).AsString().toStdString(), "on");
        s->Close();
        pg(other.get())->executeNative(QStringLiteral("SET standard_conforming_strings TO off"));
        try {
            s->Open();
            ADD_FAILURE() << "a session without standard_conforming_strings ran a statement";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("standard_conforming_strings"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8("não está"))) << e.message().toStdString();
        }
        EXPECT_THROW(other->execute(QStringLiteral("UPDATE NAVIR.TESTE SET VALOR = 1"), {}), DatabaseError);
    }
}

// A list left half read is read to its end once idle past the limit, so that its read transaction
// ends and another session's ALTER TABLE goes through; the list still shows every row.
TEST_P(DbTest, AHalfReadListIdlePastTheLimitLetsAnotherSessionAlterItsTable) {
    if (!postgres()) GTEST_SKIP() << "the embedded file serves one workstation";
    exec(QStringLiteral("CREATE TABLE NAVIR.DUZENTOS (ID NUMBER PRIMARY KEY)"));
    for (int i = 1; i <= 200; ++i) exec(QStringLiteral("INSERT INTO NAVIR.DUZENTOS (ID) VALUES (:ID)"), {{QStringLiteral("ID"), i}});
    pg(conn_.get())->setIdleReadLimit(300);
    auto q = query(QStringLiteral("SELECT ID FROM NAVIR.DUZENTOS ORDER BY ID"));
    q->Open();  // the first screen; the rest waits on the server
    auto other = testdb::connect(backend_, path_);
    auto* o = pg(other.get());
    o->executeNative(QStringLiteral("SET lock_timeout = '15s'"));
    std::atomic<int> state{0};  // 1 altered, 2 failed
    QString failure;
    std::thread alter([&] {
        try {
            o->executeNative(QStringLiteral("ALTER TABLE navir.duzentos ADD COLUMN nome varchar(10)"));
            state = 1;
        } catch (const DatabaseError& e) {
            failure = e.message();
            state = 2;
        }
    });
    const bool finished = waitFor([&] { return state != 0; }, 30000);
    alter.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(state.load(), 1) << failure.toStdString();
    int rows = 0;
    for (q->First(); !q->Eof(); q->Next()) ++rows;
    EXPECT_EQ(rows, 200);
}

// The server ends a workstation's session mid-save, or a statement times out: the save reports it
// in Portuguese, nothing of it is written, the user's values stay, and the next action works on a
// new session.
TEST_P(DbTest, ALostSessionOrATimeoutMidSaveKeepsTheValuesAndTheNextSaveWorks) {
    if (!postgres()) GTEST_SKIP() << "faults of a shared server";
    struct Case {
        const char* name;
        bool terminateBeforeCommit;  // else: the row is locked by another session and the statement times out
        const char* expectedCode;
        const char* expectedText;
    };
    const Case cases[] = {
        {"session terminated between the write and the commit", true, "ORA-03113", "conexão"},
        {"statement timed out waiting for a lock", false, "ORA-01013", "tempo limite"},
    };
    auto admin = testdb::connect(backend_, path_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editable e = editable();
        e.q->Open();
        e.q->Next();
        e.q->Edit();
        const QString value = QString::fromUtf8(c.name).left(20);
        e.q->FieldByName(QStringLiteral("NOME")).setAsString(value);
        e.q->Post();
        std::unique_ptr<data::Connection> locker;
        if (!c.terminateBeforeCommit) {
            locker = testdb::connect(backend_, path_);
            locker->startTransaction();
            locker->execute(QStringLiteral("UPDATE NAVIR.TESTE SET VALOR = 7 WHERE ID = 2"), {});
            pg(conn_.get())->executeNative(QStringLiteral("SET statement_timeout = 300"));
        }
        const double pid = scalar(QStringLiteral("SELECT pg_backend_pid() FROM DUAL")).toDouble();
        QString raw;
        try {
            db_->StartTransaction();
            e.q->ApplyUpdates();
            if (c.terminateBeforeCommit) {
                admin->execute(QStringLiteral("SELECT pg_terminate_backend(:PID) FROM DUAL"), {{QStringLiteral("PID"), pid}});
                ASSERT_TRUE(waitFor([&] {
                    return admin->execute(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = :PID"), {{QStringLiteral("PID"), pid}}) == 0;
                }));
            }
            db_->Commit();
            e.q->CommitUpdates();
        } catch (const DatabaseError& err) {
            raw = err.message();
            if (db_->InTransaction()) db_->Rollback();
        }
        EXPECT_TRUE(raw.startsWith(QString::fromUtf8(c.expectedCode))) << raw.toStdString();
        EXPECT_TRUE(e.q->UpdatesPending());
        EXPECT_EQ(e.q->FieldByName(QStringLiteral("NOME")).AsString().toStdString(), value.toStdString());
        if (locker) locker->rollback();
        EXPECT_TRUE(userMessage(raw).contains(QString::fromUtf8(c.expectedText))) << userMessage(raw).toStdString();
        EXPECT_EQ(admin->execute(QStringLiteral("SELECT 1 FROM NAVIR.TESTE WHERE NOME = :N"), {{QStringLiteral("N"), value}}), 0);
        // the user saves again
        db_->StartTransaction();
        e.q->ApplyUpdates();
        db_->Commit();
        e.q->CommitUpdates();
        EXPECT_EQ(admin->execute(QStringLiteral("SELECT 1 FROM NAVIR.TESTE WHERE ID = 2 AND NOME = :N"), {{QStringLiteral("N"), value}}), 1);
        if (!c.terminateBeforeCommit) pg(conn_.get())->executeNative(QStringLiteral("SET statement_timeout = 0"));
    }
}
#endif
