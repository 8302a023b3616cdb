#include "EditHooks.h"
#include <QWidget>

// Filled in by the data-aware controls library.
bool isDataAwareEdit(QWidget*) { return false; }
std::function<void()>* exitHandlerOf(QWidget*) { return nullptr; }
