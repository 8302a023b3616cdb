#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <stdexcept>

#include "ui/Abort.h"
#include "ui/ModalResult.h"

enum class DialogIcon { None, Information, Warning, Error, Question };

enum class DialogButton { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };
Q_DECLARE_FLAGS(DialogButtons, DialogButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(DialogButtons)

/// One box that was shown (or answered by the script).
struct ShownDialog {
    enum class Kind { Message, Input };
    Kind kind = Kind::Message;
    DialogIcon icon = DialogIcon::None;
    QString title;                 ///< input boxes: the caption
    QString text;                  ///< input boxes: the prompt
    DialogButtons buttons;         ///< input boxes: Ok | Cancel
    QString defaultValue;          ///< input boxes only
    int result = mrNone;           ///< button pressed (mrOk / mrCancel for input boxes)
    std::optional<QString> input;  ///< text accepted in an input box
};

/// A scripted answer: a button (modal result) for a message box, or a text typed into an
/// input box and accepted. DialogAnswer::cancel() cancels an input box; mrOk accepts its
/// default value.
struct DialogAnswer {
    DialogAnswer(int modalResult) : result(modalResult) {}
    DialogAnswer(const QString& text) : result(mrOk), input(text) {}
    DialogAnswer(const char* text) : result(mrOk), input(QString::fromUtf8(text)) {}
    static DialogAnswer cancel() { return DialogAnswer(mrCancel); }

    int result;
    std::optional<QString> input;
};

/// The one way the module shows message boxes and input boxes.
///
/// On screen: QMessageBox / QInputDialog with the given icon, buttons and title (default
/// title "Navir"), run as a nested loop of the module. In scripted mode (tests): nothing is
/// shown; each box takes the next scripted answer and is recorded in shown().
class DialogService {
public:
    /// Returns the modal result of the button pressed (mrOk, mrCancel, mrYes, mrNo).
    /// Closing the box without a button gives mrCancel when the box has Cancel, else mrNo
    /// when it has No, else mrOk.
    static int messageBox(const QString& text, const QString& title, DialogIcon icon,
                          DialogButtons buttons);

    /// Warning icon, OK button.
    static int warning(const QString& text, const QString& title = {});
    /// Information icon, OK button.
    static int information(const QString& text, const QString& title = {});
    /// Error icon, OK button.
    static int error(const QString& text, const QString& title = {});
    /// Question icon, Yes and No: mrYes or mrNo.
    static int confirm(const QString& text, const QString& title = {});
    /// Question icon, Yes, No and Cancel: mrYes, mrNo or mrCancel.
    static int confirmCancel(const QString& text, const QString& title = {});

    /// Input box: the accepted text, or nullopt when cancelled.
    static std::optional<QString> inputBox(const QString& caption, const QString& prompt,
                                           const QString& defaultValue = {});
    /// Input box over value: true and value replaced when accepted; false and value kept
    /// when cancelled.
    static bool inputQuery(const QString& caption, const QString& prompt, QString& value);

    /// File dialogs (the module's own, which never open a file they list): the path chosen, or
    /// empty when cancelled. Scripted: the next answer's text is the path, DialogAnswer::cancel()
    /// cancels; recorded as an input box whose title is the caption and whose text the filter.
    static QString openFileName(const QString& caption, const QString& filter);
    static QString saveFileName(const QString& caption, const QString& filter, const QString& suggested = {});
    /// Input box whose text is not shown (a certificate's password): the accepted text, or
    /// nullopt when cancelled. Scripted, the record keeps asterisks in place of the text.
    static std::optional<QString> passwordBox(const QString& caption, const QString& prompt);

    /// Title used when a caller gives none ("Navir").
    static QString defaultTitle();

    // ---- scripted mode (tests) --------------------------------------------------------------

    /// Enters scripted mode with these answers, forgetting earlier answers, records and
    /// failures.
    static void script(std::initializer_list<DialogAnswer> answers);
    /// Appends one more answer (enters scripted mode).
    static void answer(const DialogAnswer& answer);
    static bool isScripted();
    /// Answers not yet used.
    static int pendingAnswers();
    /// Every box since script() (also those that failed).
    static const QList<ShownDialog>& shown();
    /// Descriptions of the unexpected boxes; empty when the script went as planned.
    static QStringList failures();
    /// Back to on-screen mode; forgets answers, records and failures.
    static void reset();
};
