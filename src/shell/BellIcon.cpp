#include "shell/BellIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap drawBell(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);

    QPainterPath body;
    body.moveTo(16, 4);
    body.cubicTo(9, 4, 8, 11, 8, 16);
    body.cubicTo(8, 20, 6, 22, 4, 24);
    body.lineTo(28, 24);
    body.cubicTo(26, 22, 24, 20, 24, 16);
    body.cubicTo(24, 11, 23, 4, 16, 4);
    body.closeSubpath();

    p.setPen(QPen(QColor(120, 80, 0), 1.5));
    p.setBrush(QColor(240, 190, 40));
    p.drawPath(body);
    p.setBrush(QColor(120, 80, 0));
    p.drawEllipse(QPointF(16, 27), 3, 3);  // clapper
    p.drawEllipse(QPointF(16, 3.5), 2, 2); // loop
    return pixmap;
}

} // namespace

QIcon bellIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(drawBell(size));
    return icon;
}

QIcon programIcon() {
    // Drawn once: a theme lookup at start-up parses the theme's index and
    // decodes every size of the installed icon (about 12 ms under X11).
    static const QIcon icon = bellIcon();
    return icon;
}
