#include "app/NoTrayNotice.h"

#include "platform/MessageBoxes.h"

#include <QCoreApplication>
#include <QTextStream>

NoTrayNotice::NoTrayNotice(MessageBoxes& boxes, Check trayAvailable, QTextStream& err,
                           Check alertShowing, QObject* parent)
    : QObject(parent), boxes_(boxes), trayAvailable_(std::move(trayAvailable)),
      alertShowing_(std::move(alertShowing)), err_(err) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &NoTrayNotice::check);
}

QString NoTrayNotice::text() {
    return QCoreApplication::translate(
        "NoTrayNotice",
        "No notification area was found. Bellnote keeps running and shows its alerts; its "
        "icon appears when a notification area starts (on GNOME: the AppIndicator "
        "extension). Starting Bellnote again, from the application menu or a terminal, "
        "opens its choices. To end it, run: Bellnote --quit");
}

void NoTrayNotice::start(std::chrono::milliseconds delay) {
    timer_.start(delay);
}

void NoTrayNotice::check() {
    if (trayAvailable_())
        return;
    // First on the terminal: the box waits for its OK, and for the alert.
    if (!toldTheTerminal_) {
        err_ << text() << '\n';
        err_.flush();
        toldTheTerminal_ = true;
    }
    if (alertShowing_()) {
        timer_.start(Retry);
        return;
    }
    boxes_.show(text(), MsgIcon::Information, MsgButtons::Ok);
}
