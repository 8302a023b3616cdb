// The framework's database paths (browse refresh, editor save and delete, lookups) on each backend,
// logged in as an ordinary user who holds only the application role, as a workstation does.
#include "backend.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "framework/C_DetailGrid.h"
#include "framework/C_EntryGrid2.h"
#include "grid/DataGrid.h"
#include "i18n/LanguageDispatcher.h"
#include "lookup/LookupDialogs.h"
#include "routines/Rotinas.h"
#include "ui/DialogService.h"
#include "ui/ModalResult.h"
#include "ui/ModuleApplication.h"
#include "ui/SpeedButton.h"
#include <QApplication>
#include <QLayout>
#include <QTest>
#include <QTimer>

namespace {

const QString kRolePassword = QStringLiteral("ROLEPASSWORD0123456789ABCDEFG");

// The smallest heir that works: one grid over the given query. The form owns the data source and
// the grid as their parent, but not the query, which the fixture deletes. MainTable tells the base
// class which dataset to work on; SetUp leaves it closed, and the test expects Show() to open it.
class Browse : public TF_EntryGrid2 {
public:
    explicit Browse(data::DataSet* q) {
        ds = new data::DataSource(this);
        ds->setDataSet(q);
        DBGrid1 = new grid::DBGrid(this);
        DBGrid1->setDataSource(ds);
        layout()->addWidget(DBGrid1);
        MainTable = q;
    }
    data::DataSource* ds;
    grid::DBGrid* DBGrid1;
};

// Runs each test once per backend, with two sessions on one fresh database. The framework sees
// only user_, through db_; owner_ lets a test change rows behind its back, as a second workstation
// would.
class FrameworkOnBackend : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        backend_ = GetParam();
        NAVIR_REQUIRE_BACKEND(backend_);
        server_ = testdb::freshHostDatabase(backend_, true);
        owner_ = testdb::connect(backend_, server_);
        // On PostgreSQL the login has to exist before the connect that follows.
        if (backend_ == testdb::kPostgres) testdb::pgEnsureUser(QStringLiteral("JOANA"));
        user_ = testdb::connect(backend_, server_, QStringLiteral("JOANA"));
        // A role is switched on for one session only, so this has to run on the very connection
        // that db_ is given below.
        user_->execute(QStringLiteral("SET ROLE NAVIR_USER IDENTIFIED BY \"%1\"").arg(kRolePassword), {});
        user_->execute(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(1); END;"), {});
        db_ = std::make_unique<data::Database>();
        db_->setDatabaseName(QStringLiteral("Data_Base"));
        db_->setHandle(user_.get());
        dispatcher_ = std::make_unique<LanguageDispatcher>();
        LanguageDispatcher::setMain(dispatcher_.get());
        app_ = std::make_unique<ModuleApplication>();
        app_->setExceptionHandler([this](QObject*, const std::exception& e) { errors_ << QString::fromUtf8(e.what()); });
        DialogService::reset();
        DialogService::script({});

        Q = new data::Query;
        Q->setObjectName(QStringLiteral("Q_DeparaNatureza"));
        Q->setDatabaseName(QStringLiteral("Data_Base"));
        Q->SQL().setText(QStringLiteral(
            "SELECT ID_DEPARA_NATUREZA_OPERACAO, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_NATUREZA_OPERACAO_DE, CODIGO_NATUREZA_OPERACAO_PARA\n"
            "  FROM NAVIR_MAT.DEPARA_NATUREZA_OPERACAO\n WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1\n"
            "/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY ID_DEPARA_NATUREZA_OPERACAO"));
        U = std::make_unique<data::UpdateSQL>();
        U->setObjectName(QStringLiteral("Upd_DeparaNatureza"));
        U->InsertSQL().setText(QStringLiteral(
            "INSERT INTO NAVIR_MAT.DEPARA_NATUREZA_OPERACAO (ID_DEPARA_NATUREZA_OPERACAO, SEQUENCIAL_CATEGORIA_ENTRADA, "
            "CODIGO_NATUREZA_OPERACAO_DE, CODIGO_NATUREZA_OPERACAO_PARA) VALUES (:ID_DEPARA_NATUREZA_OPERACAO, "
            ":SEQUENCIAL_CATEGORIA_ENTRADA, :CODIGO_NATUREZA_OPERACAO_DE, :CODIGO_NATUREZA_OPERACAO_PARA)"));
        // Key and category are absent from SET, so saving an edit can change only the two codes,
        // whatever else the dataset holds.
        U->ModifySQL().setText(QStringLiteral(
            "UPDATE NAVIR_MAT.DEPARA_NATUREZA_OPERACAO SET CODIGO_NATUREZA_OPERACAO_DE = :CODIGO_NATUREZA_OPERACAO_DE, "
            "CODIGO_NATUREZA_OPERACAO_PARA = :CODIGO_NATUREZA_OPERACAO_PARA WHERE ID_DEPARA_NATUREZA_OPERACAO = :OLD_ID_DEPARA_NATUREZA_OPERACAO"));
        U->DeleteSQL().setText(QStringLiteral(
            "DELETE NAVIR_MAT.DEPARA_NATUREZA_OPERACAO WHERE ID_DEPARA_NATUREZA_OPERACAO = :OLD_ID_DEPARA_NATUREZA_OPERACAO"));
        Q->setCachedUpdates(true);
        Q->setUpdateObject(U.get());
    }
    void TearDown() override {
        delete Q;
        U.reset();
        app_.reset();
        // No event loop runs between the test body and this point, so objects handed to
        // deleteLater() would still be waiting. They are destroyed here, while the dispatcher and
        // the connections still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(DialogService::failures().isEmpty()) << DialogService::failures().join(u'\n').toStdString();
        DialogService::reset();
        LanguageDispatcher::setMain(nullptr);
        dispatcher_.reset();
        // db_ points to user_ without owning it, so it goes first. Both connections are closed
        // before the drop, since a server may refuse to drop a database that is in use.
        db_.reset();
        user_.reset();
        owner_.reset();
        // TearDown runs even when SetUp stopped early, for instance for a backend that isn't
        // available. server_ is then still empty and there is nothing to drop.
        if (!server_.isEmpty()) testdb::dropHostDatabase(backend_, server_);
    }
    // The mappings of category 1 as the database holds them: "id:de>para", in key order.
    QString mappings() {
        // Uses a query of its own, so changes that are only cached in Q don't show. It shares the
        // user's session, though, and would also see a write not yet committed.
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(QStringLiteral("SELECT ID_DEPARA_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO_DE, CODIGO_NATUREZA_OPERACAO_PARA "
                                       "FROM NAVIR_MAT.DEPARA_NATUREZA_OPERACAO WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1 "
                                       "ORDER BY ID_DEPARA_NATUREZA_OPERACAO"));
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << q.Fields(0).AsString() + u':' + q.Fields(1).AsString() + u'>' + q.Fields(2).AsString();
        return out.join(u',');
    }
    // Runs `inside` once the modal form is up and active.
    static void whenShown(std::function<void()> inside) {
        // The timer fires only once an event loop runs, so call this before the call that opens
        // the form. That call blocks until the form closes, which keeps locals captured by
        // reference alive for `inside`.
        QTimer::singleShot(0, [inside = std::move(inside)] {
            // a form that never came up fails the test; inside() still runs so a modal loop ends
            EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }, 2000));
            inside();
        });
    }

    std::string backend_;
    QString server_;
    std::unique_ptr<data::Connection> owner_, user_;
    std::unique_ptr<data::Database> db_;
    std::unique_ptr<LanguageDispatcher> dispatcher_;
    std::unique_ptr<ModuleApplication> app_;
    data::DataSet* Q = nullptr;
    std::unique_ptr<data::UpdateSQL> U;
    QStringList errors_;
};

} // namespace

// Takes one mapping through insert, edit, refresh and delete, comparing the stored rows after each
// write, and ends with the table as it was found.
TEST_P(FrameworkOnBackend, EditorSavesAltersAndDeletesAsAnOrdinaryUser) {
    auto* browse = app_->createForm<Browse>(Q);
    browse->Show();
    ASSERT_TRUE(Q->Active());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    const QString before = mappings();
    auto* ed = app_->createForm<TF_DetailGrid2>();
    // Declared outside the lambda because the key is drawn while the editor is open but is needed
    // by every later step.
    double id = 0;
    whenShown([&] {
        id = ProximoValorSequencia(QStringLiteral("NAVIR_MAT.SQ_DEPARA_NATUREZA_OPERACAO"));
        Q->FieldByName(QStringLiteral("ID_DEPARA_NATUREZA_OPERACAO")).setAsFloat(id);
        Q->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsFloat(1);
        Q->FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO_DE")).setAsFloat(5102);
        Q->FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO_PARA")).setAsFloat(1102);
        ed->B_Grava->Click();
    });
    ed->NovoRegistro(Q);
    // Exceptions that reach the application's handler are recorded, not thrown to the test, so
    // errors_ must be looked at after each editor call.
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    const QString added = QString::number(id) + QStringLiteral(":5102>1102");
    // The newest sequence value sorts last, so the new row is expected at the end: with id 7,
    // "7:5102>1102" alone or after a comma. QString::number keeps six significant digits of a
    // double, so this comparison suits ids up to 999999.
    EXPECT_EQ(mappings(), before.isEmpty() ? added : before + u',' + added);

    // AlteraRegistro, the refresh and ExcluiRegistro take no key value; they work on the row that
    // is current in Q.
    ASSERT_TRUE(Q->Locate(QStringLiteral("ID_DEPARA_NATUREZA_OPERACAO"), {id}));
    whenShown([&] {
        Q->FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO_PARA")).setAsFloat(1403);
        ed->B_Grava->Click();
    });
    ed->AlteraRegistro(Q);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_TRUE(mappings().endsWith(QString::number(id) + QStringLiteral(":5102>1403")));

    // the browse form's refresh of one row: another workstation changed it
    owner_->execute(QStringLiteral("UPDATE NAVIR_MAT.DEPARA_NATUREZA_OPERACAO SET CODIGO_NATUREZA_OPERACAO_DE = 6102 "
                                   "WHERE ID_DEPARA_NATUREZA_OPERACAO = :id"),
                    {{QStringLiteral("id"), id}});
    // Q still holds 5102 until this call, which is told only the name of the key column and
    // fetches the current row again.
    browse->AtualizaValueFields(QStringLiteral("ID_DEPARA_NATUREZA_OPERACAO"));
    EXPECT_EQ(Q->FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO_DE")).AsFloat(), 6102.0);
    // Values that were merely read must not count as edits, or the next save would write them
    // back.
    EXPECT_FALSE(Q->UpdatesPending());
    EXPECT_EQ(Q->State(), data::DataSetState::Browse);

    // Answers the confirmation that the delete asks for; the script from SetUp is empty.
    DialogService::script({mrYes});
    ed->ExcluiRegistro(Q);
    // The delete goes by key alone, so it succeeds although the owner changed the row in the
    // meantime.
    EXPECT_EQ(mappings(), before);
    // mappings() can't tell a committed delete from an open one, so the end of the transaction is
    // checked separately.
    EXPECT_FALSE(db_->InTransaction());
    browse->Free();
}

TEST_P(FrameworkOnBackend, LookupsRunAsAnOrdinaryUser) {
    F_PesquisaGlobal2 = app_->createForm<TF_PesquisaGlobal2>();
    TF_PesquisaGlobal2* f = F_PesquisaGlobal2;
    // Queued before Open, which doesn't return until a row has been chosen. With f as context, the
    // timer is dropped if the form is destroyed first.
    QTimer::singleShot(0, f, [f] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        QTest::qWait(20);
        // Index 1 is the second row, which in UF order is AL. visualRect gives viewport
        // coordinates, so the click is sent to the viewport and not to the grid itself.
        QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier,
                           f->DBGrid1->visualRect(f->DBGrid1->model()->index(1, 0)).center());
    });
    const QVariant v = f->Open(QStringLiteral("SELECT UF, NOME FROM NAVIR_MAT.ESTADO ORDER BY UF"), 1, 1, 1, pgSingle);
    EXPECT_EQ(v, QVariant(QStringLiteral("AL")));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The TEST_P bodies are only patterns; this makes a runnable test of each one for every name that
// backends() returns.
INSTANTIATE_TEST_SUITE_P(Backends, FrameworkOnBackend, ::testing::ValuesIn(testdb::backends()), testdb::paramName);
