#include "alerts/SecondTimer.h"

#include <QDateTime>

namespace {
// Past the second boundary, so the clock already shows the new second.
constexpr int OffsetMs = 5;
constexpr int TolerableLateMs = 100;
} // namespace

SecondTimer::SecondTimer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SecondTimer::onTimeout);
}

void SecondTimer::start() {
    alignToNextSecond();
}

void SecondTimer::alignToNextSecond() {
    const int ms = QTime::currentTime().msec();
    timer_.setSingleShot(true);
    timer_.start((1000 - ms + OffsetMs) % 1000);
}

void SecondTimer::onTimeout() {
    const int ms = QTime::currentTime().msec();
    if (ms > TolerableLateMs) {
        alignToNextSecond();
    } else if (timer_.isSingleShot()) {
        timer_.setSingleShot(false);
        timer_.start(1000);
    }
    emit timeout();
}
