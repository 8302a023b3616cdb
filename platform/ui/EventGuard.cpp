/*
 * Takes the exceptions guard() has caught to the registered handler or, with none set, to an error
 * box. handleEscaped() is noexcept, so whatever the handler or the box throws must end there.
 */
#include "ui/EventGuard.h"

#include "ui/DialogService.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <stdexcept>

namespace {
EventGuard::EscapedHandler g_escaped = nullptr;
} // namespace

void EventGuard::setEscapedHandler(EscapedHandler handler)
{
    g_escaped = handler;
}

void EventGuard::handleEscaped(QObject* sender, const std::exception* e) noexcept
{
    // Used when e is null, meaning the thrown object was not a std::exception.
    const std::runtime_error unknown("Unknown error");
    const std::exception& error = e ? *e : unknown;
    try {
        if (g_escaped)
            g_escaped(sender, error);
        else
            showError(messageOf(error));
    } catch (const Abort&) {
    } catch (const std::exception& inner) {
        // The handler failed itself; show that failure plainly rather than let it into Qt.
        qWarning("Exception handler failed: %s", inner.what());
        // The box may throw too, for instance UnexpectedDialog in scripted mode.
        try {
            showError(messageOf(inner));
        } catch (...) {
        }
    } catch (...) {
        qWarning("Exception handler failed");
    }
}

void EventGuard::showError(const QString& message)
{
    DialogService::error(message);
}

QString EventGuard::messageOf(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

void EventGuard::processMessages()
{
    LoopScope scope;
    QCoreApplication::processEvents();
}
