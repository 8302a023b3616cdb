#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "ui/Abort.h"
#include "ui/DialogService.h"
#include "ui/FormBase.h"

/// The module's own application object, distinct from the host's QApplication.
///
/// - Owns the module's forms and module-wide objects: what it creates or adopts is freed,
///   last first, when it is destroyed.
/// - Holds the application-wide exception handler. Every event handler runs through guard(),
///   which hands an escaping exception to that handler; the silent Abort is swallowed.
/// - Gives the module its clock, so tests can fix "now".
///
/// The module creates one at load and destroys it at unload; instance() is that object (or
/// nullptr when none exists). Tests may create and destroy it as often as they like, one at a
/// time.
class ModuleApplication : public QObject {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(QObject* sender, const std::exception& e)>;
    using Clock = std::function<QDateTime()>;

    /// Becomes instance(). Throws std::logic_error while another one exists.
    explicit ModuleApplication(QObject* parent = nullptr);
    /// Frees every owned object (FormDestroy runs for forms) and clears instance().
    ~ModuleApplication() override;

    static ModuleApplication* instance();

    /// Application title, the default title of message boxes: "Navir".
    QString title() const { return QStringLiteral("Navir"); }

    // ---- ownership -------------------------------------------------------------------------

    /// Creates a form (or any QObject) owned by the application. Arguments go to T's
    /// constructor; a QWidget parent among them makes that widget an owner as well, and
    /// whichever goes first frees it. For forms, FormCreate runs before this returns; when it
    /// fails the form is freed (FormDestroy runs) and the exception reaches the caller.
    template <class T, class... Args>
    T* createForm(Args&&... args)
    {
        static_assert(std::is_base_of_v<QObject, T>, "createForm needs a QObject");
        T* object = new T(std::forward<Args>(args)...);
        adopt(object);
        if constexpr (std::is_base_of_v<FormBase, T>) {
            try {
                static_cast<FormBase*>(object)->DoCreate();
            } catch (...) {
                static_cast<FormBase*>(object)->Free();
                throw;
            }
        }
        return object;
    }

    /// Takes ownership of an object created elsewhere.
    void adopt(QObject* object);
    /// Owned objects still alive, in creation order.
    QList<QObject*> owned() const;

    /// Schedules destruction after the pending events (forms run FormDestroy first).
    /// Safe to call from a handler of the object itself.
    static void release(QObject* object);

    // ---- exceptions ------------------------------------------------------------------------

    /// Installs the application-wide handler; an empty function removes it.
    void setExceptionHandler(ExceptionHandler handler);
    const ExceptionHandler& exceptionHandler() const { return handler_; }

    /// What happens to an exception that escaped an event handler: Abort is ignored; with a
    /// handler installed the handler gets it (its own exceptions reach the caller); without
    /// one the message is shown as an error box of the DialogService.
    void handleException(QObject* sender, const std::exception& e);

    /// Runs f as an event handler. Returns true when f completed.
    ///
    /// Exceptions never leave the guard: Abort is dropped silently (so is UnexpectedDialog,
    /// the scripted-mode failure, recorded by DialogService), everything else goes to
    /// instance()->handleException() (or straight to the error box when there is no
    /// application object); should the handler itself fail, its failure is shown as a plain
    /// error box. Use it at every point where Qt calls into the module (slots, event
    /// overrides, timers).
    template <class F>
    static bool guard(QObject* sender, F&& f)
    {
        HandlerScope scope;
        try {
            std::forward<F>(f)();
            return true;
        } catch (const Abort&) {
        } catch (const UnexpectedDialog&) {
            // A test's script went wrong; it is recorded already, and any box shown about it
            // would be unexpected as well.
        } catch (const std::exception& e) {
            handleEscaped(sender, &e);
        } catch (...) {
            handleEscaped(sender, nullptr);
        }
        return false;
    }

    /// True while a guarded handler runs on the current event-loop level. Code that triggers
    /// another handler directly (SpeedButton::Click, MenuItem::Click) then lets exceptions
    /// travel up to that outer handler instead of reporting them twice.
    static bool insideHandler();

    /// Marks a running handler (guard() uses it). Exceptions pass through untouched.
    class HandlerScope {
    public:
        HandlerScope();
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;
    };

    /// Wrap every nested event loop (modal forms, message boxes, processMessages) in one:
    /// handlers started inside it are outermost again, because an exception must never be
    /// carried out through a Qt event loop.
    class LoopScope {
    public:
        LoopScope();
        ~LoopScope();
        LoopScope(const LoopScope&) = delete;
        LoopScope& operator=(const LoopScope&) = delete;
        /// Nesting level of module event loops (0 = the host's loop).
        static int level();

    private:
        int savedDepth_;
    };

    /// Text of an exception as the user should read it (what() is UTF-8).
    static QString messageOf(const std::exception& e);

    // ---- misc ------------------------------------------------------------------------------

    /// Lets the application process its pending events.
    static void processMessages();

    /// Current local date and time; the clock can be replaced (tests fix it).
    QDateTime now() const;
    /// Replaces the clock; an empty function restores the system clock.
    void setClock(Clock clock);
    /// Convenience for tests: now() returns this value until the clock is set again.
    void setFixedNow(const QDateTime& value);

private:
    static void handleEscaped(QObject* sender, const std::exception* e) noexcept;
    static void loopLeft();
    static void showError(const QString& message);

    QList<QPointer<QObject>> owned_;
    ExceptionHandler handler_;
    Clock clock_;
};
