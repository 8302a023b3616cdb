/*
 * Holds the report's bands, elements and data functions, and sends the finished layout to a
 * printer, a PDF or a preview. Bands belong to the report and elements to their band as QObject
 * children. Lengths are stored in millimetres and converted to the report's unit in the accessors,
 * so changing the unit leaves stored geometry alone. print() is the common way out: it sets the
 * printer up, lays out on it, then paints. The PDF, default printer and preview dialog paths all
 * end there.
 */
#include "report/Report.h"
#include "ui/FileDialogs.h"

#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QToolBar>

#include <algorithm>
#include <exception>
#include <memory>
#include "i18n/Tr.h"

namespace report {

namespace {

constexpr double kMmPerPixel = 25.4 / 96.0;

// One hook shared by all reports, built on first use.
Report::PreviewHook& previewHook()
{
    static Report::PreviewHook hook;
    return hook;
}

QFont makeFont(const QString& family, double pointSize, bool bold, bool italic)
{
    QFont f(family);
    // Arial is often missing on Linux: let fontconfig pick the closest sans serif.
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

} // namespace

// ---- Element --------------------------------------------------------------------------------

Element::Element(Band* band, const QString& name) : QObject(band)
{
    setObjectName(name);
}

Band* Element::band() const
{
    return qobject_cast<Band*>(parent());
}

Report* Element::report() const
{
    Band* b = band();
    return b ? b->report() : nullptr;
}

// An element without a report has no unit to convert to, so the value passes through as
// millimetres.
static double toUnits(const Element& e, double mm)
{
    Report* r = e.report();
    return r ? r->fromMm(mm) : mm;
}

static double toMm(const Element& e, double v)
{
    Report* r = e.report();
    return r ? r->toMm(v) : v;
}

double Element::left() const { return toUnits(*this, leftMm_); }
double Element::top() const { return toUnits(*this, topMm_); }
double Element::width() const { return toUnits(*this, widthMm_); }
double Element::height() const { return toUnits(*this, heightMm_); }
void Element::setLeft(double v) { leftMm_ = toMm(*this, v); }
void Element::setTop(double v) { topMm_ = toMm(*this, v); }
// Sizes stop at 0, while left and top may be negative.
void Element::setWidth(double v) { widthMm_ = std::max(0.0, toMm(*this, v)); }
void Element::setHeight(double v) { heightMm_ = std::max(0.0, toMm(*this, v)); }

void Element::setGeometry(double left, double top, double width, double height)
{
    setLeft(left);
    setTop(top);
    setWidth(width);
    setHeight(height);
}

QFont TextElement::font() const
{
    // The font is looked up at each call: the element's own, then the band's, which falls back to
    // the report's. A later change of the report's font thus reaches all that set none.
    if (font_)
        return *font_;
    if (Band* b = band())
        return b->font();
    return makeFont(QStringLiteral("Arial"), 10, false, false);
}

void TextElement::setFont(const QString& family, double pointSize, bool bold, bool italic)
{
    font_ = makeFont(family, pointSize, bold, italic);
}

double Shape::penWidth() const { return toUnits(*this, penWidthMm_); }
void Shape::setPenWidth(double w) { penWidthMm_ = std::max(0.0, toMm(*this, w)); }

// ---- Band -----------------------------------------------------------------------------------

Band::Band(Report* report, BandType type, const QString& name) : QObject(report), type_(type)
{
    setObjectName(name);
}

Report* Band::report() const
{
    return qobject_cast<Report*>(parent());
}

// Needs a Report as parent, since the unit comes from there; width and default font rely on it
// too.
double Band::height() const { return report()->fromMm(heightMm_); }
void Band::setHeight(double h) { heightMm_ = std::max(0.0, report()->toMm(h)); }
double Band::width() const { return report()->bandWidth(); }

// Right edge of the enabled element that reaches furthest, in the report's unit, or 0 if there is
// none.
double Band::contentRight() const
{
    double right = 0;
    for (Element* e : elements())
        if (e->isEnabled())
            right = std::max(right, e->right());
    return right;
}

QFont Band::font() const
{
    return font_ ? *font_ : report()->font();
}

void Band::setFont(const QString& family, double pointSize, bool bold, bool italic)
{
    font_ = makeFont(family, pointSize, bold, italic);
}

// The band becomes the parent and deletes the element with itself; callers get a pointer to use,
// not to own.
template <class T> T* Band::add(const QString& name)
{
    return new T(this, name);
}

Label* Band::addLabel(const QString& name, const QString& text)
{
    auto* e = add<Label>(name);
    e->setText(text);
    return e;
}

DataText* Band::addDataText(const QString& name, const QString& field)
{
    auto* e = add<DataText>(name);
    e->setField(field);
    return e;
}

SystemData* Band::addSystemData(const QString& name, SystemDataKind kind)
{
    auto* e = add<SystemData>(name);
    e->setKind(kind);
    return e;
}

Shape* Band::addShape(const QString& name, ShapeKind kind)
{
    auto* e = add<Shape>(name);
    e->setKind(kind);
    return e;
}

Image* Band::addImage(const QString& name)
{
    return add<Image>(name);
}

// Children come in the order they were added, which is also the order in which layout visits them.
QList<Element*> Band::elements() const
{
    return findChildren<Element*>(QString(), Qt::FindDirectChildrenOnly);
}

// ---- Report: page, bands, data --------------------------------------------------------------

Report::Report(QObject* parent) : QObject(parent), font_(makeFont(QStringLiteral("Arial"), 10, false, false)) {}

Report::~Report() = default;

double Report::toMm(double v) const
{
    // In pixel units 96 becomes 25.4 mm; in the other unit values are millimetres already.
    return units_ == Unit::Pixel ? v * kMmPerPixel : v;
}

double Report::fromMm(double mm) const
{
    return units_ == Unit::Pixel ? mm / kMmPerPixel : mm;
}

void Report::setMargins(double left, double top, double right, double bottom)
{
    marginsMm_[0] = std::max(0.0, toMm(left));
    marginsMm_[1] = std::max(0.0, toMm(top));
    marginsMm_[2] = std::max(0.0, toMm(right));
    marginsMm_[3] = std::max(0.0, toMm(bottom));
}

double Report::leftMargin() const { return fromMm(marginsMm_[0]); }
double Report::topMargin() const { return fromMm(marginsMm_[1]); }
double Report::rightMargin() const { return fromMm(marginsMm_[2]); }
double Report::bottomMargin() const { return fromMm(marginsMm_[3]); }

double Report::paperWidth() const
{
    // The page size keeps its upright dimensions and landscape only swaps them on reading: A4
    // becomes 297 wide and 210 high.
    const QSizeF s = pageSize_.size(QPageSize::Millimeter);
    return fromMm(orientation_ == QPageLayout::Portrait ? s.width() : s.height());
}

double Report::paperHeight() const
{
    const QSizeF s = pageSize_.size(QPageSize::Millimeter);
    return fromMm(orientation_ == QPageLayout::Portrait ? s.height() : s.width());
}

double Report::bandWidth() const
{
    return paperWidth() - leftMargin() - rightMargin();
}

Band* Report::addBand(BandType type, const QString& name)
{
    return new Band(this, type, name);
}

Band* Report::band(BandType type) const
{
    const QList<Band*> all = bands(type);
    return all.isEmpty() ? nullptr : all.first();
}

QList<Band*> Report::bands() const
{
    return findChildren<Band*>(QString(), Qt::FindDirectChildrenOnly);
}

// Several bands of one type are allowed and print in the order they were added.
QList<Band*> Report::bands(BandType type) const
{
    QList<Band*> out;
    for (Band* b : bands())
        if (b->type() == type)
            out << b;
    return out;
}

// Searches through all bands; if a name occurs twice, the first one found is returned.
Element* Report::element(const QString& name) const
{
    return findChild<Element*>(name);
}

void Report::setDataSource(const RowSource* source)
{
    if (!source) {
        clearDataSource();
        return;
    }
    // Only the pointer is kept, so the source must live until it is replaced or cleared. Rows and
    // values are fetched at layout time, not here.
    rowCount_ = [source] { return source->rowCount(); };
    value_ = [source](int row, const QString& field) { return source->value(row, field); };
}

void Report::setDataSource(std::function<int()> rowCount, ValueFunction value)
{
    rowCount_ = std::move(rowCount);
    value_ = std::move(value);
}

void Report::clearDataSource()
{
    rowCount_ = nullptr;
    value_ = nullptr;
}

int Report::rowCount() const
{
    // No source counts as zero rows, and so does a negative answer.
    return rowCount_ ? std::max(0, rowCount_()) : 0;
}

QString Report::value(int row, const QString& field) const
{
    return value_ ? value_(row, field) : QString();
}

QDateTime Report::printDateTime() const
{
    // A fixed time wins. Otherwise the time of the latest run is used, and the clock only if
    // nothing has been laid out yet.
    if (fixedNow_)
        return *fixedNow_;
    return now_.isValid() ? now_ : QDateTime::currentDateTime();
}

// ---- Report: output devices -----------------------------------------------------------------

void Report::setUpPrinter(QPrinter& printer) const
{
    printer.setPageSize(pageSize_);
    printer.setPageOrientation(orientation_);
    // The report draws its own margins from the paper's corner.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setDocName(title_.isEmpty() ? Navir::tr("Relatório") : title_);
    printer.setCreator(Navir::tr("Navir - Sistemas Corporativos"));
}

int Report::print(QPrinter& printer)
{
    // Must come before run(), which measures text on this printer.
    setUpPrinter(printer);
    const RenderResult& result = run(&printer);
    // Leaves before the painter starts, so an empty report opens no print job.
    if (result.pages.isEmpty())
        return 0;
    // The before-print hook may have turned the page.
    printer.setPageOrientation(result.orientation);

    QPainter painter;
    if (!painter.begin(&printer)) {
        if (printer.outputFormat() == QPrinter::PdfFormat)
            throw PrintError(Navir::tr("Não foi possível gravar o arquivo \"%1\".")
                                 .arg(printer.outputFileName())
                                 .toStdString());
        throw PrintError(Navir::tr("Não foi possível imprimir na impressora \"%1\".")
                             .arg(printer.printerName())
                             .toStdString());
    }
    for (int i = 0; i < result.pages.size(); ++i) {
        // The first page is open once the painter begins, so a new one is asked for only from the
        // second on.
        if (i > 0 && !printer.newPage())
            throw PrintError("A impressora recusou uma nova página.");
        paintPage(painter, result.pages[i]);
    }
    painter.end();
    return int(result.pages.size());
}

int Report::printToPdf(const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return print(printer);
}

// Chooses the target in order: the path from the environment variable, the default printer, a PDF
// in the temporary folder. The return value says where the report went, as printer name or file
// path.
QString Report::printToPrinter()
{
    QString pdf = qEnvironmentVariable("NAVIR_PRINTER_PDF");
    if (pdf.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull()) {
            QPrinter printer(info, QPrinter::HighResolution);
            print(printer);
            return info.printerName();
        }
        // Down to milliseconds, so reports sent shortly after one another get files of their own.
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmsszzz"));
        pdf = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                  .filePath(QStringLiteral("navir_relatorio_%1.pdf").arg(stamp));
    }
    printToPdf(pdf);
    return pdf;
}

void Report::setPreviewHook(PreviewHook hook)
{
    previewHook() = std::move(hook);
}

QPrintPreviewDialog* Report::createPreviewDialog(QWidget* parent)
{
    // The dialog's actions call back into this report, which must therefore outlive it.
    auto* dialog = new QPrintPreviewDialog(parent);
    setUpPrinter(*dialog->printer());
    dialog->setWindowTitle(title_.isEmpty() ? Navir::tr("Visualização") : title_);
    dialog->setWindowState(dialog->windowState() | Qt::WindowMaximized);

    // A failure while painting cannot leave Qt's signal; preview() raises it afterwards.
    connect(dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        try {
            print(*printer);
        } catch (...) {
            // The dialog may ask for painting more than once; the first failure is the one kept.
            if (!previewError_)
                previewError_ = std::current_exception();
        }
    });

    // Looks up Qt's own action by its object name, so the button shows as pressed; if it is not
    // found, the widget is fitted directly.
    if (auto* action = dialog->findChild<QAction*>(QStringLiteral("fitPageAction")))
        action->trigger();
    else if (auto* widget = dialog->findChild<QPrintPreviewWidget*>())
        widget->fitInView();

    if (auto* bar = dialog->findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* save = bar->addAction(Navir::tr("Salvar em PDF"));
        save->setObjectName(QStringLiteral("savePdfAction"));
        save->setToolTip(Navir::tr("Salvar o relatório em um arquivo PDF"));
        connect(save, &QAction::triggered, dialog, [this, dialog] {
            const QString suggested = (title_.isEmpty() ? Navir::tr("relatorio") : title_) + QStringLiteral(".pdf");
            const QString path = ui::getSaveFileName(dialog, Navir::tr("Salvar em PDF"), suggested,
                                                              Navir::tr("PDF (*.pdf)"));
            if (path.isEmpty())
                return;
            try {
                // Adds the extension unless the name has it in any case, so "a.PDF" stays as it
                // is.
                printToPdf(path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf"));
            } catch (const std::exception& e) {
                QMessageBox::warning(dialog, dialog->windowTitle(), QString::fromStdString(e.what()));
            }
        });
    }
    return dialog;
}

void Report::preview(QWidget* parent)
{
    // Before-print failures reach the caller before any window opens.
    prepare();
    // A hook replaces the dialog altogether and runs with the layout already prepared.
    if (const PreviewHook& hook = previewHook()) {
        hook(*this, parent);
        return;
    }
    // Cleared so that a failure from an earlier dialog is not raised for this one.
    previewError_ = nullptr;
    std::unique_ptr<QPrintPreviewDialog> dialog(createPreviewDialog(parent));
    dialog->exec();
    // The dialog is gone before the error goes on to the caller, and the exchange below leaves
    // nothing stored for the next preview.
    dialog.reset();
    if (std::exception_ptr error = std::exchange(previewError_, nullptr))
        std::rethrow_exception(error);
}

} // namespace report
