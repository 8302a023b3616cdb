/*
 * Keeps the module's application object, the objects it owns, and the replaceable exception
 * handler and clock. The constructor registers escaped(), so an exception that leaves a guarded
 * handler goes to handleException() and on to the installed handler or an error box. owned_ holds
 * weak pointers, because a widget parent may delete an entry first.
 */
#include "ui/ModuleApplication.h"

#include "ui/DialogService.h"
#include "ui/FormBase.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <stdexcept>

namespace {
ModuleApplication* g_instance = nullptr;

void escaped(QObject* sender, const std::exception& e)
{
    if (g_instance)
        g_instance->handleException(sender, e);
}
} // namespace

ModuleApplication::ModuleApplication(QObject* parent)
    : QObject(parent)
{
    // Thrown before g_instance is touched; the destructor does not run for a failed constructor,
    // so the existing object stays registered.
    if (g_instance)
        throw std::logic_error("ModuleApplication already exists");
    setObjectName(QStringLiteral("Application"));
    g_instance = this;
    setEscapedHandler(&escaped);
}

ModuleApplication::~ModuleApplication()
{
    // The handler usually belongs to one of the owned forms: drop it before they go.
    handler_ = nullptr;
    // Last created goes first, so a form never outlives what it was given at creation.
    while (!owned_.isEmpty()) {
        QPointer<QObject> object = owned_.takeLast();
        if (!object)
            continue;
        if (auto* form = qobject_cast<FormBase*>(object.data()))
            form->Free();
        else
            delete object.data();
    }
    // Cleared only after the owned objects are gone, so an exception from a FormDestroy still
    // reaches handleException(), which by then shows the error box because handler_ is empty.
    if (g_instance == this) {
        g_instance = nullptr;
        setEscapedHandler(nullptr);
    }
}

ModuleApplication* ModuleApplication::instance()
{
    return g_instance;
}

void ModuleApplication::adopt(QObject* object)
{
    if (!object)
        return;
    for (const auto& existing : owned_)
        if (existing == object)
            return;
    owned_.append(object);
}

QList<QObject*> ModuleApplication::owned() const
{
    QList<QObject*> result;
    for (const auto& object : owned_)
        if (object)
            result.append(object.data());
    return result;
}

void ModuleApplication::release(QObject* object)
{
    if (!object)
        return;
    if (auto* form = qobject_cast<FormBase*>(object))
        form->Release();
    else
        object->deleteLater();
}

void ModuleApplication::setExceptionHandler(ExceptionHandler handler)
{
    handler_ = std::move(handler);
}

void ModuleApplication::handleException(QObject* sender, const std::exception& e)
{
    if (dynamic_cast<const Abort*>(&e))
        return;
    if (handler_) {
        handler_(sender, e);
        return;
    }
    showError(messageOf(e));
}

QDateTime ModuleApplication::now() const
{
    return clock_ ? clock_() : QDateTime::currentDateTime();
}

void ModuleApplication::setClock(Clock clock)
{
    clock_ = std::move(clock);
}

void ModuleApplication::setFixedNow(const QDateTime& value)
{
    // The value is copied into the clock, so time stands still at it.
    clock_ = [value] { return value; };
}
