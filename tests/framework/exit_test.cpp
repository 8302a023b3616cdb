/*
 * Checks how an editor treats the edit that still has the focus when the user saves, and how
 * HabilitaEdicaoCampo locks and unlocks controls. The editor tests type into a data-aware edit and
 * click B_Grava without leaving it, so the save itself has to run the edit's exit check and pass
 * the text to the dataset. If that check throws, nothing may be posted and the form stays open.
 */
#include "EditorFixture.h"
#include "dbctrls/DBControls.h"
#include "framework/C_DetailGrid.h"
#include "routines/Rotinas.h"
#include "ui/Colors.h"
#include "ui/SpeedButton.h"
#include <QLayout>
#include <QPushButton>

namespace {

// An editor heir with two data-aware edits, as the screens build them.
template <class Base>
class EditEditor : public Base {
public:
    // The dataset is needed at construction, so the tests pass Q through createForm. Both edits
    // share one data source and thus the same current record.
    explicit EditEditor(data::DataSet* q) {
        ds = new data::DataSource(this);
        ds->setDataSet(q);
        nome = new dbctrls::DBEdit(this);
        nome->setObjectName(QStringLiteral("EdNome"));
        nome->setDataSource(ds);
        nome->setDataField(QStringLiteral("NOME"));
        valor = new dbctrls::DBEdit(this);
        valor->setObjectName(QStringLiteral("EdValor"));
        valor->setDataSource(ds);
        valor->setDataField(QStringLiteral("VALOR"));
        // Base depends on the template parameter, so its members are found only through this->; a
        // bare layout() would not compile.
        this->layout()->addWidget(nome);
        this->layout()->addWidget(valor);
        this->FirstTabField = nome;
    }
    data::DataSource* ds;
    dbctrls::DBEdit* nome;
    dbctrls::DBEdit* valor;
};

} // namespace

// The value being typed reaches the dataset and the edit's own check runs once, before saving.
TEST_F(EditorTest, SaveTakesTheTypedTextAndRunsTheEditsExitCheckOnce) {
    auto* ed = app_->createForm<EditEditor<TF_DetailGrid2>>(Q);
    int checks = 0;
    ed->nome->OnExit = [&] { ++checks; };
    whenShown([&] {
        ed->nome->setFocus();
        // Selects the old text so that the typed one replaces it instead of being added to it.
        ed->nome->selectAll();
        QTest::keyClicks(ed->nome, QStringLiteral("NOVO NOME"));
        // A picture of the editor is written only when the variable names a folder; otherwise the
        // step is skipped.
        if (!qEnvironmentVariableIsEmpty("NAVIR_SCREENSHOT_DIR"))
            ed->grab().save(qEnvironmentVariable("NAVIR_SCREENSHOT_DIR") + QStringLiteral("/editor.png"));
        ed->B_Grava->Click();
    });
    ed->AlteraRegistro(Q);
    // Exactly one: the check is neither skipped by the save nor repeated when the focus leaves the
    // edit as the form closes.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(rows(), QStringLiteral("1=NOVO NOME/10,2=DOIS/20"));
}

TEST_F(EditorTest, AFailingExitCheckStopsTheSaveAndRestoresHandlerAndFocus) {
    for (int variant : {2, 5}) {
        errors_.clear();
        // The two heirs are different classes, so the common part works through the base pointer
        // and the edit.
        DetailGridBase* base;
        dbctrls::DBEdit* nome;
        if (variant == 2) {
            auto* e = app_->createForm<EditEditor<TF_DetailGrid2>>(Q);
            base = e;
            nome = e->nome;
        } else {
            auto* e = app_->createForm<EditEditor<TF_DetailGrid5>>(Q);
            base = e;
            nome = e->nome;
        }
        nome->OnExit = [] { throw data::DatabaseError(QStringLiteral("Nome inválido")); };
        whenShown([&] {
            nome->setFocus();
            nome->selectAll();
            QTest::keyClicks(nome, QStringLiteral("RUIM"));
            base->B_Grava->Click();
            EXPECT_TRUE(base->isVisible()) << variant;
            // The save may set the handler aside while it runs the check; after a failure it must
            // be in place again.
            EXPECT_TRUE(nome->OnExit != nullptr) << variant;
            EXPECT_TRUE(nome->hasFocus()) << variant;
            EXPECT_EQ(Q->State(), data::DataSetState::Edit) << variant;  // nothing posted
            // Removed before leaving, or the close could run the failing check again and add a
            // second error.
            nome->OnExit = nullptr;
            DialogService::script({mrNo});
            base->B_Sair->Click();
        });
        base->AlteraRegistro(Q);
        EXPECT_EQ(errors_, QStringList{QStringLiteral("Nome inválido")}) << variant;
        EXPECT_EQ(rows(), QStringLiteral("1=UM/10,2=DOIS/20")) << variant;
        base->Free();
    }
}

TEST_F(EditorTest, HabilitaEdicaoCampoLocksAndUnlocksEditKinds) {
    QWidget form;
    auto* edit = new dbctrls::DBEdit(&form);
    auto* memo = new dbctrls::Memo(&form);
    auto* date = new dbctrls::DateEdit(&form);
    auto* button = new QPushButton(&form);
    HabilitaEdicaoCampo(edit, false);
    HabilitaEdicaoCampo(memo, false);
    HabilitaEdicaoCampo(date, false);
    HabilitaEdicaoCampo(button, false);
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_FALSE(edit->TabStop());
    EXPECT_TRUE(memo->ReadOnly());
    EXPECT_TRUE(memo->TabStop());  // a memo stays in the tab order
    EXPECT_TRUE(date->ReadOnly());
    EXPECT_EQ(date->Color(), clMenu);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->focusPolicy(), QPushButton().focusPolicy());  // not an edit: untouched
    // Disabled first, to show that unlocking also enables the edit and does not just clear
    // ReadOnly.
    edit->setEnabled(false);
    HabilitaEdicaoCampo(edit, true);
    HabilitaEdicaoCampo(date, true);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_FALSE(edit->ReadOnly());
    EXPECT_TRUE(edit->TabStop());
    EXPECT_EQ(date->Color(), clWindow);
}
