#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class MessageBoxes;
class QTextStream;

// Without a notification area the program shows nothing at all: no icon, no
// window until an alert. Some seconds after the start, when there is still
// none, it says once how it goes on and how to end it, in a box and on
// standard error. The icon comes by itself when a notification area starts.
// The box waits while an alert is up: it would cover the alert and, being
// modal, hold its buttons.
class NoTrayNotice : public QObject {
public:
    // Room for a panel that starts together with the session.
    static constexpr std::chrono::seconds Delay{5};
    // How often it looks again while an alert is up.
    static constexpr std::chrono::seconds Retry{1};
    using Check = std::function<bool()>;

    // `trayAvailable`: whether the program found a notification area;
    // `alertShowing`: whether the alert window is up.
    NoTrayNotice(
        MessageBoxes& boxes, Check trayAvailable, QTextStream& err,
        Check alertShowing = [] { return false; }, QObject* parent = nullptr);

    // Checks `delay` from now; again while an alert is up.
    void start(std::chrono::milliseconds delay = Delay);
    bool pending() const { return timer_.isActive(); }

    static QString text();

private:
    void check();

    MessageBoxes& boxes_;
    Check trayAvailable_;
    Check alertShowing_;
    QTextStream& err_;
    QTimer timer_;
    bool toldTheTerminal_ = false;
};
