#include "EditHooks.h"
#include "dbctrls/DBControls.h"

bool isDataAwareEdit(QWidget* w) { return qobject_cast<dbctrls::DBEdit*>(w) != nullptr; }

std::function<void()>* exitHandlerOf(QWidget* w) {
    auto* e = qobject_cast<dbctrls::DBEdit*>(w);
    return e ? &e->OnExit : nullptr;
}

bool isDataAwareControl(QWidget* w) {
    return qobject_cast<dbctrls::DBEdit*>(w) || qobject_cast<dbctrls::DBMemo*>(w) || qobject_cast<dbctrls::DBComboBox*>(w) ||
           qobject_cast<dbctrls::DBDateEdit*>(w);
}

void commitDataAwareEdit(QWidget* w) {
    if (auto* e = qobject_cast<dbctrls::DBEdit*>(w)) e->commit();
    else if (auto* m = qobject_cast<dbctrls::DBMemo*>(w)) m->commit();
    else if (auto* c = qobject_cast<dbctrls::DBComboBox*>(w)) c->commit();
    else if (auto* d = qobject_cast<dbctrls::DBDateEdit*>(w)) d->commit();
}
