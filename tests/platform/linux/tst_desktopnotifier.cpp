#include "FakeNotificationServer.h"
#include "platform/NotifyingProgramEnd.h"
#include "platform/linux/DesktopNotifier.h"
#include "support/FakeServices.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

const QString ServiceName = QStringLiteral("org.freedesktop.Notifications");
const QString ServerPath = QStringLiteral("/org/freedesktop/Notifications");

// What the bus tells every listener about closed notifications.
class ClosedSignals : public QObject {
    Q_OBJECT
public:
    QList<uint> ids;
public slots:
    void closed(uint id, uint) { ids << id; }
};

} // namespace

class TestDesktopNotifier : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        bus_.start();
        if (QTest::currentTestFailed())
            return;
        serverThread_.start();
    }
    void cleanupTestCase() {
        serverThread_.quit();
        serverThread_.wait();
        bus_.stop();
    }

    void cleanup() {
        if (server_) {
            QMetaObject::invokeMethod(
                server_,
                [this] {
                    QDBusConnection bus = serverBus();
                    bus.unregisterObject(ServerPath);
                    bus.unregisterService(ServiceName);
                    delete server_;
                },
                Qt::BlockingQueuedConnection);
            server_ = nullptr;
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("notifier"));
    }

    void showsTheAlertAsACriticalLastingNotification() {
        startServer();
        DesktopNotifier notifier(notifierBus());
        notifier.alertShown(QStringLiteral("06 Dec 2026 10:00:00 AM\r\nDentist <3 & co"));
        QTRY_COMPARE(server_->notifyCalls().size(), 1);
        const NotifyCall call = server_->notifyCalls().first();
        QCOMPARE(call.appName, QStringLiteral("Bellnote"));
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.appIcon, QStringLiteral("org.example.Bellnote"));
        QCOMPARE(call.summary, QStringLiteral("Bellnote"));
        // A server without body-markup shows the text as it is.
        QCOMPARE(call.body, QStringLiteral("06 Dec 2026 10:00:00 AM\nDentist <3 & co"));
        QCOMPARE(call.actions, QStringList());
        QCOMPARE(call.hints.keys(), QStringList{"urgency"});
        QCOMPARE(call.hints.value("urgency").metaType(), QMetaType::fromType<uchar>());
        QCOMPARE(call.hints.value("urgency").value<uchar>(), uchar(2));
        QCOMPARE(call.expireTimeout, 0);
    }

    void markupServerGetsTheTextEscaped() {
        startServer({QStringLiteral("body"), QStringLiteral("body-markup")});
        DesktopNotifier notifier(notifierBus());
        notifier.alertShown(QStringLiteral("<b>not bold</b> & <i>"));
        QTRY_COMPARE(server_->notifyCalls().size(), 1);
        QCOMPARE(server_->notifyCalls().first().body,
                 QStringLiteral("&lt;b&gt;not bold&lt;/b&gt; &amp; &lt;i&gt;"));
    }

    void changedTextReplacesTheSameTextDoesNot() {
        startServer();
        DesktopNotifier notifier(notifierBus());
        notifier.alertShown(QStringLiteral("one"));
        QTRY_COMPARE(server_->notifyCalls().size(), 1);
        notifier.alertShown(QStringLiteral("one"));
        notifier.alertShown(QStringLiteral("two"));
        QTRY_COMPARE(server_->notifyCalls().size(), 2);
        const NotifyCall second = server_->notifyCalls().at(1);
        QCOMPARE(second.body, QStringLiteral("two"));
        QCOMPARE(second.replacesId, 7u);
        notifier.alertGone();
        QTRY_COMPARE(server_->closeCalls(), QList<uint>{7u});
        // Nothing more went out: "one" a second time changed nothing.
        QTest::qWait(100);
        QCOMPARE(server_->notifyCalls().size(), 2);
    }

    // A tick sets the entry's text, then the battery's: one pass of the
    // event loop, one state for the server.
    void changesWithinOnePassCountOnce() {
        startServer();
        DesktopNotifier notifier(notifierBus());
        notifier.alertShown(QStringLiteral("battery"));
        QTRY_COMPARE(server_->notifyCalls().size(), 1);
        for (int tick = 0; tick < 3; ++tick) {
            notifier.alertShown(QStringLiteral("entry"));
            notifier.alertShown(QStringLiteral("battery"));
            QTest::qWait(50);
        }
        notifier.alertGone();
        notifier.alertShown(QStringLiteral("battery"));
        QTest::qWait(100);
        QCOMPARE(server_->notifyCalls().size(), 1);
        QCOMPARE(server_->closeCalls(), QList<uint>());
    }

    void closeAskedBeforeTheIdArrivedStillCloses() {
        startServer({QStringLiteral("body")}, /*holdReplies=*/true);
        DesktopNotifier notifier(notifierBus());
        notifier.alertShown(QStringLiteral("late"));
        QTRY_COMPARE(server_->notifyCalls().size(), 1);
        notifier.alertGone();
        QTest::qWait(100);
        QCOMPARE(server_->closeCalls(), QList<uint>());
        QMetaObject::invokeMethod(server_, [s = server_] { s->releaseReplies(); });
        QTRY_COMPARE(server_->closeCalls(), QList<uint>{7u});
        QCOMPARE(server_->notifyCalls().size(), 1);
    }

    void textChangedBeforeTheIdArrivedReplacesOnce() {
        startServer({QStringLiteral("body")}, /*holdReplies=*/true);
        DesktopNotifier notifier(notifierBus());
        notifier.alertShown(QStringLiteral("first"));
        QTRY_COMPARE(server_->notifyCalls().size(), 1);
        notifier.alertShown(QStringLiteral("second"));
        notifier.alertShown(QStringLiteral("third"));
        QTest::qWait(100);
        QCOMPARE(server_->notifyCalls().size(), 1);
        QMetaObject::invokeMethod(server_, [s = server_] { s->releaseReplies(); });
        QTRY_COMPARE(server_->notifyCalls().size(), 2);
        QCOMPARE(server_->notifyCalls().at(1).body, QStringLiteral("third"));
        QCOMPARE(server_->notifyCalls().at(1).replacesId, 7u);
    }

    // The program's end, which runs no destructor: the close has gone out
    // before the process would end, even with the Notify reply still due.
    void programEndClosesTheNotification_data() {
        QTest::addColumn<bool>("replyStillDue");
        QTest::newRow("id known") << false;
        QTest::newRow("Notify reply still due") << true;
    }
    void programEndClosesTheNotification() {
        QFETCH(bool, replyStillDue);
        startServer({QStringLiteral("body")}, replyStillDue);
        DesktopNotifier notifier(notifierBus());
        notifier.alertShown(QStringLiteral("to the end"));
        QTRY_COMPARE(server_->notifyCalls().size(), 1);
        if (replyStillDue) {
            // The server answers a moment after the end has begun waiting.
            QTimer::singleShot(0, server_, [s = server_] {
                QThread::msleep(100);
                s->releaseReplies();
            });
        } else {
            QTest::qWait(100); // the reply has come in
        }
        FakeProgramEnd end;
        NotifyingProgramEnd ending(end, notifier);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, ending.endNow());
        QCOMPARE(end.calls, 1);
        QCOMPARE(server_->closeCalls(), QList<uint>{7u});
    }

    // Once the server says our notification has gone, its id is dead: a new
    // text goes out as a new notification, and nothing closes it again. The
    // same text does not bring it back: the user has seen it.
    void closedNotificationIsForgotten_data() {
        QTest::addColumn<uint>("reason");
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("serverLate");
        QTest::newRow("dismissed, then a new text") << 2u << "new text" << false;
        QTest::newRow("expired, then a new text") << 1u << "new text" << false;
        QTest::newRow("closed by a call, then a new text") << 3u << "new text" << false;
        QTest::newRow("dismissed, then the alert goes") << 2u << "alert gone" << false;
        QTest::newRow("dismissed, then the program ends") << 2u << "program end" << false;
        // As when the bus starts the server on the first call.
        QTest::newRow("server started after the notifier") << 2u << "new text" << true;
    }
    void closedNotificationIsForgotten() {
        QFETCH(uint, reason);
        QFETCH(QString, then);
        QFETCH(bool, serverLate);
        if (!serverLate)
            startServer();
        DesktopNotifier notifier(notifierBus());
        if (serverLate)
            startServer();
        notifier.alertShown(QStringLiteral("one"));
        QTRY_COMPARE(server_->notifyCalls().size(), 1);
        QVERIFY(serverCloses(7, reason));
        notifier.alertShown(QStringLiteral("one"));
        QTest::qWait(100);
        QCOMPARE(server_->notifyCalls().size(), 1);

        if (then == "new text") {
            notifier.alertShown(QStringLiteral("two"));
            QTRY_COMPARE(server_->notifyCalls().size(), 2);
            QCOMPARE(server_->notifyCalls().at(1).body, QStringLiteral("two"));
            QCOMPARE(server_->notifyCalls().at(1).replacesId, 0u);
            notifier.alertGone();
            QTRY_COMPARE(server_->closeCalls(), QList<uint>{8u});
        } else {
            if (then == "alert gone")
                notifier.alertGone();
            else
                notifier.programEnding();
            QTest::qWait(100);
            QCOMPARE(server_->closeCalls(), QList<uint>());
            QCOMPARE(server_->notifyCalls().size(), 1);
        }
    }

    // The server's word about another notification changes nothing about ours.
    void closeForAnotherIdIsIgnored_data() {
        QTest::addColumn<uint>("closedId");
        QTest::addColumn<bool>("earlierAlert");
        QTest::newRow("another program's notification") << 99u << false;
        QTest::newRow("our earlier notification, told again") << 7u << true;
    }
    void closeForAnotherIdIsIgnored() {
        QFETCH(uint, closedId);
        QFETCH(bool, earlierAlert);
        startServer();
        DesktopNotifier notifier(notifierBus());
        const qsizetype earlier = earlierAlert ? 1 : 0;
        if (earlierAlert) {
            notifier.alertShown(QStringLiteral("earlier"));
            QTRY_COMPARE(server_->notifyCalls().size(), 1);
            notifier.alertGone();
            QTRY_COMPARE(server_->closeCalls(), QList<uint>{7u});
        }
        const uint ours = earlierAlert ? 8u : 7u;
        notifier.alertShown(QStringLiteral("one"));
        QTRY_COMPARE(server_->notifyCalls().size(), earlier + 1);
        QVERIFY(serverCloses(closedId, 2));
        notifier.alertShown(QStringLiteral("two"));
        QTRY_COMPARE(server_->notifyCalls().size(), earlier + 2);
        QCOMPARE(server_->notifyCalls().last().body, QStringLiteral("two"));
        QCOMPARE(server_->notifyCalls().last().replacesId, ours);
        notifier.alertGone();
        QTRY_COMPARE(server_->closeCalls().size(), earlierAlert ? 2 : 1);
        QCOMPARE(server_->closeCalls().last(), ours);
    }

    // The user dismisses the notification while a Notify replacing it is on
    // its way: the server takes that Notify as a new notification, and the
    // id in its reply is the one that counts.
    void closedWhileANotifyIsInFlight() {
        startServer();
        DesktopNotifier notifier(notifierBus());
        notifier.alertShown(QStringLiteral("first"));
        QTRY_COMPARE(server_->notifyCalls().size(), 1);
        server_->holdReplies = true;
        notifier.alertShown(QStringLiteral("second"));
        QTRY_COMPARE(server_->notifyCalls().size(), 2);
        QCOMPARE(server_->notifyCalls().at(1).replacesId, 7u);
        server_->holdReplies = false;
        QVERIFY(serverCloses(7, 2));
        QMetaObject::invokeMethod(server_, [s = server_] { s->releaseReplies(); });
        notifier.alertShown(QStringLiteral("third"));
        QTRY_COMPARE(server_->notifyCalls().size(), 3);
        QCOMPARE(server_->notifyCalls().at(2).body, QStringLiteral("third"));
        QCOMPARE(server_->notifyCalls().at(2).replacesId, 8u);
        notifier.alertGone();
        QTRY_COMPARE(server_->closeCalls(), QList<uint>{8u});
    }

    void noServerNothingFails() {
        DesktopNotifier notifier(notifierBus());
        notifier.alertShown(QStringLiteral("nobody listens"));
        QTest::qWait(200);
        notifier.alertShown(QStringLiteral("still nobody"));
        notifier.alertGone();
        notifier.programEnding();
        QVERIFY(notifierBus().isConnected());
    }

    void noBusNothingFails() {
        DesktopNotifier notifier(QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nobus")));
        notifier.alertShown(QStringLiteral("no bus"));
        notifier.alertGone();
        notifier.programEnding();
        QVERIFY(!QDBusConnection(QStringLiteral("nobus")).isConnected());
    }

private:
    QDBusConnection notifierBus() { return bus_.connect(QStringLiteral("notifier")); }
    QDBusConnection serverBus() { return bus_.connect(QStringLiteral("server")); }

    // The server says notification `id` has closed; returns once the
    // notifier's connection has delivered that, so the notifier knows it too.
    bool serverCloses(uint id, uint reason) {
        ClosedSignals seen;
        if (!notifierBus().connect(ServiceName, ServerPath, ServiceName,
                                   QStringLiteral("NotificationClosed"), &seen,
                                   SLOT(closed(uint, uint))))
            return false;
        QMetaObject::invokeMethod(server_,
                                  [s = server_, id, reason] { s->closeFromServer(id, reason); });
        if (!QTest::qWaitFor([&] { return !seen.ids.isEmpty(); }))
            return false;
        // The notifier's copy of the signal was queued together with this one.
        QCoreApplication::processEvents();
        return seen.ids == QList<uint>{id};
    }

    void startServer(const QStringList& capabilities = {QStringLiteral("body")},
                     bool holdReplies = false) {
        auto* server = new FakeNotificationServer(bus_.address());
        server->capabilities = capabilities;
        server->holdReplies = holdReplies;
        server->moveToThread(&serverThread_);
        bool registered = false;
        QMetaObject::invokeMethod(
            server,
            [&] {
                QDBusConnection bus = serverBus();
                registered =
                    bus.registerObject(ServerPath, server, QDBusConnection::ExportAdaptors) &&
                    bus.registerService(ServiceName);
            },
            Qt::BlockingQueuedConnection);
        server_ = server;
        QVERIFY(registered);
    }

    PrivateBus bus_;
    QThread serverThread_;
    FakeNotificationServer* server_ = nullptr;
};

QTEST_GUILESS_MAIN(TestDesktopNotifier)
#include "tst_desktopnotifier.moc"
