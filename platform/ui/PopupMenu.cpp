#include "ui/PopupMenu.h"

#include <QKeyEvent>

PopupMenu::PopupMenu(const QString& objectName, QWidget* parent)
    : QMenu(parent)
{
    setObjectName(objectName);
}

MenuItem* PopupMenu::addItem(const QString& name, const QString& caption,
                             const QKeySequence& shortcut, std::function<void()> onClick)
{
    auto* item = new MenuItem(this);
    item->setObjectName(name);
    item->setText(caption);
    item->setShortCut(shortcut);
    item->OnClick = std::move(onClick);
    addAction(item);
    bindShortcut(item);
    return item;
}

MenuItem* PopupMenu::addSeparatorItem(const QString& name)
{
    auto* item = new MenuItem(this);
    item->setObjectName(name);
    item->setSeparator(true);
    addAction(item);
    return item;
}

MenuItem* PopupMenu::item(const QString& name) const
{
    for (MenuItem* candidate : items())
        if (candidate->objectName() == name)
            return candidate;
    return nullptr;
}

QList<MenuItem*> PopupMenu::items() const
{
    QList<MenuItem*> result;
    for (QAction* action : actions())
        if (auto* menuItem = qobject_cast<MenuItem*>(action))
            result.append(menuItem);
    return result;
}

void PopupMenu::bindShortcut(MenuItem* item)
{
    if (!attached_ || item->isSeparator())
        return;
    // A form-wide menu answers its keys anywhere on the form; a control's menu only while
    // the focus is inside the control.
    item->setShortcutContext(attached_->isWindow() ? Qt::WindowShortcut
                                                   : Qt::WidgetWithChildrenShortcut);
    attached_->addAction(item);
}

void PopupMenu::attachTo(QWidget* widget)
{
    if (attached_) {
        for (MenuItem* menuItem : items())
            attached_->removeAction(menuItem);
        disconnect(contextConnection_);
        attached_->setContextMenuPolicy(Qt::DefaultContextMenu);
    }
    attached_ = widget;
    if (!widget)
        return;
    for (MenuItem* menuItem : items())
        bindShortcut(menuItem);
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    contextConnection_ = connect(widget, &QWidget::customContextMenuRequested, this,
                                 [this](const QPoint& position) { showAt(position); });
}

void PopupMenu::showAt(const QPoint& position)
{
    if (attached_)
        popup(attached_->mapToGlobal(position));
}

void PopupMenu::keyPressEvent(QKeyEvent* event)
{
    if (!activeAction()) {
        const QKeySequence pressed(event->keyCombination());
        for (MenuItem* menuItem : items()) {
            if (!menuItem->isEnabled() || menuItem->isSeparator())
                continue;
            for (const QKeySequence& shortcut : menuItem->shortcuts()) {
                if (shortcut.matches(pressed) != QKeySequence::ExactMatch)
                    continue;
                event->accept();
                close();
                menuItem->trigger();
                return;
            }
        }
    }
    QMenu::keyPressEvent(event);
}
