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

#include "ui/DialogService.h"
#include "ui/EventGuard.h"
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
class ModuleApplication : public QObject, public EventGuard {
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
    QString title() const { return DialogService::defaultTitle(); }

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

    // guard(), HandlerScope, LoopScope, insideHandler() and messageOf() come from EventGuard;
    // while the application exists, what escapes a guard reaches handleException().

    // ---- misc ------------------------------------------------------------------------------

    /// Current local date and time; the clock can be replaced (tests fix it).
    QDateTime now() const;
    /// Replaces the clock; an empty function restores the system clock.
    void setClock(Clock clock);
    /// Convenience for tests: now() returns this value until the clock is set again.
    void setFixedNow(const QDateTime& value);

private:
    QList<QPointer<QObject>> owned_;
    ExceptionHandler handler_;
    Clock clock_;
};
