/*
 * Adds access by object name to a tab widget. Showing, hiding and activating by name go through
 * indexOfName(), which throws for an unknown name, while page() returns nullptr and so suits a
 * test for existence.
 */
#include "ui/PageControl.h"

#include <stdexcept>

PageControl::PageControl(QWidget* parent)
    : QTabWidget(parent)
{
}

QWidget* PageControl::addPage(const QString& name, const QString& caption)
{
    auto* page = new QWidget(this);
    page->setObjectName(name);
    addPage(page, caption);
    return page;
}

int PageControl::addPage(QWidget* page, const QString& caption)
{
    return addTab(page, caption);
}

QWidget* PageControl::page(const QString& name) const
{
    for (int i = 0; i < count(); ++i)
        if (widget(i)->objectName() == name)
            return widget(i);
    return nullptr;
}

int PageControl::indexOfName(const QString& pageName) const
{
    // Hidden tabs still count and keep their index, so a hidden page can be found and shown again.
    // With duplicate names the first page wins.
    for (int i = 0; i < count(); ++i)
        if (widget(i)->objectName() == pageName)
            return i;
    throw std::invalid_argument("PageControl " + objectName().toStdString() + ": no page "
                                + pageName.toStdString());
}

void PageControl::setTabVisible(const QString& pageName, bool visible)
{
    QTabWidget::setTabVisible(indexOfName(pageName), visible);
}

bool PageControl::TabVisible(const QString& pageName) const
{
    return isTabVisible(indexOfName(pageName));
}

void PageControl::setActivePage(QWidget* page)
{
    setCurrentWidget(page);
}

void PageControl::setActivePage(const QString& pageName)
{
    setCurrentIndex(indexOfName(pageName));
}
