#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <utility>

#include "ui/Abort.h"
#include "ui/EventLoopLevel.h"

/// The guard every event handler runs through, below the application object: the form base
/// and the controls use it; the application object, created later, registers where escaping
/// exceptions go.
class EventGuard : public EventLoopLevel {
public:
    /// Where an exception that escaped a guarded handler goes; without one it is shown as an
    /// error box of the DialogService. The application object installs itself here.
    using EscapedHandler = void (*)(QObject* sender, const std::exception& e);
    static void setEscapedHandler(EscapedHandler handler);

    /// Runs f as an event handler. Returns true when f completed.
    ///
    /// Exceptions never leave the guard: Abort is dropped silently (so is UnexpectedDialog,
    /// the scripted-mode failure, recorded by DialogService), everything else goes to the
    /// escaped handler (or straight to the error box when there is none); should the handler
    /// itself fail, its failure is shown as a plain error box. Use it at every point where Qt
    /// calls into the module (slots, event overrides, timers).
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

    /// Text of an exception as the user should read it (what() is UTF-8).
    static QString messageOf(const std::exception& e);

    /// Lets the application process its pending events.
    static void processMessages();

protected:
    static void showError(const QString& message);

private:
    static void handleEscaped(QObject* sender, const std::exception* e) noexcept;
};
