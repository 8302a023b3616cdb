#pragma once
#include "data/DataSet.h"
#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <vector>

namespace grid {

// One column of a data grid: which field it shows and how.
struct Column {
    QString Title;
    QString FieldName;
    int Width = 64;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment TitleAlignment = Qt::AlignCenter;
    bool Visible = true;
    bool ReadOnly = false;
    /// The column shows fixed words of the source language (such as "Sim"/"Não" of a query):
    /// they are shown translated; the stored values never change.
    bool TranslateValues = false;
};

// Rows of a dataset for Qt's views. Rows are fetched from the dataset as the view scrolls, and a
// cell's text is made only when the view paints it.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);
    void setDataSource(data::DataSource* ds);
    data::DataSource* dataSource() const { return ds_; }
    // Columns to show; empty: every visible field of the dataset.
    void setColumns(const std::vector<Column>* cols) { cols_ = cols; reset(); }
    data::Field* fieldAt(int column) const;
    // Rows whose `field` holds 0 are drawn greyed, with `hint` (a source-language text, shown
    // translated) as their tool tip; an empty name greys nothing.
    void setInactiveField(const QString& field, const QString& hint) { inactiveField_ = field; inactiveHint_ = hint; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    void reset();

private:
    data::DataSet* ds() const { return ds_ ? ds_->dataSet() : nullptr; }
    QPointer<data::DataSource> ds_;
    bool inactive(int row) const;
    const std::vector<Column>* cols_ = nullptr;
    int rows_ = 0;
    QString inactiveField_, inactiveHint_;
};

// The data grid: a read-only view of a data source with columns, a selected column, title clicks
// and double clicks. The dataset's current row and the grid's current row follow each other.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    void setDataSource(data::DataSource* ds);
    data::DataSource* DataSource() const { return model_.dataSource(); }
    std::vector<Column>& Columns() { return columns_; }
    // Call after changing Columns().
    void columnsChanged();
    int SelectedIndex() const;
    void setSelectedIndex(int column);
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool r) { readOnly_ = r; }
    DataSetModel& gridModel() { return model_; }
    // See DataSetModel::setInactiveField.
    void setInactiveField(const QString& field, const QString& hint) { model_.setInactiveField(field, hint); viewport()->update(); }
    // Row of the view that shows the dataset's current record.
    void syncToDataSet();

    // Where errors raised while the grid moves the dataset go (the module's exception handler).
    static void setExceptionHandler(std::function<void(const std::exception&)> handler);

    std::function<void(int column)> OnTitleClick;
    std::function<void()> OnDblClick;

signals:
    void titleClicked(int column);
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void applyColumnWidths();
    DataSetModel model_;
    std::vector<Column> columns_;
    bool readOnly_ = true;
    bool syncing_ = false;
};

} // namespace grid
