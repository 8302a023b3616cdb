#include "TestApp.h"

#include "ui/FormBase.h"
#include "ui/ModuleApplication.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

/// A small form like the simple forms of the module: tool bar with B_Sair, PopupMenu3 with
/// Sair1 (Esc), three edits and a memo; Enter moves on, except in the memo.
class SampleForm : public FormBase {
public:
    explicit SampleForm(QWidget* parent = nullptr)
        : FormBase(parent)
    {
        setObjectName(QStringLiteral("F_Sample"));
        setWindowTitle(QStringLiteral("Amostra"));
        auto* bar = new ToolBarPanel(this);
        sair = bar->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                              QStringLiteral("Fechar a tela"));
        sair->OnClick = [this] {
            ++sairClicks;
            Close();
        };
        auto* menu = new PopupMenu(QStringLiteral("PopupMenu3"), this);
        menu->attachTo(this);
        menu->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                      QKeySequence(Qt::Key_Escape), [this] { sair->Click(); });

        auto* content = layout();
        for (const char* name : {"Edit1", "Edit2", "Edit3"}) {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QString::fromLatin1(name));
            content->addWidget(edit);
            edits.append(edit);
        }
        memo = new QPlainTextEdit(this);
        memo->setObjectName(QStringLiteral("Memo1"));
        content->addWidget(memo);
        resize(400, 260);
    }

    void FormShow() override
    {
        ++shows;
        FormBase::FormShow();
    }
    void FormClose(CloseAction& action) override
    {
        ++closes;
        FormBase::FormClose(action);
    }
    void FormKeyPress(QKeyEvent* event, bool& handled) override
    {
        ++keyPresses;
        if (isEnterKey(event) && !qobject_cast<QPlainTextEdit*>(ActiveControl())) {
            handled = true;
            SelectNext();
        }
        FormBase::FormKeyPress(event, handled);
    }

    SpeedButton* sair = nullptr;
    QList<QLineEdit*> edits;
    QPlainTextEdit* memo = nullptr;
    int shows = 0;
    int closes = 0;
    int keyPresses = 0;
    int sairClicks = 0;
};

/// Runs `step` once the modal loop of `form` is running and the form is active.
void whenActive(FormBase* form, std::function<void()> step)
{
    QTimer::singleShot(0, form, [form, step = std::move(step)] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        step();
    });
}

} // namespace

using FormsTest = PlatformTest;

TEST_F(FormsTest, ModalResultSetFromTimerClosesTheForm)
{
    for (int result : {int(mrOk), int(mrCancel), int(mrYes), 42}) {
        SCOPED_TRACE(result);
        auto* form = app->createForm<SampleForm>();
        bool visibleRightAfterSetting = false;
        QTimer::singleShot(0, form, [&] {
            form->setModalResult(result);
            visibleRightAfterSetting = form->isVisible();
        });
        EXPECT_EQ(form->ShowModal(), result);
        EXPECT_TRUE(visibleRightAfterSetting) << "the form closes after the running handler";
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(form->IsModal());
        EXPECT_EQ(form->ModalResult(), result);
        EXPECT_EQ(form->shows, 1);
        EXPECT_EQ(form->closes, 1);
        form->Free();
    }
}

TEST_F(FormsTest, FormCloseCanRefuseOrFailAndTheFormStaysOpen)
{
    auto* form = app->createForm<SampleForm>();
    int handled = 0;
    app->setExceptionHandler([&](QObject*, const std::exception&) { ++handled; });
    int attempt = 0;
    form->OnClose = [&](CloseAction& action) {
        ++attempt;
        if (attempt == 1)
            action = CloseAction::None;
        if (attempt == 2)
            throw std::runtime_error("gravação falhou");
    };
    QList<int> resultsWhileOpen;
    std::function<void()> tryClose = [&] {
        if (attempt < 3) {
            if (attempt > 0)
                resultsWhileOpen.append(form->ModalResult());
            form->setModalResult(mrOk);
            QTimer::singleShot(10, form, tryClose);
        }
    };
    QTimer::singleShot(0, form, tryClose);
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(attempt, 3);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(resultsWhileOpen, (QList<int>{mrNone, mrNone}));
}

TEST_F(FormsTest, CloseActionFreeReleasesTheFormAfterShowModal)
{
    QPointer<SampleForm> form = app->createForm<SampleForm>();
    int destroyed = 0;
    form->OnClose = [](CloseAction& action) { action = CloseAction::Free; };
    form->OnDestroy = [&] { ++destroyed; };
    QTimer::singleShot(0, form, [&] { form->setModalResult(mrCancel); });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    ASSERT_FALSE(form.isNull());
    flushReleased();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(destroyed, 1);
}

TEST_F(FormsTest, FailingFormShowLeavesShowModalToTheCaller)
{
    auto* form = app->createForm<SampleForm>();
    form->OnShow = [] { throw std::runtime_error("permissões indisponíveis"); };
    EXPECT_THROW(form->ShowModal(), std::runtime_error);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->IsModal());

    // The same form can be shown again once the cause is gone.
    form->OnShow = {};
    QTimer::singleShot(0, form, [form] { form->setModalResult(mrOk); });
    EXPECT_EQ(form->ShowModal(), mrOk);
}

TEST_F(FormsTest, ModelessCloseFollowsTheCloseAction)
{
    struct Case {
        CloseAction action;
        bool visible;
        bool freed;
    };
    for (const Case& c : {Case{CloseAction::Hide, false, false}, Case{CloseAction::None, true, false},
                          Case{CloseAction::Free, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.action));
        QPointer<SampleForm> form = app->createForm<SampleForm>();
        form->OnClose = [&](CloseAction& action) { action = c.action; };
        form->Show();
        EXPECT_TRUE(form->isVisible());
        form->Close();
        flushReleased();
        EXPECT_EQ(form.isNull(), c.freed);
        if (form) {
            EXPECT_EQ(form->isVisible(), c.visible);
            form->Free();
        }
    }
}

TEST_F(FormsTest, EscOnPopupItemClicksSairAndClosesModalForm)
{
    auto* form = app->createForm<SampleForm>();
    whenActive(form, [form] {
        form->edits[1]->setFocus();
        QTest::keyClick(form->edits[1], Qt::Key_Escape);
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(form->sairClicks, 1);
    EXPECT_EQ(form->closes, 1);
}

TEST_F(FormsTest, KeyPreviewSeesEveryKeyFirstAndOnlyOnce)
{
    auto* form = app->createForm<SampleForm>();
    auto* label = new QLabel(QStringLiteral("rótulo"), form); // ignores keys: they travel up
    form->layout()->addWidget(label);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QLineEdit* first = form->edits[0];
    first->setFocus();

    QTest::keyClicks(first, QStringLiteral("ab"));
    EXPECT_EQ(first->text(), QStringLiteral("ab"));
    EXPECT_EQ(form->keyPresses, 2);

    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(form->ActiveControl(), form->edits[1]) << "Enter moved to the next control";
    EXPECT_EQ(form->keyPresses, 3);

    QTest::keyClick(label, Qt::Key_X);
    EXPECT_EQ(form->keyPresses, 4) << "a key that travels up to the form is previewed once";

    // FormKeyDown can swallow a key before the control sees it.
    form->OnKeyDown = [](QKeyEvent* event, bool& handled) {
        if (event->key() == Qt::Key_Z)
            handled = true;
    };
    QTest::keyClicks(form->edits[1], QStringLiteral("yzy"));
    EXPECT_EQ(form->edits[1]->text(), QStringLiteral("yy"));
    EXPECT_EQ(form->keyPresses, 6) << "no FormKeyPress for the swallowed key";

    // Enter in the memo reaches the memo.
    form->memo->setFocus();
    QTest::keyClicks(form->memo, QStringLiteral("a"));
    QTest::keyClick(form->memo, Qt::Key_Return);
    EXPECT_EQ(form->memo->toPlainText(), QStringLiteral("a\n"));
    EXPECT_EQ(form->ActiveControl(), form->memo);

    // Without key preview the form sees nothing.
    const int before = form->keyPresses;
    form->setKeyPreview(false);
    QTest::keyClick(form->edits[0], Qt::Key_Return);
    EXPECT_EQ(form->keyPresses, before);
    form->Free();
}

TEST_F(FormsTest, KeyPreviewCoversControlsAddedAfterShowing)
{
    auto* form = app->createForm<SampleForm>();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    auto* box = new QWidget(form);
    auto* late = new QLineEdit(box);
    form->layout()->addWidget(box);
    late->setFocus();
    QTest::keyClick(late, Qt::Key_A);
    EXPECT_EQ(form->keyPresses, 1);
    form->Free();
}

TEST_F(FormsTest, SelectNextFollowsTabOrderAndSkipsWhatCannotTakeFocus)
{
    auto* form = app->createForm<SampleForm>();
    auto* disabled = new QLineEdit(form);
    auto* hidden = new QLineEdit(form);
    auto* check = new QCheckBox(QStringLiteral("Ativo"), form);
    for (QWidget* w : {static_cast<QWidget*>(disabled), static_cast<QWidget*>(hidden),
                       static_cast<QWidget*>(check)})
        form->layout()->addWidget(w);
    disabled->setEnabled(false);
    hidden->hide();
    QWidget::setTabOrder(form->edits[0], disabled);
    QWidget::setTabOrder(disabled, hidden);
    QWidget::setTabOrder(hidden, check);
    QWidget::setTabOrder(check, form->edits[1]);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));

    form->edits[0]->setFocus();
    form->SelectNext();
    EXPECT_EQ(form->ActiveControl(), check);
    form->SelectNext();
    EXPECT_EQ(form->ActiveControl(), form->edits[1]);
    form->SelectNext(false);
    EXPECT_EQ(form->ActiveControl(), check);

    // From the last control it wraps to the first; the speed button never takes the focus.
    form->memo->setFocus();
    form->SelectNext();
    EXPECT_EQ(form->ActiveControl(), form->edits[0]);
    form->Free();
}

TEST_F(FormsTest, ActiveControlCanBeCleared)
{
    auto* form = app->createForm<SampleForm>();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->SetActiveControl(form->edits[2]);
    EXPECT_EQ(form->ActiveControl(), form->edits[2]);
    QTest::keyClicks(form->edits[2], QStringLiteral("12"));
    QSignalSpy finished(form->edits[2], &QLineEdit::editingFinished);
    form->SetActiveControl(nullptr);
    EXPECT_EQ(form->ActiveControl(), nullptr);
    EXPECT_EQ(finished.count(), 1) << "the edit got its focus-out";
    form->Free();
}

TEST_F(FormsTest, FormActivateRunsWhenTheFormBecomesActive)
{
    auto* form = app->createForm<SampleForm>();
    int activations = 0;
    form->OnActivate = [&] { ++activations; };
    form->Show();
    EXPECT_TRUE(waitFor([&] { return activations == 1; }));
    form->Free();
}

TEST_F(FormsTest, ComponentsAreFoundByNameButNotInsideOwnedForms)
{
    auto* form = app->createForm<SampleForm>();
    auto* editor = new SampleForm(form);
    editor->setObjectName(QStringLiteral("F_Editor"));
    auto* only = new QLineEdit(editor);
    only->setObjectName(QStringLiteral("EditOnlyInEditor"));

    EXPECT_EQ(form->component<SpeedButton>("B_Sair"), form->sair);
    EXPECT_NE(form->component<MenuItem>("Sair1"), nullptr);
    EXPECT_EQ(form->component<QLineEdit>("Edit2"), form->edits[1]);
    EXPECT_EQ(form->component<QPlainTextEdit>("Edit2"), nullptr) << "wrong type";
    EXPECT_EQ(form->component("F_Editor"), editor);
    EXPECT_EQ(form->component("EditOnlyInEditor"), nullptr);
    EXPECT_EQ(editor->component<QLineEdit>("EditOnlyInEditor"), only);
    EXPECT_EQ(editor->component<SpeedButton>("B_Sair"), editor->sair);
}

TEST_F(FormsTest, AcceleratorOfSpeedButtonClicksIt)
{
    auto* form = app->createForm<SampleForm>();
    form->OnClose = [](CloseAction& action) { action = CloseAction::None; };
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->edits[0]->setFocus();
    QTest::keyClick(form->edits[0], Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(waitFor([&] { return form->sairClicks == 1; }));
    form->Free();
}

TEST_F(FormsTest, ModalResultWaitsForTheHandlerEvenAcrossProcessMessages)
{
    auto* form = app->createForm<SampleForm>();
    bool visibleAfterProcessing = false;
    QTimer::singleShot(0, form, [&] {
        ModuleApplication::guard(form, [&] {
            form->setModalResult(mrOk);
            ModuleApplication::processMessages(); // a nested loop: the form must not close here
            visibleAfterProcessing = form->isVisible();
        });
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_TRUE(visibleAfterProcessing);
    EXPECT_EQ(form->closes, 1);
}

TEST_F(FormsTest, HandlersInsideAModalLoopStartedByAHandlerAreOutermostAgain)
{
    int handled = 0;
    app->setExceptionHandler([&](QObject*, const std::exception&) { ++handled; });
    auto* editor = app->createForm<SampleForm>();
    SpeedButton failing;
    failing.OnClick = [] { throw std::runtime_error("falhou dentro do editor"); };
    int result = -1;
    bool afterShowModal = false;
    SpeedButton novo;
    novo.OnClick = [&] {
        QTimer::singleShot(0, editor, [&] {
            failing.Click(); // from an unguarded timer inside the editor's loop
            editor->setModalResult(mrOk);
        });
        result = editor->ShowModal();
        afterShowModal = true;
    };
    novo.Click();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(result, mrOk);
    EXPECT_TRUE(afterShowModal) << "the editor's failure stayed inside the editor's loop";
}
