#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

class QPainter;
class QPaintDevice;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;

/// Banded reports: a page header, an optional title, a column header, one detail band per
/// row of a data source, an optional summary and a page footer, laid out on A4 paper and
/// printed to a printer, a PDF file or the print preview.
///
/// Building one:
///
///     report::Report r;
///     r.setMargins(6.35, 6.35, 6.35, 19.05);
///     auto* header = r.addBand(report::BandType::PageHeader);
///     header->setHeight(20);
///     auto* title = header->addLabel("ppTitulo", "Relação");
///     title->setFont("Arial", 14, true);
///     title->setAlignment(Qt::AlignRight);
///     title->setAlignToBand(true);
///     auto* detail = r.addBand(report::BandType::Detail);
///     detail->addDataText("ppCodigo", "CODIGO")->setGeometry(0, 0, 20, 4);
///     r.setDataSource(rows, [&](int row, const QString& field) { return ...; });
///     r.printToPdf("/tmp/x.pdf");
///
/// Geometry is given and read in the report's units (millimetres, or screen pixels at 96
/// per inch as the form designer measured them); it is kept in millimetres, so switching
/// units never moves anything. Font sizes are points.
///
/// Every band and element is a QObject child of the report and is found by its object
/// name, so a screen can change a caption before printing:
///
///     r.element("pplbEmpresa")->setText(empresa);
///
/// Everything printed is also recorded (lastRender()): each text, line and image with its
/// place on the page in millimetres from the paper's top-left corner.
namespace report {

class Band;
class Report;

/// Length units of a report's geometry.
enum class Unit {
    Millimetre,
    Pixel,  ///< a screen pixel at 96 per inch (25.4 / 96 mm)
};

enum class BandType {
    PageHeader,    ///< top of every page (of the first one too unless switched off)
    Title,         ///< once, under the page header of the first page
    ColumnHeader,  ///< under the page header of every page
    Detail,        ///< once per row of the data source
    Summary,       ///< once, after the last detail
    PageFooter,    ///< bottom of every page (of the last one too unless switched off)
};

enum class SystemDataKind {
    Date,          ///< print date, "dd/MM/yyyy"
    Time,          ///< print time, "HH:mm:ss"
    DateTime,      ///< print date and time, "dd/MM/yyyy HH:mm:ss"
    PageNumber,    ///< current page, from 1
    PageCount,     ///< number of pages of the whole report
    DetailNumber,  ///< number of the current row, from 1
    DetailCount,   ///< number of rows of the data source
    ReportTitle,   ///< the report's title
};

enum class ShapeKind { HorizontalLine, VerticalLine, Rectangle };

/// Thrown when a printer or PDF file cannot be written.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Rows for the detail band: a report asks for the text of a field of a row when it prints
/// the row's detail band.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    virtual QString value(int row, const QString& field) const = 0;
};

// ---- what was printed ---------------------------------------------------------------------
// All rectangles in millimetres, from the top-left corner of the paper.

struct RenderedText {
    QString element;  ///< object name of the element that printed it
    BandType band = BandType::Detail;
    int row = -1;  ///< row of the data source for detail bands, else -1
    QString text;  ///< exactly what was drawn: one line of a wrapped memo, cut to its box
    QRectF rect;   ///< the line's box; the text sits in it by `alignment`
    Qt::Alignment alignment = Qt::AlignLeft;
    QFont font;
    QColor color = Qt::black;
};

struct RenderedGraphic {
    enum class Kind { Line, Rectangle, Fill };
    Kind kind = Kind::Line;
    QString element;  ///< empty for a band's background
    BandType band = BandType::Detail;
    QLineF line;      ///< Line
    QRectF rect;      ///< Rectangle, Fill
    QColor color = Qt::black;
    double penWidth = 0.0;  ///< mm
};

struct RenderedImage {
    QString element;
    BandType band = BandType::Detail;
    QRectF rect;  ///< where the picture is drawn (inside the element's box)
    QImage image;
};

struct RenderedBand {
    BandType type = BandType::Detail;
    QString name;
    int row = -1;
    QRectF rect;
    bool continued = false;  ///< rest of a band too tall for the page before
};

struct RenderedPage {
    int number = 0;  ///< from 1
    QList<RenderedBand> bands;
    QList<RenderedGraphic> graphics;
    QList<RenderedImage> images;
    QList<RenderedText> texts;

    /// Every text of the page, in reading order: lines from the top, and left to right
    /// within a line; texts of one line are joined by a blank, lines by "\n".
    QString plainText() const;
    /// The texts an element printed on this page, in order.
    QStringList textsOf(const QString& element) const;
    /// The bands of one kind on this page.
    QList<RenderedBand> bandsOf(BandType type) const;
};

struct RenderResult {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF paperSize;  ///< mm, in the printed orientation
    QList<RenderedPage> pages;

    int pageCount() const { return int(pages.size()); }
    QString plainText() const;  ///< pages joined by form feeds
    QStringList textsOf(const QString& element) const;
};

// ---- elements -----------------------------------------------------------------------------

/// Something printed on a band. Created by the band's add... functions, deleted with
/// `delete` (or with its band).
class Element : public QObject {
    Q_OBJECT
public:
    Band* band() const;
    Report* report() const;

    double left() const;
    double top() const;
    double width() const;
    double height() const;
    double right() const { return left() + width(); }
    void setLeft(double v);
    void setTop(double v);
    void setWidth(double v);
    void setHeight(double v);
    void setGeometry(double left, double top, double width, double height);

    /// Disabled elements are not printed.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }

    /// Free for the screen's own use (e.g. "logo already loaded").
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    /// The caption of a label, the text printed before a system data value; data texts,
    /// shapes and images keep it but do not print it.
    QString text() const { return text_; }
    virtual void setText(const QString& text) { text_ = text; }

    /// With alignment right or centre the element sits at the band's right edge or in
    /// its middle, wherever its left is; so it follows the page into landscape.
    bool alignToBand() const { return alignToBand_; }
    void setAlignToBand(bool on) { alignToBand_ = on; }
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment a) { alignment_ = a; }

    /// Background: none (transparent) unless a colour is set.
    QColor background() const { return background_; }
    void setBackground(const QColor& c) { background_ = c; }

protected:
    Element(Band* band, const QString& name);

private:
    friend class Band;
    double leftMm_ = 0, topMm_ = 0, widthMm_ = 0, heightMm_ = 0;
    bool enabled_ = true;
    int tag_ = 0;
    QString text_;
    bool alignToBand_ = false;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    QColor background_;
};

/// Base of the elements that print text.
class TextElement : public Element {
    Q_OBJECT
public:
    /// The band's font (or the report's) unless the element has its own.
    QFont font() const;
    bool hasOwnFont() const { return font_.has_value(); }
    void setFont(const QFont& font) { font_ = font; }
    void setFont(const QString& family, double pointSize, bool bold = false, bool italic = false);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& c) { textColor_ = c; }

    /// Width follows the text (a width of 0 does the same); otherwise the text is cut at
    /// the element's right edge.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on) { autoSize_ = on; }
    /// Wraps at word boundaries inside the width; lines below the height are dropped
    /// unless the element stretches.
    bool wordWrap() const { return wordWrap_ || stretch_; }
    void setWordWrap(bool on) { wordWrap_ = on; }
    /// A memo: wraps and grows downwards as far as its text needs, and its band with it.
    bool stretch() const { return stretch_; }
    void setStretch(bool on) { stretch_ = on; }

protected:
    using Element::Element;

private:
    std::optional<QFont> font_;
    QColor textColor_ = Qt::black;
    bool autoSize_ = false;
    bool wordWrap_ = false;
    bool stretch_ = false;
};

/// Fixed text.
class Label : public TextElement {
    Q_OBJECT
    friend class Band;
    using TextElement::TextElement;
};

/// A field of the current row of the report's data source.
class DataText : public TextElement {
    Q_OBJECT
public:
    QString field() const { return field_; }
    void setField(const QString& field) { field_ = field; }

private:
    friend class Band;
    using TextElement::TextElement;
    QString field_;
};

/// Print date and time, page number and count, row number: text() printed first.
class SystemData : public TextElement {
    Q_OBJECT
public:
    SystemDataKind kind() const { return kind_; }
    void setKind(SystemDataKind kind) { kind_ = kind; }
    /// QDateTime format of the date and time kinds; empty for the default.
    QString format() const { return format_; }
    void setFormat(const QString& format) { format_ = format; }

private:
    friend class Band;
    using TextElement::TextElement;
    SystemDataKind kind_ = SystemDataKind::Date;
    QString format_;
};

/// A line across the middle of the box (horizontal or vertical) or a rectangle.
class Shape : public Element {
    Q_OBJECT
public:
    ShapeKind kind() const { return kind_; }
    void setKind(ShapeKind kind) { kind_ = kind; }
    /// Pen width in the report's units; 0 gives a hairline of 0.2 mm.
    double penWidth() const;
    void setPenWidth(double w);
    QColor penColor() const { return penColor_; }
    void setPenColor(const QColor& c) { penColor_ = c; }

private:
    friend class Band;
    using Element::Element;
    ShapeKind kind_ = ShapeKind::HorizontalLine;
    double penWidthMm_ = 0.0;
    QColor penColor_ = Qt::black;
};

/// A picture scaled into the element's box (the company logo). A null image prints
/// nothing.
class Image : public Element {
    Q_OBJECT
public:
    QImage image() const { return image_; }
    void setImage(const QImage& image) { image_ = image; }
    /// Stretch (the default): fill the box; else drawn at 96 per inch, cut to the box.
    bool stretch() const { return stretch_; }
    void setStretch(bool on) { stretch_ = on; }
    /// With stretch: keep the picture's proportions inside the box.
    bool keepAspectRatio() const { return keepAspect_; }
    void setKeepAspectRatio(bool on) { keepAspect_ = on; }
    /// Centre the picture in the box instead of its top-left corner.
    bool center() const { return center_; }
    void setCenter(bool on) { center_ = on; }

private:
    friend class Band;
    using Element::Element;
    QImage image_;
    bool stretch_ = true;
    bool keepAspect_ = false;
    bool center_ = false;
};

// ---- bands --------------------------------------------------------------------------------

class Band : public QObject {
    Q_OBJECT
public:
    /// Before the band prints (once per page for headers and footers, once per row for the
    /// detail). Clearing `printBand` skips this printing of the band.
    using BeforePrint = std::function<void(Band& band, bool& printBand)>;

    BandType type() const { return type_; }
    Report* report() const;

    double height() const;
    void setHeight(double h);
    /// The printable width of the page (paper width less the side margins).
    double width() const;
    /// The right edge of the rightmost enabled element, 0 when there is none.
    double contentRight() const;

    /// Disabled bands are not printed.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    /// The band grows with its stretching elements (the default); a band that does not
    /// stretch drops the lines below its height.
    bool stretch() const { return stretch_; }
    void setStretch(bool on) { stretch_ = on; }
    /// Background colour; an invalid colour (the default) leaves it white.
    QColor background() const { return background_; }
    void setBackground(const QColor& c) { background_ = c; }
    /// The report's font unless the band has its own.
    QFont font() const;
    void setFont(const QFont& font) { font_ = font; }
    void setFont(const QString& family, double pointSize, bool bold = false, bool italic = false);

    Label* addLabel(const QString& name, const QString& text = {});
    DataText* addDataText(const QString& name, const QString& field);
    SystemData* addSystemData(const QString& name, SystemDataKind kind);
    Shape* addShape(const QString& name, ShapeKind kind = ShapeKind::HorizontalLine);
    Image* addImage(const QString& name);
    /// The band's elements in the order they were added.
    QList<Element*> elements() const;

    void setBeforePrint(BeforePrint hook) { beforePrint_ = std::move(hook); }
    const BeforePrint& beforePrint() const { return beforePrint_; }

private:
    friend class Report;
    Band(Report* report, BandType type, const QString& name);
    template <class T> T* add(const QString& name);

    BandType type_;
    double heightMm_ = 0;
    bool enabled_ = true;
    bool stretch_ = true;
    QColor background_;
    std::optional<QFont> font_;
    BeforePrint beforePrint_;
};

// ---- the report ---------------------------------------------------------------------------

class Report : public QObject {
    Q_OBJECT
public:
    using BeforePrint = std::function<void(Report& report)>;
    using ValueFunction = std::function<QString(int row, const QString& field)>;
    /// Replaces the print preview (tests, scripts): gets the prepared report.
    using PreviewHook = std::function<void(Report& report, QWidget* parent)>;

    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // ---- page ------------------------------------------------------------------------------
    Unit units() const { return units_; }
    void setUnits(Unit u) { units_ = u; }
    double toMm(double v) const;    ///< report units to millimetres
    double fromMm(double mm) const; ///< millimetres to report units

    QPageSize pageSize() const { return pageSize_; }
    void setPageSize(const QPageSize& size) { pageSize_ = size; }
    QPageLayout::Orientation orientation() const { return orientation_; }
    void setOrientation(QPageLayout::Orientation o) { orientation_ = o; }
    /// Margins in the report's units.
    void setMargins(double left, double top, double right, double bottom);
    double leftMargin() const;
    double topMargin() const;
    double rightMargin() const;
    double bottomMargin() const;
    /// Paper size in the current orientation, in the report's units.
    double paperWidth() const;
    double paperHeight() const;
    /// Paper width less the side margins: the width of every band.
    double bandWidth() const;

    /// Window title of the preview, name of the print job, ReportTitle system data.
    QString title() const { return title_; }
    void setTitle(const QString& t) { title_ = t; }
    /// Font of the bands and elements without their own ("Arial" 10 by default; where
    /// Arial is not installed the system's sans serif takes its place).
    QFont font() const { return font_; }
    void setFont(const QFont& f) { font_ = f; }

    /// A report without rows prints nothing unless this is on.
    bool printIfEmpty() const { return printIfEmpty_; }
    void setPrintIfEmpty(bool on) { printIfEmpty_ = on; }
    bool pageHeaderOnFirstPage() const { return headerOnFirst_; }
    void setPageHeaderOnFirstPage(bool on) { headerOnFirst_ = on; }
    bool pageFooterOnLastPage() const { return footerOnLast_; }
    void setPageFooterOnLastPage(bool on) { footerOnLast_ = on; }

    // ---- bands and elements ----------------------------------------------------------------
    Band* addBand(BandType type, const QString& name = {});
    /// The first band of the type, or null.
    Band* band(BandType type) const;
    QList<Band*> bands() const;
    QList<Band*> bands(BandType type) const;
    /// An element of any band by object name, or null.
    Element* element(const QString& name) const;
    template <class T> T* elementAs(const QString& name) const { return qobject_cast<T*>(element(name)); }

    // ---- data ------------------------------------------------------------------------------
    /// Rows from an object that the caller keeps alive while the report prints.
    void setDataSource(const RowSource* source);
    /// Rows from two functions; rowCount is asked each time the report prints.
    void setDataSource(std::function<int()> rowCount, ValueFunction value);
    void clearDataSource();
    bool hasDataSource() const { return bool(rowCount_); }
    int rowCount() const;
    QString value(int row, const QString& field) const;

    // ---- printing --------------------------------------------------------------------------
    /// Runs at the start of every printing (prepare, print, preview, PDF).
    void setBeforePrint(BeforePrint hook) { beforePrint_ = std::move(hook); }
    /// Date and time printed by the system data; the clock at print time unless set.
    void setPrintDateTime(const QDateTime& when) { fixedNow_ = when; }
    QDateTime printDateTime() const;
    /// While printing: the row of the detail being printed (-1 outside details) and the page.
    int currentRow() const { return currentRow_; }
    int currentPage() const { return currentPage_; }

    /// Lays the report out (running the before-print hooks) without printing it.
    const RenderResult& prepare();
    /// What the last printing laid out, page by page.
    const RenderResult& lastRender() const { return lastRender_; }

    /// Prints on the printer (its paper, orientation and margins are set from the report).
    /// Returns the number of pages.
    int print(QPrinter& printer);
    /// Writes a PDF file; returns the number of pages (0: empty report, no file written).
    int printToPdf(const QString& path);
    /// Straight to the printer: the installation's default printer. Where the setting
    /// NAVIR_PRINTER_PDF names a file, or where no printer is set up, it writes a PDF file
    /// instead (that file, or a new one in the temporary folder). Returns the printer's
    /// name or the PDF file's path.
    QString printToPrinter();
    /// The print preview (maximised, whole page in view, with a "save as PDF" button),
    /// modal; or the preview hook where one is set.
    void preview(QWidget* parent = nullptr);
    /// The preview dialog, not shown yet; the caller owns it.
    QPrintPreviewDialog* createPreviewDialog(QWidget* parent = nullptr);
    static void setPreviewHook(PreviewHook hook);

    /// One page painted on a white image at `dpi` (laid out at that resolution).
    QImage renderPage(int pageIndex, int dpi = 150);
    /// Paints a laid-out page on a painter whose device has the paper's size.
    static void paintPage(QPainter& painter, const RenderedPage& page);

private:
    friend class LayoutEngine;
    const RenderResult& run(QPaintDevice* measure);
    void setUpPrinter(QPrinter& printer) const;

    Unit units_ = Unit::Millimetre;
    QPageSize pageSize_{QPageSize::A4};
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    double marginsMm_[4] = {10, 10, 10, 10};
    QString title_;
    QFont font_;
    bool printIfEmpty_ = false;
    bool headerOnFirst_ = true;
    bool footerOnLast_ = true;
    std::function<int()> rowCount_;
    ValueFunction value_;
    BeforePrint beforePrint_;
    std::optional<QDateTime> fixedNow_;
    QDateTime now_;
    int currentRow_ = -1;
    int currentPage_ = 0;
    RenderResult lastRender_;
    std::exception_ptr previewError_;
};

} // namespace report
