#pragma once

#include "data/DataSet.h"
#include "dbctrls/LookupList.h"

#include <QList>
#include <QPointer>
#include <QTableView>
#include <QVariant>

#include <functional>

class QPainter;

namespace dbctrls {

class GridTableView;
class GridModel;
class GridDelegate;
class GridStrip;

/// How a column shows and edits its field.
enum class ColumnKind {
    Text,        ///< the field's text, edited as text
    Lookup,      ///< the field holds a key; shows ListField of the ListSource row with that KeyField
    ButtonEdit,  ///< text with a "..." button (OnButtonClick)
    CheckBox,    ///< a check box: ValueChecked / ValueUnchecked
};

enum class SummaryKind { None, Count, Sum };

/// One column of a table view. Set the members, then call the view's columnsChanged()
/// (addColumn does it). Row and column numbers given to the events are the dataset's row
/// (0-based) and the column's index in the view's Columns().
class GridColumn : public QObject {
    Q_OBJECT
public:
    explicit GridColumn(GridTableView* view);

    GridTableView* view() const { return view_; }
    /// Position in the view's Columns().
    int index() const;
    /// The list of a Lookup column (configured by columnsChanged()).
    LookupList* lookup() const { return lookup_; }

    QString Caption;
    QString FieldName;
    int Width = 64;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment HeaderAlignment = Qt::AlignCenter;
    bool Visible = true;
    /// Not editable (the view's own ReadOnly makes every column so).
    bool ReadOnly = false;
    /// The cursor can stand on it (keys and clicks skip a column that cannot).
    bool Focusable = true;
    ColumnKind Kind = ColumnKind::Text;

    // Lookup
    data::DataSource* ListSource = nullptr;
    QString KeyField;
    QString ListField;

    // CheckBox (several accepted values separated by ';', the first is written)
    QString ValueChecked = QStringLiteral("1");
    QString ValueUnchecked = QStringLiteral("0");

    // ButtonEdit: the button of the focused cell was clicked.
    std::function<void(int row, int column)> OnButtonClick;
    /// An edited value is about to be written into the field (any editable column): change
    /// the value, or refuse it with accept = false (errorText, when given, is shown as an
    /// error; throwing Abort refuses silently). A refused value stays in the open cell
    /// editor.
    std::function<void(QVariant& value, QString& errorText, bool& accept)> OnValidate;

    // Footer summary under this column.
    SummaryKind FooterKind = SummaryKind::None;
    /// Number format of the summary, e.g. "Total:,0" (see formatNumber).
    QString FooterFormat;

    /// Band of a banded view (index of addBand's result).
    int Band = 0;

private:
    friend class GridTableView;
    GridTableView* view_;
    LookupList* lookup_;
};

/// The grid toolkit's table view over a data source: lazily fetched rows, columns with
/// captions, lookups, button edits and check boxes, cell editing through the data source
/// (a row being edited is posted when the cursor leaves it), footer summaries, custom cell
/// drawing and columns fitted to the width. The dataset's current row and the focused row
/// follow each other. Enter moves the focus to the next column (from the last back to the
/// first), committing an open cell editor first; the form's key handling leaves Enter to
/// it (see gridOf). Inserting and deleting rows is the screens' business, not the view's.
class GridTableView : public QTableView {
    Q_OBJECT
public:
    explicit GridTableView(QWidget* parent = nullptr);
    ~GridTableView() override;

    void setDataSource(data::DataSource* source);
    data::DataSource* DataSource() const;
    data::DataSet* dataSet() const;

    // ---- columns -------------------------------------------------------------------------
    GridColumn* addColumn(const QString& caption, const QString& fieldName, int width = 64);
    const QList<GridColumn*>& Columns() const { return columns_; }
    int ColumnCount() const { return int(columns_.size()); }
    GridColumn* column(int index) const { return columns_.value(index); }
    GridColumn* ColumnByFieldName(const QString& fieldName) const;
    GridColumn* ColumnByCaption(const QString& caption) const;
    /// Apply changes made to the columns' members.
    void columnsChanged();
    /// Section of the Qt view that shows the column, or -1 when hidden.
    int sectionOf(const GridColumn* column) const;
    GridColumn* columnAtSection(int section) const;

    // ---- options -------------------------------------------------------------------------
    /// No cell can be edited.
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    /// Columns share the width of the view in proportion to their Width; no horizontal
    /// scrolling.
    bool ColumnAutoWidth() const { return autoWidth_; }
    void setColumnAutoWidth(bool on);
    bool FooterVisible() const { return footerVisible_; }
    void setFooterVisible(bool on);

    /// The footer text of a column ("Total:1.234"); empty without a summary.
    QString FooterText(const GridColumn* column) const;
    /// The summary's value (row count or sum), null without a summary.
    QVariant SummaryValue(const GridColumn* column) const;

    // ---- cursor and editing --------------------------------------------------------------
    /// Dataset row of the focused row, or -1.
    int FocusedRow() const;
    GridColumn* FocusedColumn() const;
    void setFocusedColumn(GridColumn* column);
    /// Runs a ButtonEdit column's button for a row (moving to that row first).
    void ButtonClick(int row, int column);
    /// Opens the cell editor on the focused cell (when it can be edited).
    bool showEditor();
    /// The cell editor open now, or nullptr.
    QWidget* activeEditor() const;
    /// Writes the open editor's value (validation included); true when it was accepted or
    /// nothing was pending. The editor closes when accepted.
    bool postEditValue();
    /// Closes the open editor without writing.
    void cancelEditValue();
    /// Moves the focused cell to the dataset's current row.
    void syncToDataSet();

    /// The view that a widget belongs to (the view itself, its viewport or a cell editor).
    static GridTableView* gridOf(QWidget* widget);

    // ---- events --------------------------------------------------------------------------
    /// Drawing a cell: draw it and set done, or leave done false for the default drawing
    /// (the painter is restored afterwards).
    std::function<void(QPainter* painter, const QRect& rect, int row, int column, bool& done)> OnCustomDrawCell;
    std::function<void()> OnDblClick;
    std::function<void(GridColumn* column)> OnColumnHeaderClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

protected slots:
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

protected:
    // ---- bands (GridBandedTableView) ----
    struct Band {
        QString Caption;
        bool Visible = true;
    };
    QList<Band> bands_;
    bool bandHeaderVisible_ = false;
    /// Columns shown, in the order shown.
    QList<GridColumn*> shownColumns() const;
    /// Shows or hides the band strip and the footer as the options say.
    void updateStrips();

private:
    friend class GridModel;
    friend class GridDelegate;
    friend class GridStrip;
    friend class GridColumn;

    void applyWidths();
    void moveToNextColumn(int step);
    bool isFocusableSection(int section) const;
    int firstFocusableSection() const;
    int stripHeight() const;
    int bandStripHeight() const;
    int footerHeight() const;
    void refocusEditor();
    void releaseEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint);
    void invalidateSummaries();
    void paintFooter(QPainter& p, const QRect& area);
    void paintBands(QPainter& p, const QRect& area);

    GridModel* model_;
    GridDelegate* delegate_;
    GridStrip* footer_;
    GridStrip* bandBar_;
    QList<GridColumn*> columns_;
    QList<GridColumn*> shown_;
    bool readOnly_ = false;
    bool autoWidth_ = false;
    bool footerVisible_ = false;
    bool syncing_ = false;
    bool reverting_ = false;
    bool closingEditor_ = false;
    bool inGeometry_ = false;
    mutable bool summariesValid_ = false;
    mutable QHash<const GridColumn*, QVariant> summaries_;
};

/// A table view whose columns are grouped under bands (captions above groups of columns).
/// Columns show band by band, in the order of the bands.
class GridBandedTableView : public GridTableView {
    Q_OBJECT
public:
    explicit GridBandedTableView(QWidget* parent = nullptr);

    /// Adds a band; returns its index (for GridColumn::Band).
    int addBand(const QString& caption);
    int BandCount() const { return int(bands_.size()); }
    QString bandCaption(int band) const { return bands_.value(band).Caption; }
    void setBandCaption(int band, const QString& caption);
    void setBandVisible(int band, bool visible);
    /// The strip of band captions above the column captions.
    bool BandHeaderVisible() const { return bandHeaderVisible_; }
    void setBandHeaderVisible(bool on);
};

} // namespace dbctrls
