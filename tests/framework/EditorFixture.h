/*
 * Gives each editor test its own SQLite file, copied from a template that is built once per suite,
 * so no test sees another's rows. Tests edit through Q, which reaches the connection by way of db_
 * and writes with the statements in U; rows() then reads the table straight from the connection,
 * past anything cached in Q. Modal forms block their caller, so when() and whenShown() must be
 * called first, to queue the work that will run inside the form's event loop.
 */
#pragma once
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "data/SqliteConnection.h"
#include "host/HostDatabase.h"
#include "i18n/LanguageDispatcher.h"
#include "ui/DialogService.h"
#include "ui/ModalResult.h"
#include "ui/ModuleApplication.h"
#include <QFile>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// A test table, a browse query with cached updates over it, the module's application object with
// an exception handler that records what reaches it, and scripted message boxes.
class EditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        template_ = dir_->filePath(QStringLiteral("template.db"));
        host::createHostDatabase(template_, {false, {}});
    }
    static void TearDownTestSuite() { delete dir_; }

    void SetUp() override {
        // QFile::copy refuses to overwrite an existing file, so the counter runs on over all tests
        // and each copy gets a fresh name: e1.db, then e2.db.
        path_ = dir_->filePath(QStringLiteral("e%1.db").arg(++counter_));
        QFile::copy(template_, path_);
        conn_ = std::make_unique<data::SqliteConnection>(path_, QStringLiteral("NAVIR"));
        db_ = std::make_unique<data::Database>();
        db_->setDatabaseName(QStringLiteral("Data_Base"));
        db_->setHandle(conn_.get());
        exec("CREATE TABLE NAVIR.TESTE (ID NUMBER PRIMARY KEY, NOME VARCHAR2(50) NOT NULL, VALOR NUMBER)");
        exec("INSERT INTO NAVIR.TESTE VALUES (1, 'UM', 10)");
        exec("INSERT INTO NAVIR.TESTE VALUES (2, 'DOIS', 20)");
        dispatcher_ = std::make_unique<LanguageDispatcher>();
        LanguageDispatcher::setMain(dispatcher_.get());
        app_ = std::make_unique<ModuleApplication>();
        app_->setExceptionHandler([this](QObject*, const std::exception& e) { errors_ << QString::fromUtf8(e.what()); });
        DialogService::reset();
        DialogService::script({});
        Q = new data::Query;
        Q->setObjectName(QStringLiteral("Q_Teste"));
        Q->setDatabaseName(QStringLiteral("Data_Base"));
        Q->SQL().setText(QStringLiteral("SELECT ID, NOME, VALOR FROM NAVIR.TESTE\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY ID"));
        U = std::make_unique<data::UpdateSQL>();
        U->InsertSQL().setText(QStringLiteral("INSERT INTO NAVIR.TESTE (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)"));
        // The row is found by the key it had before the edit, so changing ID from 1 to 5 still
        // updates row 1.
        U->ModifySQL().setText(QStringLiteral("UPDATE NAVIR.TESTE SET ID = :ID, NOME = :NOME, VALOR = :VALOR WHERE ID = :OLD_ID"));
        U->DeleteSQL().setText(QStringLiteral("DELETE NAVIR.TESTE WHERE ID = :OLD_ID"));
        Q->setCachedUpdates(true);
        Q->setUpdateObject(U.get());
        Q->Open();
    }
    void TearDown() override {
        // Q goes first because it points to U and works through db_. A test that gave Q a parent
        // form must detach it before freeing the form, or Q would be deleted twice.
        delete Q;
        U.reset();
        app_.reset();
        EXPECT_TRUE(DialogService::failures().isEmpty()) << DialogService::failures().join(u'\n').toStdString();
        DialogService::reset();
        LanguageDispatcher::setMain(nullptr);
        dispatcher_.reset();
        // db_ holds a bare pointer to the connection, so it must be gone before conn_ is.
        db_.reset();
        conn_.reset();
    }
    int exec(const QString& sql) { return conn_->execute(sql, {}); }
    QString rows() {
        // The two rows from SetUp read as "1=UM/10,2=DOIS/20". NVL shows a null VALOR as 0, so the
        // result can't tell the two apart.
        auto c = conn_->openCursor(QStringLiteral("SELECT ID || '=' || NOME || '/' || NVL(VALOR, 0) FROM NAVIR.TESTE ORDER BY ID"), {});
        struct S : data::RowSink {
            QStringList l;
            void null(int) override { l << QString(); }
            void number(int, double d) override { l << QString::number(d); }
            void text(int, const char* p, int n) override { l << QString::fromUtf8(p, n); }
            void blob(int, const void*, int) override {}
        } s;
        while (c->fetch(s)) {}
        return s.l.join(u',');
    }
    // Runs `inside` once the modal form is up and active.
    static void whenShown(std::function<void()> inside) {
        QTimer::singleShot(0, [inside = std::move(inside)] {
            // a form that never came up fails the test; inside() still runs so a modal loop ends
            EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }, 2000));
            inside();
        });
    }

    // Runs `then` as soon as `ready` holds, looking again every few milliseconds (a form may let
    // pending events run while it is being created or shown).
    static void when(std::function<bool()> ready, std::function<void()> then) {
        // Checks again every 5 ms with no time limit, so a caller should verify afterwards that
        // `then` really ran.
        QTimer::singleShot(5, [ready, then] {
            if (ready()) then();
            else when(ready, then);
        });
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline QString template_;
    static inline int counter_ = 0;
    QString path_;
    std::unique_ptr<data::SqliteConnection> conn_;
    std::unique_ptr<data::Database> db_;
    std::unique_ptr<LanguageDispatcher> dispatcher_;
    std::unique_ptr<ModuleApplication> app_;
    data::DataSet* Q = nullptr;
    std::unique_ptr<data::UpdateSQL> U;
    QStringList errors_;
};
