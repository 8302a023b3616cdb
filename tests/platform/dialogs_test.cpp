/*
 * Checks the dialog service in scripted mode, where a box takes the next prepared answer instead
 * of waiting for a user. script() begins a fresh run with new answers and empty records, each box
 * then uses up an answer and is added to shown(), and a box without a fitting answer throws and is
 * noted in failures(). This state is static and shared by all tests, and the fixture fails a test
 * that leaves failures behind. Tests that provoke them on purpose therefore end with another
 * script() call.
 */
#include "TestApp.h"

#include "ui/DialogService.h"
#include "ui/ModuleApplication.h"

#include <functional>

using DialogsTest = PlatformTest;

TEST_F(DialogsTest, HelpersShowTheirIconButtonsAndTitleAndReturnTheAnswer)
{
    // answer serves twice: it is scripted before the call and expected back as the return value
    // and as the recorded result.
    struct Case {
        const char* name;
        std::function<int()> show;
        int answer;
        DialogIcon icon;
        DialogButtons buttons;
        QString title;
        QString text;
    };
    const QString advert = QStringLiteral(".:: Advertência ::.");
    const DialogButtons ok = DialogButton::Ok;
    const DialogButtons yesNo = DialogButton::Yes | DialogButton::No;
    // The button sets are flags, so the three-button box is the yes/no set with Cancel added.
    const DialogButtons yesNoCancel = yesNo | DialogButton::Cancel;
    // Rows whose call passes no title expect "Navir". The last row passes an empty button set and
    // expects the box to fall back to OK.
    const Case cases[] = {
        {"warning with title", [&] { return DialogService::warning("Informe o código.", advert); },
         mrOk, DialogIcon::Warning, ok, advert, "Informe o código."},
        {"warning default title", [] { return DialogService::warning("Data inválida."); }, mrOk,
         DialogIcon::Warning, ok, "Navir", "Data inválida."},
        {"information", [] { return DialogService::information("Gravado.", "Atenção"); }, mrOk,
         DialogIcon::Information, ok, "Atenção", "Gravado."},
        {"error", [] { return DialogService::error("ORA-20001: falhou"); }, mrOk,
         DialogIcon::Error, ok, "Navir", "ORA-20001: falhou"},
        {"confirm yes", [] { return DialogService::confirm("Deseja excluir registro?"); }, mrYes,
         DialogIcon::Question, yesNo, "Navir", "Deseja excluir registro?"},
        {"confirm no", [] { return DialogService::confirm("Deseja excluir registro?"); }, mrNo,
         DialogIcon::Question, yesNo, "Navir", "Deseja excluir registro?"},
        {"confirm cancel: cancel",
         [] { return DialogService::confirmCancel("Dados alterados. Deseja gravar o registro?"); },
         mrCancel, DialogIcon::Question, yesNoCancel, "Navir",
         "Dados alterados. Deseja gravar o registro?"},
        {"plain box without buttons gets OK",
         [] { return DialogService::messageBox("x", "T", DialogIcon::None, {}); }, mrOk,
         DialogIcon::None, ok, "T", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripting anew for each row empties shown(), which is why every row can expect exactly
        // one box.
        DialogService::script({c.answer});
        EXPECT_EQ(c.show(), c.answer);
        ASSERT_EQ(DialogService::shown().size(), 1);
        const ShownDialog& box = DialogService::shown().first();
        EXPECT_EQ(box.kind, ShownDialog::Kind::Message);
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.buttons, c.buttons);
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.result, c.answer);
        // Zero left proves that the box took the scripted answer rather than arriving at the same
        // value by itself.
        EXPECT_EQ(DialogService::pendingAnswers(), 0);
    }
}

TEST_F(DialogsTest, AnswersAreUsedInOrderAndEveryBoxIsRecorded)
{
    DialogService::script({mrNo, mrOk, mrYes});
    EXPECT_EQ(DialogService::confirm("um"), mrNo);
    EXPECT_EQ(DialogService::warning("dois"), mrOk);
    // Two of the three answers are used up, so mrYes is still waiting for the next box.
    EXPECT_EQ(DialogService::pendingAnswers(), 1);
    EXPECT_EQ(DialogService::confirmCancel("três"), mrYes);
    QStringList texts;
    for (const ShownDialog& box : DialogService::shown())
        texts.append(box.text);
    EXPECT_EQ(texts, (QStringList{"um", "dois", "três"}));
}

TEST_F(DialogsTest, InputBoxAnswers)
{
    // Five answers for the five calls below, in order. A text is what the user typed, cancel()
    // closes the box without a value, and mrOk presses OK with the default left as it is.
    DialogService::script({"1497", DialogAnswer::cancel(), mrOk, "novo", DialogAnswer::cancel()});
    EXPECT_EQ(DialogService::inputBox("Código", "Informe o código:", "10"),
              std::optional<QString>("1497"));
    EXPECT_EQ(DialogService::inputBox("Código", "Informe o código:", "10"), std::nullopt);
    EXPECT_EQ(DialogService::inputBox("Código", "Informe o código:", "10"),
              std::optional<QString>("10"))
        << "OK without text accepts the default";

    // inputQuery changes its argument only on acceptance: "antigo" becomes "novo" with the fourth
    // answer, and the cancelled fifth call leaves "novo" in place.
    QString value = QStringLiteral("antigo");
    EXPECT_TRUE(DialogService::inputQuery("Nome", "Nome:", value));
    EXPECT_EQ(value, QStringLiteral("novo"));
    EXPECT_FALSE(DialogService::inputQuery("Nome", "Nome:", value));
    EXPECT_EQ(value, QStringLiteral("novo"));

    const ShownDialog& first = DialogService::shown().first();
    EXPECT_EQ(first.kind, ShownDialog::Kind::Input);
    EXPECT_EQ(first.title, QStringLiteral("Código"));
    EXPECT_EQ(first.text, QStringLiteral("Informe o código:"));
    EXPECT_EQ(first.defaultValue, QStringLiteral("10"));
    // The record keeps the typed text and the offered default apart, here "1497" against "10".
    EXPECT_EQ(first.input, std::optional<QString>("1497"));
}

TEST_F(DialogsTest, UnexpectedBoxesFailLoudly)
{
    struct Case {
        const char* name;
        std::initializer_list<DialogAnswer> answers;
        std::function<void()> show;
    };
    // A box fails in two ways: the script is empty, or the next answer does not suit it. A warning
    // has only OK and so refuses mrYes, a confirmation cannot take a text, and an input box
    // accepts OK or a text but not Yes.
    const Case cases[] = {
        {"no answer left", {}, [] { DialogService::warning("Sem resposta"); }},
        {"button the box lacks", {mrYes}, [] { DialogService::warning("Só OK"); }},
        {"input text for a message box", {"texto"}, [] { DialogService::confirm("Sim ou não"); }},
        {"yes for an input box", {mrYes}, [] { DialogService::inputBox("C", "P"); }},
        {"input box without answer", {}, [] { DialogService::inputBox("C", "P"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogService::script(c.answers);
        EXPECT_THROW(c.show(), UnexpectedDialog);
        // One failure per row, because script() clears those of the row before.
        ASSERT_EQ(DialogService::failures().size(), 1);
        EXPECT_EQ(DialogService::shown().size(), 1) << "the failed box is recorded too";
    }
    // Drops the last row's failure, which the fixture would otherwise report in TearDown.
    DialogService::script({});
}

TEST_F(DialogsTest, UnexpectedBoxInsideHandlerIsRecordedAndDoesNotEscape)
{
    DialogService::script({});
    bool after = false;
    // guard catches the exception thrown by the unscripted box, so only its false result and the
    // recorded failure remain. Had guard reported it in an error box, that box would have had no
    // answer either and would have added a second failure.
    const bool completed = ModuleApplication::guard(nullptr, [&] {
        DialogService::information("Inesperada");
        after = true;
    });
    EXPECT_FALSE(completed);
    EXPECT_FALSE(after);
    ASSERT_EQ(DialogService::failures().size(), 1) << "and no box about the failure";
    EXPECT_TRUE(DialogService::failures().first().contains("Inesperada"));
    DialogService::script({});
}

TEST_F(DialogsTest, ResetLeavesScriptedMode)
{
    // The answer is left unused on purpose: reset() has to discard it as well as leave scripted
    // mode.
    DialogService::script({mrOk});
    EXPECT_TRUE(DialogService::isScripted());
    DialogService::reset();
    EXPECT_FALSE(DialogService::isScripted());
    EXPECT_EQ(DialogService::pendingAnswers(), 0);
    EXPECT_TRUE(DialogService::shown().isEmpty());
}
