#include "FakeNotificationServer.h"
#include "platform/NotifyingProgramEnd.h"
#include "platform/linux/DesktopNotifier.h"
#include "support/FakeServices.h"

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
        daemon_.setProgram(QStringLiteral("dbus-daemon"));
        daemon_.setArguments({"--session", "--nofork", "--print-address=1"});
        daemon_.start();
        QVERIFY2(daemon_.waitForStarted(), "dbus-daemon (package dbus) is needed");
        QTRY_VERIFY(daemon_.canReadLine());
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        QVERIFY(!address_.isEmpty());
        serverThread_.start();
    }
    void cleanupTestCase() {
        serverThread_.quit();
        serverThread_.wait();
        daemon_.terminate();
        daemon_.waitForFinished();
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
    QDBusConnection notifierBus() {
        return QDBusConnection::connectToBus(address_, QStringLiteral("notifier"));
    }
    QDBusConnection serverBus() {
        return QDBusConnection::connectToBus(address_, QStringLiteral("server"));
    }

    void startServer(const QStringList& capabilities = {QStringLiteral("body")},
                     bool holdReplies = false) {
        auto* server = new FakeNotificationServer(address_);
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

    QProcess daemon_;
    QString address_;
    QThread serverThread_;
    FakeNotificationServer* server_ = nullptr;
};

QTEST_GUILESS_MAIN(TestDesktopNotifier)
#include "tst_desktopnotifier.moc"
