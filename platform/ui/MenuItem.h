#pragma once

#include <QAction>

#include <functional>

/// An item of a PopupMenu (or a separator).
///
/// OnClick is its handler; it runs through ModuleApplication::guard() when the item is
/// chosen in the menu, by its shortcut, or by Click(). The class name "MenuItem" is what
/// read-only mode matches exactly.
class MenuItem : public QAction {
    Q_OBJECT
public:
    explicit MenuItem(QObject* parent = nullptr);

    /// Runs OnClick as choosing the item would, then emits triggered(); nothing when
    /// disabled. Called from inside another handler, an exception of OnClick travels on to
    /// that handler.
    void Click();

    /// Sets the shortcut; Enter (Return) also answers to the keypad Enter, Alt+Enter to
    /// Alt+keypad Enter.
    void setShortCut(const QKeySequence& shortcut);

    std::function<void()> OnClick;

private:
    void runOnClick();
    bool byCode_ = false;
};
