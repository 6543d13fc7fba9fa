#include "settings/SettingsIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace {

QPainterPath cog() {
    constexpr int Teeth = 8;
    constexpr double Outer = 15, Inner = 11.5;
    QPainterPath path;
    for (int i = 0; i < Teeth * 4; ++i) {
        // Each tooth: two points out, two points in.
        const double r = (i % 4 < 2) ? Outer : Inner;
        const double a = (i + 0.5) * 2 * std::numbers::pi / (Teeth * 4);
        const QPointF p(16 + r * std::cos(a), 16 + r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    path.addEllipse(QPointF(16, 16), 8, 8); // the hole the bell sits in
    return path;
}

QPixmap drawSettings(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);

    p.setPen(QPen(QColor(60, 60, 70), 1));
    p.setBrush(QColor(150, 155, 165));
    p.drawPath(cog());

    QPainterPath bell;
    bell.moveTo(16, 10);
    bell.cubicTo(13, 10, 12.5, 13, 12.5, 15.5);
    bell.cubicTo(12.5, 17.5, 11.5, 18.5, 10.5, 19.5);
    bell.lineTo(21.5, 19.5);
    bell.cubicTo(20.5, 18.5, 19.5, 17.5, 19.5, 15.5);
    bell.cubicTo(19.5, 13, 19, 10, 16, 10);
    bell.closeSubpath();
    p.setPen(QPen(QColor(120, 80, 0), 0.8));
    p.setBrush(QColor(240, 190, 40));
    p.drawPath(bell);
    p.setBrush(QColor(120, 80, 0));
    p.drawEllipse(QPointF(16, 21), 1.5, 1.5);
    return pixmap;
}

} // namespace

QIcon settingsIcon() {
    QIcon icon;
    for (int size : {16, 32})
        icon.addPixmap(drawSettings(size));
    return icon;
}
