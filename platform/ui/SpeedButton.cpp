#include "ui/SpeedButton.h"

#include "ui/Colors.h"
#include "ui/FormBase.h"
#include "ui/ModuleApplication.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>

SpeedButton::SpeedButton(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    QFont captionFont = FormBase::defaultFont();
    captionFont.setBold(true);
    setFont(captionFont);
    QPalette pal = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::ButtonText, clNavy);
        pal.setColor(group, QPalette::WindowText, clNavy);
    }
    setPalette(pal);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!byCode_)
            ModuleApplication::guard(this, [this] { runOnClick(); });
    });
}

SpeedButton::SpeedButton(const QString& objectName, const QString& caption, const QString& hint,
                         QWidget* parent)
    : SpeedButton(parent)
{
    setObjectName(objectName);
    setText(caption);
    setToolTip(hint);
}

void SpeedButton::runOnClick()
{
    if (OnClick)
        OnClick();
}

void SpeedButton::Click()
{
    if (!isEnabled())
        return;
    if (ModuleApplication::insideHandler())
        runOnClick();
    else if (!ModuleApplication::guard(this, [this] { runOnClick(); }))
        return;
    byCode_ = true;
    emit clicked(false);
    byCode_ = false;
}

void SpeedButton::setGlyph(const QIcon& glyph)
{
    setIcon(glyph);
    setToolButtonStyle(glyph.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
    updateGeometry();
    update();
}

QSize SpeedButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    QString caption = text();
    caption.remove(QLatin1Char('&'));
    int height = metrics.height() + 8;
    if (!icon().isNull())
        height += 16;
    return {qMax(metrics.horizontalAdvance(caption) + 12, 23), qMax(height, 22)};
}

QSize SpeedButton::minimumSizeHint() const
{
    return sizeHint();
}

void SpeedButton::paintEvent(QPaintEvent*)
{
    // Drawn by hand like the original: flat until hovered, glyph on top, caption below,
    // both centred, all inside the small fixed height of the tool bar.
    QPainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const bool down = isDown() || isChecked();
    const bool hot = underMouse() && isEnabled();
    if (down || hot) {
        QStyleOption panel = option;
        panel.state = QStyle::State_Enabled | (down ? QStyle::State_Sunken : QStyle::State_Raised)
            | QStyle::State_AutoRaise | QStyle::State_MouseOver;
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &panel, &painter, this);
    }

    const QRect area = rect().adjusted(2, 1, -2, -1);
    const QFontMetrics metrics(font());
    const int textHeight = metrics.height();
    int glyphSize = 0;
    if (!icon().isNull())
        glyphSize = qBound(0, area.height() - textHeight, 16);
    const int contentHeight = glyphSize + textHeight;
    int top = area.top() + (area.height() - contentHeight) / 2;
    if (down)
        top += 1;

    if (glyphSize > 0) {
        const QPixmap pixmap = icon().pixmap(QSize(glyphSize, glyphSize),
                                             isEnabled() ? QIcon::Normal : QIcon::Disabled);
        const QSize shown = pixmap.deviceIndependentSize().toSize();
        painter.drawPixmap(area.left() + (area.width() - shown.width()) / 2 + (down ? 1 : 0),
                           top + (glyphSize - shown.height()) / 2, pixmap);
    }
    const QRect textRect(area.left() + (down ? 1 : 0), top + glyphSize, area.width(), textHeight);
    painter.setFont(font());
    style()->drawItemText(&painter, textRect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text(), QPalette::ButtonText);
}
