/*
 * Shows a data source in a Qt table and keeps the focused row and the dataset's current record
 * together. The model announces rows to Qt in steps: rows_ is the number announced so far, and it
 * grows through fetchMore() or is taken anew by reset(). Each model reset makes the grid reapply
 * column widths and move to the dataset's record. Moving the cursor in the grid sets RecNo in
 * turn, with syncing_ keeping the two directions from calling each other. Grid rows count from 0,
 * RecNo from 1.
 */
#include "DataGrid.h"
#include <QColor>
#include "i18n/Language.h"
#include <QFontMetrics>
#include "ui/ModuleApplication.h"
#include <QHeaderView>
#include <algorithm>
#include <QMouseEvent>

namespace grid {

// One handler shared by all grids; without it, a failed row change is only written to the log.
static std::function<void(const std::exception&)> gridExceptionHandler;
void DBGrid::setExceptionHandler(std::function<void(const std::exception&)> handler) { gridExceptionHandler = std::move(handler); }

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSource(data::DataSource* source) {
    if (ds_) disconnect(ds_, nullptr, this, nullptr);
    ds_ = source;
    if (ds_) {
        connect(ds_, &data::DataSource::dataSetChanged, this, &DataSetModel::reset);
        // Resets only on the return to Browse, so entering an edit or insert state does not
        // rebuild the view.
        connect(ds_, &data::DataSource::stateChanged, this, [this] {
            if (ds() && ds()->State() == data::DataSetState::Browse) reset();
        });
        connect(ds_, &data::DataSource::recordChanged, this, [this](data::Field*) {
            data::DataSet* d = ds();
            // A record past the announced rows has no index yet, so nothing is emitted for it.
            // RecNo 3 repaints row 2.
            if (!d || !d->Active() || d->RecNo() < 1 || d->RecNo() > rows_) return;
            emit dataChanged(index(d->RecNo() - 1, 0), index(d->RecNo() - 1, columnCount() - 1));
        });
    }
    reset();
}

void DataSetModel::reset() {
    beginResetModel();
    data::DataSet* d = ds();
    // rows_ may change only between the begin and end calls, since rowCount() reports it to the
    // attached views. A closed dataset shows no rows.
    rows_ = d && d->Active() ? d->ShownRowCount() : 0;
    endResetModel();
}

// Sections count visible columns only: with columns A, B (hidden) and C, section 1 is C. Without
// configured columns, the dataset's visible fields are counted the same way. Null means no such
// section or no such field.
data::Field* DataSetModel::fieldAt(int column) const {
    data::DataSet* d = ds();
    if (!d || !d->Active()) return nullptr;
    if (cols_ && !cols_->empty()) {
        int seen = -1;
        for (const Column& c : *cols_) {
            if (!c.Visible) continue;
            if (++seen == column) return d->FindField(c.FieldName);
        }
        return nullptr;
    }
    int seen = -1;
    for (int i = 0; i < d->FieldCount(); ++i) {
        if (!d->Fields(i).Visible()) continue;
        if (++seen == column) return &d->Fields(i);
    }
    return nullptr;
}

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

// Must count by the same rule as fieldAt(), or sections would appear that have no field behind
// them.
int DataSetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    if (cols_ && !cols_->empty()) {
        int n = 0;
        for (const Column& c : *cols_) n += c.Visible ? 1 : 0;
        return n;
    }
    data::DataSet* d = ds();
    if (!d || !d->Active()) return 0;
    int n = 0;
    for (int i = 0; i < d->FieldCount(); ++i) n += d->Fields(i).Visible() ? 1 : 0;
    return n;
}

// Null also when no columns are configured; callers then fall back to the field's own label and
// alignment.
static const Column* visibleColumn(const std::vector<Column>* cols, int section) {
    if (!cols || cols->empty()) return nullptr;
    int seen = -1;
    for (const Column& c : *cols) {
        if (!c.Visible) continue;
        if (++seen == section) return &c;
    }
    return nullptr;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    data::DataSet* d = ds();
    if (!d || !index.isValid()) return {};
    data::Field* f = fieldAt(index.column());
    if (role == Qt::DisplayRole) {
        if (!f) return {};
        const QString text = const_cast<data::DataSet*>(d)->displayTextAt(index.row(), f->Index());
        const Column* c = visibleColumn(cols_, index.column());
        return c && c->TranslateValues ? i18n::translate(text) : text;
    }
    if (role == Qt::ForegroundRole && inactive(index.row())) return QColor(0x90, 0x90, 0x90);
    if (role == Qt::ToolTipRole && !inactiveHint_.isEmpty() && inactive(index.row())) return i18n::translate(inactiveHint_);
    if (role == Qt::TextAlignmentRole) {
        if (const Column* c = visibleColumn(cols_, index.column())) return int(c->Alignment);
        if (f && f->alignment() == data::Alignment::Right) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (f && f->alignment() == data::Alignment::Center) return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

// A row is inactive when the named field holds zero. Null counts as active, and an empty field
// name turns the check off.
bool DataSetModel::inactive(int row) const {
    data::DataSet* d = ds();
    if (inactiveField_.isEmpty() || !d || !d->Active()) return false;
    const data::Field* f = d->FindField(inactiveField_);
    if (!f) return false;
    const QVariant v = d->valueAt(row, f->Index());
    return !v.isNull() && v.toDouble() == 0;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal) return role == Qt::DisplayRole ? QVariant() : QVariant();
    const Column* c = visibleColumn(cols_, section);
    if (role == Qt::DisplayRole) {
        // titles are kept in the source language and shown in the user's
        if (c) return i18n::translate(c->Title);
        if (data::Field* f = fieldAt(section)) return i18n::translate(f->DisplayLabel());
        return {};
    }
    if (role == Qt::TextAlignmentRole) return int(c ? c->TitleAlignment : Qt::AlignCenter);
    return {};
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    data::DataSet* d = ds();
    // The second test covers rows the dataset has already fetched for someone else, for example
    // 300 shown there while only 256 are announced here.
    return !parent.isValid() && d && d->Active() && (!d->AllFetched() || d->ShownRowCount() > rows_);
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
    data::DataSet* d = ds();
    if (parent.isValid() || !d || !d->Active()) return;
    d->FetchMore(256);
    // Counts again after fetching and announces just the difference: from 256 to 512 rows, rows
    // 256 to 511 are inserted. If nothing was added, no signal goes out.
    const int n = d->ShownRowCount();
    if (n > rows_) {
        beginInsertRows({}, rows_, n - 1);
        rows_ = n;
        endInsertRows();
    }
}

DBGrid::DBGrid(QWidget* parent) : QTableView(parent) {
    setModel(&model_);
    model_.setColumns(&columns_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setFixedWidth(12);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        emit titleClicked(section);
        if (OnTitleClick) ModuleApplication::guard(this, [&] { OnTitleClick(section); });
    });
    // Connected after setModel(), so the view's own reset handling, which clears the current
    // index, runs first and the cursor is then put back on the dataset's record.
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        syncToDataSet();
    });
}

void DBGrid::setDataSource(data::DataSource* ds) {
    // Has to come before the model takes the new source, because the old one is reachable only
    // through the model. It drops the grid's connections; the model drops its own.
    if (model_.dataSource()) disconnect(model_.dataSource(), nullptr, this, nullptr);
    model_.setDataSource(ds);
    if (ds) connect(ds, &data::DataSource::scrolled, this, &DBGrid::syncToDataSet);
    columnsChanged();
}

void DBGrid::columnsChanged() { model_.reset(); }

void DBGrid::applyColumnWidths() {
    // a title is never cut off
    const QFontMetrics fm(horizontalHeader()->font());
    int section = 0;
    for (const Column& c : columns_) {
        if (!c.Visible) continue;
        // A column of Width 40 whose title measures 50 pixels becomes 64 wide. section advances
        // for visible columns only, to match the model's numbering.
        setColumnWidth(section++, std::max(c.Width, fm.horizontalAdvance(i18n::translate(c.Title)) + 14));
    }
}

int DBGrid::SelectedIndex() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

void DBGrid::setSelectedIndex(int column) {
    // Keeps the current row, or takes the first when there is none.
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (model_.rowCount() == 0) return;
    setCurrentIndex(model_.index(row, column));
}

// Moves the grid to the dataset's record, fetching until that row has been announced, as an index
// can't be made for a row the model doesn't have yet. Does nothing while there is no current
// record (RecNo below 1).
void DBGrid::syncToDataSet() {
    data::DataSource* s = model_.dataSource();
    data::DataSet* d = s ? s->dataSet() : nullptr;
    if (!d || !d->Active() || d->RecNo() < 1) return;
    while (model_.rowCount() < d->RecNo() && model_.canFetchMore({})) model_.fetchMore({});
    // While this is set, currentChanged() does not send the move back to the dataset.
    syncing_ = true;
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(model_.index(d->RecNo() - 1, col));
    syncing_ = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // A move within the same row changes only the column and leaves the dataset alone.
    if (syncing_ || !current.isValid() || current.row() == previous.row()) return;
    data::DataSource* s = model_.dataSource();
    data::DataSet* d = s ? s->dataSet() : nullptr;
    // Row 4 and RecNo 5 are the same record, so there is nothing to move.
    if (!d || !d->Active() || d->RecNo() == current.row() + 1) return;
    try {
        d->setRecNo(current.row() + 1);
    } catch (const std::exception& e) {
        // The grid's cursor has already moved by now, so it is taken back before the error is
        // reported. The exception is handled here because it must not pass through Qt's event
        // handling.
        syncToDataSet();  // the dataset stayed where it was
        if (gridExceptionHandler) gridExceptionHandler(e);
        else qWarning("%s", e.what());
    }
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    emit doubleClicked();
    // Runs after the signal's directly connected slots; the guard deals with exceptions from the
    // callback.
    if (OnDblClick) ModuleApplication::guard(this, [&] { OnDblClick(); });
}

} // namespace grid
