#include "FormKeys.h"
#include "grid/DataGrid.h"
#include "ui/FormBase.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

template <class T>
static T* focusedAs(QWidget* w) {
    // the focus may sit on an inner widget (a view's viewport, an editor)
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* t = qobject_cast<T*>(p)) return t;
    return nullptr;
}

void HandleEnterKey(FormBase* form, QKeyEvent* event, bool& handled, bool gridViewsKeepEnter) {
    if (!FormBase::isEnterKey(event) || (event->modifiers() & ~Qt::KeypadModifier)) return;
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != form) focused = nullptr;
    if (auto* g = focusedAs<grid::DBGrid>(focused)) {
        const int columns = g->model() ? g->model()->columnCount() : 0;
        if (columns > 0) g->setSelectedIndex(g->SelectedIndex() + 1 >= columns ? 0 : g->SelectedIndex() + 1);
        return;  // the grid still gets the key
    }
    if (focusedAs<QPlainTextEdit>(focused) || focusedAs<QTextEdit>(focused)) return;
    if (gridViewsKeepEnter && focusedAs<QAbstractItemView>(focused)) return;
    handled = true;
    form->SelectNext();
}
