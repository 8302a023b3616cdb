#include "report/Report.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QMap>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>

using namespace report;

namespace {

constexpr double kTol = 0.01;  // mm

/// Rows of named texts, as a screen's dataset would give them.
class Rows : public RowSource {
public:
    QList<QMap<QString, QString>> rows;
    int rowCount() const override { return int(rows.size()); }
    QString value(int row, const QString& field) const override { return rows.at(row).value(field); }
};

Rows inconsistencies(int count)
{
    Rows r;
    for (int i = 0; i < count; ++i)
        r.rows << QMap<QString, QString>{{"CODIGO_EMPRESA", QString::number(1 + i % 3)},
                                         {"DATA", QStringLiteral("0%1/03/2024").arg(1 + i % 9)},
                                         {"CHAVE", QString::number(1000 + i)},
                                         {"ESPECIE", QStringLiteral("NFE")},
                                         {"DOCUMENTO", QStringLiteral("DOC-%1").arg(i + 1, 5, 10, QChar('0'))},
                                         {"DESCRICAO_ERRO", QStringLiteral("Conta contábil não informada %1").arg(i + 1)}};
    return r;
}

/// The printed list of accounting inconsistencies: title, company and period, column
/// titles between rules, one growing detail per row and the footer with date and page.
void buildInconsistencyReport(Report& r)
{
    r.setObjectName("Relatorio");
    r.setMargins(6.35, 6.35, 6.35, 19.05);
    r.setTitle("Relação Inconsistências Contabilização");

    Band* header = r.addBand(BandType::PageHeader, "ppHeaderBand1");
    header->setHeight(24);
    auto* title = header->addLabel("ppTitulo", "Relação Inconsistências Contabilização");
    title->setFont("Arial", 14, true);
    title->setAlignment(Qt::AlignRight);
    title->setAlignToBand(true);
    title->setGeometry(0, 2, 150, 7);
    header->addShape("ppLinha1")->setGeometry(0, 10, r.bandWidth(), 1);
    for (auto [name, caption, top] : {std::tuple{"ppEmpresa", "Empresa:", 12.0}, {"ppPeriodo", "Período:", 17.0}}) {
        auto* l = header->addLabel(name, caption);
        l->setFont("Arial", 9, false, true);
        l->setGeometry(0, top, 17, 4.5);
    }
    for (auto [name, top] : {std::tuple{"pplbEmpresa", 12.0}, {"pplbPeriodo", 17.0}}) {
        auto* l = header->addLabel(name, "-");
        l->setFont("Arial", 9, false, true);
        l->setGeometry(18, top, 150, 4.5);
    }

    struct Column {
        const char* title;
        const char* field;
        double left, width;
        Qt::Alignment align;
    };
    const Column columns[] = {
        {"Empresa", "CODIGO_EMPRESA", 0, 15, Qt::AlignRight}, {"Data", "DATA", 17, 18, Qt::AlignLeft},
        {"Chave", "CHAVE", 37, 15, Qt::AlignRight},           {"Espécie", "ESPECIE", 54, 24, Qt::AlignLeft},
        {"Documento", "DOCUMENTO", 80, 28, Qt::AlignLeft},    {"Descrição", "DESCRICAO_ERRO", 110, 87, Qt::AlignLeft},
    };
    Band* colHeader = r.addBand(BandType::ColumnHeader, "ppColunas");
    colHeader->setHeight(7);
    colHeader->addShape("ppLinha2")->setGeometry(0, 0, r.bandWidth(), 1);
    colHeader->addShape("ppLinha3")->setGeometry(0, 6, r.bandWidth(), 1);
    Band* detail = r.addBand(BandType::Detail, "ppDetailBand1");
    detail->setHeight(4.5);
    detail->setFont("Arial", 8);
    for (const Column& c : columns) {
        auto* t = colHeader->addLabel(QStringLiteral("ppTit%1").arg(c.field), c.title);
        t->setFont("Arial", 8);
        t->setGeometry(c.left, 1.5, c.width, 4);
        t->setAlignment(c.align);
        auto* d = detail->addDataText(QStringLiteral("ppDB%1").arg(c.field), c.field);
        d->setGeometry(c.left, 0.5, c.width, 3.5);
        d->setAlignment(c.align);
    }
    r.elementAs<TextElement>("ppDBDESCRICAO_ERRO")->setStretch(true);

    Band* footer = r.addBand(BandType::PageFooter, "ppFooterBand1");
    footer->setHeight(11);
    footer->setFont("Arial", 9);
    footer->addLabel("ppRodape", "Navir - Sistemas Corporativos - RB")->setGeometry(0, 0, 100, 4.5);
    footer->addShape("ppLinha4")->setGeometry(0, 4.5, r.bandWidth(), 1);
    footer->addLabel("ppEmissao", "Emissão:")->setGeometry(0, 6, 15, 4.5);
    footer->addSystemData("ppData", SystemDataKind::Date)->setGeometry(16, 6, 25, 4.5);
    footer->addLabel("ppPag", "Pag.:")->setGeometry(182, 6, 9, 4.5);
    auto* page = footer->addSystemData("ppPagina", SystemDataKind::PageNumber);
    page->setGeometry(191, 6, 6.3, 4.5);
    page->setAlignment(Qt::AlignRight);
}

QString readPdfText(const QString& pdf)
{
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty()) {
        ADD_FAILURE() << "pdftotext (poppler-utils) is not installed";
        return {};
    }
    QProcess p;
    p.start(tool, {"-enc", "UTF-8", pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString memoText(int words)
{
    QStringList w;
    for (int i = 0; w.join(' ').size() < words; ++i)
        w << QStringLiteral("palavra%1").arg(i % 7 == 0 ? QStringLiteral("longa%1").arg(i) : QString::number(i));
    return w.join(' ');
}

} // namespace

// ---- pagination -------------------------------------------------------------------------------

TEST(ReportPagination, ManyRowsRepeatHeadersAndNumberThePages)
{
    Report r;
    buildInconsistencyReport(r);
    Rows rows = inconsistencies(230);
    r.setDataSource(&rows);

    const RenderResult& out = r.prepare();
    ASSERT_GE(out.pageCount(), 3);

    QStringList printedKeys;
    for (const RenderedPage& page : out.pages) {
        SCOPED_TRACE(page.number);
        EXPECT_EQ(page.textsOf("ppTitulo"), QStringList{"Relação Inconsistências Contabilização"});
        EXPECT_EQ(page.textsOf("ppTitDESCRICAO_ERRO"), QStringList{"Descrição"});
        EXPECT_EQ(page.textsOf("ppPagina"), QStringList{QString::number(page.number)});
        EXPECT_TRUE(page.plainText().contains(QStringLiteral("Pag.: %1").arg(page.number)));

        // Header, column header, details, footer: in that order, never overlapping.
        double y = 0;
        for (const RenderedBand& b : page.bands) {
            EXPECT_GE(b.rect.top() + kTol, y) << b.name.toStdString();
            y = b.rect.bottom();
        }
        EXPECT_EQ(page.bands.first().type, BandType::PageHeader);
        EXPECT_EQ(page.bands.at(1).type, BandType::ColumnHeader);
        const RenderedBand footer = page.bands.last();
        EXPECT_EQ(footer.type, BandType::PageFooter);
        EXPECT_NEAR(footer.rect.bottom(), 297 - 19.05, kTol);
        EXPECT_NEAR(page.bands.first().rect.top(), 6.35, kTol);
        printedKeys << page.textsOf("ppDBCHAVE");
    }
    // Every row exactly once, in order; a page is full before the next one starts.
    QStringList expected;
    for (int i = 0; i < 230; ++i)
        expected << QString::number(1000 + i);
    EXPECT_EQ(printedKeys, expected);
    const RenderedPage& first = out.pages.first();
    const double room = first.bandsOf(BandType::PageFooter).first().rect.top() -
                        first.bandsOf(BandType::Detail).last().rect.bottom();
    EXPECT_LT(room, first.bandsOf(BandType::Detail).first().rect.height());
}

TEST(ReportPagination, FirstPageHeaderAndLastPageFooterOptions)
{
    struct Case {
        bool headerOnFirst, footerOnLast;
    };
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << c.headerOnFirst << c.footerOnLast);
        Report r;
        buildInconsistencyReport(r);
        Rows rows = inconsistencies(120);
        r.setDataSource(&rows);
        r.setPageHeaderOnFirstPage(c.headerOnFirst);
        r.setPageFooterOnLastPage(c.footerOnLast);
        const RenderResult& out = r.prepare();
        ASSERT_GE(out.pageCount(), 2);
        EXPECT_EQ(out.pages.first().textsOf("ppTitulo").size(), c.headerOnFirst ? 1 : 0);
        EXPECT_EQ(out.pages.at(1).textsOf("ppTitulo").size(), 1);
        EXPECT_EQ(out.pages.first().textsOf("ppRodape").size(), 1);
        EXPECT_EQ(out.pages.last().textsOf("ppRodape").size(), c.footerOnLast ? 1 : 0);
    }
}

TEST(ReportPagination, TitleAndSummaryPrintOnceAndPageCountIsTheTotal)
{
    Report r;
    buildInconsistencyReport(r);
    Rows rows = inconsistencies(150);
    r.setDataSource(&rows);
    Band* title = r.addBand(BandType::Title, "ppTitle");
    title->setHeight(6);
    title->addSystemData("ppTotalRegistros", SystemDataKind::DetailCount)->setText("Registros: ");
    Band* summary = r.addBand(BandType::Summary, "ppSummary");
    summary->setHeight(6);
    summary->addLabel("ppFim", "Fim da relação")->setGeometry(0, 1, 60, 4);
    auto* count = r.band(BandType::PageFooter)->addSystemData("ppPaginas", SystemDataKind::PageCount);
    count->setText("de ");
    count->setGeometry(120, 6, 20, 4.5);

    const RenderResult& out = r.prepare();
    ASSERT_GE(out.pageCount(), 2);
    EXPECT_EQ(out.textsOf("ppTotalRegistros"), QStringList{"Registros: 150"});
    EXPECT_EQ(out.pages.first().textsOf("ppTotalRegistros").size(), 1);
    EXPECT_EQ(out.pages.last().textsOf("ppFim"), QStringList{"Fim da relação"});
    EXPECT_EQ(out.textsOf("ppFim").size(), 1);
    for (const RenderedPage& p : out.pages)
        EXPECT_EQ(p.textsOf("ppPaginas"), QStringList{QStringLiteral("de %1").arg(out.pageCount())});
    // The summary follows the last row (or heads a page of its own when the last one is full).
    const RenderedPage& last = out.pages.last();
    ASSERT_EQ(last.bandsOf(BandType::Summary).size(), 1);
    qsizetype at = 0;
    while (last.bands.at(at).type != BandType::Summary)
        ++at;
    ASSERT_GT(at, 0);
    const RenderedBand above = last.bands.at(at - 1);
    EXPECT_NEAR(last.bands.at(at).rect.top(), above.rect.bottom(), kTol);
    EXPECT_TRUE(above.type == BandType::Detail || above.type == BandType::ColumnHeader);
}

TEST(ReportPagination, EmptyDataPrintsOnlyWhenAsked)
{
    QTemporaryDir dir;
    for (bool printIfEmpty : {false, true}) {
        SCOPED_TRACE(printIfEmpty);
        Report r;
        buildInconsistencyReport(r);
        Rows none;
        r.setDataSource(&none);
        r.setPrintIfEmpty(printIfEmpty);
        const QString pdf = dir.filePath(QStringLiteral("empty%1.pdf").arg(printIfEmpty));
        EXPECT_EQ(r.printToPdf(pdf), printIfEmpty ? 1 : 0);
        EXPECT_EQ(QFile::exists(pdf), printIfEmpty);
        if (printIfEmpty) {
            const RenderedPage& page = r.lastRender().pages.first();
            EXPECT_EQ(page.textsOf("ppTitulo").size(), 1);
            EXPECT_TRUE(page.bandsOf(BandType::Detail).isEmpty());
            EXPECT_EQ(page.textsOf("ppPagina"), QStringList{"1"});
        }
    }
}

// ---- stretching memo --------------------------------------------------------------------------

TEST(ReportMemo, SixHundredCharactersWrapAndGrowTheBand)
{
    Report r;
    buildInconsistencyReport(r);
    Rows rows = inconsistencies(3);
    const QString memo = memoText(600);
    ASSERT_GE(memo.size(), 600);
    rows.rows[1]["DESCRICAO_ERRO"] = memo;
    r.setDataSource(&rows);

    const RenderedPage& page = r.prepare().pages.first();
    QStringList lines;
    for (const RenderedText& t : page.texts)
        if (t.element == "ppDBDESCRICAO_ERRO" && t.row == 1)
            lines << t.text;
    ASSERT_GT(lines.size(), 4);
    EXPECT_EQ(lines.join(' '), memo);  // whole text, broken between words only

    const QList<RenderedBand> details = page.bandsOf(BandType::Detail);
    ASSERT_EQ(details.size(), 3);
    EXPECT_NEAR(details[0].rect.height(), 4.5, kTol);
    EXPECT_GT(details[1].rect.height(), 4.5 * 3);
    EXPECT_NEAR(details[2].rect.top(), details[1].rect.bottom(), kTol);
    // Each line inside the memo's width and inside the grown band.
    const QFont font = r.elementAs<TextElement>("ppDBDESCRICAO_ERRO")->font();
    QImage measure(1, 1, QImage::Format_RGB32);
    measure.setDotsPerMeterX(47244);  // 1200 dpi, as prepare() measures
    measure.setDotsPerMeterY(47244);
    const QFontMetricsF fm(font, &measure);
    for (const RenderedText& t : page.texts) {
        if (t.element != "ppDBDESCRICAO_ERRO" || t.row != 1)
            continue;
        EXPECT_LE(fm.horizontalAdvance(t.text) / (1200 / 25.4), 87 + kTol) << t.text.toStdString();
        EXPECT_LE(t.rect.bottom(), details[1].rect.bottom() + kTol);
        EXPECT_GE(t.rect.top(), details[1].rect.top() - kTol);
    }
}

TEST(ReportMemo, WrapStretchAndFixedBandsTable)
{
    struct Case {
        const char* what;
        bool elementStretch, wordWrap, bandStretch;
        bool manyLines, bandGrows;
    };
    const Case cases[] = {
        {"memo in a growing band", true, false, true, true, true},
        {"memo in a fixed band keeps one line", true, false, false, false, false},
        {"word wrap without stretch stays in its box", false, true, true, false, false},
        {"single line is cut to its width", false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Report r;
        Band* d = r.addBand(BandType::Detail);
        d->setHeight(5);
        d->setStretch(c.bandStretch);
        auto* memo = d->addDataText("memo", "M");
        memo->setGeometry(0, 0, 40, 4);
        memo->setStretch(c.elementStretch);
        memo->setWordWrap(c.wordWrap);
        const QString text = memoText(300);
        r.setDataSource([] { return 1; }, [&](int, const QString&) { return text; });
        const RenderedPage& page = r.prepare().pages.first();
        const QStringList lines = page.textsOf("memo");
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.size() > 1, c.manyLines);
        EXPECT_EQ(page.bandsOf(BandType::Detail).first().rect.height() > 5 + kTol, c.bandGrows);
        EXPECT_TRUE(text.startsWith(lines.first()));
        EXPECT_LT(lines.first().size(), text.size());
    }
}

TEST(ReportMemo, BandTallerThanAPageGoesOnOverTheNextPages)
{
    Report r;
    buildInconsistencyReport(r);
    Rows rows = inconsistencies(2);
    const QString memo = memoText(20000);
    rows.rows[0]["DESCRICAO_ERRO"] = memo;
    r.setDataSource(&rows);

    const RenderResult& out = r.prepare();
    ASSERT_GE(out.pageCount(), 3);
    QStringList memoLines = out.textsOf("ppDBDESCRICAO_ERRO");
    memoLines.removeLast();  // the second row's own description
    EXPECT_EQ(memoLines.join(' '), memo);
    EXPECT_EQ(out.textsOf("ppDBCHAVE"), (QStringList{"1000", "1001"}));
    for (const RenderedPage& p : out.pages) {
        SCOPED_TRACE(p.number);
        EXPECT_EQ(p.textsOf("ppTitulo").size(), 1);
        const double footerTop = p.bandsOf(BandType::PageFooter).first().rect.top();
        for (const RenderedText& t : p.texts) {
            if (t.band == BandType::Detail) {
                EXPECT_LE(t.rect.bottom(), footerTop + kTol);
            }
        }
    }
    EXPECT_FALSE(out.pages.first().bandsOf(BandType::Detail).first().continued);
    EXPECT_TRUE(out.pages.at(1).bandsOf(BandType::Detail).first().continued);
}

// ---- page geometry ----------------------------------------------------------------------------

TEST(ReportPage, LandscapeWidensTheBandsAndMovesRightAlignedElements)
{
    struct Case {
        QPageLayout::Orientation orientation;
        double paperW, paperH;
    };
    int rowsPerPage[2] = {};
    int i = 0;
    for (Case c : {Case{QPageLayout::Portrait, 210, 297}, Case{QPageLayout::Landscape, 297, 210}}) {
        SCOPED_TRACE(i);
        Report r;
        buildInconsistencyReport(r);
        Rows rows = inconsistencies(100);
        r.setDataSource(&rows);
        r.setOrientation(c.orientation);
        EXPECT_NEAR(r.bandWidth(), c.paperW - 12.7, kTol);
        EXPECT_NEAR(r.band(BandType::Detail)->width(), c.paperW - 12.7, kTol);

        const RenderResult& out = r.prepare();
        EXPECT_EQ(out.orientation, c.orientation);
        EXPECT_NEAR(out.paperSize.width(), c.paperW, kTol);
        EXPECT_NEAR(out.paperSize.height(), c.paperH, kTol);
        const RenderedPage& page = out.pages.first();
        const RenderedText title = page.texts.at(0);
        ASSERT_EQ(title.element, "ppTitulo");
        EXPECT_NEAR(title.rect.right(), c.paperW - 6.35, kTol);
        EXPECT_NEAR(page.bandsOf(BandType::PageFooter).first().rect.bottom(), c.paperH - 19.05, kTol);
        rowsPerPage[i++] = int(page.bandsOf(BandType::Detail).size());
    }
    EXPECT_GT(rowsPerPage[0], rowsPerPage[1]);
}

TEST(ReportPage, ScreenPixelUnitsAndTheLandscapeFooterShift)
{
    Report r;
    r.setUnits(Unit::Pixel);
    const double tenMm = 10 / 25.4 * 96;
    r.setMargins(tenMm, tenMm, tenMm, tenMm);
    EXPECT_NEAR(r.toMm(r.leftMargin()), 10.0, 1e-9);
    EXPECT_NEAR(r.bandWidth(), 190 / 25.4 * 96, 0.01);

    Band* footer = r.addBand(BandType::PageFooter);
    footer->setHeight(20);
    auto* emission = footer->addLabel("QRLabel5", "Emissão:");
    emission->setGeometry(200, 2, 50, 15);
    Band* detail = r.addBand(BandType::Detail);
    detail->setHeight(17);
    auto* wide = detail->addDataText("col", "F");
    wide->setGeometry(600, 1, 200, 15);

    // What a listing does when a column passes the portrait width.
    ASSERT_GT(wide->right(), detail->width());
    r.setOrientation(QPageLayout::Landscape);
    emission->setLeft(emission->left() + 328);
    EXPECT_LT(wide->right(), detail->width());
    EXPECT_NEAR(emission->left(), 528, 1e-9);

    r.setDataSource([] { return 1; }, [](int, const QString&) { return QStringLiteral("x"); });
    const RenderedPage& page = r.prepare().pages.first();
    const auto label = std::find_if(page.texts.begin(), page.texts.end(),
                                    [](const RenderedText& t) { return t.element == "QRLabel5"; });
    ASSERT_NE(label, page.texts.end());
    EXPECT_NEAR(label->rect.left(), 10 + 528 * 25.4 / 96, kTol);
    EXPECT_EQ(page.textsOf("col"), QStringList{"x"});
    r.setUnits(Unit::Millimetre);
    EXPECT_NEAR(emission->left(), 528 * 25.4 / 96, 1e-9);
}

TEST(ReportPage, NarrowColumnsCutTheirTextAndAutoSizeFollowsIt)
{
    Report r;
    Band* d = r.addBand(BandType::Detail);
    d->setHeight(5);
    const QString value = "Um texto bem mais largo que a coluna";
    auto* narrow = d->addDataText("narrow", "V");
    narrow->setGeometry(0, 0, 12, 4);
    auto* fitted = d->addDataText("fitted", "V");
    fitted->setGeometry(20, 0, 0, 4);
    auto* rightFitted = d->addLabel("rightFitted", value);
    rightFitted->setAutoSize(true);
    rightFitted->setAlignment(Qt::AlignRight);
    rightFitted->setAlignToBand(true);
    r.setDataSource([] { return 1; }, [&](int, const QString&) { return value; });

    const RenderedPage& page = r.prepare().pages.first();
    const QString cut = page.textsOf("narrow").value(0);
    EXPECT_FALSE(cut.isEmpty());
    EXPECT_TRUE(value.startsWith(cut));
    EXPECT_LT(cut.size(), value.size());
    EXPECT_EQ(page.textsOf("fitted"), QStringList{value});
    const RenderedText& right = page.texts.last();
    ASSERT_EQ(right.element, "rightFitted");
    EXPECT_NEAR(right.rect.right(), 200, kTol);
    EXPECT_GT(right.rect.width(), 40);
}

// ---- names and hooks --------------------------------------------------------------------------

TEST(ReportElements, CaptionChangedByNameBeforePrinting)
{
    Report r;
    buildInconsistencyReport(r);
    Rows rows = inconsistencies(2);
    r.setDataSource(&rows);

    EXPECT_EQ(r.element("nao_existe"), nullptr);
    EXPECT_EQ(r.elementAs<Shape>("pplbEmpresa"), nullptr);
    ASSERT_NE(r.elementAs<Label>("pplbEmpresa"), nullptr);
    EXPECT_EQ(r.findChild<Label*>("pplbPeriodo"), r.element("pplbPeriodo"));
    EXPECT_EQ(r.prepare().textsOf("pplbEmpresa"), QStringList{"-"});

    QString empresa = "EMPRESA MODELO LTDA";
    r.setBeforePrint([&](Report& rep) {
        rep.element("pplbEmpresa")->setText(empresa);
        rep.element("pplbPeriodo")->setText("01/03/2024 a 01/03/2024");
    });
    EXPECT_EQ(r.prepare().textsOf("pplbEmpresa"), QStringList{"EMPRESA MODELO LTDA"});
    EXPECT_EQ(r.lastRender().textsOf("pplbPeriodo"), QStringList{"01/03/2024 a 01/03/2024"});
    empresa = "OUTRA";
    EXPECT_EQ(r.prepare().textsOf("pplbEmpresa"), QStringList{"OUTRA"});  // runs at every printing

    r.element("ppEmpresa")->setEnabled(false);
    delete r.element("ppPeriodo");
    const RenderResult& out = r.prepare();
    EXPECT_TRUE(out.textsOf("ppEmpresa").isEmpty());
    EXPECT_TRUE(out.textsOf("ppPeriodo").isEmpty());
    EXPECT_EQ(r.element("ppPeriodo"), nullptr);
}

TEST(ReportElements, BandHookSeesTheRowAndCanSkipIt)
{
    Report r;
    buildInconsistencyReport(r);
    Rows rows = inconsistencies(6);
    r.setDataSource(&rows);
    QList<int> seen;
    r.band(BandType::Detail)->setBeforePrint([&](Band& b, bool& print) {
        seen << b.report()->currentRow();
        print = b.report()->currentRow() % 2 == 0;
    });
    int headerPages = 0;
    r.band(BandType::PageHeader)->setBeforePrint([&](Band& b, bool&) { headerPages = b.report()->currentPage(); });
    const RenderResult& out = r.prepare();
    EXPECT_EQ(seen, (QList<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(out.textsOf("ppDBCHAVE"), (QStringList{"1000", "1002", "1004"}));
    EXPECT_EQ(headerPages, 1);
    EXPECT_EQ(r.currentRow(), -1);
}

TEST(ReportElements, SystemDataTextsAndFormats)
{
    Report r;
    r.setTitle("Categorias");
    r.setPrintDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    Band* d = r.addBand(BandType::Detail);
    d->setHeight(5);
    struct Case {
        const char* name;
        SystemDataKind kind;
        const char* prefix;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"date", SystemDataKind::Date, "Emissão: ", "", "Emissão: 05/03/2024"},
        {"time", SystemDataKind::Time, "", "", "14:07:09"},
        {"datetime", SystemDataKind::DateTime, "", "", "05/03/2024 14:07:09"},
        {"formatted", SystemDataKind::Date, "", "yyyy-MM", "2024-03"},
        {"page", SystemDataKind::PageNumber, "Página: ", "", "Página: 1"},
        {"pages", SystemDataKind::PageCount, "", "", "1"},
        {"detail", SystemDataKind::DetailNumber, "#", "", "#1"},
        {"count", SystemDataKind::DetailCount, "", "", "1"},
        {"title", SystemDataKind::ReportTitle, "", "", "Categorias"},
    };
    for (const Case& c : cases) {
        auto* s = d->addSystemData(c.name, c.kind);
        s->setText(c.prefix);
        s->setFormat(c.format);
    }
    r.setDataSource([] { return 1; }, [](int, const QString&) { return QString(); });
    const RenderResult& out = r.prepare();
    for (const Case& c : cases)
        EXPECT_EQ(out.textsOf(c.name), QStringList{c.expected}) << c.name;
}

// ---- output devices ---------------------------------------------------------------------------

TEST(ReportOutput, PdfFileHoldsThePrintedText)
{
    QTemporaryDir dir;
    Report r;
    buildInconsistencyReport(r);
    Rows rows = inconsistencies(120);
    rows.rows[0]["DESCRICAO_ERRO"] = memoText(600);
    r.setDataSource(&rows);
    r.setBeforePrint([](Report& rep) { rep.element("pplbEmpresa")->setText("EMPRESA MODELO LTDA"); });

    const QString pdf = dir.filePath("inconsistencias.pdf");
    const int pages = r.printToPdf(pdf);
    ASSERT_GE(pages, 2);
    EXPECT_EQ(pages, r.lastRender().pageCount());
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));

    const QString text = readPdfText(pdf);
    const QStringList pdfPages = text.split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pdfPages.size(), pages);
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    for (int i = 0; i < pages; ++i) {
        SCOPED_TRACE(i + 1);
        const QString& p = pdfPages[i];
        EXPECT_TRUE(p.contains("Relação Inconsistências Contabilização"));
        EXPECT_TRUE(p.contains("Descrição"));
        EXPECT_TRUE(p.contains("Navir - Sistemas Corporativos - RB"));
        EXPECT_TRUE(p.contains(QRegularExpression(QStringLiteral("Emissão:\\s+%1").arg(QRegularExpression::escape(today)))));
        EXPECT_TRUE(p.contains(QRegularExpression(QStringLiteral("Pag\\.:\\s+%1\\b").arg(i + 1))));
    }
    EXPECT_TRUE(pdfPages[0].contains("EMPRESA MODELO LTDA"));
    EXPECT_TRUE(pdfPages[0].contains("palavralonga0"));
    EXPECT_TRUE(pdfPages[0].contains("DOC-00001"));
    EXPECT_TRUE(pdfPages.last().contains("DOC-00120"));
}

TEST(ReportOutput, OrientationChosenBeforePrintingReachesThePdf)
{
    QTemporaryDir dir;
    Report r;
    buildInconsistencyReport(r);
    Rows rows = inconsistencies(3);
    r.setDataSource(&rows);
    r.setBeforePrint([](Report& rep) { rep.setOrientation(QPageLayout::Landscape); });
    const QString pdf = dir.filePath("paisagem.pdf");
    ASSERT_EQ(r.printToPdf(pdf), 1);
    QProcess info;
    info.start(QStandardPaths::findExecutable("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // A4 landscape: 842 x 595 points.
    EXPECT_TRUE(out.contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? "))) << out.toStdString();
}

TEST(ReportOutput, UnwritablePdfPathIsAnError)
{
    Report r;
    buildInconsistencyReport(r);
    Rows rows = inconsistencies(1);
    r.setDataSource(&rows);
    EXPECT_THROW(r.printToPdf("/nonexistent-dir/x/report.pdf"), PrintError);
}

TEST(ReportOutput, StraightToPrinterWritesTheInstallationsPdf)
{
    QTemporaryDir dir;
    Report r;
    buildInconsistencyReport(r);
    Rows rows = inconsistencies(5);
    r.setDataSource(&rows);

    const QString configured = dir.filePath("impressora.pdf");
    qputenv("NAVIR_PRINTER_PDF", configured.toUtf8());
    EXPECT_EQ(r.printToPrinter(), configured);
    qunsetenv("NAVIR_PRINTER_PDF");
    ASSERT_TRUE(QFile::exists(configured));
    EXPECT_TRUE(readPdfText(configured).contains("DOC-00005"));

    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer";
    const QString used = r.printToPrinter();
    EXPECT_TRUE(used.startsWith(QStandardPaths::writableLocation(QStandardPaths::TempLocation)));
    EXPECT_TRUE(used.endsWith(".pdf"));
    EXPECT_TRUE(QFile::exists(used));
    QFile::remove(used);
}

TEST(ReportOutput, PreviewHookGetsThePreparedReport)
{
    Report r;
    buildInconsistencyReport(r);
    Rows rows = inconsistencies(4);
    r.setDataSource(&rows);
    r.setBeforePrint([](Report& rep) { rep.element("pplbEmpresa")->setText("PREVIEW"); });
    int calls = 0;
    Report::setPreviewHook([&](Report& shown, QWidget*) {
        ++calls;
        EXPECT_EQ(&shown, &r);
        EXPECT_EQ(shown.lastRender().textsOf("pplbEmpresa"), QStringList{"PREVIEW"});
    });
    r.preview();
    Report::setPreviewHook(nullptr);
    EXPECT_EQ(calls, 1);
}

TEST(ReportOutput, PreviewDialogPaintsTheReportAndOffersPdf)
{
    Report r;
    buildInconsistencyReport(r);
    r.setOrientation(QPageLayout::Landscape);
    Rows rows = inconsistencies(4);
    r.setDataSource(&rows);
    int printings = 0;
    r.setBeforePrint([&](Report&) { ++printings; });

    std::unique_ptr<QPrintPreviewDialog> dialog(r.createPreviewDialog());
    EXPECT_TRUE(dialog->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(dialog->windowTitle(), "Relação Inconsistências Contabilização");
    EXPECT_NE(dialog->findChild<QAction*>("savePdfAction"), nullptr);
    EXPECT_EQ(dialog->printer()->pageLayout().orientation(), QPageLayout::Landscape);
    dialog->show();
    QApplication::processEvents();
    EXPECT_GE(printings, 1);
    EXPECT_EQ(r.lastRender().pageCount(), 1);
    dialog->close();
}

TEST(ReportOutput, PageImageShowsTheLogoAndTheText)
{
    Report r;
    buildInconsistencyReport(r);
    QImage logo(300, 100, QImage::Format_RGB32);
    logo.fill(QColor(0, 70, 140));
    auto* image = r.band(BandType::PageHeader)->addImage("QRImage1");
    image->setGeometry(0, 0, 30, 9);
    image->setImage(logo);
    Rows rows = inconsistencies(40);
    rows.rows[2]["DESCRICAO_ERRO"] = memoText(600);
    r.setDataSource(&rows);
    r.setPrintDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));

    const QImage page = r.renderPage(0, 100);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width(), int(std::lround(210 / 25.4 * 100)));
    const auto at = [&](double xMm, double yMm) { return page.pixelColor(int(xMm / 25.4 * 100), int(yMm / 25.4 * 100)); };
    EXPECT_EQ(at(6.35 + 15, 6.35 + 4.5), QColor(0, 70, 140));  // inside the logo
    EXPECT_EQ(at(100, 3), QColor(Qt::white));                // above the header
    EXPECT_EQ(r.lastRender().pages.first().images.size(), 1);
    // Some ink where the title is.
    const RenderedText title = r.lastRender().pages.first().texts.first();
    bool ink = false;
    for (double x = title.rect.left(); x < title.rect.right() && !ink; x += 0.3)
        ink = at(x, title.rect.center().y()).lightness() < 128;
    EXPECT_TRUE(ink);

    if (const QString sample = qEnvironmentVariable("NAVIR_REPORT_SAMPLE_PNG"); !sample.isEmpty())
        page.save(sample);
}
