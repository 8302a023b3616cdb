/*
 * Gives the lookup tests a private database, the four dialogs and ways to drive them like a user.
 * The suite builds one template database, and each test works on its own copy, so rows written by
 * one test do not reach another. A test hands its steps to modal(), which queues them before the
 * blocking open call and returns what that call returned. Inside the steps, the static helpers
 * send keys and clicks and read the grid back as text.
 */
#pragma once
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/SqliteConnection.h"
#include "grid/DataGrid.h"
#include "host/HostDatabase.h"
#include "lookup/LookupDialogs.h"
#include "ui/DialogService.h"
#include "ui/ModuleApplication.h"
#include "ui/ScreenCursor.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>
#include <memory>

// GoogleTest calls this to print a QVariant in a failure message. The type name goes first, so a
// double 53 reads "double 53" and can be told from a string.
inline void PrintTo(const QVariant& v, std::ostream* os) {
    *os << (v.isNull() ? std::string("Null") : (v.typeName() + std::string(" ") + v.toString().toStdString()));
}

// A fresh demo host database on the alias "Data_Base", a module application object owning the
// four lookup dialogs, and a dialog service that fails the test on any unscripted box.
class LookupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        template_ = dir_->filePath(QStringLiteral("template.db"));
        host::createHostDatabase(template_);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        // QFile::copy refuses to overwrite, so each test needs a new name: the counter is raised
        // first and gives l1.db, then l2.db.
        path_ = dir_->filePath(QStringLiteral("l%1.db").arg(++counter_));
        ASSERT_TRUE(QFile::copy(template_, path_));
        conn_ = std::make_unique<data::SqliteConnection>(path_, QStringLiteral("NAVIR"));
        db_ = std::make_unique<data::Database>();
        db_->setDatabaseName(QStringLiteral("Data_Base"));
        // The raw pointer leaves ownership with conn_, which therefore has to outlive db_.
        db_->setHandle(conn_.get());
        DialogService::reset();
        DialogService::script({});
        app_ = std::make_unique<ModuleApplication>();
        F_PesquisaGlobal = app_->createForm<TF_PesquisaGlobal>();
        F_PesquisaGlobal2 = app_->createForm<TF_PesquisaGlobal2>();
        F_PesquisaGlobal5 = app_->createForm<TF_PesquisaGlobal5>();
        F_PesquisaGlobal5Report = app_->createForm<TF_PesquisaGlobal5Report>();
    }
    void TearDown() override {
        app_.reset();
        // Deletions queued with deleteLater need this push, as no event loop runs here; without it
        // the pointers checked next could still be set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(F_PesquisaGlobal.isNull() && F_PesquisaGlobal2.isNull() && F_PesquisaGlobal5.isNull() &&
                    F_PesquisaGlobal5Report.isNull());
        EXPECT_TRUE(DialogService::failures().isEmpty()) << DialogService::failures().join(u'\n').toStdString();
        DialogService::reset();
        db_.reset();
        conn_.reset();
    }

    int exec(const QString& sql) { return conn_->execute(sql, {}); }
    QVariant scalar(const QString& sql) {
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(sql);
        q.Open();
        return q.Fields(0).Value();
    }

    // Runs `steps` inside the modal loop of `form` once it is active; `open` shows it. A dialog
    // that the steps leave open is cancelled after a while and fails the test.
    QVariant modal(FormBase* form, const std::function<void()>& steps, const std::function<QVariant()>& open) {
        // The lambdas hold steps and safety by reference, which works because both outlive open().
        // If open() throws, the timers are destroyed with this frame and cannot fire later.
        QTimer start, safety;
        start.setSingleShot(true);
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, form, [form] {
            if (!form->IsModal()) return;
            ADD_FAILURE() << "the dialog was left open";
            form->setModalResult(mrCancel);
        });
        QObject::connect(&start, &QTimer::timeout, form, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            QTest::qWait(20);  // the grid fetches its rows and fits its columns
            steps();
            // Started after the steps, so their own duration does not count: steps that take 5
            // seconds still leave 3 more for the dialog to close.
            safety.start(3000);
        });
        // Must be queued before open(), which blocks; the zero timeout fires once the dialog's
        // event loop runs.
        start.start(0);
        return open();
    }

    // Keys go where the user's would: to the focused control.
    static void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr) << "no control has the focus";
        QTest::keyClick(w, k, mods);
    }
    static void type(QWidget* w, const QString& text) {
        w->setFocus();
        QTest::keyClicks(w, text);
    }
    static void clickTitle(grid::DBGrid* g, int section) {
        QHeaderView* h = g->horizontalHeader();
        // Viewport coordinates already allow for scrolling: a section at 100 that is 80 wide is
        // clicked at x = 140.
        const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Values of one column of the rows the grid shows, as text.
    static QStringList column(data::DataSet* q, const QString& field) {
        QStringList out;
        // A closed dataset gives an empty list, just like an open one without rows, so check
        // Active() where the difference matters.
        if (!q->Active()) return out;
        const int f = q->FieldByName(field).Index();
        const int n = q->RecordCount();
        for (int r = 0; r < n; ++r) out << q->valueAt(r, f).toString();
        return out;
    }
    static QStringList headers(grid::DBGrid* g) {
        QStringList out;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            out << g->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return out;
    }
    // Captions show whole and controls of one panel do not overlap.
    static void expectTidy(QWidget* form) {
        const auto widgets = form->findChildren<QWidget*>();
        for (QWidget* w : widgets) {
            if (!w->isVisibleTo(form)) continue;
            if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
                EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString() << " is cut";
            }
            for (QWidget* o : widgets) {
                // geometry() is relative to the parent, so only siblings can be compared. Each
                // pair comes up in both orders, and an overlap is reported twice.
                if (o == w || o->parentWidget() != w->parentWidget() || !o->isVisibleTo(form) || o->isWindow()) continue;
                if (w->isWindow() || qobject_cast<QMenu*>(w) || qobject_cast<QMenu*>(o)) continue;
                EXPECT_FALSE(w->geometry().intersects(o->geometry()))
                    << w->objectName().toStdString() << " overlaps " << o->objectName().toStdString();
            }
        }
    }
    // With NAVIR_LOOKUP_SHOTS set to a folder, saves a picture of the form there.
    static void shot(QWidget* form, const QString& name) {
        const QString dir = qEnvironmentVariable("NAVIR_LOOKUP_SHOTS");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        form->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline QString template_;
    static inline int counter_ = 0;
    // Members are destroyed in reverse order, so the forms go before db_ and db_ before conn_, the
    // order TearDown keeps as well.
    QString path_;
    std::unique_ptr<data::SqliteConnection> conn_;
    std::unique_ptr<data::Database> db_;
    std::unique_ptr<ModuleApplication> app_;
};
