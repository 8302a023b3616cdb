/*
 * Keeps the texts of one form in several languages and writes those of the active language into
 * its components. Captions and hints are written when they are added and again on each language
 * change, both times through apply(), which looks the component up by name at that moment; named
 * strings are only read on request. Both routes choose the language in pick(). Each translator
 * also stays in a process-wide list for as long as it lives.
 */
#include "i18n/FormTranslator.h"

#include "ui/FormBase.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QWidget>

namespace {
QList<FormTranslator*>& registry()
{
    static QList<FormTranslator*> translators;
    return translators;
}
} // namespace

FormTranslator::FormTranslator(QObject* form, LanguageDispatcher* dispatcher)
    : QObject(form)
    , form_(form)
    , explicit_(dispatcher)
{
    setObjectName(QStringLiteral("siLang_") + (form ? form->objectName() : QString()));
    registry().append(this);
    // The parameter hides the method, hence this->. Setting active_ directly is enough because
    // properties_ is still empty.
    if (LanguageDispatcher* followed = this->dispatcher())
        active_ = followed->ActiveLanguage();
}

FormTranslator::~FormTranslator()
{
    registry().removeAll(this);
}

QList<FormTranslator*> FormTranslator::all()
{
    // Returns a copy, so a caller's loop is not disturbed when translators register or go away
    // meanwhile.
    return registry();
}

LanguageDispatcher* FormTranslator::dispatcher() const
{
    return explicit_ ? explicit_.data() : LanguageDispatcher::main();
}

void FormTranslator::setDispatcher(LanguageDispatcher* dispatcher)
{
    explicit_ = dispatcher;
    // With nullptr the form follows the main dispatcher; when there is none either, it keeps its
    // current language.
    if (LanguageDispatcher* followed = this->dispatcher())
        setActiveLanguage(followed->ActiveLanguage());
}

void FormTranslator::addString(const QString& name, const QStringList& texts)
{
    strings_.insert(name, texts);
}

void FormTranslator::addCaption(const QString& component, const QStringList& texts)
{
    properties_.append({component, false, texts});
    // Written at once if the component already exists under this name; otherwise the text waits
    // for the next setActiveLanguage().
    apply(properties_.last());
}

void FormTranslator::addHint(const QString& component, const QStringList& texts)
{
    properties_.append({component, true, texts});
    apply(properties_.last());
}

QString FormTranslator::pick(const QStringList& texts) const
{
    // Languages count from 1 and the list from 0. With active_ 3 and two texts, 3 > 2, so the
    // first text is used; an empty list gives an empty string.
    if (active_ >= 1 && active_ <= texts.size() && !texts.at(active_ - 1).isEmpty())
        return texts.at(active_ - 1);
    return texts.value(0);
}

QString FormTranslator::GetText(const QString& name) const
{
    const auto it = strings_.constFind(name);
    return it == strings_.constEnd() ? QString() : pick(*it);
}

void FormTranslator::setActiveLanguage(int index)
{
    active_ = index;
    for (const PropertyTexts& entry : properties_)
        apply(entry);
}

void FormTranslator::apply(const PropertyTexts& entry) const
{
    if (!form_)
        return;
    QObject* target = form_->objectName() == entry.component
        ? form_.data()
        : FormBase::findComponent(form_.data(), entry.component);
    if (!target)
        return; // a translation for a component the form no longer has
    const QString text = pick(entry.texts);

    if (entry.hint) {
        if (auto* widget = qobject_cast<QWidget*>(target))
            widget->setToolTip(text);
        else if (auto* action = qobject_cast<QAction*>(target))
            action->setToolTip(text);
        return;
    }
    if (target == form_.data() && target->isWidgetType()) {
        static_cast<QWidget*>(target)->setWindowTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->setText(text);
    } else if (auto* action = qobject_cast<QAction*>(target)) {
        action->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(target)) {
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(target)) {
        group->setTitle(text);
    } else {
        // A tab page: its caption is the tab text of the tab widget above it.
        auto* page = qobject_cast<QWidget*>(target);
        // Qt puts a stacked widget between a page and its tab widget, so the search climbs. A
        // widget deeper inside a page gives index -1 and changes nothing.
        for (QWidget* up = page ? page->parentWidget() : nullptr; up; up = up->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(up)) {
                const int index = tabs->indexOf(page);
                if (index >= 0)
                    tabs->setTabText(index, text);
                return;
            }
        }
        target->setProperty("text", text);
    }
}
