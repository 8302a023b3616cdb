// Listings built at run time from a data grid or a table view of the grid toolkit.
#include "TestPaths.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/SqliteConnection.h"
#include "dbctrls/GridViews.h"
#include "framework/U_Listagem.h"
#include "framework/U_Listagem5.h"
#include "grid/DataGrid.h"
#include "host/HostDatabase.h"
#include "ui/ModuleApplication.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Readable failures.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using report::BandType;
using report::Element;
using report::RenderResult;

namespace {

// The host's connection, counting the statements that read the company logo.
class CountingConnection : public data::Connection {
public:
    explicit CountingConnection(data::Connection& inner) : inner_(inner) {}
    QString driverName() const override { return inner_.driverName(); }
    std::unique_ptr<data::Cursor> openCursor(const QString& sql, const data::ParamValues& params) override {
        if (sql.contains(QStringLiteral("LOGOTIPO"), Qt::CaseInsensitive)) ++logoReads;
        return inner_.openCursor(sql, params);
    }
    int execute(const QString& sql, const data::ParamValues& params) override { return inner_.execute(sql, params); }
    void startTransaction() override { inner_.startTransaction(); }
    void commit() override { inner_.commit(); }
    void rollback() override { inner_.rollback(); }
    bool inTransaction() const override { return inner_.inTransaction(); }
    QString userName() const override { return inner_.userName(); }
    int logoReads = 0;

private:
    data::Connection& inner_;
};

QString pdfText(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        ADD_FAILURE() << "pdftotext (poppler-utils) is not installed";
        return {};
    }
    QProcess p;
    p.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Col {
    const char* title;
    const char* field;
    int width;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment titleAlign = Qt::AlignCenter;
    bool visible = true;
};

// The category browse grid, as the screen lays it out.
const std::vector<Col> kCategoryGrid = {
    {"Código", "SEQUENCIAL_CATEGORIA_ENTRADA", 52, Qt::AlignRight | Qt::AlignVCenter},
    {"Descrição", "DESCRICAO", 260},
    {"NF Serviços", "DESCRICAO_SERVICO", 66, Qt::AlignCenter},
    {"Livro Fiscal", "DESCRICAO_LIVRO_FISCAL", 66, Qt::AlignCenter},
    {"Outras Trib.", "DESCRICAO_CONTA_DEBITO", 66, Qt::AlignCenter},
    {"Transporte", "DESCRICAO_FRETE", 66, Qt::AlignCenter},
    {"NF Estoque", "DESCRICAO_ESTOQUE", 66, Qt::AlignCenter},
    {"Ordem Compra", "DESCRICAO_OBRIGATORIO_ORDEM", 78, Qt::AlignCenter},
    {"Título", "DESCRICAO_OBRIGATORIO_TITULO", 50, Qt::AlignCenter},
    {"NF Devolução", "DESCRICAO_DEVOLUCAO", 74, Qt::AlignCenter},
    {"Imprime NF Dev.", "DESC_IMPRIME_NOTA_DEVOLUCAO", 90, Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter},
    {"Empréstimo", "DESC_EMPRESTIMO", 70, Qt::AlignCenter},
};

constexpr double kFooterShift = 328;
const char* const kFooterItems[] = {"QRLabel5", "QRSysData1", "QRLabel6", "QRSysData2"};

// Column labels of a listing, in the order they were placed.
QList<Element*> headerLabels(report::Report& r) { return r.band(BandType::ColumnHeader)->elements(); }
QList<Element*> detailTexts(report::Report& r) { return r.band(BandType::Detail)->elements(); }

// Footer positions of a listing as built before any column (the design).
QList<double> designFooter() {
    TF_Listagem fresh;
    QList<double> out;
    for (const char* name : kFooterItems) out << fresh.element(QString::fromLatin1(name))->left();
    return out;
}

QList<double> footerOf(report::Report& r) {
    QList<double> out;
    for (const char* name : kFooterItems) out << r.element(QString::fromLatin1(name))->left();
    return out;
}

// Every text of every band lies inside the printable area and no two texts of one band overlap.
void expectNothingCutOrOverlapping(const RenderResult& out, double marginMm = 10) {
    const double right = out.paperSize.width() - marginMm;
    for (const report::RenderedPage& page : out.pages) {
        for (const report::RenderedText& t : page.texts) {
            EXPECT_GE(t.rect.left(), marginMm - 0.01) << t.element.toStdString();
            EXPECT_LE(t.rect.right(), right + 0.01) << t.element.toStdString();
        }
        for (qsizetype i = 0; i < page.texts.size(); ++i)
            for (qsizetype j = i + 1; j < page.texts.size(); ++j) {
                const auto& a = page.texts[i];
                const auto& b = page.texts[j];
                if (a.band != b.band || a.row != b.row) continue;
                const QRectF overlap = a.rect.intersected(b.rect);
                EXPECT_FALSE(overlap.width() > 0.05 && overlap.height() > 0.05)
                    << a.element.toStdString() << " '" << a.text.toStdString() << "' overlaps " << b.element.toStdString()
                    << " '" << b.text.toStdString() << "' on page " << page.number;
            }
        // bands follow one another without overlapping
        for (qsizetype i = 1; i < page.bands.size(); ++i)
            EXPECT_GE(page.bands[i].rect.top(), page.bands[i - 1].rect.bottom() - 0.01);
    }
}

// Each printed text is the start of the full one, as much as its box holds.
void expectCutFrom(const QStringList& printed, const QStringList& full) {
    ASSERT_EQ(printed.size(), full.size()) << printed.join(u'|').toStdString();
    for (qsizetype i = 0; i < full.size(); ++i) {
        EXPECT_FALSE(printed[i].isEmpty());
        EXPECT_TRUE(full[i].startsWith(printed[i])) << printed[i].toStdString() << " / " << full[i].toStdString();
    }
}

// Pages of the listings for a look, when a folder is given.
void keepPages(report::Report& r, const QString& name) {
    const QString dir = qEnvironmentVariable("LISTING_PNG_DIR");
    if (dir.isEmpty()) return;
    for (int i = 0; i < r.lastRender().pageCount(); ++i)
        r.renderPage(i, 110).save(QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(name).arg(i + 1)));
}

} // namespace

class ListingTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        template_ = dir_->filePath(QStringLiteral("template.db"));
        host::createHostDatabase(template_, {true, {}});
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override {
        path_ = dir_->filePath(QStringLiteral("l%1.db").arg(++counter_));
        QFile::copy(template_, path_);
        sqlite_ = std::make_unique<data::SqliteConnection>(path_, QStringLiteral("NAVIR"));
        conn_ = std::make_unique<CountingConnection>(*sqlite_);
        conn_->execute(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(1); END;"), {});
        db_ = std::make_unique<data::Database>();
        db_->setDatabaseName(QStringLiteral("Data_Base"));
        db_->setHandle(conn_.get());
        app_ = std::make_unique<ModuleApplication>();
        report::Report::setPreviewHook([this](report::Report& r, QWidget*) { previewed_ << r.lastRender().plainText(); });

        QFile sql(navir_paths::caminho(navir_paths::sourceDir, "/resources/sql/Q_Categoria.sql"));
        ASSERT_TRUE(sql.open(QIODevice::ReadOnly));
        Q_Categoria = new data::Query;
        Q_Categoria->setObjectName(QStringLiteral("Q_Categoria"));
        Q_Categoria->setDatabaseName(QStringLiteral("Data_Base"));
        Q_Categoria->SQL().setText(QString::fromUtf8(sql.readAll()));
        Q_Categoria->Open();
        DSQ_Categoria = new data::DataSource;
        DSQ_Categoria->setDataSet(Q_Categoria);
    }
    void TearDown() override {
        report::Report::setPreviewHook(nullptr);
        grids_.clear();
        delete DSQ_Categoria;
        delete Q_Categoria;
        app_.reset();
        db_.reset();
        conn_.reset();
        sqlite_.reset();
    }

    grid::DBGrid* dbGrid(const std::vector<Col>& cols, data::DataSource* ds) {
        auto g = std::make_unique<grid::DBGrid>();
        for (const Col& c : cols) {
            grid::Column col;
            col.Title = QString::fromUtf8(c.title);
            col.FieldName = QString::fromUtf8(c.field);
            col.Width = c.width;
            col.Alignment = c.align;
            col.TitleAlignment = c.titleAlign;
            col.Visible = c.visible;
            g->Columns().push_back(col);
        }
        g->setDataSource(ds);
        g->columnsChanged();
        grids_.push_back(std::move(g));
        return static_cast<grid::DBGrid*>(grids_.back().get());
    }

    template <class View>
    View* view(const std::vector<Col>& cols, data::DataSource* ds) {
        auto v = std::make_unique<View>();
        v->setDataSource(ds);
        for (const Col& c : cols) {
            dbctrls::GridColumn* col = v->addColumn(QString::fromUtf8(c.title), QString::fromUtf8(c.field), c.width);
            col->Visible = c.visible;
        }
        v->columnsChanged();
        grids_.push_back(std::move(v));
        return static_cast<View*>(grids_.back().get());
    }

    // A table with a number, a text, a date and a picture column, and `rows` rows.
    data::DataSet* testTable(int rows) {
        conn_->execute(QStringLiteral("CREATE TABLE NAVIR.TESTE_LISTA (ID NUMBER, NOME VARCHAR2(40), DATA DATE, FOTO BLOB)"), {});
        for (int i = 1; i <= rows; ++i)
            conn_->execute(QStringLiteral("INSERT INTO NAVIR.TESTE_LISTA VALUES (%1, 'Linha %1', SYSDATE, NULL)").arg(i), {});
        auto* q = new data::Query(DSQ_Categoria);  // freed with the fixture's data source
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->SQL().setText(QStringLiteral("SELECT ID, NOME, DATA, FOTO FROM NAVIR.TESTE_LISTA ORDER BY ID"));
        q->Open();
        return q;
    }

    // A data source that outlives the test's grids.
    data::DataSource* source(data::DataSet* ds) {
        auto* s = new data::DataSource(DSQ_Categoria);
        s->setDataSet(ds);
        return s;
    }

    QStringList descriptions() {
        QStringList out;
        const int f = Q_Categoria->FieldByName(QStringLiteral("DESCRICAO")).Index();
        for (int r = 0; r < Q_Categoria->RecordCount(); ++r) out << Q_Categoria->displayTextAt(r, f);
        return out;
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline QString template_;
    static inline int counter_ = 0;
    QString path_;
    std::unique_ptr<data::SqliteConnection> sqlite_;
    std::unique_ptr<CountingConnection> conn_;
    std::unique_ptr<data::Database> db_;
    std::unique_ptr<ModuleApplication> app_;
    std::vector<std::unique_ptr<QWidget>> grids_;
    data::DataSet* Q_Categoria = nullptr;
    data::DataSource* DSQ_Categoria = nullptr;
    QStringList previewed_;
};

TEST_F(ListingTest, ColumnsThatFitGiveAPortraitListingWithTheGridsTitlesAndAlignments) {
    const std::vector<Col> cols = {
        {"Código", "SEQUENCIAL_CATEGORIA_ENTRADA", 52, Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter},
        {"Descrição", "DESCRICAO", 260, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter},
        {"NF Serviços", "DESCRICAO_SERVICO", 80, Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter},
    };
    grid::DBGrid* g = dbGrid(cols, DSQ_Categoria);
    TF_Listagem rel;
    rel.CriaRelatorio(g);
    rel.QRLabel1->setText(QStringLiteral("Listagem Categoria Nota Entrada"));

    EXPECT_EQ(rel.DataSet(), Q_Categoria);
    EXPECT_EQ(rel.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(footerOf(rel), designFooter());

    struct Expect { Qt::Alignment title, data; };
    const Expect align[] = {{Qt::AlignHCenter, Qt::AlignRight}, {Qt::AlignRight, Qt::AlignLeft}, {Qt::AlignLeft, Qt::AlignHCenter}};
    const QList<Element*> labels = headerLabels(rel);
    const QList<Element*> texts = detailTexts(rel);
    ASSERT_EQ(labels.size(), 3);
    ASSERT_EQ(texts.size(), 3);
    double left = 1;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* label = qobject_cast<report::Label*>(labels[i]);
        auto* text = qobject_cast<report::DataText*>(texts[i]);
        ASSERT_TRUE(label && text);
        EXPECT_EQ(label->objectName(), QStringLiteral("QRLabelColuna%1").arg(i));
        EXPECT_EQ(label->text(), QString::fromUtf8(cols[size_t(i)].title));
        EXPECT_EQ(text->field(), QString::fromUtf8(cols[size_t(i)].field));
        EXPECT_NEAR(label->left(), left, 1e-6);
        EXPECT_NEAR(label->width(), g->columnWidth(i), 1e-6);  // the width on screen
        EXPECT_GE(label->width(), cols[size_t(i)].width);
        EXPECT_NEAR(text->left(), label->left(), 1e-6);
        EXPECT_NEAR(text->width(), label->width(), 1e-6);
        EXPECT_TRUE(label->font().bold());
        EXPECT_FALSE(label->autoSize());
        EXPECT_FALSE(text->autoSize());
        EXPECT_FALSE(label->background().isValid());  // transparent
        EXPECT_EQ(label->alignment(), align[i].title);
        EXPECT_EQ(text->alignment(), align[i].data);
        left = label->right() + 10;
    }

    const QString pdf = QDir(dir_->path()).filePath(QStringLiteral("portrait.pdf"));
    ASSERT_EQ(rel.printToPdf(pdf), 1);
    const RenderResult& out = rel.lastRender();
    EXPECT_EQ(out.orientation, QPageLayout::Portrait);
    for (const report::RenderedGraphic& gr : out.pages[0].graphics)  // the frame's lines are off
        EXPECT_TRUE(gr.element != u"QRShape1" && gr.element != u"QRShape2") << gr.element.toStdString();
    expectNothingCutOrOverlapping(out);
    keepPages(rel, QStringLiteral("portrait"));

    const QString text = pdfText(pdf);
    QStringList expected = {QStringLiteral("Listagem Categoria Nota Entrada"), QStringLiteral("Código"), QStringLiteral("Descrição"),
                            QStringLiteral("NAVIR - Sistemas Corporativos"), QStringLiteral("Emissão:"),
                            QStringLiteral("Página:")};
    expected << out.textsOf(QStringLiteral("QRDBTextColuna1"));
    for (const QString& e : expected) EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
    // a text wider than its column is cut at the column's right edge
    expectCutFrom(out.textsOf(QStringLiteral("QRDBTextColuna1")), descriptions());
    expectCutFrom(out.textsOf(QStringLiteral("QRLabelColuna2")), {QStringLiteral("NF Serviços")});
    EXPECT_TRUE(descriptions().contains(QStringLiteral("COMPRA PARA COMERCIALIZAÇÃO")));
}

// Columns 300, 300, 300, 500 and 100 wide: the third passes the portrait width (ends at 921),
// the fourth does not fit beside them even in landscape (1431): it starts a second line, titles and
// data, and the fifth follows it there. Nothing is left out.
TEST_F(ListingTest, WideGridTurnsLandscapeOnceAndPrintsWhatDoesNotFitOnASecondLine) {
    const std::vector<Col> cols = {
        {"A", "SEQUENCIAL_CATEGORIA_ENTRADA", 300}, {"B", "DESCRICAO", 300}, {"C", "DESCRICAO_SERVICO", 300},
        {"D", "DESCRICAO_FRETE", 500},             {"E", "DESC_EMPRESTIMO", 100},
    };
    struct Case {
        const char* name;
        std::function<std::unique_ptr<report::Report>(ListingTest&)> build;
    };
    const Case cases[] = {
        {"TF_Listagem",
         [&](ListingTest& t) {
             auto r = std::make_unique<TF_Listagem>();
             r->CriaRelatorio(t.dbGrid(cols, t.DSQ_Categoria));
             return std::unique_ptr<report::Report>(std::move(r));
         }},
        {"TF_Listagem5 data grid",
         [&](ListingTest& t) {
             auto r = std::make_unique<TF_Listagem5>();
             r->CriaRelatorio(t.dbGrid(cols, t.DSQ_Categoria));
             return std::unique_ptr<report::Report>(std::move(r));
         }},
        {"TF_Listagem5 table view",
         [&](ListingTest& t) {
             auto r = std::make_unique<TF_Listagem5>();
             r->CriaRelatorio(t.view<dbctrls::GridTableView>(cols, t.DSQ_Categoria));
             return std::unique_ptr<report::Report>(std::move(r));
         }},
    };
    const QList<double> design = designFooter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<report::Report> rel = c.build(*this);
        EXPECT_EQ(rel->orientation(), QPageLayout::Landscape);
        const QList<double> footer = footerOf(*rel);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(footer[i], design[i] + kFooterShift, 1e-6) << kFooterItems[i];

        QStringList titles;
        QList<double> lefts, tops;
        for (Element* e : headerLabels(*rel)) {
            titles << e->text();
            lefts << e->left();
            tops << e->top();
        }
        EXPECT_EQ(titles, (QStringList{"A", "B", "C", "D", "E"}));
        ASSERT_EQ(lefts.size(), 5);
        const double expectedLefts[] = {1, 311, 621, 1, 511};
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(lefts[i], expectedLefts[i], 1e-6);
        // D and E on the second line, of the header and of each row; both bands two lines high
        EXPECT_EQ(tops[0], tops[2]);
        EXPECT_GT(tops[3], tops[0] + 10);
        EXPECT_EQ(tops[3], tops[4]);
        ASSERT_EQ(detailTexts(*rel).size(), 5);
        const Element* d = rel->element(QStringLiteral("QRDBTextColuna3"));
        ASSERT_NE(d, nullptr);
        const Element* a = rel->element(QStringLiteral("QRDBTextColuna0"));
        const Element* t = rel->element(QStringLiteral("QRLabelColuna3"));
        EXPECT_GE(d->top(), a->top() + a->height());
        EXPECT_LE(d->top() + d->height(), rel->band(BandType::Detail)->height() + 1e-6);
        EXPECT_LE(t->top() + t->height(), rel->band(BandType::ColumnHeader)->height() + 1e-6);

        const QString pdf = QDir(dir_->path()).filePath(QStringLiteral("wide.pdf"));
        ASSERT_EQ(rel->printToPdf(pdf), 1);
        const RenderResult& out = rel->lastRender();
        EXPECT_EQ(out.orientation, QPageLayout::Landscape);
        EXPECT_NEAR(out.paperSize.width(), 297, 0.5);
        expectNothingCutOrOverlapping(out);
        // the title and the page number stay at the right edge of the landscape page
        const auto right = [&](const char* element) {
            for (const auto& t : out.pages[0].texts)
                if (t.element == QLatin1String(element)) return t.rect.right();
            return -1.0;
        };
        EXPECT_NEAR(right("QRLabel1"), 287, 0.2);
        EXPECT_GT(right("QRSysData2"), 270);
    }
}

TEST_F(ListingTest, CategoryGridOfTwelveColumnsPrintsEveryColumnOnALandscapePage) {
    grid::DBGrid* g = dbGrid(kCategoryGrid, DSQ_Categoria);
    TF_Listagem rel;
    rel.CriaRelatorio(g);
    rel.QRLabel1->setText(QStringLiteral("Listagem Categoria Nota Entrada"));
    EXPECT_EQ(rel.orientation(), QPageLayout::Landscape);

    // each column follows the one before on its line; a new line starts only where the column
    // would pass the page's width
    const double bandWidth = rel.DetailBand1->width();
    double next = 1, top = -1;
    int lines = 0;
    for (size_t i = 0; i < kCategoryGrid.size(); ++i) {
        SCOPED_TRACE(i);
        Element* label = rel.element(QStringLiteral("QRLabelColuna%1").arg(i));
        Element* data = rel.element(QStringLiteral("QRDBTextColuna%1").arg(i));
        ASSERT_NE(label, nullptr);
        ASSERT_NE(data, nullptr);
        if (label->top() != top) {
            if (top >= 0) { EXPECT_GT(next + label->width(), bandWidth); }
            top = label->top();
            next = 1;
            ++lines;
        }
        EXPECT_NEAR(label->left(), next, 1e-6);
        EXPECT_NEAR(data->left(), label->left(), 1e-6);
        EXPECT_LE(label->right(), bandWidth + 1e-6);
        next = label->right() + 10;
    }
    EXPECT_GE(lines, 2);  // the twelve columns do not fit one landscape line
    EXPECT_EQ(rel.element(QStringLiteral("QRLabelColuna0"))->text(), QStringLiteral("Código"));

    const QString pdf = QDir(dir_->path()).filePath(QStringLiteral("categories.pdf"));
    ASSERT_EQ(rel.printToPdf(pdf), 1);
    expectNothingCutOrOverlapping(rel.lastRender());
    keepPages(rel, QStringLiteral("categorias"));
    const QString text = pdfText(pdf);
    for (size_t i = 0; i < kCategoryGrid.size(); ++i) {
        // every title prints (cut like the data where wider than its column)
        const QStringList printed = rel.lastRender().textsOf(QStringLiteral("QRLabelColuna%1").arg(i));
        const QString title = QString::fromUtf8(kCategoryGrid[i].title);
        expectCutFrom(printed, {title});
        if (!printed.isEmpty()) { EXPECT_TRUE(text.contains(printed[0])) << printed[0].toStdString(); }
        // and each row's value of the column
        EXPECT_FALSE(rel.lastRender().textsOf(QStringLiteral("QRDBTextColuna%1").arg(i)).isEmpty()) << title.toStdString();
    }
    expectCutFrom(rel.lastRender().textsOf(QStringLiteral("QRDBTextColuna1")), descriptions());
    for (const QString& d : rel.lastRender().textsOf(QStringLiteral("QRDBTextColuna1"))) EXPECT_TRUE(text.contains(d)) << d.toStdString();
}

TEST_F(ListingTest, HiddenGridColumnsAreLeftOutOfTheDataGridListingOnly) {
    std::vector<Col> cols = {{"Código", "SEQUENCIAL_CATEGORIA_ENTRADA", 60},
                             {"Oculta", "DESCRICAO_SERVICO", 70},
                             {"Descrição", "DESCRICAO", 260}};
    cols[1].visible = false;
    grid::DBGrid* g = dbGrid(cols, DSQ_Categoria);
    auto titles = [](report::Report& r) {
        QStringList out;
        for (Element* e : headerLabels(r)) out << e->text();
        return out;
    };

    TF_Listagem visibleOnly;
    visibleOnly.CriaRelatorio(g);
    EXPECT_EQ(titles(visibleOnly), (QStringList{"Código", "Descrição"}));
    EXPECT_NEAR(visibleOnly.element(QStringLiteral("QRLabelColuna2"))->left(), g->columnWidth(0) + 11, 1e-6);

    TF_Listagem5 all;
    all.CriaRelatorio(g);
    EXPECT_EQ(titles(all), (QStringList{"Código", "Oculta", "Descrição"}));
    EXPECT_NEAR(all.element(QStringLiteral("QRLabelColuna1"))->width(), 70, 1e-6);  // not on screen: its own width
}

TEST_F(ListingTest, GridWithoutDatasetGivesAListingWithoutColumns) {
    const std::vector<Col> cols = {{"Código", "SEQUENCIAL_CATEGORIA_ENTRADA", 60}, {"Descrição", "DESCRICAO", 260}};
    data::DataSource* empty = source(nullptr);  // a data source without a dataset
    struct Case {
        const char* name;
        std::function<report::Report*(ListingTest&, data::DataSource*)> build;
        int pages;  // variant 5 prints even without rows
    };
    std::vector<std::unique_ptr<report::Report>> keep;
    const Case cases[] = {
        {"TF_Listagem",
         [&](ListingTest& t, data::DataSource* ds) {
             auto* r = new TF_Listagem;
             r->CriaRelatorio(t.dbGrid(cols, ds));
             return r;
         },
         0},
        {"TF_Listagem5 data grid",
         [&](ListingTest& t, data::DataSource* ds) {
             auto* r = new TF_Listagem5;
             r->CriaRelatorio(t.dbGrid(cols, ds));
             return r;
         },
         1},
        {"TF_Listagem5 table view",
         [&](ListingTest& t, data::DataSource* ds) {
             auto* r = new TF_Listagem5;
             r->CriaRelatorio(t.view<dbctrls::GridTableView>(cols, ds));
             return r;
         },
         1},
        {"TF_Listagem5 banded view",
         [&](ListingTest& t, data::DataSource* ds) {
             auto* r = new TF_Listagem5;
             r->CriaRelatorio(t.view<dbctrls::GridBandedTableView>(cols, ds));
             return r;
         },
         1},
    };
    for (const Case& c : cases) {
        for (data::DataSource* ds : {static_cast<data::DataSource*>(nullptr), empty}) {
            SCOPED_TRACE(testing::Message() << c.name << (ds ? " (empty data source)" : " (no data source)"));
            keep.emplace_back(c.build(*this, ds));
            report::Report& rel = *keep.back();
            EXPECT_TRUE(headerLabels(rel).isEmpty());
            EXPECT_TRUE(detailTexts(rel).isEmpty());
            EXPECT_FALSE(rel.hasDataSource());
            EXPECT_EQ(rel.orientation(), QPageLayout::Portrait);
            EXPECT_EQ(rel.printToPdf(QDir(dir_->path()).filePath(QStringLiteral("none.pdf"))), c.pages);
        }
    }
}

TEST_F(ListingTest, Listagem5AlignsColumnsByTheFieldType) {
    data::DataSet* q = testTable(3);
    data::DataSource* ds = source(q);
    const std::vector<Col> cols = {{"Id", "ID", 60}, {"Nome", "NOME", 120}, {"Data", "DATA", 120}, {"Foto", "FOTO", 60}};
    struct Expect { const char* field; data::FieldType type; Qt::Alignment grid, view; };
    const Expect table[] = {
        {"ID", data::FieldType::Float, Qt::AlignRight, Qt::AlignRight},
        {"NOME", data::FieldType::String, Qt::AlignLeft, Qt::AlignRight},
        {"DATA", data::FieldType::DateTime, Qt::AlignLeft, Qt::AlignRight},
        {"FOTO", data::FieldType::Blob, Qt::AlignLeft, Qt::AlignLeft},
    };
    TF_Listagem5 fromGrid, fromView, fromBanded;
    fromGrid.CriaRelatorio(dbGrid(cols, ds));
    fromView.CriaRelatorio(view<dbctrls::GridTableView>(cols, ds));
    fromBanded.CriaRelatorio(view<dbctrls::GridBandedTableView>(cols, ds));
    for (int i = 0; i < 4; ++i) {
        const Expect& e = table[i];
        SCOPED_TRACE(e.field);
        ASSERT_EQ(q->FieldByName(QString::fromLatin1(e.field)).DataType(), e.type);
        for (auto [rel, want] : {std::pair{&fromGrid, e.grid}, std::pair{&fromView, e.view}, std::pair{&fromBanded, e.view}}) {
            EXPECT_EQ(rel->element(QStringLiteral("QRLabelColuna%1").arg(i))->alignment(), want);
            EXPECT_EQ(rel->element(QStringLiteral("QRDBTextColuna%1").arg(i))->alignment(), want);
        }
    }
    // the plain listing keeps the grid's own alignments instead
    TF_Listagem plain;
    plain.CriaRelatorio(dbGrid(cols, ds));
    EXPECT_EQ(plain.element(QStringLiteral("QRDBTextColuna0"))->alignment(), Qt::AlignLeft);
    EXPECT_EQ(plain.element(QStringLiteral("QRLabelColuna0"))->alignment(), Qt::AlignHCenter);
}

TEST_F(ListingTest, TableViewListsAllColumnsAndBandedViewItsVisibleOnesBandByBand) {
    std::vector<Col> cols = {{"Código", "SEQUENCIAL_CATEGORIA_ENTRADA", 60},
                             {"Descrição", "DESCRICAO", 200},
                             {"Oculta", "DESCRICAO_FRETE", 70},
                             {"Serviço", "DESCRICAO_SERVICO", 70},
                             {"Estoque", "DESCRICAO_ESTOQUE", 70}};
    cols[2].visible = false;
    auto titles = [](report::Report& r) {
        QStringList out;
        for (Element* e : headerLabels(r)) out << e->text();
        return out;
    };

    TF_Listagem5 plain;
    plain.CriaRelatorio(view<dbctrls::GridTableView>(cols, DSQ_Categoria));
    EXPECT_EQ(titles(plain), (QStringList{"Código", "Descrição", "Oculta", "Serviço", "Estoque"}));

    // bands: 0 "Categoria", 1 "Fiscal" (hidden), 2 "Estoque"; the code goes under the last band
    auto* banded = view<dbctrls::GridBandedTableView>(cols, DSQ_Categoria);
    banded->addBand(QStringLiteral("Categoria"));
    banded->addBand(QStringLiteral("Fiscal"));
    banded->addBand(QStringLiteral("Estoque"));
    const int bandOf[] = {2, 0, 0, 1, 2};
    for (int i = 0; i < 5; ++i) banded->column(i)->Band = bandOf[i];
    banded->setBandVisible(1, false);
    banded->columnsChanged();
    TF_Listagem5 rel;
    rel.CriaRelatorio(banded);
    EXPECT_EQ(titles(rel), (QStringList{"Descrição", "Código", "Estoque"}));
    EXPECT_NEAR(rel.element(QStringLiteral("QRLabelColuna1"))->left(), 1, 1e-6);  // first shown
    EXPECT_NE(rel.element(QStringLiteral("QRLabelColuna0")), nullptr);
    EXPECT_EQ(rel.element(QStringLiteral("QRLabelColuna3")), nullptr);

    const QString pdf = QDir(dir_->path()).filePath(QStringLiteral("banded.pdf"));
    ASSERT_EQ(rel.printToPdf(pdf), 1);
    expectNothingCutOrOverlapping(rel.lastRender());
    keepPages(rel, QStringLiteral("banded"));
    const QString text = pdfText(pdf);
    EXPECT_EQ(rel.lastRender().textsOf(QStringLiteral("QRLabel4")), QStringList{QStringLiteral(" NAVIR - Sistemas Corporativos")});
    EXPECT_TRUE(text.contains(QStringLiteral("NAVIR - Sistemas Corporativos")));
    expectCutFrom(rel.lastRender().textsOf(QStringLiteral("QRDBTextColuna1")), descriptions());
}

TEST_F(ListingTest, FrameCaptionsAndSettings) {
    TF_Listagem l1;
    TF_Listagem5 l5;
    EXPECT_EQ(l1.objectName(), QStringLiteral("F_Listagem"));
    EXPECT_EQ(l5.objectName(), QStringLiteral("F_Listagem5"));
    EXPECT_EQ(l1.QRLabel1->text(), QStringLiteral("Título do Relatório"));
    EXPECT_EQ(l5.QRLabel1->text(), QStringLiteral("Título do Relatório"));
    EXPECT_EQ(l1.QRLabel4->text(), QStringLiteral("NAVIR - Sistemas Corporativos"));
    EXPECT_EQ(l5.QRLabel4->text(), QStringLiteral(" NAVIR - Sistemas Corporativos"));
    for (report::Report* r : {static_cast<report::Report*>(&l1), static_cast<report::Report*>(&l5)}) {
        EXPECT_EQ(r->elementAs<report::Label>(QStringLiteral("QRLabel5"))->text(), QStringLiteral("Emissão:"));
        EXPECT_EQ(r->elementAs<report::Label>(QStringLiteral("QRLabel6"))->text(), QStringLiteral("Página:"));
        EXPECT_EQ(r->elementAs<report::SystemData>(QStringLiteral("QRSysData1"))->kind(), report::SystemDataKind::DateTime);
        EXPECT_EQ(r->elementAs<report::SystemData>(QStringLiteral("QRSysData2"))->kind(), report::SystemDataKind::PageNumber);
        EXPECT_NEAR(r->toMm(r->leftMargin()), 10, 1e-9);
        EXPECT_NEAR(r->toMm(r->bottomMargin()), 10, 1e-9);
        EXPECT_EQ(r->band(BandType::ColumnHeader)->background(), QColor(192, 192, 192));
    }
    EXPECT_FALSE(l1.printIfEmpty());
    EXPECT_TRUE(l5.printIfEmpty());
    EXPECT_EQ(l5.title(), QStringLiteral("Visualização"));
    EXPECT_NEAR(l1.ColumnHeaderBand1->height(), 18, 1e-6);
    EXPECT_NEAR(l1.DetailBand1->height(), 14, 1e-6);
    EXPECT_EQ(l1.DetailBand1->font().pointSizeF(), 9);
    EXPECT_NEAR(l5.ColumnHeaderBand1->height(), 20, 1e-6);
    EXPECT_NEAR(l5.DetailBand1->height(), 17, 1e-6);
    EXPECT_FALSE(l1.QRShape1->isEnabled() || l1.QRShape2->isEnabled());
    EXPECT_FALSE(l5.QRShape2->isEnabled() || l5.ShapeRodape->isEnabled());
    // the bare frames keep their lines
    TF_Relatorio_Default f1;
    TF_Relatorio_Default5 f5;
    EXPECT_TRUE(f1.QRShape1->isEnabled() && f1.QRShape2->isEnabled());
    EXPECT_TRUE(f5.QRShape2->isEnabled() && f5.ShapeRodape->isEnabled());
    EXPECT_EQ(f1.objectName(), QStringLiteral("F_Relatorio_Default"));
    EXPECT_EQ(f5.objectName(), QStringLiteral("F_Relatorio_Default5"));
}

TEST_F(ListingTest, LogoIsLoadedOncePerReportObject) {
    data::DataSet* many = testTable(150);  // several pages: variant 5 asks before every page header
    data::DataSource* manySource = source(many);
    const std::vector<Col> cols = {{"Id", "ID", 60}, {"Nome", "NOME", 200}};
    struct Case {
        const char* name;
        std::function<report::Report*()> build;
    };
    std::vector<std::unique_ptr<report::Report>> keep;
    const Case cases[] = {
        {"TF_Listagem", [&] { auto* r = new TF_Listagem; r->CriaRelatorio(dbGrid(cols, manySource)); return r; }},
        {"TF_Listagem5", [&] { auto* r = new TF_Listagem5; r->CriaRelatorio(dbGrid(cols, manySource)); return r; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int object = 1; object <= 2; ++object) {
            conn_->logoReads = 0;
            previewed_.clear();
            keep.emplace_back(c.build());
            auto* rel = keep.back().get();
            auto* image = rel->elementAs<report::Image>(QStringLiteral("QRImage1"));
            EXPECT_EQ(conn_->logoReads, 0);  // not before printing
            if (auto* l1 = qobject_cast<TF_Listagem*>(rel)) l1->Preview();
            if (auto* l5 = qobject_cast<TF_Listagem5*>(rel)) l5->Preview();
            ASSERT_GT(rel->lastRender().pageCount(), 1);
            EXPECT_EQ(conn_->logoReads, 1);
            EXPECT_EQ(image->tag(), 1);
            EXPECT_FALSE(image->image().isNull());
            for (const report::RenderedPage& page : rel->lastRender().pages) {
                ASSERT_EQ(page.images.size(), 1) << "page " << page.number;
                EXPECT_EQ(page.images[0].element, QStringLiteral("QRImage1"));
                // stretched into the image's box, at the top left of the printable area
                EXPECT_NEAR(page.images[0].rect.width(), 146 * 25.4 / 96, 0.01);
                EXPECT_NEAR(page.images[0].rect.height(), 47 * 25.4 / 96, 0.01);
                EXPECT_NEAR(page.images[0].rect.left(), 10, 0.01);
            }
            if (auto* l1 = qobject_cast<TF_Listagem*>(rel)) l1->Preview();
            if (auto* l5 = qobject_cast<TF_Listagem5*>(rel)) l5->Preview();
            rel->printToPdf(QDir(dir_->path()).filePath(QStringLiteral("logo.pdf")));
            EXPECT_EQ(conn_->logoReads, 1);  // shown twice and printed: read once
            EXPECT_EQ(previewed_.size(), 2);
        }
    }
}

TEST_F(ListingTest, MissingOrDisabledLogoLeavesTheHeaderImageEmpty) {
    conn_->execute(QStringLiteral("UPDATE NAVIR_FIS.EMPRESA SET LOGOTIPO = NULL WHERE CODIGO_EMPRESA = 1"), {});
    const std::vector<Col> cols = {{"Descrição", "DESCRICAO", 260}};
    TF_Listagem5 missing;
    missing.CriaRelatorio(dbGrid(cols, DSQ_Categoria));
    missing.Preview();
    EXPECT_EQ(conn_->logoReads, 1);
    EXPECT_TRUE(missing.QRImage1->image().isNull());
    ASSERT_EQ(missing.lastRender().pageCount(), 1);
    EXPECT_TRUE(missing.lastRender().pages[0].images.isEmpty());
    expectCutFrom(missing.lastRender().textsOf(QStringLiteral("QRDBTextColuna0")), descriptions());

    conn_->logoReads = 0;
    TF_Listagem disabled;
    disabled.QRImage1->setEnabled(false);
    disabled.CriaRelatorio(dbGrid(cols, DSQ_Categoria));
    disabled.Preview();
    EXPECT_EQ(conn_->logoReads, 0);
    EXPECT_EQ(disabled.QRImage1->tag(), 0);
}

// What the browse form's print button does with a data grid.
TEST_F(ListingTest, BrowseFormPrintFlowShowsTheTitledListing) {
    grid::DBGrid* g = dbGrid(kCategoryGrid, DSQ_Categoria);
    const QString caption = QStringLiteral("Categoria Nota Entrada");
    QPointer<TF_Listagem> rel = ModuleApplication::instance()->createForm<TF_Listagem>();
    EXPECT_TRUE(ModuleApplication::instance()->owned().contains(rel.data()));
    rel->CriaRelatorio(g);
    rel->QRLabel1->setText(QStringLiteral("Listagem ") + caption);
    rel->Preview();
    delete rel.data();
    EXPECT_TRUE(rel.isNull());
    ASSERT_EQ(previewed_.size(), 1);
    EXPECT_TRUE(previewed_[0].contains(QStringLiteral("Listagem Categoria Nota Entrada")));
    EXPECT_TRUE(previewed_[0].contains(QStringLiteral("Código")));
    // the grid's current row is where it was: the listing reads rows without moving it
    EXPECT_EQ(Q_Categoria->RecNo(), 1);
}
