#pragma once

#include <QDateTime>

#include <functional>

// The wall clock, behind a seam so tests can set the time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The local wall clock. Asking the C library for local time makes it look at
// the zone file every time (a stat each second while idle); so the offset
// from UTC is kept until the zone's next transition, and looked up again at
// least once a minute to follow a change of the zone itself, and whenever
// the clock went back.
class SystemClock : public Clock {
public:
    // `utcMs`: milliseconds since the epoch; the system's unless a test sets it.
    explicit SystemClock(std::function<qint64()> utcMs = &QDateTime::currentMSecsSinceEpoch);
    QDateTime now() const override;

private:
    void lookUpOffset(qint64 utcMs) const;

    std::function<qint64()> utcMs_;
    mutable qint64 lookedUpAt_ = 0;
    mutable qint64 validUntil_ = 0; // the lookup is stale from here on
    mutable int offsetSecs_ = 0;
};
