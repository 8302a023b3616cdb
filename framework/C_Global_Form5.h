#pragma once
#include "ui/FormBase.h"
#include <QPointer>

class ToolBarPanel;

// Base of the simple forms: the white tool bar and the framework's look.
class TF_Global_Form5 : public FormBase {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);
    ToolBarPanel* Panel_ToolBar = nullptr;
};
