#include "ShellFixture.h"

#include "platform/Topmost.h"
#include "shell/AlertInSight.h"

#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace {

constexpr quintptr AlertId = 0x2a00007;

// The alert logic alone: a window that only counts how often it was put on top.
struct Looks {
    FakeAlertCover cover;
    FakeAlertNotifier notifier;
    int putOnTop = 0;
    AlertInSight sight{
        cover, notifier, {.id = [] { return AlertId; }, .putOnTop = [this] { ++putOnTop; }}};
};

const QStringList None;

} // namespace

class TestAlertInSight : public QObject {
    Q_OBJECT
private slots:
    // Covered: each look puts the alert on top again; still covered at the
    // next look, it goes out as a notification, once, until it is in sight.
    void aCoveredAlertIsPutOnTopThenNotified() {
        Looks l;
        l.cover.coveredNow = true;
        l.sight.shown(QStringLiteral("due"));
        l.sight.look(); // the window manager is still placing the new window
        QCOMPARE(l.putOnTop, 0);
        QVERIFY(l.cover.asked.isEmpty());
        l.sight.look();
        QCOMPARE(l.putOnTop, 1);
        QCOMPARE(l.notifier.calls, None);
        l.sight.look();
        QCOMPARE(l.putOnTop, 2);
        QCOMPARE(l.notifier.calls, QStringList{"shown: due"});
        QVERIFY(l.sight.notifying());
        l.sight.look();
        QCOMPARE(l.putOnTop, 3);
        QCOMPARE(l.notifier.calls, QStringList{"shown: due"});
        QCOMPARE(l.cover.asked, QList<quintptr>(3, AlertId));

        l.cover.coveredNow = false;
        l.sight.look();
        QCOMPARE(l.notifier.calls, (QStringList{"shown: due", "gone"}));
        QCOMPARE(l.putOnTop, 3);
        QVERIFY(!l.sight.notifying());
        l.sight.look();
        QCOMPARE(l.notifier.calls, (QStringList{"shown: due", "gone"}));
    }

    // Put on top again, and in sight at the next look: no notification.
    void anAlertBackOnTopIsNotNotified() {
        Looks l;
        l.sight.shown(QStringLiteral("due"));
        l.sight.look();
        l.cover.coveredNow = true;
        l.sight.look();
        l.cover.coveredNow = false;
        l.sight.look();
        l.sight.look();
        QCOMPARE(l.putOnTop, 1);
        QCOMPARE(l.notifier.calls, None);
        // Covered again later: put on top first, notified only if that fails.
        l.cover.coveredNow = true;
        l.sight.look();
        QCOMPARE(l.notifier.calls, None);
        l.sight.look();
        QCOMPARE(l.notifier.calls, QStringList{"shown: due"});
    }

    // While notified, a new text (the battery's, say) is sent along; in sight,
    // a new text goes nowhere.
    void theNotificationFollowsTheText() {
        Looks l;
        l.cover.coveredNow = true;
        l.sight.shown(QStringLiteral("entry"));
        for (int i = 0; i < 3; ++i)
            l.sight.look();
        l.sight.shown(QStringLiteral("battery"));
        l.cover.coveredNow = false;
        l.sight.look();
        l.sight.shown(QStringLiteral("entry again"));
        QCOMPARE(l.notifier.calls, (QStringList{"shown: entry", "shown: battery", "gone"}));
    }

    // Ok or Delay takes the alert away: the notification goes with it, and a
    // later alert starts afresh (placed first, then put on top, then notified).
    void theNotificationGoesWithTheAlert() {
        Looks l;
        l.cover.coveredNow = true;
        l.sight.shown(QStringLiteral("first"));
        for (int i = 0; i < 3; ++i)
            l.sight.look();
        l.sight.gone();
        QCOMPARE(l.notifier.calls, (QStringList{"shown: first", "gone"}));
        QVERIFY(!l.sight.notifying());
        const int asked = l.cover.asked.size();
        l.sight.look();
        QCOMPARE(l.cover.asked.size(), asked);

        l.sight.shown(QStringLiteral("second"));
        l.sight.look();
        l.sight.look();
        QCOMPARE(l.notifier.calls, (QStringList{"shown: first", "gone"}));
        l.sight.look();
        QCOMPARE(l.notifier.calls, (QStringList{"shown: first", "gone", "shown: second"}));
    }

    // Where no window stays on top (native Wayland): notified whenever it
    // shows, never looked at nor restacked.
    void withoutStayingOnTopTheAlertIsAlwaysNotified() {
        Looks l;
        l.cover.onTop = false;
        l.cover.coveredNow = true;
        l.sight.shown(QStringLiteral("first"));
        QCOMPARE(l.notifier.calls, QStringList{"shown: first"});
        for (int i = 0; i < 3; ++i)
            l.sight.look();
        l.sight.shown(QStringLiteral("second"));
        l.sight.gone();
        QCOMPARE(l.notifier.calls, (QStringList{"shown: first", "shown: second", "gone"}));
        QCOMPARE(l.putOnTop, 0);
        QVERIFY(l.cover.asked.isEmpty());
    }

    // The main window: each tick while the alert shows looks; a covered alert
    // gets its stay-on-top state afresh, then the notification, which goes on
    // Ok, on Delay, or once the alert is in sight again.
    void theMainWindowKeepsTheAlertInSight_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("Ok") << "OkCmd";
        QTest::newRow("Delay") << "delaycmd";
        QTest::newRow("in sight again") << "";
    }
    void theMainWindowKeepsTheAlertInSight() {
        QFETCH(QString, end);
        ShellFixture f;
        f.configured();
        f.writeOneEntry('0');
        f.start();
        f.clock.current = QDateTime(QDate(2026, 12, 6), QTime(10, 0, 5));
        f.form.tick();
        QVERIFY(f.window.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const auto onTop = [&] {
            return f.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
                   f.window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        };
        f.form.tick();
        // The form's own timer may tick too while the window is being exposed
        // on a slow display: every ask is about the alert's window.
        QVERIFY(!f.cover.asked.isEmpty());
        for (const quintptr asked : std::as_const(f.cover.asked))
            QCOMPARE(asked, quintptr(f.window.winId()));

        // Something took the state away meanwhile; covered, the alert gets it back.
        f.cover.coveredNow = true;
        ClearTopmost(&f.window);
        f.form.tick();
        QVERIFY(onTop());
        QCOMPARE(f.notifier.calls, None);
        f.form.tick();
        const QString text = QStringLiteral("06 Dec 2026 10:00:00 AM\r\nx");
        QCOMPARE(f.notifier.calls, QStringList{"shown: " + text});
        f.form.tick();
        QCOMPARE(f.notifier.calls, QStringList{"shown: " + text});

        if (end.isEmpty()) {
            f.cover.coveredNow = false;
            f.form.tick();
            QVERIFY(f.window.isVisible());
        } else {
            QTest::mouseClick(f.window.findChild<QPushButton*>(end), Qt::LeftButton);
            QVERIFY(!f.window.isVisible());
        }
        QCOMPARE(f.notifier.calls, (QStringList{"shown: " + text, "gone"}));
        const int asked = f.cover.asked.size();
        f.form.tick();
        if (!end.isEmpty())
            QCOMPARE(f.cover.asked.size(), asked); // no alert, no look
    }
};

QTEST_MAIN(TestAlertInSight)
#include "tst_alertinsight.moc"
