#include "EditHooks.h"
#include "dbctrls/DBControls.h"

bool isDataAwareEdit(QWidget* w) { return qobject_cast<dbctrls::DBEdit*>(w) != nullptr; }

std::function<void()>* exitHandlerOf(QWidget* w) {
    auto* e = qobject_cast<dbctrls::DBEdit*>(w);
    return e ? &e->OnExit : nullptr;
}

void commitDataAwareEdit(QWidget* w) {
    if (auto* e = qobject_cast<dbctrls::DBEdit*>(w)) e->commit();
}
