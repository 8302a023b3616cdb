/*
 * Brings a menu choice, a shortcut and Click() to the same OnClick call; byCode_ tells the
 * triggered() connection that Click() has already run it.
 */
#include "ui/MenuItem.h"

#include "ui/ModuleApplication.h"

MenuItem::MenuItem(QObject* parent)
    : QAction(parent)
{
    connect(this, &QAction::triggered, this, [this] {
        if (!byCode_)
            ModuleApplication::guard(this, [this] { runOnClick(); });
    });
}

void MenuItem::runOnClick()
{
    if (OnClick)
        OnClick();
}

void MenuItem::Click()
{
    if (!isEnabled())
        return;
    // If a guarded OnClick fails, triggered() is not emitted.
    if (ModuleApplication::insideHandler())
        runOnClick();
    else if (!ModuleApplication::guard(this, [this] { runOnClick(); }))
        return;
    byCode_ = true;
    emit triggered(false);
    byCode_ = false;
}

void MenuItem::setShortCut(const QKeySequence& shortcut)
{
    QList<QKeySequence> keys{shortcut};
    // Return is stored as Return plus keypad Enter; a sequence of several chords stays as given.
    if (shortcut.count() == 1) {
        const QKeyCombination combination = shortcut[0];
        if (combination.key() == Qt::Key_Return)
            keys.append(QKeySequence(QKeyCombination(
                combination.keyboardModifiers() | Qt::KeypadModifier, Qt::Key_Enter)));
    }
    setShortcuts(shortcut.isEmpty() ? QList<QKeySequence>{} : keys);
}
