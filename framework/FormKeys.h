#pragma once
class FormBase;
class QKeyEvent;

// Enter on a form: in an edit it moves to the next control; in a data grid it selects the next
// column (back to the first after the last) and still reaches the grid; a memo keeps it. With
// `gridViewsKeepEnter`, the grid toolkit's views keep it too.
void HandleEnterKey(FormBase* form, QKeyEvent* event, bool& handled, bool gridViewsKeepEnter);
