#include "ui/ScreenCentre.h"

#include "ui/FrameCentring.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <limits>

void centreOnScreen(QWidget& window) {
    FrameCentring::keepCentred(window);
}

void moveClearOf(QWidget& window, const QWidget& keep) {
    // Frames are not known before a window manager has mapped the window:
    // leave room for a title bar and borders.
    constexpr int FrameRoom = 40;
    const QRect kept = keep.frameGeometry().adjusted(-FrameRoom, -FrameRoom, FrameRoom, FrameRoom);
    const QRect mine = window.frameGeometry();
    if (!mine.intersects(kept))
        return;
    const QScreen* screen = keep.screen() ? keep.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const auto inArea = [&area](QPoint place, QSize size) {
        return QPoint(
            qBound(area.left(), place.x(), qMax(area.left(), area.right() + 1 - size.width())),
            qBound(area.top(), place.y(), qMax(area.top(), area.bottom() + 1 - size.height())));
    };
    const QPoint places[] = {
        {mine.x(), kept.bottom() + 1},          // below
        {mine.x(), kept.top() - mine.height()}, // above
        {kept.right() + 1, mine.y()},           // right
        {kept.left() - mine.width(), mine.y()}, // left
    };
    // The first place that keeps clear; on a screen too small for that, the
    // one that covers least (the alert stays on top of it anyway).
    QPoint best = mine.topLeft();
    qint64 leastCovered = std::numeric_limits<qint64>::max();
    for (const QPoint& place : places) {
        const QRect moved(inArea(place, mine.size()), mine.size());
        const QRect covered = moved.intersected(kept);
        const qint64 coveredArea =
            covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        if (coveredArea < leastCovered) {
            leastCovered = coveredArea;
            best = moved.topLeft();
        }
        if (coveredArea == 0)
            break;
    }
    // Placed for good: a frame that arrives later does not bring it back to the middle.
    FrameCentring::release(window);
    window.move(best + (window.pos() - mine.topLeft()));
}
