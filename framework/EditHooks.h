#pragma once
#include <functional>
class QWidget;

// What the editor bases need to know of the data-aware edits: whether a control is one (the
// class or a descendant) and its exit handler, which they take off and run themselves.
bool isDataAwareEdit(QWidget* w);
std::function<void()>* exitHandlerOf(QWidget* w);
// Any data-aware control that holds typed text (edit, memo, combo box, date edit).
bool isDataAwareControl(QWidget* w);
// Pushes what is typed into the field now; raises what the field raises.
void commitDataAwareEdit(QWidget* w);
