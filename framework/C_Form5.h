#pragma once
#include "C_Global_Form5.h"

class SpeedButton;
class PopupMenu;
class MenuItem;

// Forms that only show information and close: "&Sair" with Esc, Enter to the next field.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    SpeedButton* B_Sair = nullptr;
    PopupMenu* PopupMenu3 = nullptr;
    MenuItem* Sair1 = nullptr;

    virtual void B_SairClick();
    void FormCreate() override;
    void FormKeyPress(QKeyEvent* event, bool& handled) override;
};
