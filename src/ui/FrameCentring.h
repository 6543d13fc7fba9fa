#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>

class QWidget;

// Keeps a top-level window's frame centred on the primary screen's available
// area while the window manager puts its frame round it. A window is centred
// before it is shown, when its frame (title bar, borders) is not known yet;
// the frame arrives with the window's first moves and would leave the window
// low by half a title bar. Once the window is moved by anyone else, it stays.
class FrameCentring : public QObject {
    Q_OBJECT
public:
    // Centres `window` now and again whenever its frame changes, until it is
    // moved; without a screen it stays where it is.
    static void keepCentred(QWidget& window);
    // Leaves `window` where it is from now on, frame or not.
    static void release(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FrameCentring(QWidget& window);
    void centre();

    QWidget& window_;
    QMargins frame_; // the frame the last centring allowed for
    QPoint target_;  // where that centring put the frame's top left
    bool watching_ = false;
};
