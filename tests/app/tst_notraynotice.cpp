#include "app/NoTrayNotice.h"
#include "support/Fakes.h"

#include <QCoreApplication>
#include <QTest>
#include <QTextStream>

#include <chrono>

using namespace std::chrono_literals;

namespace {

const QString NoticeText = QStringLiteral(
    "No notification area was found. Bellnote keeps running and shows its alerts; its icon "
    "appears when a notification area starts (on GNOME: the AppIndicator extension). Starting "
    "Bellnote again, from the application menu or a terminal, opens its choices. To end it, "
    "run: Bellnote --quit");

} // namespace

class TestNoTrayNotice : public QObject {
    Q_OBJECT
private slots:
    void saysSoOnceWhenThereIsNoNotificationArea_data() {
        QTest::addColumn<bool>("trayAtTheCheck");
        QTest::addColumn<bool>("told");
        QTest::newRow("no notification area") << false << true;
        QTest::newRow("a notification area") << true << false;
    }
    void saysSoOnceWhenThereIsNoNotificationArea() {
        QFETCH(bool, trayAtTheCheck);
        QFETCH(bool, told);
        FakeMessageBoxes boxes;
        QString errors;
        QTextStream err(&errors);
        int checks = 0;
        bool tray = !trayAtTheCheck; // what there is at the start does not count
        NoTrayNotice notice(
            boxes,
            [&] {
                ++checks;
                return tray;
            },
            err);
        notice.start(100ms);
        QCOMPARE(checks, 0);
        tray = trayAtTheCheck;
        QTRY_VERIFY(!notice.pending());
        QCOMPARE(checks, 1);
        QTest::qWait(300);
        QCOMPARE(checks, 1);
        if (told) {
            QCOMPARE(boxes.shown.size(), 1);
            QCOMPARE(boxes.shown[0].text, NoticeText);
            QCOMPARE(boxes.shown[0].icon, MsgIcon::Information);
            QCOMPARE(boxes.shown[0].buttons, MsgButtons::Ok);
            QCOMPARE(boxes.shown[0].title, QStringLiteral("Bellnote"));
            QCOMPARE(errors, NoticeText + '\n');
        } else {
            QVERIFY(boxes.shown.isEmpty());
            QVERIFY(errors.isEmpty());
        }
    }

    // Standard error has the line before the box waits for its OK.
    void theTerminalHearsFirst() {
        FakeMessageBoxes boxes;
        QString errors;
        QTextStream err(&errors);
        QString errorsUnderTheBox;
        boxes.whileOpen = [&](const RecordedBox&) { errorsUnderTheBox = errors; };
        NoTrayNotice notice(
            boxes, [] { return false; }, err);
        notice.start(0ms);
        QTRY_COMPARE(boxes.shown.size(), 1);
        QCOMPARE(errorsUnderTheBox, NoticeText + '\n');
    }

    // An alert that is up keeps the box back (it would cover the alert and
    // hold its buttons); the terminal hears at once, and only once.
    void theBoxWaitsForTheAlertToGo_data() {
        QTest::addColumn<bool>("trayWhileWaiting");
        QTest::newRow("the alert goes") << false;
        QTest::newRow("a notification area starts meanwhile") << true;
    }
    void theBoxWaitsForTheAlertToGo() {
        QFETCH(bool, trayWhileWaiting);
        FakeMessageBoxes boxes;
        QString errors;
        QTextStream err(&errors);
        bool alertUp = true;
        bool tray = false;
        int alertChecks = 0;
        NoTrayNotice notice(
            boxes, [&] { return tray; }, err,
            [&] {
                ++alertChecks;
                return alertUp;
            });
        notice.start(0ms);
        QTRY_COMPARE(alertChecks, 1);
        QCOMPARE(errors, NoticeText + '\n');
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(notice.pending());
        QTRY_COMPARE_WITH_TIMEOUT(alertChecks, 2, 3000);
        QVERIFY(boxes.shown.isEmpty());
        tray = trayWhileWaiting;
        alertUp = false;
        QTRY_VERIFY_WITH_TIMEOUT(!notice.pending(), 3000);
        QCOMPARE(boxes.shown.size(), trayWhileWaiting ? 0 : 1);
        QCOMPARE(errors, NoticeText + '\n');
    }

    void waitsSomeSecondsByDefault() {
        FakeMessageBoxes boxes;
        QString errors;
        QTextStream err(&errors);
        int checks = 0;
        NoTrayNotice notice(
            boxes,
            [&] {
                ++checks;
                return false;
            },
            err);
        notice.start();
        QTest::qWait(1000);
        QCOMPARE(checks, 0);
        QVERIFY(notice.pending());
        QVERIFY(NoTrayNotice::Delay >= 2s);
    }
};

QTEST_GUILESS_MAIN(TestNoTrayNotice)
#include "tst_notraynotice.moc"
