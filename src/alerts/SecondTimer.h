#pragma once

#include <QObject>
#include <QTimer>

// A one-second tick that fires just after each wall-clock second, so an entry
// fires within milliseconds of its due second. It realigns itself when the
// wall clock jumps or the machine wakes from sleep.
class SecondTimer : public QObject {
    Q_OBJECT
public:
    explicit SecondTimer(QObject* parent = nullptr);
    void start();

signals:
    void timeout();

private:
    void onTimeout();
    void alignToNextSecond();

    QTimer timer_;
};
