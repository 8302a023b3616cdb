/*
 * Gives each control test its own SQLite database, a module application and a form to put controls
 * on. The suite builds one template file; SetUp copies it, opens the copy and adds two small
 * tables, so no test sees another's writes. A test then calls source(), and listSource() when it
 * needs lookups, binds controls to the returned data sources, places them with add() and calls
 * show() before it relies on the focus. The queries reach the connection through the name
 * Data_Base. TearDown goes from the form inward to the connection, because the outer objects point
 * at the inner ones.
 */
#pragma once

#include "data/Database.h"
#include "data/DataSet.h"
#include "data/SqliteConnection.h"
#include "host/HostDatabase.h"
#include "ui/DialogService.h"
#include "ui/FormBase.h"
#include "ui/ModuleApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

/// Runs the event loop until `done` holds or the time is up; returns done().
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock and again after each batch of events. One that
    // already holds returns at once, and one that comes true in the last batch still counts
    // although the time is up.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

/// Types a text key by key, accented letters included (QTest::keyClicks takes ASCII only).
inline void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        // Qt's key codes for Latin-1 letters are the code points of the capitals: 'ç' (U+00E7)
        // gives U+00C7, which is Qt::Key_Ccedilla. The event's text is still the character as
        // given, so its letter case reaches the widget.
        const auto key = Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, w, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, key, QString(c), Qt::NoModifier);
    }
}

/// A fresh host database with a table of controls' values and a list table; a module
/// application, a scripted dialog service and a shown form to put controls on.
class ControlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        template_ = dir_->filePath(QStringLiteral("template.db"));
        host::createHostDatabase(template_, {false, {}});
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override
    {
        // The counter is shared by the suite, giving c1.db, c2.db and so on. A new name is needed
        // because QFile::copy does not overwrite an existing file.
        path_ = dir_->filePath(QStringLiteral("c%1.db").arg(++counter_));
        QFile::copy(template_, path_);
        conn_ = std::make_unique<data::SqliteConnection>(path_, QStringLiteral("NAVIR"));
        db_ = std::make_unique<data::Database>();
        db_->setDatabaseName(QStringLiteral("Data_Base"));
        // The database object gets a bare pointer; conn_ stays the owner and has to outlive db_.
        db_->setHandle(conn_.get());
        exec("CREATE TABLE NAVIR.CTRL_TESTE (ID NUMBER PRIMARY KEY, NOME VARCHAR2(60), FLAG_SN CHAR(1), "
             "ATIVO NUMBER, TIPO VARCHAR2(1), CODIGO_LISTA NUMBER, DATA DATE, OBS VARCHAR2(2000), VALOR NUMBER)");
        exec("INSERT INTO NAVIR.CTRL_TESTE (ID, NOME, FLAG_SN, ATIVO, TIPO, CODIGO_LISTA, DATA, OBS, VALOR) "
             "VALUES (1, 'PRIMEIRO', 'S', 1, 'M', 10, TO_DATE('2026-01-31','YYYY-MM-DD'), 'linha', 1.5)");
        exec("INSERT INTO NAVIR.CTRL_TESTE (ID, NOME, FLAG_SN, ATIVO, TIPO, CODIGO_LISTA) "
             "VALUES (2, 'SEGUNDO', 'N', 0, 'F', 20)");
        // Row 3 is null in all columns but ID and NOME, which makes it the blank case for the
        // controls.
        exec("INSERT INTO NAVIR.CTRL_TESTE (ID, NOME) VALUES (3, 'TERCEIRO')");
        exec("CREATE TABLE NAVIR.CTRL_LISTA (CODIGO NUMBER, DESCRICAO VARCHAR2(60))");
        exec("INSERT INTO NAVIR.CTRL_LISTA VALUES (10, 'Dez')");
        exec("INSERT INTO NAVIR.CTRL_LISTA VALUES (20, 'Vinte')");
        exec("INSERT INTO NAVIR.CTRL_LISTA VALUES (99, 'Outros')");

        app_ = std::make_unique<ModuleApplication>();
        DialogService::script({});
        form_ = app_->createForm<FormBase>();
        form_->resize(600, 400);
        layout_ = new QVBoxLayout(form_);
    }

    void TearDown() override
    {
        // The form goes first: its child data sources and controls are bound to the queries reset
        // further down.
        if (form_)
            form_->Free();
        app_.reset();
        // Objects handed to deleteLater() die on this event, so they are destroyed while the
        // queries and the connection still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(DialogService::failures().isEmpty())
            << DialogService::failures().join(u'\n').toStdString();
        DialogService::reset();
        q_.reset();
        u_.reset();
        list_.reset();
        db_.reset();
        conn_.reset();
    }

    int exec(const char* sql) { return conn_->execute(QString::fromUtf8(sql), {}); }

    /// The editable query of the controls' table (cached updates) and its data source.
    data::DataSource* source(const QString& order = QStringLiteral("ID"))
    {
        // A second call replaces the query and the update object and makes a new data source, so
        // controls have to be bound again.
        q_ = std::make_unique<data::Query>();
        q_->setObjectName(QStringLiteral("Q_Teste"));
        q_->setDatabaseName(QStringLiteral("Data_Base"));
        q_->SQL().setText(QStringLiteral("SELECT * FROM NAVIR.CTRL_TESTE ORDER BY ") + order);
        u_ = std::make_unique<data::UpdateSQL>();
        // The row is found by :OLD_ID and ID is not in the SET list, so this statement never
        // changes a key.
        u_->ModifySQL().setText(QStringLiteral(
            "UPDATE NAVIR.CTRL_TESTE SET NOME = :NOME, FLAG_SN = :FLAG_SN, ATIVO = :ATIVO, TIPO = :TIPO, "
            "CODIGO_LISTA = :CODIGO_LISTA, DATA = :DATA, OBS = :OBS, VALOR = :VALOR WHERE ID = :OLD_ID"));
        u_->InsertSQL().setText(QStringLiteral(
            "INSERT INTO NAVIR.CTRL_TESTE (ID, NOME, FLAG_SN, ATIVO, TIPO, CODIGO_LISTA, DATA, OBS, VALOR) "
            "VALUES (:ID, :NOME, :FLAG_SN, :ATIVO, :TIPO, :CODIGO_LISTA, :DATA, :OBS, :VALOR)"));
        q_->setCachedUpdates(true);
        q_->setUpdateObject(u_.get());
        q_->Open();
        ds_ = new data::DataSource(form_);
        ds_->setDataSet(q_.get());
        return ds_;
    }

    /// The list table, for lookups.
    data::DataSource* listSource()
    {
        list_ = std::make_unique<data::Query>();
        list_->setObjectName(QStringLiteral("Q_Lista"));
        list_->setDatabaseName(QStringLiteral("Data_Base"));
        list_->SQL().setText(QStringLiteral("SELECT CODIGO, DESCRICAO FROM NAVIR.CTRL_LISTA ORDER BY CODIGO"));
        list_->Open();
        auto* s = new data::DataSource(form_);
        s->setDataSet(list_.get());
        return s;
    }

    template <class W>
    W* add(W* w)
    {
        // The layout makes the form the widget's parent, so callers can pass a widget created
        // without one and need not delete it.
        layout_->addWidget(w);
        return w;
    }

    void show()
    {
        form_->Show();
        // A widget has the keyboard focus only in the active window, so focus() depends on this
        // wait. A failed ASSERT here leaves this helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
    }

    /// Moves the focus to a widget and waits until it has it.
    static void focus(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitFor([w] { return w->hasFocus(); }));
    }

    data::Field& field(const char* name) { return q_->FieldByName(QString::fromLatin1(name)); }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline QString template_;
    static inline int counter_ = 0;
    QString path_;
    std::unique_ptr<data::SqliteConnection> conn_;
    std::unique_ptr<data::Database> db_;
    std::unique_ptr<ModuleApplication> app_;
    std::unique_ptr<data::Query> q_;
    std::unique_ptr<data::UpdateSQL> u_;
    std::unique_ptr<data::Query> list_;
    data::DataSource* ds_ = nullptr;
    FormBase* form_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
};
