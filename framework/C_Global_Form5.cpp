#include "C_Global_Form5.h"
#include "ui/ToolBarPanel.h"
#include "i18n/Tr.h"

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : FormBase(parent) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(Navir::tr("<Inserir um Título>"));
    setFont(FormBase::defaultFont());
    Panel_ToolBar = new ToolBarPanel(this);
}
