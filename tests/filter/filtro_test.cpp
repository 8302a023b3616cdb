#include "TestPaths.h"
#include "framework/C_FiltroGlobal.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/SqliteConnection.h"
#include "host/HostDatabase.h"
#include "ui/Abort.h"
#include "ui/DialogService.h"
#include "ui/ModuleApplication.h"
#include "ui/PageControl.h"
#include "ui/SpeedButton.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>
#include <memory>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kScratch = QStringLiteral("SELECT CHAVE, NUMERO, DATA, CARACTER FROM NAVIR.CLAUSULA_IN WHERE CHAVE < 100\n");
const QString kErroFiltro = QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r");

QString categoriaSql() {
    QFile f(navir_paths::caminho(navir_paths::sourceDir, "/resources/sql/Q_Categoria.sql"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

} // namespace

// A fresh demo database on "Data_Base", a scratch table with one row per value class, and a
// scripted dialog service.
class FiltroTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        template_ = dir_->filePath(QStringLiteral("template.db"));
        host::createHostDatabase(template_);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        path_ = dir_->filePath(QStringLiteral("f%1.db").arg(++counter_));
        QFile::copy(template_, path_);
        conn_ = std::make_unique<data::SqliteConnection>(path_, QStringLiteral("NAVIR"));
        db_ = std::make_unique<data::Database>();
        db_->setDatabaseName(QStringLiteral("Data_Base"));
        db_->setHandle(conn_.get());
        app_ = std::make_unique<ModuleApplication>();
        struct Row { double chave; QVariant numero; QVariant data; QString caracter; };
        const Row rows[] = {
            {1, 10.0, QDateTime(QDate(2024, 1, 15), QTime(0, 0)), QStringLiteral("ALFA")},
            {2, 20.0, QDateTime(QDate(2024, 2, 20), QTime(0, 0)), QStringLiteral("O'BRIEN")},
            {3, 30.0, QDateTime(QDate(2024, 3, 25), QTime(0, 0)), QStringLiteral("BETA 50%")},
            {4, QVariant(), QVariant(), QStringLiteral("GAMA")},
        };
        for (const Row& r : rows) {
            data::Query q;
            q.setDatabaseName(QStringLiteral("Data_Base"));
            q.SQL().Add(QStringLiteral("INSERT INTO NAVIR.CLAUSULA_IN (CHAVE, NUMERO, DATA, CARACTER) VALUES (:C, :N, :D, :T)"));
            q.ParamByName(QStringLiteral("C")).setAsFloat(r.chave);
            q.ParamByName(QStringLiteral("N")).setValue(r.numero);
            q.ParamByName(QStringLiteral("N")).setDataType(data::FieldType::Float);
            q.ParamByName(QStringLiteral("D")).setValue(r.data);
            q.ParamByName(QStringLiteral("D")).setDataType(data::FieldType::DateTime);
            q.ParamByName(QStringLiteral("T")).setAsString(r.caracter);
            q.ExecSQL();
        }
        DialogService::script({});
    }
    void TearDown() override {
        app_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(DialogService::failures().isEmpty()) << DialogService::failures().join(u'\n').toStdString();
        DialogService::reset();
        db_.reset();
        conn_.reset();
    }

    std::unique_ptr<data::Query> openQuery(const QString& sql) {
        auto q = std::make_unique<data::Query>();
        q->setObjectName(QStringLiteral("Q_Teste"));
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->SQL().setText(sql);
        q->Open();
        return q;
    }
    // The filter dialog filled as the browse form fills it.
    TF_FiltroGlobal* dialog(const data::Query& q, const QString& criterio = {}, const QString& sort = {},
                            const QString& extra = {}) {
        auto* d = app_->createForm<TF_FiltroGlobal>();
        d->SQL_MAINTABLE = q.SQL().Text();
        d->setCriterio(criterio);
        d->CONDICAO_EXTRA = extra;
        d->setSortCommaText(sort);
        return d;
    }
    // Runs Filtro shown; `steps` act on the open dialog, which is cancelled afterwards when
    // they left it open.
    QString runShown(TF_FiltroGlobal* d, data::Query& q, const std::function<void()>& steps) {
        bool ran = false;
        QTimer::singleShot(0, d, [&] {
            ran = true;
            EXPECT_TRUE(d->isVisible());
            steps();
            if (d->ModalResult() == mrNone) d->B_Cancela->Click();
        });
        QTimer::singleShot(20000, d, [d] { d->setModalResult(mrCancel); });  // never hang a run
        const QString result = d->Filtro(q, false);
        EXPECT_TRUE(ran);
        return result;
    }
    static void select(QListWidget* box, const QString& text) {
        const auto found = box->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        box->setCurrentItem(found.first());
    }
    static void click(TF_FiltroGlobal* d, const QString& name) {
        auto* b = d->component<SpeedButton>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->Click();
    }
    // A real double click through the window, as the platform delivers it.
    static void doubleClick(QWidget* form, QListWidget* box, QListWidgetItem* item) {
        const QPoint at = box->viewport()->mapTo(form, box->visualItemRect(item).center());
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, at);
    }
    static QStringList items(const QListWidget* box) {
        QStringList l;
        for (int i = 0; i < box->count(); ++i) l << box->item(i)->text();
        return l;
    }
    // CHAVE of every row the SQL returns, in order.
    QList<int> keys(const QString& sql, const QList<QVariantList>& params = {}) {
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(sql);
        for (const QVariantList& row : params) {
            data::Param& p = q.ParamByName(row.value(TF_FiltroGlobal::ParamName).toString());
            p.setDataType(data::FieldType(row.value(TF_FiltroGlobal::ParamDataType).toInt()));
            p.setValue(row.value(TF_FiltroGlobal::ParamValue));
        }
        q.Open();
        QList<int> out;
        for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName(QStringLiteral("CHAVE")).AsInteger();
        return out;
    }
    int scratchRows() {
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(QStringLiteral("SELECT COUNT(*) FROM NAVIR.CLAUSULA_IN"));
        q.Open();
        return int(q.Fields(0).AsInteger());
    }
    static QString base(const data::Query& q) { return QStringLiteral("SELECT * FROM ( ") + q.SQL().Text() + QStringLiteral(") X"); }
    static QStringList shownTexts() {
        QStringList l;
        for (const ShownDialog& s : DialogService::shown()) l << (s.kind == ShownDialog::Kind::Input ? s.title : s.text);
        return l;
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline QString template_;
    static inline int counter_ = 0;
    QString path_;
    std::unique_ptr<data::SqliteConnection> conn_;
    std::unique_ptr<data::Database> db_;
    std::unique_ptr<ModuleApplication> app_;
};

// ---------------------------------------------------------------- operators and value classes

struct OperatorCase {
    const char* button;
    const char* prompt;
    const char* field;
    const char* typed;
    const char* appended;
    QList<int> rows;
};

void PrintTo(const OperatorCase& c, std::ostream* os) { *os << c.button << ' ' << c.field << " [" << c.typed << ']'; }

class OperatorTest : public FiltroTest, public ::testing::WithParamInterface<OperatorCase> {};

TEST_P(OperatorTest, AppendsTheConditionAndTheFilterRuns) {
    const OperatorCase& c = GetParam();
    auto q = openQuery(kScratch);
    auto* d = dialog(*q);
    DialogService::script({QString::fromUtf8(c.typed)});
    const QString result = runShown(d, *q, [&] {
        select(d->ListFieldWhere, QString::fromUtf8(c.field));
        click(d, QString::fromUtf8(c.button));
        EXPECT_EQ(d->Criterio(), QString::fromUtf8(c.appended));
        d->B_OK->Click();
        EXPECT_EQ(d->ModalResult(), mrOk) << shownTexts().join(u'|').toStdString();
    });
    EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(c.prompt)});
    EXPECT_EQ(result, base(*q) + QStringLiteral(" where (") + QString::fromUtf8(c.appended) + u')');
    EXPECT_EQ(keys(result), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Filtro, OperatorTest, ::testing::Values(
    OperatorCase{"SpeedButton3", "Valor igual a", "CARACTER", "ALFA", " \"CARACTER\" = 'ALFA'", {1}},
    OperatorCase{"SpeedButton3", "Valor igual a", "CARACTER", "O'BRIEN", " \"CARACTER\" = 'O''BRIEN'", {2}},
    OperatorCase{"SpeedButton6", "Diferente de", "NUMERO", "10", " \"NUMERO\" <> 10", {2, 3}},
    OperatorCase{"SpeedButton14", "Menor que", "NUMERO", " 20 ", " \"NUMERO\" < 20", {1}},
    OperatorCase{"SpeedButton16", "Maior que", "NUMERO", "20.5", " \"NUMERO\" > 20.5", {3}},
    OperatorCase{"SpeedButton13", "Menor ou igual a", "DATA", "20/02/2024", " \"DATA\" <= TO_DATE('20/02/2024', 'DD-MM-YYYY')", {1, 2}},
    OperatorCase{"SpeedButton15", "Maior ou igual a", "DATA", "1/3/2024", " \"DATA\" >= TO_DATE('01/03/2024', 'DD-MM-YYYY')", {3}},
    OperatorCase{"SpeedButton7", "Iniciado por", "CARACTER", "  AL ", " \"CARACTER\" like 'AL%'", {1}},
    OperatorCase{"SpeedButton11", "Contendo", "CARACTER", "'B", " \"CARACTER\" like '%''B%'", {2}},
    OperatorCase{"SpeedButton10", "Finalizado por", "CARACTER", "MA", " \"CARACTER\" like '%MA'", {4}}),
    [](const auto& info) { return std::string(info.param.field) + '_' + std::to_string(info.index); });

struct PeriodCase {
    const char* field;
    const char* from;
    const char* to;
    const char* appended;
    QList<int> rows;
};

void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.field << " [" << c.from << "] [" << c.to << ']'; }

class PeriodTest : public FiltroTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(PeriodTest, AppendsABetweenAndTheFilterRuns) {
    const PeriodCase& c = GetParam();
    auto q = openQuery(kScratch);
    auto* d = dialog(*q);
    DialogService::script({QString::fromUtf8(c.from), QString::fromUtf8(c.to)});
    const QString result = runShown(d, *q, [&] {
        select(d->ListFieldWhere, QString::fromUtf8(c.field));
        click(d, QStringLiteral("SpeedButton12"));
        EXPECT_EQ(d->Criterio(), QString::fromUtf8(c.appended));
        d->B_OK->Click();
        EXPECT_EQ(d->ModalResult(), mrOk) << shownTexts().join(u'|').toStdString();
    });
    EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("Valor Inicial"), QStringLiteral("Valor Final")}));
    EXPECT_EQ(keys(result), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Filtro, PeriodTest, ::testing::Values(
    PeriodCase{"NUMERO", "10", "20", " \"NUMERO\" BETWEEN 10 AND 20", {1, 2}},
    PeriodCase{"DATA", "01/02/2024", "31/03/2024",
               " \"DATA\" BETWEEN TO_DATE('01/02/2024', 'DD-MM-YYYY') AND TO_DATE('31/03/2024', 'DD-MM-YYYY')", {2, 3}},
    PeriodCase{"CARACTER", "A", "B", " \"CARACTER\" BETWEEN 'A' AND 'B'", {1}}),
    [](const auto& info) { return std::string(info.param.field) + '_' + std::to_string(info.index); });

TEST_F(FiltroTest, ButtonsBuildACompoundCriterion) {
    auto q = openQuery(kScratch);
    auto* d = dialog(*q);
    DialogService::script({QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("B")});
    const QString result = runShown(d, *q, [&] {
        select(d->ListFieldWhere, QStringLiteral("NUMERO"));
        click(d, QStringLiteral("SpeedButton4"));
        click(d, QStringLiteral("SpeedButton3"));
        click(d, QStringLiteral("SpeedButton8"));
        click(d, QStringLiteral("SpeedButton3"));
        click(d, QStringLiteral("SpeedButton5"));
        click(d, QStringLiteral("SpeedButton9"));
        select(d->ListFieldWhere, QStringLiteral("CARACTER"));
        click(d, QStringLiteral("SpeedButton7"));
        EXPECT_EQ(d->Criterio(), QStringLiteral(" (  \"NUMERO\" = 10 OR  \"NUMERO\" = 30 )  AND  \"CARACTER\" like 'B%'"));
        d->B_OK->Click();
    });
    EXPECT_EQ(keys(result), QList<int>{3});
}

// ---------------------------------------------------------------- prompts, checks and their boxes

struct CheckCase {
    const char* name;
    const char* field;  // empty: none selected
    const char* button;
    std::vector<DialogAnswer> answers;
    QStringList shown;  // input box captions and message texts, in order
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CheckTest : public FiltroTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckTest, LeavesTheCriterionAsItWas) {
    const CheckCase& c = GetParam();
    auto q = openQuery(kScratch);
    auto* d = dialog(*q, QStringLiteral("\"CHAVE\" = 1"));
    DialogService::script({});
    for (const DialogAnswer& a : c.answers) DialogService::answer(a);
    const QString result = runShown(d, *q, [&] {
        if (*c.field) select(d->ListFieldWhere, QString::fromUtf8(c.field));
        click(d, QString::fromUtf8(c.button));
        EXPECT_EQ(d->Criterio(), QStringLiteral("\"CHAVE\" = 1"));
        EXPECT_TRUE(d->isVisible());
    });
    EXPECT_EQ(shownTexts(), c.shown);
    EXPECT_EQ(DialogService::pendingAnswers(), 0);
    EXPECT_EQ(result, q->SQL().Text());  // cancelled: the query's SQL as it was
}

const QString kDataInvalida = QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA");
const QString kSelecione = QStringLiteral("Selecione um campo disponível!");

INSTANTIATE_TEST_SUITE_P(Filtro, CheckTest, ::testing::Values(
    CheckCase{"InvalidDate", "DATA", "SpeedButton3", {QStringLiteral("31/02/2024"), mrOk},
              {QStringLiteral("Valor igual a"), kDataInvalida}},
    CheckCase{"DateWithText", "DATA", "SpeedButton16", {QStringLiteral("ontem"), mrOk},
              {QStringLiteral("Maior que"), kDataInvalida}},
    CheckCase{"PeriodEmptyFirstDate", "DATA", "SpeedButton12", {QString(), QStringLiteral("01/01/2024"), mrOk},
              {QStringLiteral("Valor Inicial"), QStringLiteral("Valor Final"), kDataInvalida}},
    CheckCase{"PeriodBadSecondDate", "DATA", "SpeedButton12", {QStringLiteral("01/01/2024"), QStringLiteral("2024-13-01"), mrOk},
              {QStringLiteral("Valor Inicial"), QStringLiteral("Valor Final"), kDataInvalida}},
    CheckCase{"ComparisonCancelled", "CARACTER", "SpeedButton6", {DialogAnswer::cancel()}, {QStringLiteral("Diferente de")}},
    CheckCase{"ComparisonEmpty", "NUMERO", "SpeedButton14", {QString()}, {QStringLiteral("Menor que")}},
    CheckCase{"PatternCancelled", "CARACTER", "SpeedButton11", {DialogAnswer::cancel()}, {QStringLiteral("Contendo")}},
    CheckCase{"PeriodFirstCancelled", "NUMERO", "SpeedButton12", {DialogAnswer::cancel()}, {QStringLiteral("Valor Inicial")}},
    CheckCase{"PeriodSecondCancelled", "CARACTER", "SpeedButton12", {QStringLiteral("A"), DialogAnswer::cancel()},
              {QStringLiteral("Valor Inicial"), QStringLiteral("Valor Final")}},
    CheckCase{"ComparisonWithoutField", "", "SpeedButton13", {QStringLiteral("5"), mrOk},
              {QStringLiteral("Menor ou igual a"), kSelecione}},
    CheckCase{"PeriodWithoutField", "", "SpeedButton12", {mrOk}, {kSelecione}},
    CheckCase{"PatternWithoutField", "", "SpeedButton10", {mrOk}, {QStringLiteral("Nenhum campo foi selecionado !")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FiltroTest, LimparEmptiesAndRestaurarRestoresTheCriterion) {
    auto q = openQuery(kScratch);
    auto* d = dialog(*q, QStringLiteral("\"CHAVE\" = 2"));
    DialogService::script({QStringLiteral("ALFA")});
    const QString result = runShown(d, *q, [&] {
        select(d->ListFieldWhere, QStringLiteral("CARACTER"));
        click(d, QStringLiteral("SpeedButton9"));
        click(d, QStringLiteral("SpeedButton3"));
        EXPECT_EQ(d->Criterio(), QStringLiteral("\"CHAVE\" = 2 AND  \"CARACTER\" = 'ALFA'"));
        click(d, QStringLiteral("SpeedButton1"));
        EXPECT_EQ(d->Criterio(), QString());
        click(d, QStringLiteral("SpeedButton2"));
        EXPECT_EQ(d->Criterio(), QStringLiteral("\"CHAVE\" = 2"));
        d->B_OK->Click();
    });
    EXPECT_EQ(keys(result), QList<int>{2});
}

// ---------------------------------------------------------------- OK: building and proving the SQL

TEST_F(FiltroTest, NoCriterionWrapsTheInitialSqlAndTestsItWithoutRows) {
    auto q = openQuery(categoriaSql());
    auto* d = dialog(*q);
    const QString result = runShown(d, *q, [&] { d->B_OK->Click(); });
    EXPECT_EQ(result, QStringLiteral("SELECT * FROM ( ") + categoriaSql() + QStringLiteral(") X"));
    EXPECT_EQ(d->ResultCommand, result);
    EXPECT_TRUE(d->Query1->SQL().Text().startsWith(result));
    EXPECT_TRUE(d->Query1->SQL().Text().endsWith(QStringLiteral(") X where 1 = 0\n")));
    EXPECT_FALSE(d->Query1->Active());
    // the wrapped statement lists every category
    data::Query all;
    all.setDatabaseName(QStringLiteral("Data_Base"));
    all.SQL().setText(result);
    all.Open();
    EXPECT_EQ(all.RecordCount(), q->RecordCount());
    EXPECT_GT(all.RecordCount(), 0);
}

struct ConditionCase {
    const char* criterio;
    const char* extra;
    const char* where;  // what follows the base; empty: nothing
};

void PrintTo(const ConditionCase& c, std::ostream* os) { *os << '[' << c.criterio << "] [" << c.extra << ']'; }

class ConditionTest : public FiltroTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTest, CombinesCriterionAndExtraCondition) {
    const ConditionCase& c = GetParam();
    auto q = openQuery(kScratch);
    auto* d = dialog(*q, QString::fromUtf8(c.criterio), {}, QString::fromUtf8(c.extra));
    const QString result = d->Filtro(*q, true);
    const QString where = QString::fromUtf8(c.where);
    EXPECT_EQ(result, base(*q) + where);
    EXPECT_EQ(d->Query1->SQL().Text(),
              base(*q) + (where.isEmpty() ? QStringLiteral(" where 1 = 0") : where + QStringLiteral(" and 1 = 0")) + u'\n');
    EXPECT_TRUE(DialogService::shown().isEmpty());
    EXPECT_FALSE(d->isVisible());
    EXPECT_NO_THROW(keys(result));
}

INSTANTIATE_TEST_SUITE_P(Filtro, ConditionTest, ::testing::Values(
    ConditionCase{"", "", ""},
    ConditionCase{"  \n ", "   ", ""},
    ConditionCase{"\"CHAVE\" = 1", "", " where (\"CHAVE\" = 1)"},
    ConditionCase{"", "CHAVE > 2", " where (CHAVE > 2)"},
    ConditionCase{" \"CHAVE\" = 1 OR CHAVE = 3 ", "CHAVE > 2", " where ( \"CHAVE\" = 1 OR CHAVE = 3 ) AND (CHAVE > 2)"},
    ConditionCase{"CHAVE = 1\nOR CHAVE = 2", "", " where (CHAVE = 1\nOR CHAVE = 2)"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(FiltroTest, HiddenFilterOnTheCategoryListKeepsCriterionAndAddsTheExtraCondition) {
    auto q = openQuery(categoriaSql());
    auto* d = dialog(*q, QStringLiteral("\"DESCRICAO\" like '%A%'"), QStringLiteral("\"DESCRICAO desc\""),
                     QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA > 1"));
    const QString result = d->Filtro(*q, true);
    EXPECT_EQ(result, QStringLiteral("SELECT * FROM ( ") + categoriaSql()
                          + QStringLiteral(") X where (\"DESCRICAO\" like '%A%') AND (SEQUENCIAL_CATEGORIA_ENTRADA > 1)"
                                           "/* Clausula ORDER BY */ order by \"DESCRICAO\" desc"));
    EXPECT_TRUE(DialogService::shown().isEmpty());
    EXPECT_EQ(d->Criterio(), QStringLiteral("\"DESCRICAO\" like '%A%'"));
    EXPECT_EQ(d->SortCommaText(), QStringLiteral("\"DESCRICAO desc\""));

    data::Query filtered;
    filtered.setDatabaseName(QStringLiteral("Data_Base"));
    filtered.SQL().setText(result);
    filtered.Open();
    QStringList seen;
    for (; !filtered.Eof(); filtered.Next()) {
        EXPECT_GT(filtered.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsFloat(), 1);
        EXPECT_TRUE(filtered.FieldByName(QStringLiteral("DESCRICAO")).AsString().contains(u'A'));
        seen << filtered.FieldByName(QStringLiteral("DESCRICAO")).AsString();
    }
    EXPECT_FALSE(seen.isEmpty());
    QStringList sorted = seen;
    std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
    EXPECT_EQ(seen, sorted);
}

TEST_F(FiltroTest, HiddenFilterWithARejectedCriterionShowsTheErrorAndAborts) {
    auto q = openQuery(kScratch);
    auto* d = dialog(*q, QStringLiteral("NAO_EXISTE = 1"), {}, QStringLiteral("CHAVE > 0"));
    DialogService::script({mrOk});
    EXPECT_THROW(d->Filtro(*q, true), Abort);
    ASSERT_EQ(DialogService::shown().size(), 1);
    EXPECT_EQ(DialogService::shown()[0].icon, DialogIcon::Error);
    EXPECT_TRUE(DialogService::shown()[0].text.startsWith(kErroFiltro));
    EXPECT_TRUE(DialogService::shown()[0].text.contains(QStringLiteral("NAO_EXISTE")));
    EXPECT_FALSE(d->isVisible());
}

TEST_F(FiltroTest, RejectedHandTypedCriterionKeepsTheDialogOpenUntilCorrected) {
    auto q = openQuery(kScratch);
    auto* d = dialog(*q, QStringLiteral("\"CHAVE\" = = 1"));
    DialogService::script({mrOk, mrOk});
    const QString result = runShown(d, *q, [&] {
        d->B_OK->Click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->ModalResult(), mrNone);
        // a second statement after ';' is refused as well
        d->setCriterio(QStringLiteral("CHAVE = 1; DELETE FROM NAVIR.CLAUSULA_IN"));
        d->B_OK->Click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(d->isVisible());
        d->setCriterio(QStringLiteral("\"CHAVE\" = 1"));
        d->B_OK->Click();
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    ASSERT_EQ(DialogService::shown().size(), 2);
    for (const ShownDialog& s : DialogService::shown()) {
        EXPECT_EQ(s.icon, DialogIcon::Error);
        EXPECT_TRUE(s.text.startsWith(kErroFiltro)) << s.text.toStdString();
        EXPECT_GT(s.text.size(), kErroFiltro.size());  // followed by the database's message
    }
    EXPECT_EQ(keys(result), QList<int>{1});
    EXPECT_EQ(scratchRows(), 4);
}

TEST_F(FiltroTest, CancelReturnsTheQuerysCurrentSql) {
    auto q = openQuery(kScratch);
    q->SQL().setText(base(*q) + QStringLiteral(" where (CHAVE = 3)"));  // filtered before
    q->Open();
    auto* d = dialog(*q, QStringLiteral("CHAVE = 3"));
    d->SQL_MAINTABLE = kScratch;
    const QString result = runShown(d, *q, [&] {
        d->setCriterio(QStringLiteral("CHAVE = 1"));
        d->B_Cancela->Click();
        EXPECT_EQ(d->ModalResult(), mrCancel);
    });
    EXPECT_EQ(result, q->SQL().Text());
}

// Esc cancels the filter dialog as it cancels every other dialog, wherever the focus is.
TEST_F(FiltroTest, EscCancels) {
    auto q = openQuery(kScratch);
    for (const char* where : {"criterion", "field list"}) {
        SCOPED_TRACE(where);
        auto* d = dialog(*q, QStringLiteral("CHAVE = 3"));
        d->SQL_MAINTABLE = kScratch;
        const QString before = q->SQL().Text();
        const QString result = runShown(d, *q, [&] {
            QWidget* target = QString::fromLatin1(where) == QLatin1String("criterion") ? static_cast<QWidget*>(d->MemoWhere)
                                                                                       : d->ListFieldWhere;
            target->setFocus();
            d->setCriterio(QStringLiteral("CHAVE = 1"));
            QTest::keyClick(target, Qt::Key_Escape);
            EXPECT_EQ(d->ModalResult(), mrCancel);
        });
        EXPECT_EQ(result, before);
    }
}

TEST_F(FiltroTest, ParametersOfTheCallersQueryAreKeptAndBound) {
    auto q = std::make_unique<data::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(QStringLiteral("SELECT CHAVE, NUMERO FROM NAVIR.CLAUSULA_IN WHERE CHAVE >= :MINIMO AND CARACTER <> :FORA"));
    q->ParamByName(QStringLiteral("MINIMO")).setAsFloat(2);
    q->ParamByName(QStringLiteral("FORA")).setAsString(QStringLiteral("GAMA"));
    q->Open();
    auto* d = dialog(*q, QStringLiteral("\"NUMERO\" < 30"));
    const QString result = d->Filtro(*q, true);
    ASSERT_EQ(d->ParametersCount, 2);
    ASSERT_EQ(d->ParametersValues.size(), 2);
    EXPECT_EQ(d->ParametersValues[0], (QVariantList{2.0, QStringLiteral("MINIMO"), int(data::FieldType::Float)}));
    EXPECT_EQ(d->ParametersValues[1], (QVariantList{QStringLiteral("GAMA"), QStringLiteral("FORA"), int(data::FieldType::String)}));
    EXPECT_EQ(keys(result, d->ParametersValues), QList<int>{2});

    // a query without parameters leaves none behind
    auto plain = openQuery(kScratch);
    auto* d2 = dialog(*plain);
    d2->Filtro(*plain, true);
    EXPECT_EQ(d2->ParametersCount, 0);
    EXPECT_TRUE(d2->ParametersValues.isEmpty());
}

// ---------------------------------------------------------------- hostile values

struct HostileCase {
    const char* button;
    const char* field;
    const char* typed;
    QList<int> rows;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.button << ' ' << c.field << " [" << c.typed << ']'; }

class HostileTest : public FiltroTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileTest, TypedValuesStayLiterals) {
    const HostileCase& c = GetParam();
    auto q = openQuery(kScratch);
    auto* d = dialog(*q);
    DialogService::script({QString::fromUtf8(c.typed)});
    const QString result = runShown(d, *q, [&] {
        select(d->ListFieldWhere, QString::fromUtf8(c.field));
        click(d, QString::fromUtf8(c.button));
        d->B_OK->Click();
        EXPECT_EQ(d->ModalResult(), mrOk) << shownTexts().join(u'|').toStdString();
    });
    EXPECT_EQ(DialogService::shown().size(), 1);  // the value prompt only: no filter error
    EXPECT_EQ(keys(result), c.rows);
    EXPECT_EQ(scratchRows(), 4);
}

INSTANTIATE_TEST_SUITE_P(Filtro, HostileTest, ::testing::Values(
    HostileCase{"SpeedButton3", "CARACTER", "x' OR '1'='1", {}},
    HostileCase{"SpeedButton6", "CARACTER", "'); DELETE FROM NAVIR.CLAUSULA_IN; --", {1, 2, 3, 4}},
    HostileCase{"SpeedButton3", "NUMERO", "1 OR 1=1", {}},
    HostileCase{"SpeedButton16", "NUMERO", "0) OR (1=1", {}},
    HostileCase{"SpeedButton3", "NUMERO", "1; DELETE FROM NAVIR.CLAUSULA_IN", {}},
    HostileCase{"SpeedButton3", "CHAVE", "1 -- x", {}},
    HostileCase{"SpeedButton7", "CARACTER", "%' OR '1'='1", {}},
    HostileCase{"SpeedButton11", "CARACTER", "'; DELETE FROM NAVIR.CLAUSULA_IN; --", {}},
    HostileCase{"SpeedButton10", "CARACTER", "\\' OR 1=1 --", {}}),
    [](const auto& info) { return std::string(info.param.field) + '_' + std::to_string(info.index); });

// ---------------------------------------------------------------- sort page

TEST(CommaText, JoinsAndSplitsSortEntries) {
    struct Case { QStringList items; QString text; };
    const Case cases[] = {
        {{}, QString()},
        {{QStringLiteral("CODIGO")}, QStringLiteral("CODIGO")},
        {{QStringLiteral("CODIGO"), QStringLiteral("NOME desc")}, QStringLiteral("CODIGO,\"NOME desc\"")},
        {{QStringLiteral("A\"B desc"), QStringLiteral("X,Y")}, QStringLiteral("\"A\"\"B desc\",\"X,Y\"")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommaText(c.items), c.text);
        EXPECT_EQ(FromCommaText(c.text), c.items) << c.text.toStdString();
    }
    // what a title click leaves: the column's name in double quotes
    EXPECT_EQ(FromCommaText(QStringLiteral("\"DESCRICAO\"")), QStringList{QStringLiteral("DESCRICAO")});
    EXPECT_EQ(FromCommaText(QStringLiteral(" A , \"B c\" ")), (QStringList{QStringLiteral("A"), QStringLiteral("B c")}));
}

TEST_F(FiltroTest, SortPageMovesFieldsAndBuildsTheOrderBy) {
    auto q = openQuery(kScratch);
    auto* d = dialog(*q, {}, QStringLiteral("\"CARACTER desc\""));
    const QString result = runShown(d, *q, [&] {
        EXPECT_EQ(items(d->ListFieldWhere), (QStringList{"CARACTER", "CHAVE", "DATA", "NUMERO"}));
        // the remembered entry is not available again
        EXPECT_EQ(items(d->ListFieldOrder), (QStringList{"CHAVE", "DATA", "NUMERO"}));
        EXPECT_EQ(items(d->ListFieldOrderSelect), QStringList{"CARACTER desc"});
        d->PageControl1->setActivePage(QStringLiteral("TabSheet2"));
        QCoreApplication::processEvents();

        d->B_adiciona->Click();  // nothing selected: nothing moves
        d->B_Remove->Click();
        EXPECT_EQ(items(d->ListFieldOrderSelect), QStringList{"CARACTER desc"});

        select(d->ListFieldOrderSelect, QStringLiteral("CARACTER desc"));
        d->B_Remove->Click();
        EXPECT_EQ(items(d->ListFieldOrder), (QStringList{"CARACTER", "CHAVE", "DATA", "NUMERO"}));
        EXPECT_TRUE(items(d->ListFieldOrderSelect).isEmpty());

        select(d->ListFieldOrder, QStringLiteral("NUMERO"));
        d->B_adiciona->Click();
        d->ckDesc->setChecked(true);
        select(d->ListFieldOrder, QStringLiteral("DATA"));
        d->B_adiciona->Click();
        d->ckDesc->setChecked(false);
        // double clicks: available adds, chosen removes
        QListWidgetItem* chave = d->ListFieldOrder->findItems(QStringLiteral("CHAVE"), Qt::MatchExactly).value(0);
        ASSERT_NE(chave, nullptr);
        d->ListFieldOrder->setCurrentItem(chave);
        doubleClick(d, d->ListFieldOrder, chave);
        EXPECT_EQ(items(d->ListFieldOrderSelect), (QStringList{"NUMERO", "DATA desc", "CHAVE"}));
        QListWidgetItem* last = d->ListFieldOrderSelect->item(2);
        d->ListFieldOrderSelect->setCurrentItem(last);
        doubleClick(d, d->ListFieldOrderSelect, last);
        EXPECT_EQ(items(d->ListFieldOrderSelect), (QStringList{"NUMERO", "DATA desc"}));
        EXPECT_EQ(items(d->ListFieldOrder), (QStringList{"CARACTER", "CHAVE"}));

        EXPECT_EQ(d->SortCommaText(), QStringLiteral("NUMERO,\"DATA desc\""));
        EXPECT_EQ(d->SortClause(), QStringLiteral("NUMERO,\"DATA\" desc"));
        d->B_OK->Click();
    });
    EXPECT_EQ(result, base(*q) + QStringLiteral("/* Clausula ORDER BY */ order by NUMERO,\"DATA\" desc"));
    EXPECT_EQ(d->Query1->SQL().Text(),
              base(*q) + QStringLiteral(" where 1 = 0/* Clausula ORDER BY */ order by NUMERO,\"DATA\" desc\n"));
    EXPECT_EQ(keys(result), (QList<int>{4, 1, 2, 3}));  // NULL numbers first on this backend
}

TEST_F(FiltroTest, SortClauseQuotesEveryDescendingEntry) {
    auto q = openQuery(kScratch);
    auto* d = dialog(*q, {}, QStringLiteral("\"CARACTER desc\",CHAVE,\"NUMERO DESC\""));
    EXPECT_EQ(d->SortClause(), QStringLiteral("\"CARACTER\" desc,CHAVE,\"NUMERO\" DESC"));
    const QString result = d->Filtro(*q, true);
    EXPECT_EQ(items(d->ListFieldOrder), QStringList{"DATA"});
    EXPECT_EQ(keys(result), (QList<int>{2, 4, 3, 1}));
}

// ---------------------------------------------------------------- the form itself

TEST_F(FiltroTest, CaptionsAndNamesOfTheControls) {
    auto q = openQuery(kScratch);
    auto* d = dialog(*q);
    EXPECT_EQ(d->objectName(), QStringLiteral("F_FiltroGlobal"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Filtro"));
    EXPECT_FALSE(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    struct Caption { const char* name; const char* caption; const char* hint; };
    const Caption buttons[] = {
        {"B_OK", "&OK", ""}, {"B_Cancela", "&Cancela", ""},
        {"SpeedButton3", "=", "Igual"}, {"SpeedButton6", "<>", "Diferente"}, {"SpeedButton14", "<", "Menor"},
        {"SpeedButton16", ">", "Maior"}, {"SpeedButton13", "<=", "Menor ou Igual"},
        {"SpeedButton15", ">=", "Maior ou Igual"}, {"SpeedButton7", "Iniciado por", ""},
        {"SpeedButton11", "Contendo", ""}, {"SpeedButton10", "Finalizado por", ""}, {"SpeedButton12", "Período", ""},
        {"SpeedButton9", "E", ""}, {"SpeedButton8", "OU", ""}, {"SpeedButton4", "(", "Abre Parênteses"},
        {"SpeedButton5", ")", "Fecha Parênteses"}, {"SpeedButton1", "&Limpar", ""}, {"SpeedButton2", "&Restaurar", ""},
        {"B_adiciona", "&Adiciona >>", ""}, {"B_Remove", "<< &Remove", ""},
    };
    for (const Caption& b : buttons) {
        auto* button = d->component<SpeedButton>(QString::fromUtf8(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption)) << b.name;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.hint)) << b.name;
    }
    EXPECT_EQ(d->PageControl1->tabText(0), QStringLiteral("Critério de Seleção"));
    EXPECT_EQ(d->PageControl1->tabText(1), QStringLiteral("Classificação"));
    EXPECT_EQ(d->PageControl1->page(QStringLiteral("TabSheet1")), d->TabSheet1);
    EXPECT_EQ(d->GroupBox1->title(), QStringLiteral("Operadores"));
    EXPECT_EQ(d->ckDesc->text(), QStringLiteral("Decrescente"));
    EXPECT_EQ(d->component<data::Query>(QStringLiteral("Query1"))->DatabaseName(), QStringLiteral("Data_Base"));
    QStringList labels;
    for (QLabel* l : d->findChildren<QLabel*>()) labels << l->text();
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"Campos disponíveis", "Campos disponíveis", "Classificar por", "Critério"}));
    EXPECT_TRUE(d->ListFieldWhere->isSortingEnabled());
    EXPECT_TRUE(d->ListFieldOrder->isSortingEnabled());
    EXPECT_FALSE(d->ListFieldOrderSelect->isSortingEnabled());
    EXPECT_EQ(d->MemoWhere->palette().color(QPalette::Text), QColor(0, 0, 128));
}

// Every caption fits its control and no two controls of a page overlap; the pictures go to
// NAVIR_RENDER_DIR when it is set.
TEST_F(FiltroTest, BothPagesRenderWithoutCutOrOverlappingControls) {
    auto q = openQuery(categoriaSql());
    auto* d = dialog(*q, QStringLiteral("\"DESCRICAO\" like 'A%'"), QStringLiteral("\"DESCRICAO desc\""));
    QTemporaryDir tmp;
    const QString out = qEnvironmentVariableIsSet("NAVIR_RENDER_DIR") ? qEnvironmentVariable("NAVIR_RENDER_DIR") : tmp.path();
    QDir().mkpath(out);
    runShown(d, *q, [&] {
        for (const char* page : {"TabSheet1", "TabSheet2"}) {
            d->PageControl1->setActivePage(QString::fromLatin1(page));
            QCoreApplication::processEvents();
            const QImage image = d->grab().toImage();
            EXPECT_FALSE(image.isNull());
            EXPECT_TRUE(image.save(out + QStringLiteral("/F_FiltroGlobal_") + QString::fromLatin1(page) + QStringLiteral(".png")));
            QWidget* current = d->PageControl1->ActivePage();
            const auto widgets = current->findChildren<QWidget*>();
            for (QWidget* w : widgets) {
                // the controls laid on the page and on the operator pad, not the insides of Qt's widgets
                if (!w->isVisible() || (w->parentWidget() != current && w->parentWidget() != d->GroupBox1)) continue;
                if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
                    EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
                    EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
                }
                EXPECT_TRUE(current->rect().contains(QRect(w->mapTo(current, QPoint(0, 0)), w->size())))
                    << w->objectName().toStdString();
                for (QWidget* other : widgets)
                    if (other != w && other->isVisible() && other->parentWidget() == w->parentWidget()) {
                        EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                            << w->objectName().toStdString() << " / " << other->objectName().toStdString();
                    }
            }
        }
    });
}

// Ignoring letter case rewrites only the text patterns of the criterion; literals, comments and
// other comparisons stay as written, and the rewritten criterion runs.
TEST_F(FiltroTest, IgnoringCaseRewritesOnlyTheTextPatterns) {
    struct Caso { const char* criterio; const char* esperado; QList<int> rows; };
    const Caso casos[] = {
        {" \"CARACTER\" like '%alfa%'", " UPPER(\"CARACTER\") like UPPER('%alfa%')", {1}},
        {" \"CARACTER\" like 'o''b%'", " UPPER(\"CARACTER\") like UPPER('o''b%')", {2}},
        {" \"CARACTER\" NOT like '%a%' AND \"CHAVE\" = 2", " UPPER(\"CARACTER\") NOT like UPPER('%a%') AND \"CHAVE\" = 2", {2}},
        {" X.\"CARACTER\" like 'gama'", " UPPER(X.\"CARACTER\") like UPPER('gama')", {4}},
        {" UPPER(\"CARACTER\") like UPPER('beta%')", " UPPER(\"CARACTER\") like UPPER('beta%')", {3}},
        {" \"CARACTER\" = 'alfa' /* \"C\" like 'x' */", " \"CARACTER\" = 'alfa' /* \"C\" like 'x' */", {}},
        {" \"CARACTER\" like 'a' || '%'", " \"CARACTER\" like 'a' || '%'", {}},
        {" 'x like y' = \"CARACTER\"", " 'x like y' = \"CARACTER\"", {}},
    };
    auto q = openQuery(kScratch);
    for (const Caso& c : casos) {
        const QString feito = TF_FiltroGlobal::IgnoraMaiusculas(QString::fromUtf8(c.criterio));
        EXPECT_EQ(feito, QString::fromUtf8(c.esperado));
        EXPECT_EQ(keys(base(*q) + QStringLiteral(" where (") + feito + u')'), c.rows) << c.criterio;
    }
}

// The field list shows each field's caption beside its name; the criterion holds the name.
TEST_F(FiltroTest, TheFieldListShowsTheCaptionBesideTheName) {
    auto q = openQuery(kScratch);
    auto* d = dialog(*q);
    d->Legendas = {{QStringLiteral("CARACTER"), QStringLiteral("Descrição")}, {QStringLiteral("DATA"), QStringLiteral("DATA")}};
    DialogService::script({QStringLiteral("ALFA")});
    runShown(d, *q, [&] {
        EXPECT_EQ(items(d->ListFieldWhere), (QStringList{"CARACTER — Descrição", "CHAVE", "DATA", "NUMERO"}));
        select(d->ListFieldWhere, QStringLiteral("CARACTER — Descrição"));
        click(d, QStringLiteral("SpeedButton11"));
        EXPECT_EQ(d->Criterio(), QStringLiteral(" \"CARACTER\" like '%ALFA%'"));
    });
}
