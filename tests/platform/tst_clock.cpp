#include "platform/Clock.h"

#include <QTest>

#include <cstdlib>
#include <ctime>

namespace {

// The zone the C library and Qt use from now on.
void useZone(const char* zone) {
    qputenv("TZ", zone);
    ::tzset();
}

qint64 utc(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toMSecsSinceEpoch();
}

} // namespace

// The wall clock's fields follow the zone across its transitions, a change
// of the zone, and a clock set back, although it looks the zone up rarely.
class TestClock : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { useZone("UTC"); }

    void fieldsAcrossTransitions_data() {
        QTest::addColumn<qint64>("utcMs");
        QTest::addColumn<QDateTime>("local");
        // Berlin: summer time from 29 Mar 2026 01:00 UTC to 25 Oct 2026 01:00 UTC.
        const auto row = [](const char* tag, qint64 ms, QDate d, QTime t) {
            QTest::newRow(tag) << ms << QDateTime(d, t);
        };
        row("winter", utc(2026, 3, 29, 0, 59, 59), {2026, 3, 29}, {1, 59, 59});
        row("summer, one second on", utc(2026, 3, 29, 1, 0, 0), {2026, 3, 29}, {3, 0, 0});
        row("summer", utc(2026, 10, 25, 0, 59, 59), {2026, 10, 25}, {2, 59, 59});
        row("winter again", utc(2026, 10, 25, 1, 0, 0), {2026, 10, 25}, {2, 0, 0});
        row("clock set back", utc(2026, 3, 1, 12, 0, 0), {2026, 3, 1}, {13, 0, 0});
    }
    void fieldsAcrossTransitions() {
        QFETCH(qint64, utcMs);
        QFETCH(QDateTime, local);
        useZone("Europe/Berlin");
        // One clock for every row, asked in the rows' order, as the tick does.
        static qint64 source = 0;
        static SystemClock clock([] { return source; });
        source = utcMs;
        const QDateTime now = clock.now();
        QCOMPARE(now.date(), local.date());
        QCOMPARE(now.time(), local.time());
    }

    void followsAChangeOfZoneWithinAMinute() {
        qint64 source = utc(2026, 7, 1, 12, 0, 0);
        SystemClock clock([&source] { return source; });
        useZone("Europe/Berlin");
        QCOMPARE(clock.now().time(), QTime(14, 0, 0));
        useZone("America/New_York");
        source += 60'000;
        QCOMPARE(clock.now().time(), QTime(8, 1, 0));
    }

    void agreesWithTheSystem() {
        useZone("Europe/Berlin");
        SystemClock clock;
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime now = clock.now();
        const QDateTime after = QDateTime::currentDateTime();
        const QDateTime fields(now.date(), now.time());
        QVERIFY(before <= fields && fields <= after);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
