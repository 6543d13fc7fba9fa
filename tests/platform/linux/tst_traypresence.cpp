#include "platform/linux/LinuxTrayPresence.h"

#include "support/PrivateBus.h"
#include <QDBusConnection>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

const QString WatcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");

} // namespace

// A StatusNotifierWatcher of the test's own: the bus reads its property, and
// it says when a host registers, as a panel's watcher does.
class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
public:
    bool hostRegistered() const { return host; }
    std::atomic<bool> host = false;

signals:
    void StatusNotifierHostRegistered();
};

class TestTrayPresence : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        bus_.start();
        if (QTest::currentTestFailed())
            return;
        watcherThread_.start();
    }
    void cleanupTestCase() {
        watcherThread_.quit();
        watcherThread_.wait();
        bus_.stop();
    }
    void cleanup() {
        stopWatcher();
        QDBusConnection::disconnectFromBus(QStringLiteral("presence"));
    }

    void aHostThereAtTheStartIsFoundAtOnce() {
        startWatcher(true);
        int trayLooks = 0;
        LinuxTrayPresence presence(presenceBus(), [&] {
            ++trayLooks;
            return false;
        });
        QVERIFY(presence.available());
        int appeared = 0;
        presence.whenAvailable([&] { ++appeared; });
        QCOMPARE(appeared, 1);
        // Found: nothing is looked for any more.
        const int looksAtStart = trayLooks;
        QTest::qWait(1500);
        QCOMPARE(trayLooks, looksAtStart);
    }

    // However the host comes, it is found when it comes, and once.
    void aHostThatComesLaterIsFound_data() {
        QTest::addColumn<bool>("watcherAtStart");
        QTest::addColumn<bool>("hostWithWatcher");
        QTest::newRow("a watcher with its host starts") << false << true;
        QTest::newRow("a watcher starts, its host a moment later") << false << false;
        QTest::newRow("a host registers with the running watcher") << true << false;
    }
    void aHostThatComesLaterIsFound() {
        QFETCH(bool, watcherAtStart);
        QFETCH(bool, hostWithWatcher);
        if (watcherAtStart)
            startWatcher(false);
        LinuxTrayPresence presence(presenceBus());
        int appeared = 0;
        presence.whenAvailable([&] { ++appeared; });
        QVERIFY(!presence.available());
        QTest::qWait(300);
        QCOMPARE(appeared, 0);

        if (!watcherAtStart)
            startWatcher(hostWithWatcher);
        if (!hostWithWatcher) {
            QTest::qWait(300);
            QVERIFY(!presence.available());
            hostRegisters();
        }
        QTRY_VERIFY(presence.available());
        QCOMPARE(appeared, 1);
        hostRegisters();
        QTest::qWait(200);
        QCOMPARE(appeared, 1);
        // Asked now, it is answered at once.
        presence.whenAvailable([&] { ++appeared; });
        QCOMPARE(appeared, 2);
    }

    // An XEmbed tray manager: looked for once a second while there is none,
    // no more once it is found.
    void aTrayManagerIsLookedForOnceASecond() {
        std::atomic<bool> running = false;
        int looks = 0;
        LinuxTrayPresence presence(noBus(), [&] {
            ++looks;
            return running.load();
        });
        int appeared = 0;
        presence.whenAvailable([&] { ++appeared; });
        QTest::qWait(2500);
        QVERIFY(!presence.available());
        QVERIFY2(looks >= 2 && looks <= 4, qPrintable(QString::number(looks)));
        running = true;
        QTRY_VERIFY_WITH_TIMEOUT(presence.available(), 2000);
        QCOMPARE(appeared, 1);
        const int looksWhenFound = looks;
        QTest::qWait(2500);
        QCOMPARE(looks, looksWhenFound);
    }

    // A tray manager that comes while a watcher has no host yet (a panel
    // that hosts both kinds, starting) waits some looks for the host; without
    // a watcher it is taken at the next look.
    void aTrayManagerWaitsForAHostTheWatcherIsAboutToHave_data() {
        QTest::addColumn<bool>("watcher");
        QTest::addColumn<bool>("atStart");   // the tray manager runs already
        QTest::addColumn<bool>("hostComes"); // while the tray manager waits
        QTest::newRow("no watcher, the tray manager comes") << false << false << false;
        QTest::newRow("no watcher, the tray manager runs") << false << true << false;
        QTest::newRow("a watcher without a host, the tray manager comes") << true << false << false;
        QTest::newRow("a watcher without a host, the tray manager runs") << true << true << false;
        QTest::newRow("the host comes while the tray manager waits") << true << true << true;
    }
    void aTrayManagerWaitsForAHostTheWatcherIsAboutToHave() {
        QFETCH(bool, watcher);
        QFETCH(bool, atStart);
        QFETCH(bool, hostComes);
        if (watcher)
            startWatcher(false);
        std::atomic<bool> running = atStart;
        LinuxTrayPresence presence(presenceBus(), [&] { return running.load(); });
        QCOMPARE(presence.available(), atStart && !watcher);
        running = true;
        QTest::qWait(1500);
        QCOMPARE(presence.available(), !watcher);
        if (hostComes) {
            hostRegisters();
            QTRY_VERIFY_WITH_TIMEOUT(presence.available(), 500);
        } else if (watcher) {
            // No host came: the tray manager is taken after all.
            QTRY_VERIFY_WITH_TIMEOUT(presence.available(),
                                     (LinuxTrayPresence::HostWaitLooks + 1) * 1000);
        }
    }

    // No session bus and no X display: nothing is found, nothing fails.
    void withNothingToAskNothingIsFound() {
        LinuxTrayPresence presence(noBus());
        int appeared = 0;
        presence.whenAvailable([&] { ++appeared; });
        QTest::qWait(1200);
        QVERIFY(!presence.available());
        QCOMPARE(appeared, 0);
    }

private:
    QDBusConnection presenceBus() { return bus_.connect(QStringLiteral("presence")); }
    static QDBusConnection noBus() { return QDBusConnection(QStringLiteral("no bus")); }
    QDBusConnection watcherBus() { return bus_.connect(QStringLiteral("watcher")); }

    void startWatcher(bool host) {
        auto* watcher = new FakeWatcher;
        watcher->host = host;
        watcher->moveToThread(&watcherThread_);
        bool registered = false;
        QMetaObject::invokeMethod(
            watcher,
            [&] {
                QDBusConnection bus = watcherBus();
                registered = bus.registerObject(WatcherPath, watcher,
                                                QDBusConnection::ExportAllProperties |
                                                    QDBusConnection::ExportAllSignals) &&
                             bus.registerService(WatcherName);
            },
            Qt::BlockingQueuedConnection);
        watcher_ = watcher;
        QVERIFY(registered);
    }
    void hostRegisters() {
        QMetaObject::invokeMethod(
            watcher_,
            [watcher = watcher_] {
                watcher->host = true;
                emit watcher->StatusNotifierHostRegistered();
            },
            Qt::BlockingQueuedConnection);
    }
    void stopWatcher() {
        if (!watcher_)
            return;
        QMetaObject::invokeMethod(
            watcher_,
            [this] {
                QDBusConnection bus = watcherBus();
                bus.unregisterObject(WatcherPath);
                bus.unregisterService(WatcherName);
                delete watcher_;
            },
            Qt::BlockingQueuedConnection);
        watcher_ = nullptr;
    }

    PrivateBus bus_;
    QThread watcherThread_;
    FakeWatcher* watcher_ = nullptr;
};

QTEST_GUILESS_MAIN(TestTrayPresence)
#include "tst_traypresence.moc"
