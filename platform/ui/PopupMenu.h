#pragma once

#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QPointer>

#include <functional>

#include "ui/MenuItem.h"

/// A form's pop-up menu.
///
/// Its items' shortcuts work only once the menu is attached: attached to the form, for the
/// whole form (Ins, Alt+Enter, Ctrl+Del, Ctrl+S, Ctrl+F, Ctrl+P, Esc, F3, Alt+F4 ...);
/// attached to a control, while the focus is inside that control. A menu attached to nothing
/// has no active shortcut. The attached widget also shows the menu on right click.
///
///     auto* menu = new PopupMenu(QStringLiteral("PopupMenu3"), form);
///     menu->attachTo(form);
///     MenuItem* sair = menu->addItem("Sair1", "&Sair", QKeySequence(Qt::Key_Escape));
///     sair->OnClick = [form] { form->component<SpeedButton>("B_Sair")->Click(); };
class PopupMenu : public QMenu {
    Q_OBJECT
public:
    PopupMenu(const QString& objectName, QWidget* parent);

    /// Adds an item named `name` (e.g. "Sair1") with its caption and shortcut.
    MenuItem* addItem(const QString& name, const QString& caption,
                      const QKeySequence& shortcut = {}, std::function<void()> onClick = {});
    /// Adds a separator item named `name` (e.g. "N1").
    MenuItem* addSeparatorItem(const QString& name);

    /// The item with that object name, or nullptr.
    MenuItem* item(const QString& name) const;
    QList<MenuItem*> items() const;

    /// Makes the menu the pop-up menu of `widget` (nullptr detaches it).
    void attachTo(QWidget* widget);
    QWidget* attachedTo() const { return attached_; }

protected:
    /// While the menu is open, a key that no highlighted item takes goes to the item whose
    /// shortcut it is (Enter on "Fechar" of the error dialog).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void bindShortcut(MenuItem* item);
    void showAt(const QPoint& position);

    QPointer<QWidget> attached_;
    QMetaObject::Connection contextConnection_;
};
