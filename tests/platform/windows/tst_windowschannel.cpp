// The instance channel over a named pipe: requests reach the copy that holds
// the folder's lock and get its handlers' replies; quit's connection stays
// open until the copy ends; nobody listens without the lock.

#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"
#include "support/TempFolder.h"

#include <QJsonObject>
#include <QLocalSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using Request = InstanceChannel::Request;
using Reply = InstanceChannel::Reply;

namespace {

// Runs `ask` on another thread while this one serves the event loop.
template <typename Ask> auto askedWhileServing(Ask ask) {
    std::atomic<bool> done{false};
    decltype(ask()) result{};
    std::thread asker([&] {
        result = ask();
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done.load(); }, 10000))
        qFatal("the asking side did not return");
    asker.join();
    return result;
}

} // namespace

class TestWindowsChannel : public QObject {
    Q_OBJECT

private slots:
    void requestsGetTheHandlersReplies() {
        TempFolder folder, locks;
        InstanceLock lock(folder.path(), locks.path());
        QCOMPARE(lock.tryLock(), InstanceLock::Result::Acquired);
        InstanceChannel channel(folder.path(), locks.path());
        int shown = 0;
        channel.handle(Request::Show, [&](const QJsonObject&) {
            ++shown;
            return Reply::done({{"shown", shown}});
        });
        QVERIFY(channel.listen(lock));

        const InstanceChannel asker(folder.path(), locks.path());
        const Reply reply = askedWhileServing([&] { return asker.ask(Request::Show, {}, 5s); });
        QVERIFY2(reply.ok(), qPrintable(reply.error + ": " + reply.message));
        QCOMPARE(reply.result.value("shown").toInt(), 1);
        QCOMPARE(shown, 1);

        // A request without a handler is answered, not dropped.
        const Reply unknown = askedWhileServing([&] { return asker.ask(Request::Quit, {}, 5s); });
        QCOMPARE(unknown.error, InstanceProtocol::Error::UnknownRequest);
    }

    void quitWaitsForTheCopyToEnd() {
        TempFolder folder, locks;
        auto lock = std::make_unique<InstanceLock>(folder.path(), locks.path());
        QCOMPARE(lock->tryLock(), InstanceLock::Result::Acquired);
        auto channel = std::make_unique<InstanceChannel>(folder.path(), locks.path());
        bool quitAsked = false;
        channel->handle(Request::Quit, [&](const QJsonObject&) {
            quitAsked = true;
            // The copy ends a moment later: here the channel goes.
            QTimer::singleShot(300, [&] { channel.reset(); });
            return Reply::doneUntilExit();
        });
        QVERIFY(channel->listen(*lock));
        const InstanceChannel asker(folder.path(), locks.path());
        const auto result = askedWhileServing([&] { return asker.requestQuit(5s); });
        QVERIFY(quitAsked);
        QCOMPARE(result, InstanceChannel::QuitResult::Ended);
    }

    void nobodyListensWithoutTheLock() {
        TempFolder folder, locks;
        InstanceLock held(folder.path(), locks.path());
        QCOMPARE(held.tryLock(), InstanceLock::Result::Acquired);
        InstanceLock other(folder.path(), locks.path());
        QCOMPARE(other.tryLock(), InstanceLock::Result::HeldElsewhere);
        InstanceChannel channel(folder.path(), locks.path());
        QVERIFY(!channel.listen(other));
        const InstanceChannel asker(folder.path(), locks.path());
        QCOMPARE(asker.requestQuit(500ms), InstanceChannel::QuitResult::NotRunning);
        QCOMPARE(asker.ask(Request::Show, {}, 500ms).error, InstanceProtocol::Error::NotRunning);
    }

    void busyBeyondTheConnectionLimit() {
        TempFolder folder, locks;
        InstanceLock lock(folder.path(), locks.path());
        QCOMPARE(lock.tryLock(), InstanceLock::Result::Acquired);
        InstanceChannel channel(folder.path(), locks.path());
        channel.handle(Request::Show, [](const QJsonObject&) { return Reply::done(); });
        InstanceChannel::Limits limits;
        limits.connections = 1;
        limits.idle = 3000ms;
        QVERIFY(channel.listen(lock, limits));
        // A silent client holds the one place.
        QLocalSocket silent;
        silent.connectToServer(channel.socketPath());
        QVERIFY(silent.waitForConnected(2000));
        QTRY_COMPARE(channel.connectionCount(), 1);
        const InstanceChannel asker(folder.path(), locks.path());
        const Reply reply = askedWhileServing([&] { return asker.ask(Request::Show, {}, 2500ms); });
        QCOMPARE(reply.error, InstanceProtocol::Error::Busy);
        // Once the silent one has timed out, the place is free again.
        QTRY_COMPARE_WITH_TIMEOUT(channel.connectionCount(), 0, 6000);
        QVERIFY(askedWhileServing([&] { return asker.ask(Request::Show, {}, 5s); }).ok());
    }
};

QTEST_GUILESS_MAIN(TestWindowsChannel)
#include "tst_windowschannel.moc"
