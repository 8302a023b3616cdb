/*
 * Paints the icon over the current style's file page, once each for 16, 24 and 32 pixels.
 */
#include "ui/Glyphs.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace ui {

static QPixmap adiciona(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(0, 0, QApplication::style()->standardIcon(QStyle::SP_FileIcon).pixmap(size, size));
    // the plus, bottom right, outlined so that it stands out on the page
    const qreal s = size;
    const qreal w = s * 0.2;
    // Both bars are centred on (0.69 s, 0.62 s); at 32 pixels each is 17.28 long and 6.4 thick.
    const QRectF bar(s * 0.42, s * 0.62 - w / 2, s * 0.54, w);
    const QRectF post(s * 0.69 - w / 2, s * 0.35, w, s * 0.54);
    QPainterPath plus;
    plus.addRect(bar);
    plus.addRect(post);
    // Merged into one shape, so the pen draws no lines across the crossing.
    plus = plus.simplified();
    p.setPen(QPen(QColor(0, 90, 0), qMax(1.0, s / 16)));
    p.setBrush(QColor(30, 160, 30));
    p.drawPath(plus);
    return pm;
}

QIcon glyphAdiciona() {
    QIcon icon;
    for (int size : {16, 24, 32}) icon.addPixmap(adiciona(size));
    return icon;
}

} // namespace ui
