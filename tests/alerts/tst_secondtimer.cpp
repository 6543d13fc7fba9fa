#include "alerts/SecondTimer.h"

#include <QDateTime>
#include <QTest>
#include <QThread>

namespace {

// Ticks later than this into their second would leave an alert visibly late.
constexpr int LatestMs = 250;

// Returns once the wall clock is `ms` (to within 20 ms) into a second.
void waitForPhase(int ms) {
    while (QTime::currentTime().msec() / 20 != ms / 20)
        QThread::msleep(2);
}

} // namespace

class TestSecondTimer : public QObject {
    Q_OBJECT
private slots:
    // Wherever in a second it is started, it ticks just after each following
    // second boundary, so an entry fires at its due second and not up to a
    // second after it.
    void ticksJustAfterEachSecond_data() {
        QTest::addColumn<int>("startMs");
        QTest::newRow("started 0.4 s into a second") << 400;
        QTest::newRow("started 0.9 s into a second") << 900;
    }
    void ticksJustAfterEachSecond() {
        QFETCH(int, startMs);
        waitForPhase(startMs);
        SecondTimer timer;
        QList<QDateTime> ticks;
        connect(&timer, &SecondTimer::timeout, this,
                [&] { ticks << QDateTime::currentDateTime(); });
        const QDateTime started = QDateTime::currentDateTime();
        timer.start();
        QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 3, 6000);

        QStringList seen;
        for (const QDateTime& tick : ticks)
            seen << QString::number(tick.time().msec());
        const QString ms = QStringLiteral("ticks at ms %1 of their seconds").arg(seen.join(", "));
        qInfo().noquote() << ms;
        const QDateTime firstSecond = started.addSecs(1).addMSecs(-started.time().msec());
        for (int i = 0; i < 3; ++i) {
            // One tick in each second from the next one on: none skipped, none early.
            QCOMPARE(ticks[i].addMSecs(-ticks[i].time().msec()), firstSecond.addSecs(i));
            QVERIFY2(ticks[i].time().msec() < LatestMs, qPrintable(ms));
        }
    }
};

QTEST_GUILESS_MAIN(TestSecondTimer)
#include "tst_secondtimer.moc"
