/*
 * Exercises the module application as the hub for exceptions, form ownership, time and pending
 * events, along with click handlers and the wait cursor. Each test starts with a new application
 * and an empty dialog script, so a box that nobody scripted shows up as a failure at teardown. An
 * exception raised in a lambda or an OnClick handler is expected to end in the handler given to
 * setExceptionHandler or, without one, in an error box read back through shown(). A test that
 * expects such a box has to script its answer first.
 */
#include "TestApp.h"

#include "ui/Abort.h"
#include "ui/FormBase.h"
#include "ui/MenuItem.h"
#include "ui/ModuleApplication.h"
#include "ui/ScreenCursor.h"
#include "ui/SpeedButton.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <stdexcept>

namespace {

// What the exception handler received, copied out so that it can be checked after guard has
// returned and the exception is gone.
struct Caught {
    QObject* sender = nullptr;
    QString message;
};

// What a table row throws. RuntimeError derives from std::exception, while NonStd is a plain int
// that carries no message of its own.
enum class Throw { Nothing, Abort, RuntimeError, NonStd };

void raise(Throw what)
{
    switch (what) {
    case Throw::Nothing: return;
    case Throw::Abort: throw Abort();
    case Throw::RuntimeError: throw std::runtime_error("Falha na gravação");
    case Throw::NonStd: throw 42;
    }
}

} // namespace

using ApplicationTest = PlatformTest;

TEST_F(ApplicationTest, GuardRoutesExceptionsToHandlerOrErrorBox)
{
    struct Case {
        const char* name;
        Throw thrown;
        bool withHandler;
        bool completes;
        int handlerCalls;
        QString boxText; // empty: no box
    };
    // No row expects both a handler call and a box. "error without handler", for example, wants
    // guard to return false, caught to stay empty and one box with the thrown text. The Abort rows
    // want neither trace, whether or not a handler is set.
    const Case cases[] = {
        {"no exception", Throw::Nothing, true, true, 0, {}},
        {"abort with handler", Throw::Abort, true, false, 0, {}},
        {"abort without handler", Throw::Abort, false, false, 0, {}},
        {"error with handler", Throw::RuntimeError, true, false, 1, {}},
        {"error without handler", Throw::RuntimeError, false, false, 0,
         QStringLiteral("Falha na gravação")},
        {"non-std without handler", Throw::NonStd, false, false, 0,
         QStringLiteral("Unknown error")},
        {"non-std with handler", Throw::NonStd, true, false, 1, {}},
    };
    QObject sender;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Caught> caught;
        // Every row sets or clears the handler, because app outlives the row and the lambda refers
        // to this row's caught, which is destroyed at the end of the iteration.
        if (c.withHandler)
            app->setExceptionHandler([&](QObject* s, const std::exception& e) {
                caught.push_back({s, ModuleApplication::messageOf(e)});
            });
        else
            app->setExceptionHandler({});
        // One OK is scripted even for rows that expect no box: a stray box is then answered and
        // recorded, and the check on shown() reports it. The rows also rely on script emptying the
        // record of the row before.
        DialogService::script({mrOk});

        const bool completed = ModuleApplication::guard(&sender, [&] { raise(c.thrown); });

        EXPECT_EQ(completed, c.completes);
        ASSERT_EQ(static_cast<int>(caught.size()), c.handlerCalls);
        if (!caught.empty()) {
            EXPECT_EQ(caught[0].sender, &sender);
            // Only the runtime_error has a text to compare here; for the thrown int the call and
            // its sender are enough.
            if (c.thrown == Throw::RuntimeError) {
                EXPECT_EQ(caught[0].message, QStringLiteral("Falha na gravação"));
            }
        }
        if (c.boxText.isEmpty()) {
            EXPECT_TRUE(DialogService::shown().isEmpty());
        } else {
            ASSERT_EQ(DialogService::shown().size(), 1);
            const ShownDialog& box = DialogService::shown().first();
            EXPECT_EQ(box.text, c.boxText);
            EXPECT_EQ(box.icon, DialogIcon::Error);
            EXPECT_EQ(box.title, QStringLiteral("Navir"));
        }
    }
}

TEST_F(ApplicationTest, FailingHandlerFallsBackToErrorBoxAndAbortInHandlerIsSilent)
{
    // The handler throws too, choosing by message. "original" leads to a second runtime_error,
    // whose text must be the one in the box, and "quiet" leads to Abort, which must leave no box.
    // guard returns false both times.
    app->setExceptionHandler([](QObject*, const std::exception& e) {
        if (QString::fromUtf8(e.what()) == QStringLiteral("quiet"))
            throw Abort();
        throw std::runtime_error("tradução indisponível");
    });
    DialogService::script({mrOk});
    EXPECT_FALSE(ModuleApplication::guard(nullptr, [] { throw std::runtime_error("original"); }));
    ASSERT_EQ(DialogService::shown().size(), 1);
    EXPECT_EQ(DialogService::shown().first().text, QStringLiteral("tradução indisponível"));

    DialogService::script({});
    EXPECT_FALSE(ModuleApplication::guard(nullptr, [] { throw std::runtime_error("quiet"); }));
    EXPECT_TRUE(DialogService::shown().isEmpty());
}

TEST_F(ApplicationTest, GuardWithoutApplicationShowsErrorBox)
{
    // guard is static and must work with no instance at all. TearDown resets app again, which does
    // nothing on an empty unique_ptr.
    app.reset();
    ASSERT_EQ(ModuleApplication::instance(), nullptr);
    DialogService::script({mrOk});
    ModuleApplication::guard(nullptr, [] { throw std::runtime_error("sem aplicação"); });
    ASSERT_EQ(DialogService::shown().size(), 1);
    EXPECT_EQ(DialogService::shown().first().text, QStringLiteral("sem aplicação"));
}

TEST_F(ApplicationTest, ClickInsideHandlerLetsExceptionReachOuterHandlerOnce)
{
    int handled = 0;
    app->setExceptionHandler([&](QObject*, const std::exception&) { ++handled; });
    SpeedButton inner;
    inner.OnClick = [] { throw std::runtime_error("inner failed"); };
    MenuItem outer;
    // Stays false only if the exception leaves inner.Click(). Were the inner click to report the
    // error itself and return, the outer handler would carry on and set it.
    bool afterInner = false;
    outer.OnClick = [&] {
        inner.Click();
        afterInner = true;
    };

    outer.Click();

    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(afterInner) << "the exception must stop the outer handler, as a direct call";
}

TEST_F(ApplicationTest, ClickRunsHandlerAndEmitsOnlyWhenEnabledAndSuccessful)
{
    // An empty lambda still counts as a handler, so the failures below are swallowed without a
    // box; passing {} would clear the handler instead.
    app->setExceptionHandler([](QObject*, const std::exception&) {});
    SpeedButton button;
    MenuItem item;
    int buttonRuns = 0;
    int itemRuns = 0;
    bool fail = false;
    button.OnClick = [&] {
        ++buttonRuns;
        if (fail)
            throw std::runtime_error("x");
    };
    item.OnClick = [&] {
        ++itemRuns;
        if (fail)
            throw std::runtime_error("x");
    };
    // The spies count Qt signals apart from handler runs, which lets the failing click show 2 runs
    // but still 1 signal.
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QSignalSpy triggered(&item, &QAction::triggered);

    button.Click();
    item.Click();
    EXPECT_EQ(buttonRuns, 1);
    EXPECT_EQ(itemRuns, 1);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(triggered.count(), 1);

    fail = true;
    button.Click();
    item.Click();
    EXPECT_EQ(buttonRuns, 2);
    EXPECT_EQ(clicked.count(), 1) << "a failed click is not announced";
    EXPECT_EQ(triggered.count(), 1);

    // Failure is switched off again so that the disabled state is the only thing left to stop the
    // handlers.
    fail = false;
    button.setEnabled(false);
    item.setEnabled(false);
    button.Click();
    item.Click();
    EXPECT_EQ(buttonRuns, 2);
    EXPECT_EQ(itemRuns, 2);

    // A real click (the Qt signal) also runs the handler, once.
    button.setEnabled(true);
    item.setEnabled(true);
    button.click();
    item.trigger();
    // From 2 to 3, not 4: the signal and the handler must not set each other off a second time.
    EXPECT_EQ(buttonRuns, 3);
    EXPECT_EQ(itemRuns, 3);
}

namespace {
// Writes its creation and destruction into a list owned by the test. The list must outlive the
// form, so tests free their forms before returning; TearDown would come after the local list is
// gone.
class TracedForm : public FormBase {
public:
    TracedForm(QStringList* log, const QString& name, QWidget* parent = nullptr)
        : FormBase(parent)
        , log_(log)
    {
        // The name has to be set before FormCreate runs, since both hooks read objectName() for
        // their entry.
        setObjectName(name);
    }
    void FormCreate() override { log_->append(objectName() + QStringLiteral(" create")); }
    void FormDestroy() override { log_->append(objectName() + QStringLiteral(" destroy")); }

private:
    QStringList* log_;
};
} // namespace

TEST_F(ApplicationTest, OwnsFormsAndFreesThemLastFirst)
{
    QStringList log;
    QPointer<TracedForm> first = app->createForm<TracedForm>(&log, QStringLiteral("F_A"));
    QPointer<TracedForm> second = app->createForm<TracedForm>(&log, QStringLiteral("F_B"));
    // Owned by F_B as well: goes with it, after it.
    QPointer<TracedForm> child =
        app->createForm<TracedForm>(&log, QStringLiteral("F_B_child"), second.data());
    // A plain QObject has no form hooks: it counts among the 4 owned objects but leaves no entry
    // in the log.
    QPointer<QObject> plain = app->createForm<QObject>();
    EXPECT_EQ(log, (QStringList{"F_A create", "F_B create", "F_B_child create"}));
    EXPECT_EQ(app->owned().size(), 4);

    log.clear();
    app.reset();

    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(child.isNull());
    EXPECT_TRUE(plain.isNull());
    // Creation order F_A, F_B, F_B_child comes back reversed. The child appears once, although
    // both the application and F_B own it.
    EXPECT_EQ(log, (QStringList{"F_B_child destroy", "F_B destroy", "F_A destroy"}));
}

TEST_F(ApplicationTest, ReleaseFreesAfterPendingEvents)
{
    QStringList log;
    QPointer<TracedForm> form = app->createForm<TracedForm>(&log, QStringLiteral("F_X"));
    QPointer<QObject> plain = app->createForm<QObject>();
    ModuleApplication::release(form);
    ModuleApplication::release(plain);
    // release only schedules the deletion, so code still running in the object can finish. The
    // QPointers turn null once the deferred delete events are delivered.
    EXPECT_FALSE(form.isNull());
    EXPECT_FALSE(plain.isNull());
    flushReleased();
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(plain.isNull());
    EXPECT_EQ(log, (QStringList{"F_X create", "F_X destroy"}));
}

TEST_F(ApplicationTest, SingleInstanceCanBeRecreated)
{
    EXPECT_EQ(ModuleApplication::instance(), app.get());
    // The refused second constructor must also leave instance() pointing at the first application.
    EXPECT_THROW(ModuleApplication second, std::logic_error);
    EXPECT_EQ(ModuleApplication::instance(), app.get());
    for (int round = 0; round < 3; ++round) {
        // The old application has to go first: make_unique builds the new one before the
        // assignment would drop the old, and the constructor throws while an instance exists.
        app.reset();
        EXPECT_EQ(ModuleApplication::instance(), nullptr);
        app = std::make_unique<ModuleApplication>();
        EXPECT_EQ(ModuleApplication::instance(), app.get());
    }
}

TEST_F(ApplicationTest, ScreenCursorNests)
{
    EXPECT_EQ(ScreenCursor::current(), Qt::ArrowCursor);
    {
        ScreenCursor outer;
        EXPECT_EQ(ScreenCursor::current(), Qt::WaitCursor);
        {
            ScreenCursor inner(Qt::IBeamCursor);
            EXPECT_EQ(ScreenCursor::current(), Qt::IBeamCursor);
        }
        EXPECT_EQ(ScreenCursor::current(), Qt::WaitCursor);
        try {
            ScreenCursor failing;
            throw std::runtime_error("x");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(ScreenCursor::current(), Qt::WaitCursor);
    }
    // Back to the arrow only when every scope undid its own cursor, including the one unwound by
    // the exception, which has the same shape as outer.
    EXPECT_EQ(ScreenCursor::current(), Qt::ArrowCursor);
}

TEST_F(ApplicationTest, ClockCanBeFixedAndRestored)
{
    const QDateTime fixed(QDate(2024, 3, 1), QTime(13, 0, 1));
    app->setFixedNow(fixed);
    EXPECT_EQ(app->now(), fixed);
    app->setClock({});
    // An empty clock returns to system time. The two readings are taken at slightly different
    // moments, hence the tolerance of 2 seconds.
    EXPECT_LE(qAbs(app->now().secsTo(QDateTime::currentDateTime())), 2);
}

TEST_F(ApplicationTest, ProcessMessagesRunsPendingEvents)
{
    bool queued = false;
    // The queued connection is essential: with the default type, a call from the object's own
    // thread would run the lambda at once.
    QMetaObject::invokeMethod(app.get(), [&] { queued = true; }, Qt::QueuedConnection);
    EXPECT_FALSE(queued);
    ModuleApplication::processMessages();
    EXPECT_TRUE(queued);
}
