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
class NoTrayNotice : public QObject {
public:
    // Room for a panel that starts together with the session.
    static constexpr std::chrono::seconds Delay{5};
    using TrayCheck = std::function<bool()>;

    // `trayAvailable`: QSystemTrayIcon::isSystemTrayAvailable in the program.
    NoTrayNotice(MessageBoxes& boxes, TrayCheck trayAvailable, QTextStream& err,
                 QObject* parent = nullptr);

    // Checks once, `delay` from now.
    void start(std::chrono::milliseconds delay = Delay);
    bool pending() const { return timer_.isActive(); }

    static QString text();

private:
    void check();

    MessageBoxes& boxes_;
    TrayCheck trayAvailable_;
    QTextStream& err_;
    QTimer timer_;
};
