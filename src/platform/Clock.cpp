#include "platform/Clock.h"

#include <QTimeZone>

#include <utility>

namespace {

constexpr qint64 ZoneCheckMs = 60'000;

} // namespace

SystemClock::SystemClock(std::function<qint64()> utcMs) : utcMs_(std::move(utcMs)) {}

void SystemClock::lookUpOffset(qint64 utcMs) const {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMs, Qt::LocalTime);
    offsetSecs_ = local.offsetFromUtc();
    lookedUpAt_ = utcMs;
    validUntil_ = utcMs + ZoneCheckMs;
    const QTimeZone::OffsetData next = QTimeZone::systemTimeZone().nextTransition(local);
    if (next.atUtc.isValid())
        validUntil_ = qMin(validUntil_, next.atUtc.toMSecsSinceEpoch());
}

QDateTime SystemClock::now() const {
    const qint64 utcMs = utcMs_();
    if (utcMs < lookedUpAt_ || utcMs >= validUntil_)
        lookUpOffset(utcMs);
    // An offset, not the local zone: reading its fields needs no lookup.
    return QDateTime::fromMSecsSinceEpoch(utcMs, Qt::OffsetFromUTC, offsetSecs_);
}
