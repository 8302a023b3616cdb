// Lays a report out page by page and paints the laid-out pages.
//
// Layout measures text on the device that will print it (a printer, or an image of the
// chosen resolution), so lines wrap and cut where they will be drawn. Everything is kept in
// millimetres from the paper's corner and converted to device pixels only when painting.

#include "report/Report.h"
#include "i18n/Language.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Tolerance in millimetres for comparing positions, so heights summed in floating point that
// exactly fill the page still count as fitting.
constexpr double kEps = 1e-6;
// Natural size of pictures: 96 pixels to the inch, so 96 pixels measure 25.4 mm.
constexpr double kMmPerPixel = 25.4 / 96.0;
// Pen width in millimetres for shapes that leave theirs at 0.
constexpr double kHairline = 0.2;

// The pair goes first; replacing its two characters one by one would leave two spaces.
QString withoutLineBreaks(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// Only the end is trimmed, since leading spaces may be indentation.
QString trimmedRight(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// Reduces an alignment to a single horizontal flag. Right wins over centre, and whatever is left,
// justified text included, becomes left.
Qt::Alignment horizontal(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return Qt::AlignRight;
    if (a & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

} // namespace

// Lays a report out in three stages. layoutBand() builds a band with y counted from its own top,
// place() moves it to its spot on the current page, and finalize() turns the collected pages into
// the result once their number is known. One engine serves one run, because pages_ and lastRow_
// grow during it and are not reset.
class LayoutEngine {
public:
    LayoutEngine(Report& report, QPaintDevice* device) : r_(report), dev_(device) {}

    RenderResult run();

private:
    // One drawable piece of a band. The kind decides which fields count: line for Line, rect for
    // the others, text and font for Text only.
    struct Item {
        enum class Kind { Text, Line, Rect, Fill, Picture };
        Kind kind = Kind::Text;
        QString element;
        BandType band = BandType::Detail;
        int row = -1;
        QRectF rect;  // y from the band's top until the band is placed
        QLineF line;
        QString text;
        QFont font;
        Qt::Alignment align = Qt::AlignLeft;
        QColor color = Qt::black;
        double pen = 0;
        QImage image;
        bool autoWidth = false;  // box follows the text, anchored by the alignment
        int memoLine = -1;       // line of a wrapped text, from 0
        std::optional<SystemDataKind> pending;  // page number or count, known at the end

        // Takes the larger y of the two ends, so the direction a line was given in does not
        // matter.
        double bottom() const { return kind == Kind::Line ? std::max(line.y1(), line.y2()) : rect.bottom(); }
        double top() const { return kind == Kind::Line ? std::min(line.y1(), line.y2()) : rect.top(); }
        // Moves both shapes without looking at the kind; the one the kind does not use is never
        // read as a position.
        void shift(double dy)
        {
            rect.translate(0, dy);
            line.translate(0, dy);
        }
    };

    // One printing of a band, its items still measured from the band's top. A detail band yields
    // one for each row, a header one for each page.
    struct Instance {
        BandType type = BandType::Detail;
        QString name;
        int row = -1;
        double height = 0;
        QList<Item> items;
        // Set on the part of a split band that goes on over the next page.
        bool continued = false;
    };

    struct Page {
        QList<Item> items;
        QList<RenderedBand> bands;
    };

    // ---- measuring
    double pxPerMmX() const { return dev_->logicalDpiX() / 25.4; }
    double pxPerMmY() const { return dev_->logicalDpiY() / 25.4; }
    QFontMetricsF metrics(const QFont& f) const { return QFontMetricsF(f, dev_); }
    QStringList wrap(const QString& text, const QFont& font, double widthMm) const;
    QString cut(const QString& text, const QFont& font, double widthMm) const;

    // ---- bands
    std::optional<Instance> layoutBand(Band& band, int row);
    void layoutText(TextElement& e, Instance& inst, int row, double& growth);
    void layoutShape(Shape& e, Instance& inst);
    void layoutImage(Image& e, Instance& inst);
    double elementX(const Element& e, double widthMm) const;
    QString textOf(TextElement& e, int row, std::optional<SystemDataKind>& pending) const;
    Item itemFor(const Element& e, const Instance& inst, Item::Kind kind) const;

    // ---- pages
    void startPage();
    void finishPage(bool last);
    void place(Instance& inst);
    void flow(Instance inst);
    bool fits(double height) const { return y_ + height <= footerTop_ + kEps; }
    bool split(const Instance& inst, double avail, Instance& head, std::optional<Instance>& rest) const;
    RenderedPage finalize(const Page& page, int number, int count) const;

    Report& r_;
    QPaintDevice* dev_;
    double paperW_ = 0, paperH_ = 0;
    double mL_ = 0, mT_ = 0, mR_ = 0, mB_ = 0;
    double bandW_ = 0;
    // Lower limit for flowing bands. It is computed once, before the first page, from the footers'
    // heights.
    double footerTop_ = 0;
    double y_ = 0;
    // Tells whether a detail or summary band already stands on this page. Headers and titles do
    // not count, so flow() can recognise a page on which a break would gain no room.
    bool flowedOnPage_ = false;
    int rows_ = 0;
    // Last row whose detail bands have all been placed, -1 before that. Bands without a row of
    // their own read their data from it.
    int lastRow_ = -1;
    QList<Page> pages_;
};

// ---- measuring ----------------------------------------------------------------------------

QStringList LayoutEngine::wrap(const QString& text, const QFont& font, double widthMm) const
{
    // Brings the three kinds of line break down to one, the pair first so that it counts as a
    // single break.
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // At least one pixel, so that a zero or negative width still gives the text layout a usable
    // line.
    const double widthPx = std::max(1.0, widthMm * pxPerMmX());

    QStringList lines;
    // Splitting an empty string would yield one empty paragraph. Returning here gives no lines at
    // all, so an empty memo asks for no height.
    if (normalized.isEmpty())
        return lines;
    for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
        // A blank paragraph still takes up a line: "a\n\nb" comes out as three lines.
        if (paragraph.trimmed().isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font, dev_);
        QTextOption option;
        // Words first; a word longer than the line breaks where it must.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(widthPx);
            // Takes the line's slice of the paragraph, without the spaces at which it was broken.
            lines << trimmedRight(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return lines;
}

// Finds the longest beginning of the text that fits the width by binary search, and returns the
// text untouched when it fits whole.
QString LayoutEngine::cut(const QString& text, const QFont& font, double widthMm) const
{
    const QFontMetricsF fm = metrics(font);
    // Half a pixel of slack keeps a text that fits exactly from losing its last character to
    // rounding.
    const double widthPx = widthMm * pxPerMmX() + 0.5;
    if (fm.horizontalAdvance(text) <= widthPx)
        return text;
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        // Rounds up so that lo advances on every hit. With lo 3 and hi 4, rounding down would try
        // 3 again and never end. For five characters of which three fit, it tries 3, then 4, and
        // stops at 3.
        const qsizetype mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(text.left(mid)) <= widthPx)
            lo = mid;
        else
            hi = mid - 1;
    }
    return trimmedRight(text.left(lo));
}

// ---- bands --------------------------------------------------------------------------------

double LayoutEngine::elementX(const Element& e, double widthMm) const
{
    // The element's own left counts unless it is aligned to the band. In a band of 190 mm with a
    // left margin of 10, an element 40 mm wide lands at 160 when aligned right and at 85 when
    // centred. With width 0, as auto-sized texts pass, the result is the point finalize() anchors
    // the text to.
    double x = r_.toMm(e.left());
    if (e.alignToBand()) {
        const Qt::Alignment h = horizontal(e.alignment());
        if (h == Qt::AlignRight)
            x = bandW_ - widthMm;
        else if (h == Qt::AlignHCenter)
            x = (bandW_ - widthMm) / 2;
    }
    return mL_ + x;
}

QString LayoutEngine::textOf(TextElement& e, int row, std::optional<SystemDataKind>& pending) const
{
    // Bands outside the detail pass -1 and get the last completed row. lastRow_ advances after all
    // bands of a row have flowed, so a page break while placing row 5 prints the footer, and the
    // next page's header, with row 4. Before any row is done, a data text is empty.
    const int dataRow = row >= 0 ? row : lastRow_;
    if (auto* d = qobject_cast<DataText*>(&e))
        return dataRow >= 0 ? r_.value(dataRow, d->field()) : QString();
    auto* s = qobject_cast<SystemData*>(&e);
    if (!s)
        return e.text();

    const QDateTime now = r_.printDateTime();
    // the print date in the user's language unless the element names its own format
    const QString date = i18n::shortDateFormat();
    const auto format = [s](const QString& fallback) {
        return s->format().isEmpty() ? fallback : s->format();
    };
    switch (s->kind()) {
    case SystemDataKind::Date:
        return s->text() + now.toString(format(date));
    case SystemDataKind::Time:
        return s->text() + now.toString(format(QStringLiteral("HH:mm:ss")));
    case SystemDataKind::DateTime:
        return s->text() + now.toString(format(date + QStringLiteral(" HH:mm:ss")));
    case SystemDataKind::PageNumber:
    case SystemDataKind::PageCount:
        // Page numbers are left open: the count is unknown until the last page exists. Only the
        // caption is returned, and finalize() appends the number.
        pending = s->kind();
        return s->text();
    case SystemDataKind::DetailNumber:
        // Rows count from 0 and are printed from 1; before the first row is done this gives 0.
        return s->text() + QString::number(dataRow + 1);
    case SystemDataKind::DetailCount:
        return s->text() + QString::number(rows_);
    case SystemDataKind::ReportTitle:
        return s->text() + r_.title();
    }
    return s->text();
}

LayoutEngine::Item LayoutEngine::itemFor(const Element& e, const Instance& inst, Item::Kind kind) const
{
    Item it;
    it.kind = kind;
    it.element = e.objectName();
    it.band = inst.type;
    it.row = inst.row;
    return it;
}

// Builds one printing of a band without touching the page. An empty result means the band is
// disabled or its hook declined, and it then takes up no height.
std::optional<LayoutEngine::Instance> LayoutEngine::layoutBand(Band& band, int row)
{
    if (!band.isEnabled())
        return std::nullopt;
    bool print = true;
    // Runs before anything is measured, so changes the hook makes to height, texts or visibility
    // of elements count for this printing.
    if (band.beforePrint())
        band.beforePrint()(band, print);
    if (!print)
        return std::nullopt;

    Instance inst;
    inst.type = band.type();
    inst.name = band.objectName();
    inst.row = band.type() == BandType::Detail ? row : -1;
    inst.height = r_.toMm(band.height());

    // The band's fill goes in first for two reasons: element backgrounds must paint over it, and
    // its height is corrected below through items.first().
    if (band.background().isValid()) {
        Item fill;
        fill.kind = Item::Kind::Fill;
        fill.band = inst.type;
        fill.row = inst.row;
        fill.color = band.background();
        fill.rect = QRectF(mL_, 0, bandW_, inst.height);  // height set below
        inst.items << fill;
    }

    // Holds the largest growth asked for by one memo, not the sum, since memos side by side grow
    // together.
    double growth = 0;
    for (Element* e : band.elements()) {
        if (!e->isEnabled())
            continue;
        if (auto* t = qobject_cast<TextElement*>(e))
            layoutText(*t, inst, row, growth);
        else if (auto* s = qobject_cast<Shape*>(e))
            layoutShape(*s, inst);
        else if (auto* i = qobject_cast<Image*>(e))
            layoutImage(*i, inst);
    }

    if (band.stretch()) {
        inst.height += growth;
    } else {
        // A fixed band keeps the first line of every memo and whatever else fits.
        inst.items.removeIf([&](const Item& it) {
            // First lines have memoLine 0 and items other than memo lines have -1, so the test
            // touches neither.
            return it.memoLine > 0 && it.rect.bottom() > inst.height + kEps;
        });
    }
    // Still the band's fill: the removal above cannot reach it, because its memoLine is -1.
    if (band.background().isValid())
        inst.items.first().rect.setHeight(inst.height);
    return inst;
}

// Takes one of two ways: a word-wrapped text becomes one item for each line, anything else a
// single item on one line. Items per line are what lets split() break a long memo between two
// lines.
void LayoutEngine::layoutText(TextElement& e, Instance& inst, int row, double& growth)
{
    const QFont font = e.font();
    const QFontMetricsF fm = metrics(font);
    const double lineH = fm.height() / pxPerMmY();
    // Step from one line to the next, which includes the font's leading; lineH is the height of a
    // single line's box.
    const double spacing = fm.lineSpacing() / pxPerMmY();
    const double top = r_.toMm(e.top());
    const double w = r_.toMm(e.width());
    // An element without a height counts as one line high.
    const double h = e.height() > 0 ? r_.toMm(e.height()) : lineH;
    const Qt::Alignment hAlign = horizontal(e.alignment());

    std::optional<SystemDataKind> pending;
    const QString text = textOf(e, row, pending);

    Item base = itemFor(e, inst, Item::Kind::Text);
    base.font = font;
    base.align = hAlign;
    base.color = e.textColor();

    // A page number is not known yet and so cannot be wrapped; such texts take the single-line way
    // even with word wrap on.
    if (e.wordWrap() && !pending) {
        // A memo without a width runs to the right edge of the band, but keeps at least 1 mm.
        const double wrapW = w > 0 ? w : std::max(1.0, bandW_ - r_.toMm(e.left()));
        const double x = elementX(e, wrapW);
        const QStringList lines = wrap(text, font, wrapW);
        const double needed = lines.size() * spacing;
        // A fixed memo shows the lines that fit its box, and at least one. With a box of 8 mm and
        // a spacing of 4 mm, 2 of 5 lines are shown; a stretching memo shows all 5 and needs 20
        // mm.
        const qsizetype shown = e.stretch() ? lines.size()
                                            : std::min<qsizetype>(lines.size(), std::max(1, int((h + kEps) / spacing)));
        if (e.background().isValid()) {
            Item fill = itemFor(e, inst, Item::Kind::Fill);
            fill.color = e.background();
            fill.rect = QRectF(x, top, wrapW, e.stretch() ? std::max(h, needed) : h);
            inst.items << fill;
        }
        for (qsizetype i = 0; i < shown; ++i) {
            Item it = base;
            it.text = lines[i];
            it.memoLine = int(i);
            it.rect = QRectF(x, top + i * spacing, wrapW, lineH);
            inst.items << it;
        }
        // Growth is measured against the memo's own box, 20 - 8 = 12 mm in that case, so blank
        // space below the memo in the band is kept. A text shorter than its box gives a negative
        // value, which the maximum discards.
        if (e.stretch())
            growth = std::max(growth, needed - h);
        return;
    }

    // An auto-sized text gets a box of width 0 at its anchor; finalize() opens it to the left, the
    // right or both sides once the text is complete.
    const bool autoWidth = e.autoSize() || w <= 0;
    const double boxW = autoWidth ? 0.0 : w;
    const double x = elementX(e, boxW);
    double y = top;
    // Moves the line inside the element's box: with a box of 10 mm and a line of 4 mm, centred
    // text starts 3 mm down and bottom-aligned text 6 mm.
    if (e.alignment() & Qt::AlignVCenter)
        y += (h - lineH) / 2;
    else if (e.alignment() & Qt::AlignBottom)
        y += h - lineH;

    // The width of an auto-sized text is still open here, so only fixed boxes are filled.
    if (e.background().isValid() && !autoWidth) {
        Item fill = itemFor(e, inst, Item::Kind::Fill);
        fill.color = e.background();
        fill.rect = QRectF(x, top, boxW, h);
        inst.items << fill;
    }
    Item it = base;
    it.text = withoutLineBreaks(text);
    it.pending = pending;
    it.autoWidth = autoWidth;
    it.rect = QRectF(x, y, boxW, lineH);
    inst.items << it;
}

void LayoutEngine::layoutShape(Shape& e, Instance& inst)
{
    const double w = r_.toMm(e.width());
    const double h = r_.toMm(e.height());
    const double x = elementX(e, w);
    const double top = r_.toMm(e.top());
    const double pen = e.penWidth() > 0 ? r_.toMm(e.penWidth()) : kHairline;

    if (e.background().isValid() && e.kind() == ShapeKind::Rectangle) {
        Item fill = itemFor(e, inst, Item::Kind::Fill);
        fill.color = e.background();
        fill.rect = QRectF(x, top, w, h);
        inst.items << fill;
    }
    Item it = itemFor(e, inst, e.kind() == ShapeKind::Rectangle ? Item::Kind::Rect : Item::Kind::Line);
    it.color = e.penColor();
    it.pen = pen;
    switch (e.kind()) {
    case ShapeKind::HorizontalLine:
        // Lines run through the middle of their box: with top 10 and height 4, a horizontal line
        // is drawn at 12.
        it.line = QLineF(x, top + h / 2, x + w, top + h / 2);
        break;
    case ShapeKind::VerticalLine:
        it.line = QLineF(x + w / 2, top, x + w / 2, top + h);
        break;
    case ShapeKind::Rectangle:
        it.rect = QRectF(x, top, w, h);
        break;
    }
    inst.items << it;
}

void LayoutEngine::layoutImage(Image& e, Instance& inst)
{
    const double w = r_.toMm(e.width());
    const double h = r_.toMm(e.height());
    const QRectF box(elementX(e, w), r_.toMm(e.top()), w, h);

    if (e.background().isValid()) {
        Item fill = itemFor(e, inst, Item::Kind::Fill);
        fill.color = e.background();
        fill.rect = box;
        inst.items << fill;
    }
    QImage picture = e.image();
    // The background is already in, so an empty image element still shows its coloured box.
    if (picture.isNull() || box.isEmpty())
        return;

    QSizeF size;
    if (e.stretch()) {
        size = box.size();
        // Becomes the largest size with the picture's proportions that stays inside the box.
        if (e.keepAspectRatio())
            size = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
    } else {
        // Natural size at screen resolution, cut to the box.
        const QSizeF natural(picture.width() * kMmPerPixel, picture.height() * kMmPerPixel);
        // A picture of 200 x 100 pixels is about 52.9 x 26.5 mm. In a box of 25.4 x 25.4 mm both
        // sides are limited, and the top left 96 x 96 pixels are copied.
        size = natural.boundedTo(box.size());
        if (size != natural)
            picture = picture.copy(0, 0, int(std::lround(size.width() / kMmPerPixel)),
                                   int(std::lround(size.height() / kMmPerPixel)));
    }
    QPointF at = box.topLeft();
    // Centring comes after the cut: it moves the piece that was kept but does not choose which
    // piece that is.
    if (e.center())
        at = box.center() - QPointF(size.width() / 2, size.height() / 2);

    Item it = itemFor(e, inst, Item::Kind::Picture);
    it.rect = QRectF(at, size);
    it.image = picture;
    inst.items << it;
}

// ---- pages --------------------------------------------------------------------------------

void LayoutEngine::place(Instance& inst)
{
    // Adds the band to the current page at y_ and moves y_ below it. The items of inst are shifted
    // themselves, so an instance is to be placed only once.
    Page& page = pages_.last();
    for (Item& it : inst.items) {
        it.shift(y_);
        page.items << it;
    }
    RenderedBand b;
    b.type = inst.type;
    b.name = inst.name;
    b.row = inst.row;
    b.rect = QRectF(mL_, y_, bandW_, inst.height);
    b.continued = inst.continued;
    page.bands << b;
    y_ += inst.height;
}

void LayoutEngine::startPage()
{
    pages_.append(Page{});
    const int number = int(pages_.size());
    // Set before any band is laid out, so that the bands' hooks can read the page they are
    // printing on.
    r_.currentPage_ = number;
    y_ = mT_;
    // Cleared for the new page; the headers placed below go through place(), which leaves it
    // alone.
    flowedOnPage_ = false;

    const auto placeAll = [this](BandType type) {
        for (Band* b : r_.bands(type))
            if (auto inst = layoutBand(*b, -1))
                place(*inst);
    };
    // The order on paper is page header, title, column header, and the title appears on the first
    // page only.
    if (number > 1 || r_.pageHeaderOnFirstPage())
        placeAll(BandType::PageHeader);
    if (number == 1)
        placeAll(BandType::Title);
    placeAll(BandType::ColumnHeader);
}

void LayoutEngine::finishPage(bool last)
{
    if (last && !r_.pageFooterOnLastPage())
        return;
    // Footers are laid out first and placed afterwards, because their total height decides where
    // the first one starts.
    QList<Instance> footers;
    double total = 0;
    for (Band* b : r_.bands(BandType::PageFooter))
        if (auto inst = layoutBand(*b, -1)) {
            total += inst->height;
            footers << *inst;
        }
    // Counts up from the bottom margin: paper of 297 mm, a margin of 10 and footers of 15 start at
    // 272. A footer its hook declined is not in the total, so the others close the gap.
    y_ = paperH_ - mB_ - total;
    for (Instance& f : footers)
        place(f);
}

// Divides a band at the height left on the page. False means it cannot be divided and the caller
// prints it whole; true with an empty rest means the head holds everything.
bool LayoutEngine::split(const Instance& inst, double avail, Instance& head, std::optional<Instance>& rest) const
{
    if (avail <= kEps)
        return false;
    head = inst;
    head.items.clear();
    Instance tail = inst;
    tail.items.clear();
    tail.continued = true;

    double cutAt = inst.height;
    bool headHasContent = false;
    QList<Item> fills;
    for (const Item& it : inst.items) {
        if (it.kind == Item::Kind::Fill) {
            // Backgrounds neither count as content nor move the cut. The band's own fill starts at
            // 0 and would otherwise pull the cut to the top.
            fills << it;
        } else if (it.bottom() <= avail + kEps) {
            head.items << it;
            headHasContent = true;
        } else {
            tail.items << it;
            // The rest starts at its highest item, so a line that would cross the page end moves
            // over whole. With 20 mm left and lines of 4 mm from 2 to 30, the line from 18 to 22
            // is the first to move, and the cut is at 18.
            cutAt = std::min(cutAt, it.top());
        }
    }
    if (tail.items.isEmpty()) {
        // Only blank space below the last element is too much: drop it.
        head.items = inst.items;
        head.height = std::min(inst.height, avail);
        for (Item& f : head.items)
            if (f.kind == Item::Kind::Fill)
                f.rect.setBottom(std::min(f.rect.bottom(), head.height));
        rest.reset();
        return true;
    }
    // Refuses when the head would be empty, and when the rest would begin at the band's top and so
    // be as tall as the whole band.
    if (!headHasContent || cutAt <= kEps)
        return false;  // even an empty page cannot hold the first line
    // If the rest begins below the page end, the cut stays at the page end and the remaining gap
    // is carried over: with 20 mm left and the next item at 22, it starts 2 mm down.
    cutAt = std::min(cutAt, avail);
    head.height = avail;
    // In the example with lines from 2 to 30, the rest is 30 - 18 = 12 mm high, and its lines move
    // from 18, 22 and 26 to 0, 4 and 8.
    tail.height = inst.height - cutAt;
    for (Item& it : tail.items)
        it.shift(-cutAt);
    for (const Item& f : fills) {
        if (f.rect.top() < avail) {
            Item part = f;
            part.rect.setBottom(std::min(f.rect.bottom(), avail));
            head.items.prepend(part);
        }
        if (f.rect.bottom() > cutAt + kEps) {
            Item part = f;
            part.rect.setTop(std::max(f.rect.top(), cutAt));
            part.shift(-cutAt);
            tail.items.prepend(part);
        }
    }
    rest = tail;
    return true;
}

void LayoutEngine::flow(Instance inst)
{
    // A band that does not fit moves to a new page only if another has flowed onto this one.
    // Otherwise the new page would offer no more than this one does.
    if (!fits(inst.height) && flowedOnPage_) {
        finishPage(false);
        startPage();
    }
    // A band taller than the room of an empty page goes on over the next pages.
    while (!fits(inst.height)) {
        Instance head;
        std::optional<Instance> rest;
        if (!split(inst, footerTop_ - y_, head, rest))
            break;  // cannot be split: print it as it is
        place(head);
        // Only blank space was left over, and a new page for that alone would be empty.
        if (!rest) {
            flowedOnPage_ = true;
            return;
        }
        finishPage(false);
        startPage();
        // The rest goes through the same test again, so a very tall band can cover several pages.
        inst = *rest;
    }
    place(inst);
    flowedOnPage_ = true;
}

RenderedPage LayoutEngine::finalize(const Page& page, int number, int count) const
{
    RenderedPage out;
    out.number = number;
    out.bands = page.bands;
    for (const Item& it : page.items) {
        switch (it.kind) {
        case Item::Kind::Text: {
            RenderedText t;
            t.element = it.element;
            t.band = it.band;
            t.row = it.row;
            t.font = it.font;
            t.color = it.color;
            t.alignment = it.align;
            t.text = it.text;
            // The caption came from textOf(); the number is joined to it here, where both page and
            // count are known.
            if (it.pending)
                t.text += QString::number(*it.pending == SystemDataKind::PageNumber ? number : count);
            t.rect = it.rect;
            // Opens the zero-width box from its anchor by the width of the finished text: a text
            // 20 mm wide with its centre at 95 starts at 85, and one aligned right ends at the
            // anchor.
            if (it.autoWidth) {
                const double w = metrics(it.font).horizontalAdvance(t.text) / pxPerMmX();
                double x = it.rect.left();
                if (it.align == Qt::AlignRight)
                    x = it.rect.right() - w;
                else if (it.align == Qt::AlignHCenter)
                    x = it.rect.center().x() - w / 2;
                t.rect = QRectF(x, it.rect.top(), w, it.rect.height());
            } else {
                // Fixed boxes cut what is too wide, at the resolution the layout was measured
                // with.
                t.text = cut(t.text, it.font, it.rect.width());
            }
            // Blank memo lines have done their work by taking up height; they leave no text in the
            // result.
            if (!t.text.isEmpty())
                out.texts << t;
            break;
        }
        case Item::Kind::Line:
        case Item::Kind::Rect:
        case Item::Kind::Fill: {
            RenderedGraphic g;
            g.kind = it.kind == Item::Kind::Line   ? RenderedGraphic::Kind::Line
                     : it.kind == Item::Kind::Rect ? RenderedGraphic::Kind::Rectangle
                                                   : RenderedGraphic::Kind::Fill;
            g.element = it.element;
            g.band = it.band;
            g.line = it.line;
            g.rect = it.rect;
            g.color = it.color;
            g.penWidth = it.pen;
            out.graphics << g;
            break;
        }
        case Item::Kind::Picture: {
            RenderedImage i;
            i.element = it.element;
            i.band = it.band;
            i.rect = it.rect;
            i.image = it.image;
            out.images << i;
            break;
        }
        }
    }
    return out;
}

RenderResult LayoutEngine::run()
{
    // The clock is read once, so every page of a run carries the same time.
    r_.now_ = r_.fixedNow_ ? *r_.fixedNow_ : QDateTime::currentDateTime();
    r_.currentRow_ = -1;
    r_.currentPage_ = 0;
    // The hook may still change captions, data and even the orientation.
    if (r_.beforePrint_)
        r_.beforePrint_(r_);

    // Paper and margins are read only after the hook, which may have turned the page.
    paperW_ = r_.toMm(r_.paperWidth());
    paperH_ = r_.toMm(r_.paperHeight());
    mL_ = r_.toMm(r_.leftMargin());
    mT_ = r_.toMm(r_.topMargin());
    mR_ = r_.toMm(r_.rightMargin());
    mB_ = r_.toMm(r_.bottomMargin());
    bandW_ = paperW_ - mL_ - mR_;
    double footers = 0;
    // Room for the enabled footers is kept free on every page, even on a last page that prints
    // none.
    for (Band* b : r_.bands(BandType::PageFooter))
        if (b->isEnabled())
            footers += r_.toMm(b->height());
    footerTop_ = paperH_ - mB_ - footers;

    RenderResult result;
    result.orientation = r_.orientation();
    result.paperSize = QSizeF(paperW_, paperH_);

    // Asked after the hook, so a data source set there is the one counted.
    rows_ = r_.rowCount();
    // The result has paper and orientation but no pages, which print() takes as nothing to do.
    if (rows_ == 0 && !r_.printIfEmpty())
        return result;

    startPage();
    const QList<Band*> details = r_.bands(BandType::Detail);
    for (int row = 0; row < rows_; ++row) {
        r_.currentRow_ = row;
        for (Band* b : details)
            if (auto inst = layoutBand(*b, row))
                flow(*inst);
        // Moves on only after all bands of the row, because page breaks inside the row print the
        // previous one.
        lastRow_ = row;
    }
    // No row is current during the summary; its data texts use the last row through lastRow_.
    r_.currentRow_ = -1;
    for (Band* b : r_.bands(BandType::Summary))
        if (auto inst = layoutBand(*b, -1))
            flow(*inst);
    finishPage(true);

    const int count = int(pages_.size());
    for (int i = 0; i < count; ++i)
        result.pages << finalize(pages_[i], i + 1, count);
    return result;
}

// ---- Report: layout and painting ----------------------------------------------------------

const RenderResult& Report::run(QPaintDevice* measure)
{
    // The destructor puts row and page back even when a hook throws out of the layout.
    struct Reset {
        Report& r;
        ~Reset()
        {
            r.currentRow_ = -1;
            r.currentPage_ = 0;
        }
    } reset{*this};
    LayoutEngine engine(*this, measure);
    // Assigned only when the layout succeeds, so an exception leaves the previous result in place.
    // The returned reference shows the new content after the next run.
    lastRender_ = engine.run();
    return lastRender_;
}

static QImage measuringImage(int dpi)
{
    // One pixel is enough, since only the resolution is used for measuring: 300 dpi becomes 11811
    // dots per metre.
    QImage image(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

const RenderResult& Report::prepare()
{
    // A pixel at 1200 dpi is about 0.02 mm, so rounding to pixels hardly affects where lines wrap.
    QImage measure = measuringImage(1200);
    return run(&measure);
}

QImage Report::renderPage(int pageIndex, int dpi)
{
    // Lays out the whole report anew, hooks included, at the resolution of the image to be drawn,
    // so widths measured and painted agree.
    QImage measure = measuringImage(dpi);
    const RenderResult& result = run(&measure);
    if (pageIndex < 0 || pageIndex >= result.pages.size())
        return {};
    // An A4 page in portrait at 96 dpi becomes 794 x 1123 pixels.
    const QSize size(int(std::lround(result.paperSize.width() * dpi / 25.4)),
                     int(std::lround(result.paperSize.height() * dpi / 25.4)));
    QImage image(size, QImage::Format_RGB32);
    // paintPage() takes its scale from the device, and fonts in points depend on it too; without
    // this the page would be drawn at the image's default resolution.
    image.setDotsPerMeterX(measure.dotsPerMeterX());
    image.setDotsPerMeterY(measure.dotsPerMeterY());
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, result.pages[pageIndex]);
    return image;
}

void Report::paintPage(QPainter& painter, const RenderedPage& page)
{
    const QPaintDevice* device = painter.device();
    const double sx = device->logicalDpiX() / 25.4;
    const double sy = device->logicalDpiY() / 25.4;
    const auto px = [sx, sy](const QRectF& r) {
        return QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy);
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Graphics first, then images, then texts, so that neither fills nor pictures cover the
    // writing.
    for (const RenderedGraphic& g : page.graphics) {
        switch (g.kind) {
        case RenderedGraphic::Kind::Fill:
            painter.fillRect(px(g.rect), g.color);
            break;
        case RenderedGraphic::Kind::Line:
        case RenderedGraphic::Kind::Rectangle: {
            QPen pen(g.color);
            // Never thinner than one device pixel: 0.2 mm at 96 dpi is about 0.76 and is drawn as
            // 1.
            pen.setWidthF(std::max(1.0, g.penWidth * sx));
            // Flat ends stop at the line's coordinates; square or round ones would reach half a
            // pen width further.
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            if (g.kind == RenderedGraphic::Kind::Line)
                painter.drawLine(QLineF(g.line.x1() * sx, g.line.y1() * sy, g.line.x2() * sx, g.line.y2() * sy));
            else
                painter.drawRect(px(g.rect));
            break;
        }
        }
    }
    for (const RenderedImage& i : page.images)
        painter.drawImage(px(i.rect), i.image);
    for (const RenderedText& t : page.texts) {
        painter.setFont(t.font);
        painter.setPen(t.color);
        // The text has been cut and placed vertically by the layout, so it is drawn from the top
        // without clipping and a rounding difference does not shave off a glyph.
        painter.drawText(px(t.rect), int(t.alignment | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine), t.text);
    }
    painter.restore();
}

// ---- reading back -------------------------------------------------------------------------

QString RenderedPage::plainText() const
{
    QList<const RenderedText*> sorted;
    for (const RenderedText& t : texts)
        sorted << &t;
    // Stable, so texts at the same height keep the order in which they were laid out.
    std::stable_sort(sorted.begin(), sorted.end(), [](const RenderedText* a, const RenderedText* b) {
        return a->rect.top() < b->rect.top();
    });

    QStringList lines;
    for (qsizetype i = 0; i < sorted.size();) {
        // Texts whose tops are within a millimetre share a line.
        const double top = sorted[i]->rect.top();
        // Measured from the first text of the group, not from its neighbour: tops of 10.0, 10.6
        // and 11.2 give one line with two texts and another with the third.
        qsizetype j = i;
        while (j < sorted.size() && sorted[j]->rect.top() - top <= 1.0)
            ++j;
        QList<const RenderedText*> line(sorted.begin() + i, sorted.begin() + j);
        std::stable_sort(line.begin(), line.end(), [](const RenderedText* a, const RenderedText* b) {
            return a->rect.left() < b->rect.left();
        });
        QStringList parts;
        for (const RenderedText* t : line)
            parts << t->text;
        lines << parts.join(QLatin1Char(' '));
        i = j;
    }
    return lines.join(QLatin1Char('\n'));
}

// A wrapped memo contributes one entry for each of its lines that is not blank.
QStringList RenderedPage::textsOf(const QString& element) const
{
    QStringList out;
    for (const RenderedText& t : texts)
        if (t.element == element)
            out << t.text;
    return out;
}

// A band split over two pages is found on both, marked as continued on the second.
QList<RenderedBand> RenderedPage::bandsOf(BandType type) const
{
    QList<RenderedBand> out;
    for (const RenderedBand& b : bands)
        if (b.type == type)
            out << b;
    return out;
}

QString RenderResult::plainText() const
{
    QStringList out;
    for (const RenderedPage& p : pages)
        out << p.plainText();
    // A form feed stands between pages, none after the last.
    return out.join(QLatin1Char('\f'));
}

QStringList RenderResult::textsOf(const QString& element) const
{
    QStringList out;
    for (const RenderedPage& p : pages)
        out << p.textsOf(element);
    return out;
}

} // namespace report
