#include "alerts/SecondTimer.h"

#include <QDateTime>

namespace {
// Past the second boundary, so the clock already shows the new second. A
// precise timer never fires before its time on the monotonic clock, and the
// wall clock drifts from it by well under a millisecond a second, so a small
// margin is enough; every millisecond here is one the alarm comes later.
constexpr int OffsetMs = 2;
constexpr int TolerableLateMs = 100;
} // namespace

SecondTimer::SecondTimer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SecondTimer::onTimeout);
}

namespace {

// From UTC: local offsets are whole seconds, and local time would make the
// C library look at the zone file.
int millisecondOfSecond() {
    return int(QDateTime::currentMSecsSinceEpoch() % 1000);
}

} // namespace

void SecondTimer::start() {
    alignToNextSecond();
}

void SecondTimer::alignToNextSecond() {
    const int ms = millisecondOfSecond();
    timer_.setSingleShot(true);
    timer_.start((1000 - ms + OffsetMs) % 1000);
}

void SecondTimer::onTimeout() {
    const int ms = millisecondOfSecond();
    if (ms > TolerableLateMs) {
        alignToNextSecond();
    } else if (timer_.isSingleShot()) {
        timer_.setSingleShot(false);
        timer_.start(1000);
    }
    emit timeout();
}
