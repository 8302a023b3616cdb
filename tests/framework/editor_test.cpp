/*
 * Opens detail editors on the fixture's dataset Q and checks what their buttons, menus and keys do
 * to the record, the table and the transaction. The usual path is to hand the user's actions to
 * whenShown and then call NovoRegistro, AlteraRegistro or ConsultaRegistro, which show the form
 * and come back once it has closed. So the actions must be registered before that call, checks
 * inside the lambda see the open form, and checks after it see the result. Answers to questions
 * are queued beforehand with DialogService::script, failures of a click end up in errors_, and
 * rows() reads the table back as ID=NOME/VALOR.
 */
#include "EditorFixture.h"
#include "framework/C_DetailGrid.h"
#include "grid/DataGrid.h"
#include "ui/MenuItem.h"
#include "ui/SpeedButton.h"
#include <QTest>

namespace {

// A speed button of a class derived from the framework's: read-only mode leaves it alone.
class MySpeedButton : public SpeedButton {
    Q_OBJECT
public:
    using SpeedButton::SpeedButton;
};

// Adds a grid and a derived speed button to whichever framework form is given as Base, so the same
// controls can be tested on variants 2 and 5.
template <class Base>
class Editor : public Base {
public:
    // Both controls get the form as parent, which owns them; the two fields are plain pointers for
    // the tests to reach them.
    Editor() {
        grade = new grid::DBGrid(this);
        grade->setObjectName(QStringLiteral("DBGrid1"));
        extra = new MySpeedButton(this);
        extra->setObjectName(QStringLiteral("B_Extra"));
    }
    grid::DBGrid* grade;
    MySpeedButton* extra;
};
using Editor2 = Editor<TF_DetailGrid2>;
using Editor5 = Editor<TF_DetailGrid5>;

// Creates the form through the application. The one editor below that is built with plain new has
// to call DoCreate itself.
template <class E>
E* make(ModuleApplication& app) {
    return app.createForm<E>();
}

} // namespace

TEST_F(EditorTest, NewRecordIsSavedInATransactionAndShowsInTheList) {
    auto* ed = make<Editor2>(*app_);
    // Registered before NovoRegistro because that call does not come back until the form has
    // closed.
    whenShown([&] {
        EXPECT_EQ(Q->State(), data::DataSetState::Insert);
        Q->FieldByName(QStringLiteral("ID")).setAsFloat(3);
        // VALOR is left unset on purpose; the new row therefore reads 3=TRES/0 below.
        Q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("TRES"));
        ed->B_Grava->Click();
    });
    ed->NovoRegistro(Q);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_FALSE(ed->isVisible());
    EXPECT_EQ(rows(), QStringLiteral("1=UM/10,2=DOIS/20,3=TRES/0"));
    // No cached change may be left over: the post alone would only reach the cache, so this shows
    // that it was applied as well.
    EXPECT_FALSE(Q->UpdatesPending());
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(Q->RecordCount(), 3);
}

TEST_F(EditorTest, CloseQuestionYesNoCancel) {
    auto* ed = make<Editor2>(*app_);
    // No: the change is dropped and the form closes
    DialogService::script({mrNo});
    // Leaving with a changed field asks the question, and the scripted No answers it.
    whenShown([&] {
        Q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("MUDOU"));
        ed->B_Sair->Click();
    });
    ed->AlteraRegistro(Q);
    EXPECT_EQ(DialogService::shown().last().text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    EXPECT_EQ(rows(), QStringLiteral("1=UM/10,2=DOIS/20"));
    // The dataset has gone back to the old value too, not just the table.
    EXPECT_EQ(Q->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("UM"));
    // Cancel keeps it open; then Yes saves
    DialogService::script({mrCancel, mrYes});
    // The answers are used up in order: Cancel for the click on B_Sair, Yes for the later one on
    // Sair1.
    whenShown([&] {
        Q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("MUDOU"));
        ed->B_Sair->Click();
        // The second attempt is queued, so it runs from the event loop of the form that Cancel
        // left open. The captured ed is still alive then, since AlteraRegistro has not returned.
        QTimer::singleShot(20, [&] {
            EXPECT_TRUE(ed->isVisible());  // Cancel kept it open
            ed->Sair1->Click();
        });
    });
    ed->AlteraRegistro(Q);
    EXPECT_EQ(rows(), QStringLiteral("1=MUDOU/10,2=DOIS/20"));
    // nothing changed: no question at all
    const int before = DialogService::shown().size();
    // No answer is scripted here; the count of boxes taken before must not grow.
    whenShown([&] { ed->B_Sair->Click(); });
    ed->AlteraRegistro(Q);
    EXPECT_EQ(DialogService::shown().size(), before);
}

// A save that fails at post, at applying the cache or at OnCommit: roll back, stay open, keep the values.
TEST_F(EditorTest, FailedSaveRollsBackAndKeepsTheUsersValues) {
    enum Point { AtPost, AtApply, AtCommit };
    for (Point p : {AtPost, AtApply, AtCommit}) {
        errors_.clear();
        auto* ed = make<Editor2>(*app_);
        // p is captured by value, so the handler keeps the failure point of its own round.
        Q->BeforePost = [p](data::DataSet&) {
            if (p == AtPost) throw data::DatabaseError(QStringLiteral("recusado no post"));
        };
        ed->OnCommit = [p](bool) {
            if (p == AtCommit) throw data::DatabaseError(QStringLiteral("recusado no commit"));
        };
        bool stillOpen = false;
        whenShown([&] {
            // ID 1 belongs to the row UM. The post into the cache accepts it and the database
            // refuses it when the cache is applied; 9 is free, so the other two rounds fail just
            // where their handler throws.
            Q->FieldByName(QStringLiteral("ID")).setAsFloat(p == AtApply ? 1 : 9);  // 1: duplicate key
            Q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("NOVO"));
            ed->B_Grava->Click();
            stillOpen = ed->isVisible();
            // A refused post leaves the record in Insert. In the other two rounds the post had
            // already succeeded, so the record is opened again in Edit for the user to correct.
            EXPECT_EQ(Q->State(), p == AtPost ? data::DataSetState::Insert : data::DataSetState::Edit) << p;
            EXPECT_EQ(Q->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("NOVO")) << p;
            EXPECT_FALSE(db_->InTransaction()) << p;
            // Both failing handlers are taken out before leaving, so that the close adds no second
            // error to the one counted below.
            Q->BeforePost = nullptr;
            ed->OnCommit = [](bool) {};
            DialogService::script({mrNo});
            ed->B_Sair->Click();
        });
        ed->NovoRegistro(Q);
        EXPECT_TRUE(stillOpen) << p;
        ASSERT_EQ(errors_.size(), 1) << p;
        // In the AtCommit round row 9 had already been applied inside the transaction, so its
        // absence here proves the rollback.
        EXPECT_EQ(rows(), QStringLiteral("1=UM/10,2=DOIS/20")) << p;
        ed->Free();
    }
    // errors_ is emptied at the start of each round, so this is the message of the last one,
    // AtCommit.
    EXPECT_TRUE(errors_.last().contains(QLatin1String("recusado no commit")));
}

TEST_F(EditorTest, NewWhenTheSaveFailsInsertsNothing) {
    auto* ed = make<Editor2>(*app_);
    int shows = 0;
    // The capture copies the present handler before the assignment replaces it. Calling ed->OnShow
    // inside the lambda instead would make it call itself without end.
    ed->OnShow = [&, inherited = ed->OnShow] { ++shows; inherited(); };
    whenShown([&] {
        Q->FieldByName(QStringLiteral("ID")).setAsFloat(2);  // duplicate
        Q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("X"));
        // B_Novo saves before it inserts. ID 2 is taken, so the save fails, no blank record
        // follows and the typed values stay in Edit.
        ed->B_Novo->Click();
        EXPECT_EQ(Q->State(), data::DataSetState::Edit);
        EXPECT_EQ(Q->FieldByName(QStringLiteral("ID")).AsFloat(), 2.0);
        Q->FieldByName(QStringLiteral("ID")).setAsFloat(5);
        ed->B_Novo->Click();  // saves 5 and inserts a blank record, showing again
        EXPECT_EQ(Q->State(), data::DataSetState::Insert);
        EXPECT_TRUE(Q->FieldByName(QStringLiteral("ID")).IsNull());
        ed->B_Sair->Click();
    });
    ed->NovoRegistro(Q);
    EXPECT_EQ(errors_.size(), 1);
    // One show for opening the form and one for the blank record after 5 was saved; the failed
    // attempt adds none.
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(rows(), QStringLiteral("1=UM/10,2=DOIS/20,5=X/0"));
    EXPECT_NE(Q->State(), data::DataSetState::Insert);  // the blank record was cancelled
}

TEST_F(EditorTest, DeleteAsksAndRollsBackOnFailure) {
    auto* ed2 = make<Editor2>(*app_);
    DialogService::script({mrNo});
    ed2->ExcluiRegistro(Q);
    EXPECT_EQ(DialogService::shown().last().text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(rows(), QStringLiteral("1=UM/10,2=DOIS/20"));
    EXPECT_FALSE(db_->InTransaction());

    // The flag tells a deletion from a save. Throwing here comes after the row was deleted but
    // before the commit, as a foreign key error would.
    ed2->OnCommit = [](bool deletion) {
        if (deletion) throw data::DatabaseError(QStringLiteral("ORA-02292: filhos"));
    };
    DialogService::script({mrYes});
    // The failure reaches the caller here, unlike that of a save started by a click, which is
    // collected in errors_.
    EXPECT_THROW(ed2->ExcluiRegistro(Q), data::DatabaseError);
    EXPECT_EQ(rows(), QStringLiteral("1=UM/10,2=DOIS/20"));
    EXPECT_EQ(Q->RecordCount(), 2);  // the record is back
    EXPECT_FALSE(db_->InTransaction());

    ed2->OnCommit = [](bool) {};
    DialogService::script({mrYes});
    ed2->ExcluiRegistro(Q);
    EXPECT_EQ(rows(), QStringLiteral("2=DOIS/20"));

    // variant 5: asks only when told, in the user's language
    auto* ed5 = make<Editor5>(*app_);
    // The second argument says whether to ask, the third is the answer taken when not asking. With
    // false and mrNo nothing is deleted.
    ed5->ExcluiRegistro(Q, false, mrNo);
    EXPECT_EQ(rows(), QStringLiteral("2=DOIS/20"));
    dispatcher_->setActiveLanguage(3);
    DialogService::script({mrNo});
    // When it does ask, the user's answer wins: mrYes is passed, the scripted No is given, and row
    // 2 stays.
    ed5->ExcluiRegistro(Q, true, mrYes);
    EXPECT_EQ(DialogService::shown().last().text, QStringLiteral("Do you delete record?"));
    EXPECT_EQ(rows(), QStringLiteral("2=DOIS/20"));
    const int boxes = DialogService::shown().size();
    // With false and mrYes the last row goes without a box, so the table ends up empty.
    ed5->ExcluiRegistro(Q, false, mrYes);
    EXPECT_EQ(DialogService::shown().size(), boxes);
    EXPECT_EQ(rows(), QString());
}

TEST_F(EditorTest, ReadOnlyModeAndItsEnd) {
    // With this row in the table the editor opens in read-only mode; the DELETE further down lifts
    // it.
    exec("INSERT INTO NAVIR.PERMISSAO_USUARIO VALUES ('NAVIR', 'CATEGORIA_NOTA_ENTRADA', 0, 1, 0)");
    auto* ed = make<Editor2>(*app_);
    ed->Modifica1->setEnabled(false);  // disabled before: stays disabled afterwards
    whenShown([&] {
        EXPECT_TRUE(ed->NO_Update);
        EXPECT_FALSE(ed->B_Grava->isEnabled());
        EXPECT_FALSE(ed->B_Novo->isEnabled());
        EXPECT_FALSE(ed->Grava1->isEnabled());
        EXPECT_FALSE(ed->Exclui1->isEnabled());
        EXPECT_TRUE(ed->B_Sair->isEnabled());
        EXPECT_TRUE(ed->Sair1->isEnabled());
        EXPECT_TRUE(ed->extra->isEnabled());  // derived class: untouched
        EXPECT_TRUE(ed->grade->ReadOnly());
        // Writing through the field still works in read-only mode, so there is a pending change
        // that the close must drop without a question.
        Q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("NAO GRAVA"));
        ed->B_Sair->Click();  // never asks in read-only mode
    });
    // Runs before the form is shown. The grid starts writable, so ReadOnly in the lambda above
    // comes from the mode itself.
    ed->grade->setReadOnly(false);
    ed->AlteraRegistro(Q);
    EXPECT_EQ(Q->State(), data::DataSetState::Browse);  // the edit was cancelled
    EXPECT_EQ(rows(), QStringLiteral("1=UM/10,2=DOIS/20"));
    // The earlier states of the controls are still held after the form has closed, because the
    // mode ends at a later opening.
    EXPECT_GT(ed->savedObjectsCount(), 1);

    // The permission is looked up again when the form next opens, so the same editor comes back in
    // normal mode.
    exec("DELETE NAVIR.PERMISSAO_USUARIO");
    whenShown([&] {
        EXPECT_TRUE(ed->B_Grava->isEnabled());
        EXPECT_TRUE(ed->B_Novo->isEnabled());
        EXPECT_TRUE(ed->Grava1->isEnabled());
        // Giving back means the recorded state, not simply enabling: Modifica1 was disabled before
        // the mode began.
        EXPECT_FALSE(ed->Modifica1->isEnabled());
        EXPECT_FALSE(ed->grade->ReadOnly());
        ed->B_Sair->Click();
    });
    ed->NovoRegistro(Q);
    // The record of earlier states is emptied once they are restored, so that a later read-only
    // opening starts afresh.
    EXPECT_EQ(ed->savedObjectsCount(), 0);
}

TEST_F(EditorTest, ViewOnlyDisablesSavingAndGivesItBack) {
    auto* ed2 = make<Editor2>(*app_);
    auto* ed5 = make<Editor5>(*app_);
    // The list type is spelled out because ed2 and ed5 are pointers to different classes and the
    // compiler could not deduce a common one.
    for (DetailGridBase* ed : std::initializer_list<DetailGridBase*>{ed2, ed5}) {
        // Disabled before the form opens, to tell a restored state from a blanket enable.
        ed->Novo1->setEnabled(false);
        whenShown([&] {
            EXPECT_FALSE(ed->B_Grava->isEnabled());
            EXPECT_FALSE(ed->B_Novo->isEnabled());
            EXPECT_FALSE(ed->Grava1->isEnabled());
            ed->B_Sair->Click();
        });
        ed->ConsultaRegistro(Q);
        EXPECT_TRUE(ed->B_Grava->isEnabled());
        EXPECT_EQ(ed->Novo1->isEnabled(), ed == ed2);  // 2 enables all four, 5 gives each its own value back
    }
}

TEST_F(EditorTest, TitleClickSortsByRewritingTheTail) {
    auto* ed = make<Editor5>(*app_);
    data::DataSource ds;
    ds.setDataSet(Q);
    ed->grade->setDataSource(&ds);
    // Three named columns in a single line: title index 1 is NOME, 2 is VALOR, and lines added by
    // the sort are easy to tell apart.
    Q->SQL().setText(QStringLiteral("SELECT ID, NOME, VALOR FROM NAVIR.TESTE"));
    Q->Open();
    ed->CliqueTitulo(ed->grade, 1);
    EXPECT_EQ(Q->SQL().lines(), (QStringList{QStringLiteral("SELECT ID, NOME, VALOR FROM NAVIR.TESTE"), QStringLiteral("/* Clausula WHERE */"),
                                            QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY \"NOME\"")}));
    EXPECT_TRUE(Q->Active());
    // Sorted by NOME, DOIS comes before UM, so the reopened query stands on the row with ID 2.
    EXPECT_EQ(Q->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("DOIS"));
    ed->CliqueTitulo(ed->grade, 2);
    // Still four lines: the second click replaces the ORDER BY line instead of adding another.
    EXPECT_EQ(Q->SQL().Count(), 4);
    EXPECT_EQ(Q->SQL()[3], QStringLiteral("ORDER BY \"VALOR\""));
}

TEST_F(EditorTest, EnterOnTheLastColumnOfAGridSelectsTheFirst) {
    auto* ed = make<Editor2>(*app_);
    data::DataSource ds;
    ds.setDataSet(Q);
    ed->grade->setDataSource(&ds);
    whenShown([&] {
        ed->grade->setFocus();
        // Index 2 is the last of the three columns. Enter wraps to 0, and the next Enter moves on
        // normally to 1.
        ed->grade->setSelectedIndex(2);
        QTest::keyClick(ed->grade, Qt::Key_Return);
        EXPECT_EQ(ed->grade->SelectedIndex(), 0);
        QTest::keyClick(ed->grade, Qt::Key_Return);
        EXPECT_EQ(ed->grade->SelectedIndex(), 1);
        ed->B_Sair->Click();
    });
    ed->ConsultaRegistro(Q);
}

TEST_F(EditorTest, Variant5AsksInTheUsersLanguageOnClose) {
    dispatcher_->setActiveLanguage(2);
    auto* ed = make<Editor5>(*app_);
    DialogService::script({mrNo});
    whenShown([&] {
        Q->FieldByName(QStringLiteral("VALOR")).setAsFloat(99);
        ed->B_Sair->Click();
    });
    ed->AlteraRegistro(Q);
    EXPECT_EQ(DialogService::shown().last().text, QStringLiteral("Desea gravar el registro?"));
    // Cancel has to be offered as well, since it is the answer that keeps the form open.
    EXPECT_EQ(DialogService::shown().last().buttons, DialogButtons(DialogButton::Yes) | DialogButton::No | DialogButton::Cancel);
}

#include "editor_test.moc"

// An editor owning another editor: read-only mode changes the outer form's controls only.
TEST_F(EditorTest, ReadOnlyModeLeavesTheControlsOfAnOwnedEditorAlone) {
    exec("INSERT INTO NAVIR.PERMISSAO_USUARIO VALUES ('NAVIR', 'CATEGORIA_NOTA_ENTRADA', 0, 1, 0)");
    auto* ed = make<Editor2>(*app_);
    auto* inner = new Editor5;
    // Passing the flags along keeps the inner editor a window; in Qt, setParent with the parent
    // alone would turn it into an embedded child.
    inner->setParent(ed, inner->windowFlags());  // owned by the outer editor, as a dialog it opens
    // Built with new rather than createForm, so the creation step is called by hand.
    inner->DoCreate();
    // Set writable beforehand, so that a ReadOnly grid later could only come from the outer form's
    // mode.
    inner->grade->setReadOnly(false);
    whenShown([&] {
        EXPECT_FALSE(ed->B_Grava->isEnabled());
        EXPECT_TRUE(inner->B_Grava->isEnabled());
        EXPECT_TRUE(inner->B_Novo->isEnabled());
        EXPECT_TRUE(inner->Grava1->isEnabled());
        EXPECT_TRUE(inner->Novo1->isEnabled());
        EXPECT_FALSE(inner->grade->ReadOnly());
        ed->B_Sair->Click();
    });
    ed->AlteraRegistro(Q);
    exec("DELETE NAVIR.PERMISSAO_USUARIO");
    whenShown([&] { ed->B_Sair->Click(); });
    ed->AlteraRegistro(Q);  // ends read-only mode: nothing of the inner one was recorded
    EXPECT_TRUE(inner->B_Grava->isEnabled());
    EXPECT_TRUE(ed->B_Grava->isEnabled());
}

// "&Novo" runs the show step again through the virtual FormShow, so an heir that overrides it
// prepares the new record.
TEST_F(EditorTest, NovoRunsTheHeirsShowStepForTheNewRecord) {
    class Heir : public Editor2 {
    public:
        // The inherited step runs first, then VALOR is filled in, and only for a record being
        // inserted; an existing record opened for change keeps its own value.
        void FormShow() override {
            Editor2::FormShow();
            ++shows;
            if (MainTable && MainTable->State() == data::DataSetState::Insert)
                MainTable->FieldByName(QStringLiteral("VALOR")).setAsFloat(77);
        }
        int shows = 0;
    };
    auto* ed = app_->createForm<Heir>();
    whenShown([&] {
        Q->FieldByName(QStringLiteral("ID")).setAsFloat(3);
        Q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("TRES"));
        ed->B_Novo->Click();  // saves 3, inserts a new record and prepares it
        EXPECT_EQ(Q->State(), data::DataSetState::Insert);
        EXPECT_EQ(Q->FieldByName(QStringLiteral("VALOR")).AsFloat(), 77.0);
        Q->FieldByName(QStringLiteral("ID")).setAsFloat(4);
        Q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("QUATRO"));
        ed->B_Grava->Click();
    });
    ed->NovoRegistro(Q);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    // One run for NovoRegistro and one for B_Novo. Each prepared its own record, which is why both
    // 3 and 4 are saved with 77.
    EXPECT_EQ(ed->shows, 2);
    EXPECT_EQ(rows(), QStringLiteral("1=UM/10,2=DOIS/20,3=TRES/77,4=QUATRO/77"));
}

// A list opened during a save that fails keeps its rows: after the rollback its grid scrolls on.
TEST_F(EditorTest, AGridScrollsOnAfterAFailedSave) {
    // With the fixture's two rows this makes 400, enough for the grid to go on fetching while it
    // scrolls.
    for (int i = 3; i <= 400; ++i) exec(QStringLiteral("INSERT INTO NAVIR.TESTE VALUES (%1, 'N%1', %1)").arg(i));
    data::Query lista;
    lista.setObjectName(QStringLiteral("Q_Lista"));
    lista.setDatabaseName(QStringLiteral("Data_Base"));
    lista.SQL().setText(QStringLiteral("SELECT ID, NOME FROM NAVIR.TESTE ORDER BY ID"));
    data::DataSource ds;
    ds.setDataSet(&lista);
    grid::DBGrid grade;
    grade.setDataSource(&ds);
    // The handler is shared by all grids and refers to this test's errors_, so it must be reset
    // before the test ends.
    grid::DBGrid::setExceptionHandler([&](const std::exception& e) { errors_ << QString::fromUtf8(e.what()); });
    grade.resize(300, 200);
    auto* ed = make<Editor2>(*app_);
    // the heir's save step reopens its list and then fails (a log table is made on first use)
    ed->OnCommit = [&](bool) {
        exec("CREATE TABLE NAVIR.LOG_GRAVACAO (ID NUMBER)");
        lista.Close();
        // The list has to be reopened before the throw, so that its result is opened inside the
        // very transaction that is then rolled back.
        lista.Open();
        throw data::DatabaseError(QStringLiteral("ORA-20001: gravação recusada"));
    };
    whenShown([&] {
        Q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("OUTRO"));
        ed->B_Grava->Click();
        EXPECT_FALSE(db_->InTransaction());
        ed->OnCommit = [](bool) {};
        DialogService::script({mrNo});
        ed->B_Sair->Click();
    });
    ed->AlteraRegistro(Q);
    EXPECT_EQ(errors_, QStringList{QStringLiteral("ORA-20001: gravação recusada")});
    // the grid scrolls to the end of the list
    grade.show();
    grade.setCurrentIndex(grade.model()->index(0, 0));
    // More key presses than rows: even if one press moved a single row, 500 would pass the end of
    // 400.
    for (int i = 0; i < 500; ++i) QTest::keyClick(&grade, Qt::Key_PageDown);
    // The one error is that of the refused save; scrolling must not add another.
    EXPECT_EQ(errors_.size(), 1) << errors_.join(u'\n').toStdString();
    grid::DBGrid::setExceptionHandler(nullptr);
    EXPECT_TRUE(lista.AllFetched());
    EXPECT_EQ(lista.RecordCount(), 400);
}
