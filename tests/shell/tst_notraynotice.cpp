#include "shell/NoTrayNotice.h"
#include "support/Fakes.h"

#include <QCoreApplication>
#include <QTest>
#include <QTextStream>

#include <chrono>

using namespace std::chrono_literals;

namespace {

const QString NoticeText = QStringLiteral(
    "No notification area was found. Bellnote keeps running and shows its alerts; its icon "
    "appears when a notification area starts. To end it, run: Bellnote --quit");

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
