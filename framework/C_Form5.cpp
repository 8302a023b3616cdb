#include "C_Form5.h"
#include "FormKeys.h"
#include "ui/MenuItem.h"
#include "ui/ModuleApplication.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"
#include <QApplication>
#include <QStyle>
#include "i18n/Tr.h"

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setKeyPreview(true);
    B_Sair = Panel_ToolBar->addButton(QStringLiteral("B_Sair"), Navir::tr("&Sair"), Navir::tr("Fechar a tela"),
                                      QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton));
    B_Sair->OnClick = [this] { B_SairClick(); };
    PopupMenu3 = new PopupMenu(QStringLiteral("PopupMenu3"), this);
    PopupMenu3->attachTo(this);
    Sair1 = PopupMenu3->addItem(QStringLiteral("Sair1"), Navir::tr("&Sair"), QKeySequence(Qt::Key_Escape),
                                [this] { B_Sair->Click(); });
}

void TF_Single_Form5::B_SairClick() { Close(); }

void TF_Single_Form5::FormCreate() {
    TF_Global_Form5::FormCreate();
    ModuleApplication::processMessages();
}

void TF_Single_Form5::FormKeyPress(QKeyEvent* event, bool& handled) {
    TF_Global_Form5::FormKeyPress(event, handled);
    HandleEnterKey(this, event, handled, true);
}
