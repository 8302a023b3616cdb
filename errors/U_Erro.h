#pragma once
#include "ui/FormBase.h"
#include <QPointer>
#include <exception>

class QLabel;
class QPlainTextEdit;
class SpeedButton;
class PopupMenu;
class MenuItem;

// The error dialog: every error that escapes a handler ends here, shown as the host database's
// translation of the message, with the raw text kept for support staff.
class TF_Erro : public FormBase {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    SpeedButton* SpeedButton1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    PopupMenu* PopupMenu1 = nullptr;
    MenuItem* Copiarinformaestcnicas1 = nullptr;
    MenuItem* Fechar1 = nullptr;

    QString sMensagemTecnica;

    // The application's exception handler.
    void Translate(QObject* sender, const std::exception& E);
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

private:
    void accountingBranch();
};

extern QPointer<TF_Erro> F_Erro;
