#include "ui/ToolBarPanel.h"

#include "ui/Colors.h"
#include "ui/SpeedButton.h"

#include <QBoxLayout>

namespace {
void paintWhite(QWidget* widget)
{
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, clWhite);
    widget->setPalette(pal);
}
} // namespace

ToolBarPanel::ToolBarPanel(QWidget* form)
    : QFrame(form)
{
    setObjectName(QStringLiteral("Panel_ToolBar"));
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(PanelHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    paintWhite(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Panel_TopToolBar"));
    strip->setFixedHeight(5);
    paintWhite(strip);
    column->addWidget(strip);

    toolBar_ = new QWidget(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    paintWhite(toolBar_);
    buttons_ = new QHBoxLayout(toolBar_);
    buttons_->setContentsMargins(0, 0, 0, 0);
    buttons_->setSpacing(0);
    buttons_->addStretch(1);
    column->addWidget(toolBar_, 1);

    auto* spacer = new QWidget(toolBar_);
    spacer->setObjectName(QStringLiteral("Panel_Separator_1"));
    spacer->setFixedSize(1, ButtonHeight);
    paintWhite(spacer);
    buttons_->insertWidget(buttons_->count() - 1, spacer, 0, Qt::AlignTop);

    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setFixedHeight(2);
    column->addWidget(bevel);

    if (!form)
        return;
    if (auto* box = qobject_cast<QBoxLayout*>(form->layout())) {
        box->insertWidget(0, this);
    } else if (!form->layout()) {
        auto* layout = new QVBoxLayout(form);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(this);
    }
}

SpeedButton* ToolBarPanel::addButton(const QString& name, const QString& caption,
                                     const QString& hint, const QIcon& glyph)
{
    auto* button = new SpeedButton(name, caption, hint, toolBar_);
    button->setGlyph(glyph);
    button->setFixedSize(ButtonWidth, ButtonHeight);
    buttons_->insertWidget(buttons_->count() - 1, button, 0, Qt::AlignTop);
    return button;
}

QFrame* ToolBarPanel::addDivider(const QString& name)
{
    auto* divider = new QFrame(toolBar_);
    divider->setObjectName(name);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedSize(8, ButtonHeight);
    buttons_->insertWidget(buttons_->count() - 1, divider, 0, Qt::AlignTop);
    return divider;
}

QWidget* ToolBarPanel::addSeparator(const QString& name, int width)
{
    auto* gap = new QWidget(toolBar_);
    gap->setObjectName(name);
    gap->setFixedSize(width, ButtonHeight);
    paintWhite(gap);
    buttons_->insertWidget(buttons_->count() - 1, gap, 0, Qt::AlignTop);
    return gap;
}
