#pragma once
// Parts of the table views that screens never touch.

#include "dbctrls/GridViews.h"
#include "grid/DataGrid.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QWidget>

#include <vector>

class QLineEdit;

namespace dbctrls {

/// The rows of the view's data source, as the plain data grid's model reads them, plus what
/// the grid toolkit's columns add: lookup texts, check states, editing, and the row of a
/// record being inserted into an empty dataset.
class GridModel : public grid::DataSetModel {
    Q_OBJECT
public:
    explicit GridModel(GridTableView* view);

    /// Takes the view's shown columns.
    void refreshColumns();
    GridColumn* columnAt(int section) const { return view_->shown_.value(section); }
    data::Field* fieldOf(int section) const;

    /// Row shown for the dataset's current record, or -1.
    int currentRow() const;
    /// A record is being inserted into an empty dataset: it shows as row 0.
    bool insertingIntoEmpty() const;

    QVariant value(int row, const data::Field* field) const;
    QString text(int row, int section) const;
    bool canEdit(const QModelIndex& index) const;
    /// Validates and writes an edited value into the cell's field; raises when refused.
    void write(const QModelIndex& index, QVariant value);
    /// The same through the guard; false when refused (the reason has been shown).
    bool writeGuarded(const QModelIndex& index, const QVariant& value);
    void rowChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    GridTableView* view_;
    std::vector<grid::Column> mirror_;
};

/// Paints the cells (check boxes, the button of a button edit, custom drawing) and runs the
/// cell editors: Enter and Tab write the value and move on, Esc drops it, a refused value
/// keeps the editor open.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(GridTableView* view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    /// The open editor; a closed one is only hidden until its deferred deletion.
    QWidget* activeEditor() const { return editor_ && !editor_->isHidden() ? editor_.data() : nullptr; }
    void editorClosed(QWidget* editor)
    {
        if (editor == editor_)
            editor_ = nullptr;
    }
    QModelIndex editIndex() const { return editIndex_; }
    /// Writes the editor's value when the user changed it. raise: exceptions reach the caller
    /// (a Post asking for the value); otherwise they are shown. False when refused.
    bool commit(QWidget* editor, bool raise = false);
    bool lastCommitAccepted() const { return accepted_; }
    bool busy() const { return busy_; }
    void setBusy(bool on) { busy_ = on; }

    static QRect buttonRect(const QRect& cell);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* lineEditOf(QWidget* editor) const;
    QVariant editorValue(QWidget* editor) const;
    bool isModified(QWidget* editor) const;
    void finish(QWidget* editor, int step);

    GridTableView* view_;
    mutable QPointer<QWidget> editor_;
    mutable QPersistentModelIndex editIndex_;
    mutable QString original_;
    QString refused_;
    bool hasRefused_ = false;
    bool accepted_ = true;
    bool busy_ = false;
};

/// The footer or the band strip of a view: painted by the view, aligned with its columns.
class GridStrip : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Footer, Bands };
    GridStrip(GridTableView* view, Kind kind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GridTableView* view_;
    Kind kind_;
};

} // namespace dbctrls
