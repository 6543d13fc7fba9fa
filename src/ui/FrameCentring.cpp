#include "ui/FrameCentring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QMargins frameOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

} // namespace

FrameCentring::FrameCentring(QWidget& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("FrameCentring"));
    window.installEventFilter(this);
}

void FrameCentring::keepCentred(QWidget& window) {
    auto* centring = window.findChild<FrameCentring*>(QString(), Qt::FindDirectChildrenOnly);
    if (!centring)
        centring = new FrameCentring(window);
    centring->centre();
}

void FrameCentring::release(QWidget& window) {
    if (auto* centring = window.findChild<FrameCentring*>(QString(), Qt::FindDirectChildrenOnly))
        centring->watching_ = false;
}

void FrameCentring::centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    frame_ = frameOf(window_);
    const QRect outer(QPoint(), window_.frameGeometry().size());
    target_ = screen->availableGeometry().center() - outer.center();
    window_.move(target_); // a window's position is its frame's
    watching_ = true;
}

bool FrameCentring::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && watching_ && event->type() == QEvent::Move) {
        if (frameOf(window_) != frame_)
            centre(); // the frame came or changed: centred with it
        else if (window_.pos() != target_)
            watching_ = false; // someone moved it: it stays there
    }
    return QObject::eventFilter(watched, event);
}
