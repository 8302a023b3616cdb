/*
 * Implements the data grid: the model reads cells by row number from the dataset, the delegate
 * edits and paints them, and the view keeps its cursor and the dataset's record together. A typed
 * value goes from GridDelegate::commit() to GridModel::write(), which validates it, starts the
 * edit and sets the field. Row moves go to the dataset in currentChanged() and come back through
 * syncToDataSet(). The flags busy_, closingEditor_, syncing_ and reverting_ keep these paths from
 * re-entering each other. Column or band changes take effect through columnsChanged().
 */
#include "GridViewsPrivate.h"

#include "DataLink.h"
#include "DisplayFormat.h"
#include "i18n/Language.h"
#include "ui/Abort.h"
#include "ui/ModuleApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace dbctrls {

namespace {

// Covers the main and keypad Enter. Ctrl or Alt combinations are left to others; Shift+Enter still
// counts.
bool isEnterKey(const QKeyEvent* e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

QString displayOf(const data::Field* f, const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (f->DataType()) {
    case data::FieldType::Float:
    case data::FieldType::Integer: return data::formatFloat(v.toDouble());
    case data::FieldType::DateTime:
        return v.typeId() == QMetaType::QDateTime ? data::formatDateTime(v.toDateTime()) : v.toString();
    case data::FieldType::Blob: return QStringLiteral("(BLOB)");
    default: return v.toString();
    }
}

// A check box may accept several stored values, but one has to be written: for "S;s" that is "S".
QString firstValue(const QString& values) { return values.section(u';', 0, 0); }

// Clears a flag when the scope ends, also by an exception.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};

} // namespace

// ---- GridColumn ----------------------------------------------------------------------------

GridColumn::GridColumn(GridTableView* view) : QObject(view), view_(view), lookup_(new LookupList(this))
{
    // Lookup cells take their text from this list while painting, so a repaint is enough to show
    // new entries.
    connect(lookup_, &LookupList::changed, view, [view] { view->viewport()->update(); });
}

// Position among the view's columns, hidden ones included. It differs from the header section:
// with the first column hidden, the second has index 1 but section 0.
int GridColumn::index() const { return int(view_->columns_.indexOf(const_cast<GridColumn*>(this))); }

// ---- GridModel -----------------------------------------------------------------------------

GridModel::GridModel(GridTableView* view) : grid::DataSetModel(view), view_(view) {}

void GridModel::refreshColumns()
{
    // The base model is given a pointer to this member, so the list must outlive the call. It
    // holds copies: a caption or width changed later on a GridColumn reaches it at the next
    // refreshColumns().
    mirror_.clear();
    for (const GridColumn* c : view_->shown_) {
        grid::Column m;
        m.Title = c->Caption;
        m.FieldName = c->FieldName;
        m.Width = c->Width;
        m.Alignment = c->Alignment;
        m.TitleAlignment = c->HeaderAlignment;
        m.ReadOnly = c->ReadOnly;
        mirror_.push_back(m);
    }
    setColumns(&mirror_);
}

data::Field* GridModel::fieldOf(int section) const { return fieldAt(section); }

// The first record being inserted into an empty dataset has no fetched row behind it; currentRow()
// maps this case to row 0.
bool GridModel::insertingIntoEmpty() const
{
    const data::DataSet* d = dataSource() ? dataSource()->dataSet() : nullptr;
    return d && d->State() == data::DataSetState::Insert && d->FetchedCount() == 0;
}

int GridModel::currentRow() const
{
    const data::DataSet* d = dataSource() ? dataSource()->dataSet() : nullptr;
    if (!d || !d->Active())
        return -1;
    if (insertingIntoEmpty())
        return 0;
    // RecNo() counts from 1 and model rows from 0, so record 5 is row 4. A result of -1 tells
    // callers there is no row to go to.
    return d->RecNo() - 1;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // the dataset counts the record being inserted as a row of its own
    return grid::DataSetModel::rowCount(parent);
}

QVariant GridModel::value(int row, const data::Field* field) const
{
    data::DataSet* d = dataSource() ? dataSource()->dataSet() : nullptr;
    if (!d || !field)
        return {};
    return d->valueAt(row, field->Index());
}

QString GridModel::text(int row, int section) const
{
    const data::Field* f = fieldOf(section);
    if (!f)
        return {};
    const QVariant v = value(row, f);
    const GridColumn* c = columnAt(section);
    // The field holds the key, the user sees the text belonging to it.
    if (c && c->Kind == ColumnKind::Lookup)
        return c->lookup()->textOfKey(v);
    // Blank on purpose: the delegate draws the indicator from CheckStateRole.
    if (c && c->Kind == ColumnKind::CheckBox)
        return {};
    return displayOf(f, v);
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Called while the view paints, where an exception must not unwind through Qt's event
    // handling. A failing cell is logged and stays empty.
    try {
        const GridColumn* c = columnAt(index.column());
        switch (role) {
        case Qt::DisplayRole:
            return text(index.row(), index.column());
        case Qt::EditRole: {
            // The lookup editor needs the raw key to find its entry through indexOfKey(); the
            // display text would not do.
            if (c && c->Kind == ColumnKind::Lookup)
                return value(index.row(), fieldOf(index.column()));
            return text(index.row(), index.column());
        }
        case Qt::CheckStateRole: {
            if (!c || c->Kind != ColumnKind::CheckBox)
                return {};
            const QVariant v = value(index.row(), fieldOf(index.column()));
            // Null counts as unchecked before the value list is consulted. Any value of the ';'
            // list checks the box.
            return int(!v.isNull() && matchesValueList(v, c->ValueChecked) ? Qt::Checked : Qt::Unchecked);
        }
        case Qt::TextAlignmentRole:
            if (c)
                return int(c->Alignment);
            return grid::DataSetModel::data(index, role);
        case Qt::UserRole:
            return value(index.row(), fieldOf(index.column()));
        default:
            return {};
        }
    } catch (const std::exception& e) {
        qWarning("grid cell %d,%d: %s", index.row(), index.column(), e.what());
    }
    return {};
}

// The common gate for opening editors, toggling boxes, painting the cell button and writing. It
// does not look at the row: while the dataset is editing, cells of other rows pass as well, and
// write() is what keeps a value from landing in the wrong record.
bool GridModel::canEdit(const QModelIndex& index) const
{
    if (!index.isValid() || view_->readOnly_)
        return false;
    const GridColumn* c = columnAt(index.column());
    if (!c || c->ReadOnly || !c->Focusable)
        return false;
    const data::Field* f = fieldOf(index.column());
    if (!f || f->ReadOnly() || f->Kind() == data::FieldKind::Lookup)
        return false;
    const data::DataSet* d = f->dataSet();
    if (d->State() == data::DataSetState::Edit || d->State() == data::DataSetState::Insert)
        return true;
    // A field was found above, so the data source exists here.
    return dataSource()->AutoEdit() && d->CanModify();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn* c = columnAt(index.column());
    // Check box cells are not flagged editable, since no editor widget opens for them; the
    // delegate's editorEvent() toggles them.
    if ((!c || c->Kind != ColumnKind::CheckBox) && canEdit(index))
        f |= Qt::ItemIsEditable;
    return f;
}

// Stores one cell value in the dataset or throws. The order matters: permission, then the row,
// then the column's validator, then the switch to edit state, and the field last. A value refused
// by the validator therefore does not start an edit.
void GridModel::write(const QModelIndex& index, QVariant value)
{
    if (!canEdit(index))
        throw Abort();
    GridColumn* c = columnAt(index.column());
    data::DataSet* d = dataSource()->dataSet();
    if (index.row() != currentRow()) {
        // the cell belongs to another row than the one being edited: never write across rows
        if (d->State() == data::DataSetState::Edit || d->State() == data::DataSetState::Insert)
            throw Abort();
        // Moves the dataset to the cell's row first, because setValue() below acts on the current
        // record. Record numbers start at 1, so row 4 becomes record 5.
        d->setRecNo(index.row() + 1);
    }
    if (c->OnValidate) {
        QString error;
        bool accept = true;
        // Runs a copy, so a handler that reassigns OnValidate does not destroy the function it is
        // executing in.
        const auto validate = c->OnValidate;
        validate(value, error, accept);
        if (!accept) {
            // A refusal without a message ends in Abort; one with a message is raised with that
            // text.
            if (error.isEmpty())
                throw Abort();
            throw std::runtime_error(error.toStdString());
        }
    }
    if (!dataSource()->Edit())
        throw Abort();
    // Looked up after the validator and Edit() have run, as either may have reopened the dataset,
    // which rebuilds its fields.
    data::Field* f = fieldOf(index.column());
    if (!f)
        throw Abort();
    // Lookup keys and typed values keep their type. Text from a line edit goes in as a string and
    // the field does the conversion.
    if (c->Kind == ColumnKind::Lookup || value.typeId() != QMetaType::QString)
        f->setValue(value);
    else
        f->setAsString(value.toString());
}

// The variant for user actions: the module's guard deals with the exception and the result says
// whether the write completed. Code that must pass the exception on calls write() directly.
bool GridModel::writeGuarded(const QModelIndex& index, const QVariant& value)
{
    return ModuleApplication::guard(view_, [&] { write(index, value); });
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const GridColumn* c = columnAt(index.column());
    if (role == Qt::CheckStateRole) {
        if (!c || c->Kind != ColumnKind::CheckBox)
            return false;
        // The check state becomes a configured value before writing: checking a box with
        // ValueChecked "S;s" stores "S".
        const bool on = value.toInt() == Qt::Checked;
        return writeGuarded(index, firstValue(on ? c->ValueChecked : c->ValueUnchecked));
    }
    if (role != Qt::EditRole)
        return false;
    return writeGuarded(index, value);
}

void GridModel::rowChanged()
{
    const int r = currentRow();
    // Repaints the current record's row. The range check covers a record whose row the model does
    // not hold yet.
    if (r >= 0 && r < rowCount() && columnCount() > 0)
        emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}

// ---- GridDelegate --------------------------------------------------------------------------

GridDelegate::GridDelegate(GridTableView* view) : QStyledItemDelegate(view), view_(view) {}

// Shared by paint() and editorEvent(), so the clickable area matches the drawn button. In a cell
// spanning x 0 to 99 it covers 82 to 99; a cell 20 wide gets a button of 10, leaving half for the
// text.
QRect GridDelegate::buttonRect(const QRect& cell)
{
    const int w = std::min(18, cell.width() / 2);
    return QRect(cell.right() - w + 1, cell.top() + 1, w, cell.height() - 2);
}

// Builds the editor for the column's kind and records it with its index as the one active edit. Qt
// declares the method const, hence the cast for changing the delegate's state.
QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    GridModel* model = view_->model_;
    if (!model->canEdit(index))
        return nullptr;
    GridColumn* c = model->columnAt(index.column());
    auto* self = const_cast<GridDelegate*>(this);
    QWidget* root = nullptr;
    switch (c->Kind) {
    case ColumnKind::CheckBox:
        return nullptr;
    case ColumnKind::Lookup: {
        auto* combo = new QComboBox(parent);
        // Entries go in list order, so a combo index is also a position in the lookup list;
        // editorValue() and setEditorData() depend on that.
        for (int i = 0; i < c->lookup()->count(); ++i)
            combo->addItem(c->lookup()->text(i));
        // Choosing an entry writes it at once. Step 0 leaves the cursor on the cell.
        connect(combo, &QComboBox::activated, self, [self, combo](int) { self->finish(combo, 0); });
        root = combo;
        break;
    }
    case ColumnKind::ButtonEdit: {
        auto* box = new QWidget(parent);
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* line = new QLineEdit(box);
        line->setFrame(false);
        line->setAlignment(c->Alignment);
        auto* button = new QToolButton(box);
        button->setText(QStringLiteral("..."));
        // Without focus of its own, the button does not pull it from the line edit, which would
        // commit the text before the click is handled.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(line, 1);
        layout->addWidget(button);
        // The proxy also serves lineEditOf(), which finds the text field inside the box through
        // it.
        box->setFocusProxy(line);
        // Qt installs the delegate's filter on the box alone, but keys and focus events arrive at
        // the inner line, so it needs the filter too.
        line->installEventFilter(self);
        // The button can be clicked after rows have moved; a persistent index follows its cell or
        // turns invalid, whereas a stored row number would go stale.
        const QPersistentModelIndex at(index);
        GridTableView* view = view_;
        connect(button, &QToolButton::clicked, view, [view, at] {
            if (const GridColumn* col = view->columnAtSection(at.column()); col && at.isValid())
                view->ButtonClick(at.row(), col->index());
        });
        root = box;
        break;
    }
    default: {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        line->setAlignment(c->Alignment);
        root = line;
        break;
    }
    }
    // Keeps the cell's painted content from showing through the editor.
    root->setAutoFillBackground(true);
    editor_ = root;
    editIndex_ = index;
    // A null original_ means nothing is loaded yet, which lets the first setEditorData() fill the
    // editor. The refusal left over from an earlier cell is dropped as well.
    original_.clear();
    self->hasRefused_ = false;
    self->accepted_ = true;
    return root;
}

QLineEdit* GridDelegate::lineEditOf(QWidget* editor) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line;
    if (editor && editor->focusProxy())
        return qobject_cast<QLineEdit*>(editor->focusProxy());
    return nullptr;
}

QVariant GridDelegate::editorValue(QWidget* editor) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const GridColumn* c = view_->model_->columnAt(editIndex_.column());
        return c ? c->lookup()->key(combo->currentIndex()) : QVariant();
    }
    if (QLineEdit* line = lineEditOf(editor))
        return line->text();
    return {};
}

// Compares with what was last loaded or written. For a combo, original_ holds the index as text,
// such as "2".
bool GridDelegate::isModified(QWidget* editor) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return QString::number(combo->currentIndex()) != original_;
    if (QLineEdit* line = lineEditOf(editor))
        return line->text() != original_;
    return false;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // what the user typed survives the row being shown again (a refused value stays)
    if (editor == editor_ && isModified(editor) && !original_.isNull())
        return;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const GridColumn* c = view_->model_->columnAt(index.column());
        combo->setCurrentIndex(c ? c->lookup()->indexOfKey(index.data(Qt::EditRole)) : -1);
        original_ = QString::number(combo->currentIndex());
        return;
    }
    if (QLineEdit* line = lineEditOf(editor)) {
        const QString text = index.data(Qt::EditRole).toString();
        // setText() would move the text cursor to the end and clear the selection, so an unchanged
        // text is left alone.
        if (line->text() != text)
            line->setText(text);
        // Null is reserved for "not loaded"; an empty cell is stored as a non-null empty string,
        // so typing into it registers as a change.
        original_ = text.isNull() ? QStringLiteral("") : text;
    }
}

// Sends Qt's own commit path through commit() too, so it gets the same validation and refusal
// bookkeeping.
void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const
{
    const_cast<GridDelegate*>(this)->commit(editor);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

// Writes the editor's value if it changed and returns whether the cell may be left. With raise the
// exception reaches the caller, as a Post needs; without it the guard handles it. accepted_ keeps
// the outcome for closeEditor(), while refused_ remembers the rejected text.
bool GridDelegate::commit(QWidget* editor, bool raise)
{
    if (!editor || editor != editor_ || !editIndex_.isValid() || !isModified(editor)) {
        accepted_ = true;
        return true;
    }
    const QVariant value = editorValue(editor);
    // Refusals are compared as text; changing the input makes the next commit() try the write
    // again.
    const QString asText = value.toString();
    // the same refused value is not validated (nor reported) twice
    if (hasRefused_ && refused_ == asText) {
        accepted_ = false;
        return false;
    }
    // A copy, because handlers run during the write may close the editor and so change editIndex_.
    const QModelIndex index = editIndex_;
    bool ok = false;
    {
        // A message box opened by validation takes the focus from the editor. With busy_ set,
        // FocusOut does not start a second commit.
        FlagScope scope(busy_);
        try {
            if (raise) {
                view_->model_->write(index, value);
                ok = true;
            } else {
                ok = view_->model_->writeGuarded(index, value);
            }
        } catch (...) {
            // The refusal is recorded before rethrowing, so the editor stays open and the same
            // text is not validated again.
            accepted_ = false;
            hasRefused_ = true;
            refused_ = asText;
            throw;
        }
    }
    accepted_ = ok;
    hasRefused_ = !ok;
    refused_ = ok ? QString() : asText;
    // editor_ is tested again because the write may have closed the editor.
    if (ok && editor_) {
        // written: what the editor shows is no longer a change
        if (auto* combo = qobject_cast<QComboBox*>(editor_.data()))
            original_ = QString::number(combo->currentIndex());
        else if (QLineEdit* line = lineEditOf(editor_))
            original_ = line->text();
    }
    return ok;
}

// Ends an edit from the keyboard or a combo choice: commit, close, then move by step columns. A
// refused value stops it at the first stage and the editor stays.
void GridDelegate::finish(QWidget* editor, int step)
{
    // Handlers run by commit() can delete the editor; the guard is null in that case and no close
    // is signalled.
    QPointer<QWidget> guard(editor);
    if (!commit(editor))
        return;
    if (guard)
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    // If an editor is still open, moving on would abandon it, so the cursor stays.
    if (step != 0 && !view_->activeEditor())
        view_->moveToNextColumn(step);
}

bool GridDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // a closed editor is hidden before it goes, and its focus leaves it then
    QWidget* editor = activeEditor();
    auto* w = qobject_cast<QWidget*>(watched);
    // Handles the editor and its child widgets. The base delegate's filter is not called in this
    // method, so Qt's own Tab, Enter and focus-out handling does not run beside this one.
    if (!editor || !w || (w != editor && !editor->isAncestorOf(w)))
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // the cell editor, not the form's shortcuts, answers these while editing
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab
            || key == Qt::Key_Backtab) {
            // Accepting the override makes Qt deliver the key as a normal KeyPress, handled below,
            // instead of triggering a shortcut.
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        // While the list is dropped down, Enter and Escape belong to it; a choice made there comes
        // back through the activated signal.
        if (qobject_cast<QComboBox*>(editor) && static_cast<QComboBox*>(editor)->view()->isVisible())
            break;
        if (isEnterKey(k) || k->key() == Qt::Key_Tab) {
            finish(editor, 1);
            return true;
        }
        if (k->key() == Qt::Key_Backtab) {
            finish(editor, -1);
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            // Forgets the refusal, so the user can always get out of a rejected value. The revert
            // hint makes closeEditor() skip its check of the last commit.
            hasRefused_ = false;
            accepted_ = true;
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            return true;
        }
        break;
    }
    case QEvent::FocusOut: {
        // Focus lost to a running handler's dialog, or to the view closing the editor itself, does
        // not mean the user left the cell.
        if (busy_ || view_->closingEditor_)
            break;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching windows or opening a popup such as a context menu leaves the edit pending.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        QWidget* now = QApplication::focusWidget();
        // Focus moved between parts of the same editor.
        if (now && (now == editor || editor->isAncestorOf(now)))
            break;
        QPointer<QWidget> guard(editor);
        if (commit(editor)) {
            if (guard)
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        } else {
            // Brings the user back to the rejected text.
            view_->refocusEditor();
        }
        break;
    }
    default:
        break;
    }
    return false;
}

// Paints in stages: the screen's own drawing hook, which can finish the cell by setting done, then
// check boxes, then the standard cell with a button where one applies.
void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    GridModel* model = view_->model_;
    const GridColumn* c = model->columnAt(index.column());
    if (view_->OnCustomDrawCell && c) {
        bool done = false;
        // Pen, brush or clipping changed by the hook must not leak into the following cells;
        // restore() also runs after a caught exception.
        painter->save();
        try {
            view_->OnCustomDrawCell(painter, option.rect, index.row(), c->index(), done);
        } catch (const std::exception& e) {
            qWarning("custom cell drawing: %s", e.what());
            // A hook that failed halfway falls back to the standard drawing, even if it had
            // already set done.
            done = false;
        }
        painter->restore();
        if (done)
            return;
    }
    QStyle* style = view_->style();
    if (c && c->Kind == ColumnKind::CheckBox) {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // The item panel goes first, so selection and row background appear behind the indicator.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, view_);
        QStyleOptionButton box;
        box.rect = QRect(0, 0, style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view_),
                         style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, view_));
        box.rect.moveCenter(option.rect.center());
        box.palette = option.palette;
        box.state = QStyle::State_Enabled
            | (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, view_);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
    // The button shows on the current cell if it is editable. While that cell is being edited, its
    // editor brings a real button instead.
    if (c && c->Kind == ColumnKind::ButtonEdit && index == view_->currentIndex()
        && !(editor_ && editIndex_ == index) && model->canEdit(index)) {
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = QStringLiteral("...");
        button.palette = option.palette;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        style->drawControl(QStyle::CE_PushButton, &button, painter, view_);
    }
}

// Handles clicks and keys on cells without an open editor: toggles check boxes and fires the
// painted button. Returning true tells the view the event is used up, so it does not open an
// editor.
bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    const GridColumn* c = view_->model_->columnAt(index.column());
    if (c && c->Kind == ColumnKind::CheckBox) {
        bool toggle = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* m = static_cast<QMouseEvent*>(event);
            // The whole cell reacts, not just the indicator.
            toggle = m->button() == Qt::LeftButton && option.rect.contains(m->position().toPoint());
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // Swallowed because both releases of a double click already toggle the box.
            return true;
        }
        if (!toggle || !view_->model_->canEdit(index))
            return false;
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // Goes through setData(), so a toggle passes the same validation and guard as typed text.
        model->setData(index, int(on ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
        return true;
    }
    if (c && c->Kind == ColumnKind::ButtonEdit && event->type() == QEvent::MouseButtonRelease
        && index == view_->currentIndex()) {
        const auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::LeftButton && buttonRect(option.rect).contains(m->position().toPoint())
            && view_->model_->canEdit(index)) {
            view_->ButtonClick(index.row(), c->index());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// ---- GridStrip -----------------------------------------------------------------------------

GridStrip::GridStrip(GridTableView* view, Kind kind) : QWidget(view), view_(view), kind_(kind)
{
    setAutoFillBackground(true);
    // Stays hidden until updateStrips() finds that the strip has a height.
    hide();
}

void GridStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (kind_ == Kind::Footer)
        view_->paintFooter(p, rect());
    else
        view_->paintBands(p, rect());
}

// ---- GridTableView -------------------------------------------------------------------------

GridTableView::GridTableView(QWidget* parent)
    : QTableView(parent),
      model_(new GridModel(this)),
      delegate_(new GridDelegate(this)),
      footer_(new GridStrip(this, GridStrip::Kind::Footer)),
      bandBar_(new GridStrip(this, GridStrip::Kind::Bands))
{
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Tab leaves the grid when no cell is being edited; within an editor the delegate turns it
    // into a column move.
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    // Rows share one fixed height, which the scroll range in updateGeometries() relies on.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (OnColumnHeaderClick)
            ModuleApplication::guard(this, [this, section] { OnColumnHeaderClick(columnAtSection(section)); });
    });
    // The strips draw at the header's section positions but are separate widgets, so they need
    // their own repaint.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        footer_->update();
        bandBar_->update();
    });
    // Connected after setModel(), so the view has handled the reset first. That clears the current
    // index, which syncToDataSet() then places again on the dataset's record.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyWidths();
        invalidateSummaries();
        syncToDataSet();
    });
}

GridTableView::~GridTableView()
{
    // the model goes before the columns it reads
    setModel(nullptr);
}

// Swaps the source for the model and for the view's own connections, then rebuilds the columns. An
// edit still open at that point is cancelled by columnsChanged(), not written.
void GridTableView::setDataSource(data::DataSource* source)
{
    if (data::DataSource* old = model_->dataSource())
        disconnect(old, nullptr, this, nullptr);
    model_->setDataSource(source);
    if (source) {
        connect(source, &data::DataSource::scrolled, this, &GridTableView::syncToDataSet);
        connect(source, &data::DataSource::recordChanged, this, [this] {
            model_->rowChanged();
            invalidateSummaries();
        });
        connect(source, &data::DataSource::dataSetChanged, this, &GridTableView::invalidateSummaries);
        // Commits with raise, so a failed write travels on into the Post that asked for it. Text
        // refused earlier gives a plain false instead, and Abort stops the Post then.
        connect(source, &data::DataSource::updateData, this, [this] {
            // a Post takes what is being typed in a cell; a refused value stops it
            if (QWidget* editor = delegate_->activeEditor())
                if (!delegate_->commit(editor, true))
                    throw Abort();
        });
    }
    columnsChanged();
}

data::DataSource* GridTableView::DataSource() const { return model_->dataSource(); }

data::DataSet* GridTableView::dataSet() const
{
    return model_->dataSource() ? model_->dataSource()->dataSet() : nullptr;
}

GridColumn* GridTableView::addColumn(const QString& caption, const QString& fieldName, int width)
{
    auto* c = new GridColumn(this);
    c->Caption = caption;
    c->FieldName = fieldName;
    c->Width = width;
    columns_ << c;
    // Cancels an open cell edit on each call. The list source, key and list fields a caller sets
    // on the returned column reach its lookup at the next columnsChanged().
    columnsChanged();
    return c;
}

GridColumn* GridTableView::ColumnByFieldName(const QString& fieldName) const
{
    for (GridColumn* c : columns_)
        if (c->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

GridColumn* GridTableView::ColumnByCaption(const QString& caption) const
{
    // Compares the untranslated caption, case included.
    for (GridColumn* c : columns_)
        if (c->Caption == caption)
            return c;
    return nullptr;
}

// Decides which columns appear and in what order. As soon as there are bands, a column needs a
// valid, visible band to show at all.
QList<GridColumn*> GridTableView::shownColumns() const
{
    QList<GridColumn*> out;
    for (GridColumn* c : columns_) {
        if (!c->Visible)
            continue;
        if (!bands_.isEmpty() && (c->Band < 0 || c->Band >= bands_.size() || !bands_[c->Band].Visible))
            continue;
        out << c;
    }
    // The stable sort makes each band's columns adjacent and keeps their order of adding: bands 1,
    // 0, 1 for columns A, B, C give B, A, C. paintBands() needs them adjacent.
    if (!bands_.isEmpty())
        std::stable_sort(out.begin(), out.end(), [](const GridColumn* a, const GridColumn* b) { return a->Band < b->Band; });
    return out;
}

// Must run after changes to columns or bands. The edit is cancelled first, since its index refers
// to the old sections, and shown_ is rebuilt before refreshColumns(), which reads it.
void GridTableView::columnsChanged()
{
    cancelEditValue();
    shown_ = shownColumns();
    for (GridColumn* c : columns_) {
        if (c->Kind != ColumnKind::Lookup)
            continue;
        c->lookup_->setListSource(c->ListSource);
        c->lookup_->setKeyField(c->KeyField);
        c->lookup_->setListField(c->ListField);
    }
    model_->refreshColumns();
    updateStrips();
}

// Gives -1 for a hidden column; columnAtSection() is the inverse and gives nullptr outside the
// range.
int GridTableView::sectionOf(const GridColumn* column) const
{
    return int(shown_.indexOf(const_cast<GridColumn*>(column)));
}

GridColumn* GridTableView::columnAtSection(int section) const { return shown_.value(section); }

void GridTableView::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    // Text being typed is thrown away, not written.
    if (readOnly)
        cancelEditValue();
    viewport()->update();
}

void GridTableView::setColumnAutoWidth(bool on)
{
    autoWidth_ = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    applyWidths();
}

void GridTableView::setFooterVisible(bool on)
{
    footerVisible_ = on;
    updateStrips();
}

int GridTableView::stripHeight() const { return fontMetrics().height() + 8; }

int GridTableView::bandStripHeight() const
{
    return bandHeaderVisible_ && !bands_.isEmpty() ? stripHeight() : 0;
}

int GridTableView::footerHeight() const { return footerVisible_ ? stripHeight() : 0; }

void GridTableView::updateStrips()
{
    bandBar_->setVisible(bandStripHeight() > 0);
    footer_->setVisible(footerHeight() > 0);
    // Showing or hiding a strip changes the viewport margins, so the layout has to be redone.
    updateGeometries();
    viewport()->update();
}

void GridTableView::updateGeometries()
{
    // changing the margins below resizes the viewport, which lays the view out again
    if (inGeometry_)
        return;
    FlagScope scope(inGeometry_);
    QTableView::updateGeometries();
    const int bandH = bandStripHeight();
    const int footH = footerHeight();
    // Without strips the base layout stands as it is.
    if (bandH == 0 && footH == 0)
        return;
    // the table laid out the header and the rows; the band strip goes above the header and
    // the footer below the rows
    const QMargins m = viewportMargins();
    // The base call has just set the margins for the headers alone, so the strips do not add up
    // over repeated calls. With a 24 pixel header, band strip 20 and footer 20, the top margin
    // becomes 44 and the bottom 20.
    setViewportMargins(m.left(), m.top() + bandH, m.right(), m.bottom() + footH);
    const QRect vg = viewport()->geometry();
    const int hh = horizontalHeader()->isHidden() ? 0 : m.top();
    horizontalHeader()->setGeometry(vg.left(), vg.top() - hh, vg.width(), hh);
    bandBar_->setGeometry(vg.left(), vg.top() - hh - bandH, vg.width(), bandH);
    footer_->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), footH);
    // the rows have less room now: every row must still scroll into view (rows are fixed
    // height in these views)
    const int rows = model()->rowCount();
    const int rh = std::max(1, verticalHeader()->defaultSectionSize());
    QScrollBar* vs = verticalScrollBar();
    // The base class computed the range for the taller viewport. With 100 rows of 20 pixels in
    // 300, pixel scrolling runs from 0 to 1700; row scrolling fits 15 rows and runs from 0 to 85.
    if (verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
        vs->setRange(0, std::max(0, rows * rh - vg.height()));
        vs->setPageStep(vg.height());
    } else {
        const int fit = std::max(1, vg.height() / rh);
        vs->setRange(0, std::max(0, rows - fit));
        vs->setPageStep(fit);
    }
}

void GridTableView::applyWidths()
{
    QHeaderView* h = horizontalHeader();
    const int n = int(shown_.size());
    if (n == 0)
        return;
    if (autoWidth_) {
        // The width is shared in the columns' proportions, but no column gets less than its
        // caption in the current language: those keep their caption's width and the others share
        // the rest. Where even the captions do not fit, the view scrolls sideways.
        const QFontMetrics fm(h->font());
        std::vector<int> minimo(size_t(n), 0);
        int somaMinimos = 0;
        for (int i = 0; i < n; ++i) {
            minimo[size_t(i)] = std::max(16, fm.horizontalAdvance(i18n::translate(shown_[i]->Caption)) + 14);
            somaMinimos += minimo[size_t(i)];
        }
        const int avail = viewport()->width();
        std::vector<bool> noMinimo(size_t(n), false);
        std::vector<int> largura(size_t(n), 0);
        if (somaMinimos >= avail) {
            largura = minimo;
        } else {
            // Repeats until no column falls below its minimum. Take 300 pixels, three widths of
            // 100 and minimums 150, 40, 40: the first pass gives 100 each and pins the first
            // column, the second shares the remaining 150 as 75 and 75. Each extra pass pins at
            // least one more column, so the loop ends.
            for (bool mudou = true; mudou;) {
                mudou = false;
                int resto = avail, total = 0;
                for (int i = 0; i < n; ++i) {
                    if (noMinimo[size_t(i)])
                        resto -= minimo[size_t(i)];
                    else
                        total += std::max(1, shown_[i]->Width);
                }
                int usado = 0, ultimo = -1;
                for (int i = 0; i < n; ++i) {
                    if (noMinimo[size_t(i)]) {
                        largura[size_t(i)] = minimo[size_t(i)];
                        continue;
                    }
                    // The 64-bit product avoids overflow, and a width of zero or less counts as 1.
                    largura[size_t(i)] = int(qint64(std::max(1, shown_[i]->Width)) * resto / std::max(1, total));
                    usado += largura[size_t(i)];
                    ultimo = i;
                }
                // Integer division loses pixels: 100 shared by three equal columns gives 33 each,
                // and the last one ends at 34.
                if (ultimo >= 0)
                    largura[size_t(ultimo)] += resto - usado;  // the rounding goes to the last one
                for (int i = 0; i < n; ++i)
                    if (!noMinimo[size_t(i)] && largura[size_t(i)] < minimo[size_t(i)]) {
                        noMinimo[size_t(i)] = true;
                        mudou = true;
                    }
            }
        }
        setHorizontalScrollBarPolicy(somaMinimos > avail ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        for (int i = 0; i < n; ++i)
            if (h->sectionSize(i) != largura[size_t(i)])
                h->resizeSection(i, largura[size_t(i)]);
    } else {
        // a caption is never cut off
        const QFontMetrics fm(h->font());
        for (int i = 0; i < n; ++i)
            h->resizeSection(i, std::max(shown_[i]->Width, fm.horizontalAdvance(i18n::translate(shown_[i]->Caption)) + 14));
    }
    footer_->update();
    bandBar_->update();
}

void GridTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // Fixed widths do not depend on the viewport, so a resize leaves them alone.
    if (autoWidth_)
        applyWidths();
}

void GridTableView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The strips do not scroll with the viewport; a sideways scroll has to redraw them at the new
    // section positions.
    if (dx != 0) {
        footer_->update();
        bandBar_->update();
    }
}

// ---- summaries -----------------------------------------------------------------------------

void GridTableView::invalidateSummaries()
{
    // Marks the cache stale; totals are computed again when next asked for, so many record changes
    // in a row cost little.
    summariesValid_ = false;
    footer_->update();
}

// Returns the footer value of a column, computed on first use and cached until
// invalidateSummaries(). An invalid result means there is nothing to show.
QVariant GridTableView::SummaryValue(const GridColumn* column) const
{
    if (!column || column->FooterKind == SummaryKind::None)
        return {};
    if (!summariesValid_) {
        summaries_.clear();
        summariesValid_ = true;
    }
    if (auto it = summaries_.constFind(column); it != summaries_.constEnd())
        return *it;
    QVariant result;
    data::DataSet* d = dataSet();
    if (d && d->Active()) {
        try {
            const int rows = d->RecordCount();
            if (column->FooterKind == SummaryKind::Count) {
                result = double(rows);
            } else if (const data::Field* f = d->FindField(column->FieldName)) {
                // Adds up the fetched rows, skipping nulls. This branch serves the summary kinds
                // other than None and Count.
                double sum = 0;
                for (int r = 0; r < d->FetchedCount(); ++r) {
                    const QVariant v = d->valueAt(r, f->Index());
                    if (!v.isNull())
                        sum += v.toDouble();
                }
                result = sum;
            }
        } catch (const std::exception& e) {
            qWarning("grid summary: %s", e.what());
        }
    }
    // Empty results are cached too, so a failing summary is not retried and logged at each
    // repaint.
    summaries_.insert(column, result);
    return result;
}

QString GridTableView::FooterText(const GridColumn* column) const
{
    const QVariant v = SummaryValue(column);
    return v.isNull() ? QString() : formatNumber(column->FooterFormat, v.toDouble());
}

void GridTableView::paintFooter(QPainter& p, const QRect& area)
{
    p.fillRect(area, palette().window());
    QHeaderView* h = horizontalHeader();
    for (int i = 0; i < shown_.size(); ++i) {
        const GridColumn* c = shown_[i];
        if (c->FooterKind == SummaryKind::None)
            continue;
        // The strip starts at the viewport's left edge, so section viewport positions, which
        // include the scroll offset, fit directly.
        const QRect cell(h->sectionViewportPosition(i), 0, h->sectionSize(i), area.height());
        const QRect box = cell.adjusted(2, 2, -3, -3);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(box);
        p.setPen(palette().color(QPalette::WindowText));
        const Qt::Alignment horizontal = c->Alignment & Qt::AlignHorizontal_Mask;
        p.drawText(box.adjusted(3, 0, -3, 0), int(horizontal | Qt::AlignVCenter), FooterText(c));
    }
}

void GridTableView::paintBands(QPainter& p, const QRect& area)
{
    p.fillRect(area, palette().window());
    QHeaderView* h = horizontalHeader();
    for (int b = 0; b < bands_.size(); ++b) {
        if (!bands_[b].Visible)
            continue;
        // The extremes are starting values: a band with no shown columns keeps left above right
        // and is skipped below.
        int left = INT_MAX, right = INT_MIN;
        for (int i = 0; i < shown_.size(); ++i) {
            if (shown_[i]->Band != b)
                continue;
            left = std::min(left, h->sectionViewportPosition(i));
            right = std::max(right, h->sectionViewportPosition(i) + h->sectionSize(i));
        }
        if (left >= right)
            continue;
        QStyleOptionHeader opt;
        opt.initFrom(this);
        opt.rect = QRect(left, 0, right - left, area.height());
        opt.text = i18n::translate(bands_[b].Caption);
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        opt.orientation = Qt::Horizontal;
        opt.state |= QStyle::State_Raised | QStyle::State_Horizontal;
        style()->drawControl(QStyle::CE_Header, &opt, &p, this);
    }
}

// ---- cursor --------------------------------------------------------------------------------

bool GridTableView::isFocusableSection(int section) const
{
    const GridColumn* c = columnAtSection(section);
    // A section without a column counts as focusable, so it does not block the cursor.
    return !c || c->Focusable;
}

int GridTableView::firstFocusableSection() const
{
    for (int s = 0; s < model_->columnCount(); ++s)
        if (isFocusableSection(s))
            return s;
    // Falls back to section 0 when no column accepts the focus.
    return 0;
}

int GridTableView::FocusedRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

GridColumn* GridTableView::FocusedColumn() const
{
    return currentIndex().isValid() ? columnAtSection(currentIndex().column()) : nullptr;
}

void GridTableView::setFocusedColumn(GridColumn* column)
{
    const int s = sectionOf(column);
    if (s < 0)
        return;
    // With no current cell yet, the dataset's record supplies the row.
    int row = currentIndex().isValid() ? currentIndex().row() : model_->currentRow();
    if (row < 0 || row >= model_->rowCount())
        return;
    setCurrentIndex(model_->index(row, s));
}

// Moves the view's cursor to the dataset's record, keeping the column when it can take the focus.
// Used when the dataset moved by itself, after a reset and after a refused row change.
void GridTableView::syncToDataSet()
{
    const int row = model_->currentRow();
    if (row < 0)
        return;
    // The record can lie beyond the rows fetched so far; setting an index there needs them loaded
    // first.
    while (model_->rowCount() <= row && model_->canFetchMore({}))
        model_->fetchMore({});
    if (row >= model_->rowCount())
        return;
    // An editor left on another row would write into the wrong record, so its text is dropped.
    if (QWidget* editor = delegate_->activeEditor(); editor && delegate_->editIndex().row() != row)
        cancelEditValue();
    // Tells currentChanged() that the dataset is leading, so it neither commits an editor nor sets
    // the record number back.
    FlagScope scope(syncing_);
    int col = currentIndex().isValid() ? currentIndex().column() : firstFocusableSection();
    if (!isFocusableSection(col))
        col = firstFocusableSection();
    if (col >= model_->columnCount())
        return;
    const QModelIndex target = model_->index(row, col);
    if (target != currentIndex())
        setCurrentIndex(target);
}

// Reacts to cursor moves in order: commit the cell being left, skip columns that cannot take the
// focus, then move the dataset if the row changed. Each stage can send the cursor elsewhere and
// return, in which case a nested call does the remaining work.
void GridTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (reverting_) {
        QTableView::currentChanged(current, previous);
        return;
    }
    QWidget* editor = delegate_->activeEditor();
    if (editor && !syncing_ && previous.isValid() && current != previous && delegate_->editIndex() == previous) {
        if (!delegate_->commit(editor)) {
            // a refused value keeps the cursor on its cell
            FlagScope scope(reverting_);
            selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            refocusEditor();
            return;
        }
    }
    if (current.isValid() && !isFocusableSection(current.column())) {
        // Prefers the column the cursor came from, so clicking a non-focusable cell changes just
        // the row. If no column is focusable, s may equal the current one and the move goes ahead.
        int s = previous.isValid() && isFocusableSection(previous.column()) ? previous.column() : firstFocusableSection();
        if (s != current.column()) {
            setCurrentIndex(model_->index(current.row(), s));
            return;
        }
    }
    QTableView::currentChanged(current, previous);
    viewport()->update();
    if (syncing_ || !current.isValid() || (previous.isValid() && current.row() == previous.row()))
        return;
    // The dataset is already on this record, so there is nothing to post or move.
    if (current.row() == model_->currentRow())
        return;
    data::DataSet* d = dataSet();
    if (!d || !d->Active())
        return;
    // Taken by value because the move can refresh the model and invalidate the index.
    const int row = current.row();
    // leaving a row posts it; a refused post keeps the cursor on it
    if (!ModuleApplication::guard(this, [d, row] { d->setRecNo(row + 1); }))
        syncToDataSet();
}

// Keyboard movement that steps over non-focusable columns. At the edge, or with no other focusable
// column on that side, the cursor stays put. Ctrl+Home, Ctrl+End and vertical moves go to the base
// class.
QModelIndex GridTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex cur = currentIndex();
    const int n = model_->columnCount();
    if (cur.isValid() && n > 0) {
        int step = 0;
        switch (action) {
        case MoveLeft:
        case MovePrevious: step = -1; break;
        case MoveRight:
        case MoveNext: step = 1; break;
        case MoveHome:
        case MoveEnd:
            if (!(modifiers & Qt::ControlModifier)) {
                const bool home = action == MoveHome;
                for (int k = 0; k < n; ++k) {
                    const int s = home ? k : n - 1 - k;
                    if (isFocusableSection(s))
                        return model_->index(cur.row(), s);
                }
                return cur;
            }
            break;
        default: break;
        }
        if (step != 0) {
            for (int s = cur.column() + step; s >= 0 && s < n; s += step)
                if (isFocusableSection(s))
                    return model_->index(cur.row(), s);
            return cur;
        }
    }
    return QTableView::moveCursor(action, modifiers);
}

// Moves to the next focusable column of the same row, wrapping at the ends.
void GridTableView::moveToNextColumn(int step)
{
    const int n = model_->columnCount();
    if (n == 0 || model_->rowCount() == 0)
        return;
    const QModelIndex cur = currentIndex();
    const int row = cur.isValid() ? cur.row() : std::max(0, model_->currentRow());
    // Without a current cell it starts just outside, so the first step lands on column 0 going
    // forward or n - 1 going back.
    int s = cur.isValid() ? cur.column() : (step > 0 ? -1 : n);
    for (int k = 0; k < n; ++k) {
        // Adding n keeps the remainder positive: with four columns, stepping back from 0 gives (-1
        // + 4) % 4 = 3. After n steps the search is back where it began.
        s = ((s + step) % n + n) % n;
        if (isFocusableSection(s)) {
            setCurrentIndex(model_->index(row, s));
            return;
        }
    }
}

void GridTableView::keyPressEvent(QKeyEvent* event)
{
    if (isEnterKey(event)) {
        // Enter walks through the columns instead of activating the cell.
        moveToNextColumn(1);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (OnDblClick)
        ModuleApplication::guard(this, OnDblClick);
}

// ---- editing -------------------------------------------------------------------------------

QWidget* GridTableView::activeEditor() const { return delegate_->activeEditor(); }

bool GridTableView::showEditor()
{
    if (!currentIndex().isValid() || !model_->canEdit(currentIndex()))
        return false;
    edit(currentIndex());
    // edit() may still end without an editor, as for check box cells, so the result is read from
    // the delegate.
    return activeEditor() != nullptr;
}

// Replaces the base behaviour so that requests from Qt also use the delegate's commit().
void GridTableView::commitData(QWidget* editor) { delegate_->commit(editor); }

// Qt may ask to close an editor whose value was just refused. It then stays open with the focus,
// unless the hint says to revert.
void GridTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint != QAbstractItemDelegate::RevertModelCache && editor == delegate_->activeEditor()
        && !delegate_->lastCommitAccepted()) {
        refocusEditor();
        return;
    }
    releaseEditor(editor, hint);
}

void GridTableView::releaseEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // the view takes the focus back before the editor goes: that is no leaving of the cell
    FlagScope scope(closingEditor_);
    QTableView::closeEditor(editor, hint);
    // Told last, because the delegate must still know its editor while the base class takes the
    // focus back.
    delegate_->editorClosed(editor);
}

void GridTableView::refocusEditor()
{
    // Deferred to the event loop, since callers can be in the middle of a focus change that would
    // undo it. The editor is looked up when the timer fires, so one closed meanwhile is skipped.
    QTimer::singleShot(0, this, [this] {
        if (QWidget* editor = activeEditor())
            editor->setFocus(Qt::OtherFocusReason);
    });
}

// Writes and closes an open editor, and returns true when none is open. Inside a running handler a
// failure is raised to that handler; otherwise the guard takes it and the result is false.
bool GridTableView::postEditValue()
{
    QWidget* editor = activeEditor();
    if (!editor)
        return true;
    if (!delegate_->commit(editor, ModuleApplication::insideHandler())) {
        refocusEditor();
        return false;
    }
    releaseEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void GridTableView::cancelEditValue()
{
    // The revert hint closes even an editor whose last value was refused.
    if (QWidget* editor = activeEditor())
        releaseEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// Runs the column's button handler for a cell. The column argument is an index as given by
// GridColumn::index(), not a header section.
void GridTableView::ButtonClick(int row, int column)
{
    GridColumn* c = this->column(column);
    if (!c || !c->OnButtonClick || readOnly_ || c->ReadOnly)
        return;
    const int section = sectionOf(c);
    // Selecting the row moves the dataset first, so the handler works on the record whose button
    // was pressed.
    if (section >= 0 && row >= 0 && row < model_->rowCount() && row != FocusedRow())
        setCurrentIndex(model_->index(row, section));
    // The row change may have been refused; the handler must not run on another record.
    if (FocusedRow() != row)
        return;
    // A copy again, so the handler can reassign OnButtonClick or rebuild columns while it runs.
    const auto hook = c->OnButtonClick;
    {
        // the handler's dialogs take the focus from the cell editor without closing it
        delegate_->setBusy(true);
        struct Done {
            GridDelegate* d;
            ~Done() { d->setBusy(false); }
        } done{delegate_};
        // Called inside another handler, exceptions pass on to that one; the Done object clears
        // the busy state in both cases.
        runHook(this, [&] { hook(row, column); });
    }
    // the cell shows what the handler wrote
    cancelEditValue();
    viewport()->update();
}

GridTableView* GridTableView::gridOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<GridTableView*>(w))
            return grid;
        // The search ends at the window, so a grid that owns a dialog is not found from the
        // dialog's widgets.
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// ---- GridBandedTableView -------------------------------------------------------------------

GridBandedTableView::GridBandedTableView(QWidget* parent) : GridTableView(parent)
{
    bandHeaderVisible_ = true;
}

// Returns the number to put in GridColumn::Band. From the first band on, columns whose Band is out
// of range disappear from the view.
int GridBandedTableView::addBand(const QString& caption)
{
    bands_ << Band{caption, true};
    columnsChanged();
    return int(bands_.size()) - 1;
}

void GridBandedTableView::setBandCaption(int band, const QString& caption)
{
    if (band < 0 || band >= bands_.size())
        return;
    bands_[band].Caption = caption;
    update();
}

void GridBandedTableView::setBandVisible(int band, bool visible)
{
    if (band < 0 || band >= bands_.size())
        return;
    bands_[band].Visible = visible;
    // Hiding a band also hides its columns, so the shown list has to be rebuilt.
    columnsChanged();
}

void GridBandedTableView::setBandHeaderVisible(bool on)
{
    bandHeaderVisible_ = on;
    // Affects just the strip; the bands go on ordering and filtering the columns.
    updateStrips();
}

} // namespace dbctrls
