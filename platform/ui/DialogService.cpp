/*
 * Builds a ShownDialog record for each box, then either runs a real Qt dialog or answers from a
 * script. On screen, message boxes go through showMessageBox(), input and password boxes through
 * QInputDialog, and file choices through ui::getOpenFileName() or ui::getSaveFileName(), with a
 * LoopScope around the loop; none of these is added to shown(). In scripted mode a box takes the
 * front answer off the queue, checks it, appends its record and returns, while a mismatch ends in
 * fail(), which throws. The state is shared by all kinds of box, so answers must be queued in the
 * order the boxes appear.
 */
#include "ui/DialogService.h"

#include "ui/EventLoopLevel.h"
#include "ui/FileDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>
#include "i18n/Tr.h"

namespace {

// A default-constructed value means on-screen mode with nothing queued or recorded; script() and
// reset() both start over by assigning one.
struct ScriptState {
    bool scripted = false;
    QQueue<DialogAnswer> answers;
    QList<ShownDialog> shown;
    QStringList failures;
};

// Created on first use and kept for the life of the process, so answers left unused by one script
// stay queued until script() or reset() replaces the state.
ScriptState& state()
{
    static ScriptState s;
    return s;
}

QString iconName(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::None: return QStringLiteral("none");
    case DialogIcon::Information: return QStringLiteral("information");
    case DialogIcon::Warning: return QStringLiteral("warning");
    case DialogIcon::Error: return QStringLiteral("error");
    case DialogIcon::Question: return QStringLiteral("question");
    }
    return {};
}

// Accepts the four results a box can return and only when its button is present; mrNone or another
// number is rejected. With Yes | No, mrYes passes and mrOk does not.
bool hasButtonFor(DialogButtons buttons, int result)
{
    switch (result) {
    case mrOk: return buttons.testFlag(DialogButton::Ok);
    case mrCancel: return buttons.testFlag(DialogButton::Cancel);
    case mrYes: return buttons.testFlag(DialogButton::Yes);
    case mrNo: return buttons.testFlag(DialogButton::No);
    default: return false;
    }
}

// The least committing button wins: Yes | No | Cancel gives mrCancel, Yes | No gives mrNo, and Ok
// alone gives mrOk. showMessageBox() uses it both to pick the escape button and as its fallback
// result.
int closedResult(DialogButtons buttons)
{
    if (buttons.testFlag(DialogButton::Cancel))
        return mrCancel;
    if (buttons.testFlag(DialogButton::No))
        return mrNo;
    return mrOk;
}

// Records the failure, then throws, so callers need no return after it. The record is taken by
// value and arrives before its result was set, so a failed box appears in shown() with mrNone.
[[noreturn]] void fail(ShownDialog record, const QString& why)
{
    ScriptState& s = state();
    // The four texts go into one arg() call, which replaces the markers in a single pass: a box
    // text that itself contains "%1" stays as written. It must be built before the record is moved
    // away below.
    const QString description = QStringLiteral("%1 [%2, \"%3\"]: \"%4\"")
                                    .arg(why, iconName(record.icon), record.title, record.text);
    s.failures.append(description);
    s.shown.append(std::move(record));
    qWarning("DialogService: %s", qUtf8Printable(description));
    throw UnexpectedDialog(description.toStdString());
}

// An open modal form comes first, so the new box sits above it instead of behind it. With no
// active window the result is null and the box has no parent.
QWidget* dialogParent()
{
    QWidget* parent = QApplication::activeModalWidget();
    return parent ? parent : QApplication::activeWindow();
}

int showMessageBox(const ShownDialog& box)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (box.icon) {
    case DialogIcon::None: break;
    case DialogIcon::Information: icon = QMessageBox::Information; break;
    case DialogIcon::Warning: icon = QMessageBox::Warning; break;
    case DialogIcon::Error: icon = QMessageBox::Critical; break;
    case DialogIcon::Question: icon = QMessageBox::Question; break;
    }
    QMessageBox dialog(icon, box.title, box.text, QMessageBox::NoButton, dialogParent());
    struct Entry {
        DialogButton flag;
        QMessageBox::StandardButton button;
        int result;
    };
    // One table serves three steps: choosing the Qt buttons, finding the escape button, and
    // turning Qt's answer back into a modal result. For Yes | No, onClose is mrNo, so Escape
    // presses No and comes back as mrNo.
    const Entry entries[] = {
        {DialogButton::Yes, QMessageBox::Yes, mrYes},
        {DialogButton::No, QMessageBox::No, mrNo},
        {DialogButton::Ok, QMessageBox::Ok, mrOk},
        {DialogButton::Cancel, QMessageBox::Cancel, mrCancel},
    };
    QMessageBox::StandardButtons standard;
    for (const Entry& entry : entries)
        if (box.buttons.testFlag(entry.flag))
            standard |= entry.button;
    if (!standard)
        standard = QMessageBox::Ok;
    dialog.setStandardButtons(standard);
    // the module's own captions, in the user's language
    const std::pair<QMessageBox::StandardButton, QString> captions[] = {
        {QMessageBox::Yes, Navir::tr("&Sim")}, {QMessageBox::No, Navir::tr("&Não")}, {QMessageBox::Ok, QStringLiteral("OK")},
        {QMessageBox::Cancel, Navir::tr("Cancelar")}};
    // Captions can only be set once setStandardButtons() has created the buttons; button() returns
    // null for those this box lacks.
    for (const auto& [button, caption] : captions)
        if (QAbstractButton* b = dialog.button(button)) b->setText(caption);
    const int onClose = closedResult(box.buttons);
    for (const Entry& entry : entries)
        if (entry.result == onClose && dialog.button(entry.button))
            dialog.setEscapeButton(entry.button);

    int answer;
    {
        // The scope covers exec() alone, so the handler depth is restored and the loop-left hook
        // has run before the answer is translated.
        EventLoopLevel::LoopScope loop;
        answer = dialog.exec();
    }
    for (const Entry& entry : entries)
        if (answer == entry.button)
            return entry.result;
    return onClose;
}

} // namespace

int DialogService::messageBox(const QString& text, const QString& title, DialogIcon icon,
                              DialogButtons buttons)
{
    ShownDialog record;
    record.kind = ShownDialog::Kind::Message;
    record.icon = icon;
    record.title = title.isEmpty() ? defaultTitle() : title;
    record.text = text;
    // An empty set becomes Ok in the record itself, so the screen, the scripted check and shown()
    // agree on which buttons the box had.
    record.buttons = buttons ? buttons : DialogButtons(DialogButton::Ok);

    ScriptState& s = state();
    if (!s.scripted) {
        record.result = showMessageBox(record);
        return record.result;
    }
    // Each check below must come before the result is stored. The answer has already left the
    // queue when the later two fail, so the next box gets the one after it.
    if (s.answers.isEmpty())
        fail(std::move(record), QStringLiteral("unexpected message box"));
    const DialogAnswer answer = s.answers.dequeue();
    // A text answer carries the result mrOk, so without this check a text meant for an input box
    // would silently press OK on a message box.
    if (answer.input)
        fail(std::move(record), QStringLiteral("input text scripted for a message box"));
    if (!hasButtonFor(record.buttons, answer.result))
        fail(std::move(record),
             QStringLiteral("scripted result %1 is not a button of the box").arg(answer.result));
    record.result = answer.result;
    s.shown.append(record);
    return record.result;
}

int DialogService::warning(const QString& text, const QString& title)
{
    return messageBox(text, title, DialogIcon::Warning, DialogButton::Ok);
}

int DialogService::information(const QString& text, const QString& title)
{
    return messageBox(text, title, DialogIcon::Information, DialogButton::Ok);
}

int DialogService::error(const QString& text, const QString& title)
{
    return messageBox(text, title, DialogIcon::Error, DialogButton::Ok);
}

int DialogService::confirm(const QString& text, const QString& title)
{
    return messageBox(text, title, DialogIcon::Question, DialogButton::Yes | DialogButton::No);
}

int DialogService::confirmCancel(const QString& text, const QString& title)
{
    return messageBox(text, title, DialogIcon::Question,
                      DialogButton::Yes | DialogButton::No | DialogButton::Cancel);
}

std::optional<QString> DialogService::inputBox(const QString& caption, const QString& prompt,
                                               const QString& defaultValue)
{
    ShownDialog record;
    record.kind = ShownDialog::Kind::Input;
    record.title = caption.isEmpty() ? defaultTitle() : caption;
    record.text = prompt;
    record.buttons = DialogButton::Ok | DialogButton::Cancel;
    record.defaultValue = defaultValue;

    ScriptState& s = state();
    if (!s.scripted) {
        bool ok = false;
        QString text;
        {
            // Declared before the dialog and therefore destroyed after it: the loop-left hook runs
            // when the input box is already gone.
            EventLoopLevel::LoopScope loop;
            QInputDialog input(dialogParent());
            input.setWindowTitle(record.title);
            input.setLabelText(prompt);
            input.setTextValue(defaultValue);
            input.setOkButtonText(QStringLiteral("OK"));
            input.setCancelButtonText(Navir::tr("Cancelar"));
            ok = input.exec() == QDialog::Accepted;
            text = input.textValue();
        }
        if (!ok)
            return std::nullopt;
        return text;
    }
    if (s.answers.isEmpty())
        fail(std::move(record), QStringLiteral("unexpected input box"));
    const DialogAnswer answer = s.answers.dequeue();
    if (answer.result != mrOk && answer.result != mrCancel)
        fail(std::move(record),
             QStringLiteral("scripted result %1 is not a button of the input box")
                 .arg(answer.result));
    record.result = answer.result;
    // A plain mrOk accepts the default value and a scripted text replaces it. On mrCancel the
    // record's input stays unset, and that is the nullopt returned below.
    if (answer.result == mrOk)
        record.input = answer.input.value_or(defaultValue);
    s.shown.append(record);
    return record.input;
}

std::optional<QString> DialogService::passwordBox(const QString& caption, const QString& prompt)
{
    ShownDialog record;
    record.kind = ShownDialog::Kind::Input;
    record.title = caption.isEmpty() ? defaultTitle() : caption;
    record.text = prompt;
    record.buttons = DialogButton::Ok | DialogButton::Cancel;

    ScriptState& s = state();
    if (!s.scripted) {
        EventLoopLevel::LoopScope loop;
        QInputDialog input(dialogParent());
        input.setWindowTitle(record.title);
        input.setLabelText(prompt);
        input.setTextEchoMode(QLineEdit::Password);
        input.setOkButtonText(QStringLiteral("OK"));
        input.setCancelButtonText(Navir::tr("Cancelar"));
        if (input.exec() != QDialog::Accepted)
            return std::nullopt;
        return input.textValue();
    }
    if (s.answers.isEmpty())
        fail(std::move(record), QStringLiteral("unexpected password box"));
    const DialogAnswer answer = s.answers.dequeue();
    if (answer.result != mrOk && answer.result != mrCancel)
        fail(std::move(record),
             QStringLiteral("scripted result %1 is not a button of the password box").arg(answer.result));
    record.result = answer.result;
    std::optional<QString> text;
    if (answer.result == mrOk) {
        // The text is kept apart from the record because the two differ: "abc" is returned as
        // typed but recorded as three asterisks. A plain mrOk yields an empty text, not nullopt.
        text = answer.input.value_or(QString());
        record.input = QString(text->size(), u'*');  // the secret never reaches the record
    }
    s.shown.append(record);
    return text;
}

bool DialogService::inputQuery(const QString& caption, const QString& prompt, QString& value)
{
    // The current value doubles as the default text; it is overwritten only after the box has been
    // accepted.
    std::optional<QString> text = inputBox(caption, prompt, value);
    if (!text)
        return false;
    value = *text;
    return true;
}

namespace {

// Shared by the open and save calls; save only matters on screen, since the script treats both
// alike.
QString fileName(const QString& caption, const QString& filter, const QString& suggested, bool save)
{
    ShownDialog record;
    record.kind = ShownDialog::Kind::Input;
    record.title = caption;
    record.text = filter;
    record.buttons = DialogButton::Ok | DialogButton::Cancel;
    record.defaultValue = suggested;
    ScriptState& s = state();
    if (!s.scripted) {
        EventLoopLevel::LoopScope loop;
        // The suggestion is used for saving only. It may be a folder or a full path; a path that
        // is not an existing folder is split into the folder to list and the name to preselect.
        return save ? ui::getSaveFileName(dialogParent(), caption, suggested, filter)
                    : ui::getOpenFileName(dialogParent(), caption, QString(), filter);
    }
    if (s.answers.isEmpty())
        fail(std::move(record), QStringLiteral("unexpected file dialog"));
    const DialogAnswer answer = s.answers.dequeue();
    if (answer.result != mrOk && answer.result != mrCancel)
        fail(std::move(record), QStringLiteral("scripted result %1 is not a button of the file dialog").arg(answer.result));
    record.result = answer.result;
    // With a plain mrOk the suggestion is the chosen path. openFileName() suggests nothing, so
    // there the caller gets the same empty path as for a cancel, though the record says mrOk.
    if (answer.result == mrOk)
        record.input = answer.input.value_or(suggested);
    s.shown.append(record);
    return record.input.value_or(QString());
}

} // namespace

QString DialogService::openFileName(const QString& caption, const QString& filter)
{
    return fileName(caption, filter, QString(), false);
}

QString DialogService::saveFileName(const QString& caption, const QString& filter, const QString& suggested)
{
    return fileName(caption, filter, suggested, true);
}

QString DialogService::defaultTitle()
{
    return QStringLiteral("Navir");
}

void DialogService::script(std::initializer_list<DialogAnswer> answers)
{
    ScriptState& s = state();
    s = ScriptState{};
    s.scripted = true;
    for (const DialogAnswer& answer : answers)
        s.answers.enqueue(answer);
}

void DialogService::answer(const DialogAnswer& answer)
{
    // Unlike script(), this keeps the earlier records, failures and queued answers, so a test can
    // add answers between steps.
    ScriptState& s = state();
    s.scripted = true;
    s.answers.enqueue(answer);
}

bool DialogService::isScripted()
{
    return state().scripted;
}

int DialogService::pendingAnswers()
{
    return static_cast<int>(state().answers.size());
}

// Refers to the live list: it grows with later scripted boxes and is emptied by script() and
// reset(). Copy it to compare before and after.
const QList<ShownDialog>& DialogService::shown()
{
    return state().shown;
}

// A copy, so it survives a later reset().
QStringList DialogService::failures()
{
    return state().failures;
}

void DialogService::reset()
{
    state() = ScriptState{};
}
