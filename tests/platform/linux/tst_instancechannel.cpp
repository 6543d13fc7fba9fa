#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include <QDir>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using QuitResult = InstanceChannel::QuitResult;
namespace Error = InstanceProtocol::Error;

namespace {

// A copy that listens on its folder's channel, in a process of its own.
class Copy {
public:
    Copy(const QString& appFolder, const QString& dir, const char* mode = "end", int idleMs = 0,
         int openFiles = 0) {
        QStringList args{appFolder, dir, QString::fromLatin1(mode)};
        if (idleMs > 0)
            args << QString::number(idleMs);
        process_.setProgram(QStringLiteral(INSTANCECHANNEL_HELPER));
        process_.setArguments(args);
        if (openFiles > 0) {
            process_.setChildProcessModifier([openFiles] {
                rlimit limit{};
                ::getrlimit(RLIMIT_NOFILE, &limit);
                limit.rlim_cur = rlim_t(openFiles);
                ::setrlimit(RLIMIT_NOFILE, &limit);
            });
        }
        process_.start();
    }
    ~Copy() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    QByteArray nextLine() {
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        return process_.readLine().trimmed();
    }
    // Asks the helper one of its commands and gives its answer.
    qint64 ask(const QByteArray& command) {
        process_.write(command + '\n');
        return nextLine().toLongLong();
    }
    bool running() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }
    // Gone on its own, with status 0.
    bool endedCleanly() {
        return process_.waitForFinished(5000) && process_.exitStatus() == QProcess::NormalExit &&
               process_.exitCode() == 0;
    }
    bool killHard() {
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
        return process_.waitForFinished(10000) && process_.exitStatus() == QProcess::CrashExit;
    }

private:
    QProcess process_;
};

// A client that speaks to the socket byte by byte, as a hostile or broken
// one would; every wait has a deadline.
class RawClient {
public:
    explicit RawClient(const QString& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        connected_ =
            ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { close(); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    bool send(QByteArrayView bytes) {
        return ::send(fd_, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // Sends `bytes` until the other side stops taking them (or `most` are
    // out); gives how many it took.
    qint64 flood(qint64 most) {
        const QByteArray chunk(64 * 1024, 'x');
        qint64 sent = 0;
        while (sent < most) {
            pollfd watched{fd_, POLLOUT, 0};
            if (::poll(&watched, 1, 3000) <= 0 || (watched.revents & (POLLERR | POLLHUP)))
                break;
            const ssize_t n =
                ::send(fd_, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN)
                break;
            sent += std::max<ssize_t>(n, 0);
        }
        return sent;
    }
    // The next line from the server (without its newline); null when the
    // connection closed first or nothing came within `wait`.
    QByteArray readLine(std::chrono::milliseconds wait = 10s) {
        QElapsedTimer clock;
        clock.start();
        while (true) {
            const qsizetype end = pending_.indexOf('\n');
            if (end >= 0) {
                const QByteArray line = pending_.left(end);
                pending_.remove(0, end + 1);
                return line;
            }
            pollfd watched{fd_, POLLIN, 0};
            const int left = int(wait.count() - clock.elapsed());
            if (left <= 0 || ::poll(&watched, 1, left) <= 0)
                return {};
            char buffer[4096];
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                return {};
            pending_.append(buffer, got);
        }
    }
    // True when the server closed the connection within `wait`.
    bool closedWithin(std::chrono::milliseconds wait) {
        pollfd watched{fd_, POLLIN, 0};
        if (::poll(&watched, 1, int(wait.count())) <= 0)
            return false;
        char buffer[4096];
        ssize_t got;
        while ((got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
        }
        return got == 0 || (got < 0 && errno == ECONNRESET);
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    QByteArray pending_;
};

QString errorOf(const QByteArray& replyLine) {
    const InstanceChannel::Reply reply = InstanceProtocol::decodeReply(replyLine);
    return reply.ok() ? QString() : reply.error;
}

const QByteArray QuitLine = InstanceProtocol::encodeRequest(InstanceProtocol::Request::Quit);

} // namespace

class TestInstanceChannel : public QObject {
    Q_OBJECT
private slots:
    void aRequestEndsTheCopyOnTheFolder() {
        TempFolder app;
        TempFolder dir;
        Copy copy(app.path(), dir.path());
        QCOMPARE(copy.nextLine(), QByteArray("listening"));
        QCOMPARE(InstanceChannel(app.path(), dir.path()).requestQuit(10s), QuitResult::Ended);
        QCOMPARE(copy.nextLine(), QByteArray("quit"));
        QVERIFY(copy.endedCleanly());
    }

    void withNoCopyNothingIsRunning() {
        TempFolder app;
        TempFolder dir;
        const InstanceChannel channel(app.path(), dir.path());
        QCOMPARE(channel.requestQuit(10s), QuitResult::NotRunning);
        QCOMPARE(channel.ask(InstanceChannel::Request::Quit, {}, 10s).error, Error::NotRunning);
    }

    void anotherFoldersCopyIsLeftRunning() {
        TempFolder mine;
        TempFolder other;
        TempFolder dir;
        Copy copy(other.path(), dir.path());
        QCOMPARE(copy.nextLine(), QByteArray("listening"));
        QCOMPARE(InstanceChannel(mine.path(), dir.path()).requestQuit(10s), QuitResult::NotRunning);
        QTest::qWait(200);
        QVERIFY(copy.running());
        // The same folder spelt another way is the same copy.
        QCOMPARE(InstanceChannel(other.path() + QStringLiteral("/."), dir.path()).requestQuit(10s),
                 QuitResult::Ended);
        QVERIFY(copy.endedCleanly());
    }

    void aCopyThatDoesNotEndIsReportedAfterTheWait() {
        TempFolder app;
        TempFolder dir;
        Copy copy(app.path(), dir.path(), "stay");
        QCOMPARE(copy.nextLine(), QByteArray("listening"));
        QCOMPARE(InstanceChannel(app.path(), dir.path()).requestQuit(300ms),
                 QuitResult::StillRunning);
        QCOMPARE(copy.nextLine(), QByteArray("quit"));
        QVERIFY(copy.running());
    }

    void theSocketIsTheUsersOnly() {
        TempFolder app;
        TempFolder dir;
        Copy copy(app.path(), dir.path());
        QCOMPARE(copy.nextLine(), QByteArray("listening"));
        const QString path = InstanceChannel(app.path(), dir.path()).socketPath();
        QCOMPARE(QFileInfo(path).fileName(), InstanceLock::keyFor(app.path()) + ".socket");
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(QFile::permissions(path) & others, QFile::Permissions());
    }

    // Another user's process is turned away before it says anything.
    void anotherUsersClientIsTurnedAway() {
        if (::geteuid() != 0)
            QSKIP("needs root to connect as another user");
        TempFolder app;
        TempFolder dir;
        Copy copy(app.path(), dir.path(), "stay");
        QCOMPARE(copy.nextLine(), QByteArray("listening"));
        const QString path = InstanceChannel(app.path(), dir.path()).socketPath();
        // A user that could reach the socket file, were it open to it.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::Permissions(0x7777)));
        QVERIFY(QFile::setPermissions(path, QFile::Permissions(0x7777)));
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            RawClient client(path);
            char answer = 'n'; // not connected
            if (client.connected()) {
                // It may be gone before the request is out.
                client.send(QuitLine);
                if (!client.readLine(3s).isNull())
                    answer = 'r'; // answered
                else
                    answer = client.closedWithin(100ms) ? 'c' : 's'; // closed, or silent
            }
            [[maybe_unused]] const ssize_t w = ::write(fds[1], &answer, 1);
            ::_exit(0);
        }
        ::close(fds[1]);
        char answer = 0;
        QCOMPARE(::read(fds[0], &answer, 1), ssize_t(1));
        ::close(fds[0]);
        ::waitpid(child, nullptr, 0);
        QCOMPARE(answer, 'c'); // connected, closed without a word
        QCOMPARE(copy.ask("count"), qint64(0));
        QVERIFY(copy.running());
    }

    // A copy that was killed leaves its socket behind: nobody answers there,
    // and the next copy, holding the folder's lock, listens in its place.
    void theSocketOfAKilledCopyIsTakenOver() {
        TempFolder app;
        TempFolder dir;
        const InstanceChannel asker(app.path(), dir.path());
        {
            Copy killed(app.path(), dir.path());
            QCOMPARE(killed.nextLine(), QByteArray("listening"));
            QVERIFY(killed.killHard());
        }
        QVERIFY(QFileInfo::exists(asker.socketPath()));
        QCOMPARE(asker.requestQuit(10s), QuitResult::NotRunning);
        Copy next(app.path(), dir.path());
        QCOMPARE(next.nextLine(), QByteArray("listening"));
        QCOMPARE(asker.requestQuit(10s), QuitResult::Ended);
        QVERIFY(next.endedCleanly());
    }

    // Without the folder's lock a socket that is there is never removed: it
    // may be the live copy's.
    void withoutTheLockASocketThatIsThereStays() {
        TempFolder app;
        TempFolder dir;
        Copy copy(app.path(), dir.path(), "stay");
        QCOMPARE(copy.nextLine(), QByteArray("listening"));
        InstanceLock notHeld(app.path(), dir.path());
        InstanceChannel second(app.path(), dir.path());
        QVERIFY(!second.listen(notHeld));
        QVERIFY(!notHeld.isHeld());
        QCOMPARE(InstanceChannel(app.path(), dir.path()).requestQuit(300ms),
                 QuitResult::StillRunning);
        QCOMPARE(copy.nextLine(), QByteArray("quit"));
    }

    // Whatever a client sends, or does not, it gets an answer or a closed
    // connection within the limits, the copy's loop is never held, and the
    // next good request is answered.
    void everyClientIsAnsweredAndTheCopyGoesOn_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("byteGapMs"); // between bytes; 0: all at once
        QTest::addColumn<QString>("error"); // the reply's; empty: done
        const QByteArray quit = QuitLine;
        QTest::newRow("junk") << QByteArray("quit now please\n") << 0 << Error::BadRequest;
        QTest::newRow("binary") << QByteArray("\0\xff\xfe\x01\n", 5) << 0 << Error::BadRequest;
        QTest::newRow("an array") << QByteArray("[1,2]\n") << 0 << Error::BadRequest;
        QTest::newRow("no name") << QByteArray("{\"v\":1}\n") << 0 << Error::BadRequest;
        QTest::newRow("args no object")
            << QByteArray("{\"v\":1,\"request\":\"quit\",\"args\":3}\n") << 0 << Error::BadRequest;
        QTest::newRow("no version")
            << QByteArray("{\"request\":\"quit\"}\n") << 0 << Error::Version;
        QTest::newRow("another version")
            << QByteArray("{\"v\":2,\"request\":\"quit\"}\n") << 0 << Error::Version;
        QTest::newRow("unknown request")
            << QByteArray("{\"v\":1,\"request\":\"fly\"}\n") << 0 << Error::UnknownRequest;
        QTest::newRow("a name in another case")
            << QByteArray("{\"v\":1,\"request\":\"Quit\"}\n") << 0 << Error::UnknownRequest;
        QTest::newRow("oversized line") << QByteArray(InstanceProtocol::MaxRequestBytes, ' ') + "\n"
                                        << 0 << Error::TooLarge;
        QTest::newRow("oversized, unterminated")
            << QByteArray(InstanceProtocol::MaxRequestBytes + 10, '{') << 0 << Error::TooLarge;
        QTest::newRow("silent") << QByteArray() << 0 << Error::Timeout;
        QTest::newRow("half a request, then silent")
            << QByteArray("{\"v\":1,\"req") << 0 << Error::Timeout;
        QTest::newRow("slow, whole in time") << quit << 20 << QString();
        QTest::newRow("too slow") << quit << 150 << Error::Timeout;
    }
    void everyClientIsAnsweredAndTheCopyGoesOn() {
        QFETCH(QByteArray, sent);
        QFETCH(int, byteGapMs);
        QFETCH(QString, error);
        constexpr int IdleMs = 1500;
        TempFolder app;
        TempFolder dir;
        Copy copy(app.path(), dir.path(), "stay", IdleMs);
        QCOMPARE(copy.nextLine(), QByteArray("listening"));
        const QString path = InstanceChannel(app.path(), dir.path()).socketPath();
        copy.ask("gap");

        QElapsedTimer clock;
        clock.start();
        RawClient client(path);
        QVERIFY(client.connected());
        if (byteGapMs == 0) {
            QVERIFY(sent.isEmpty() || client.send(sent));
        } else {
            // Until the copy gives up on it.
            for (const char c : sent) {
                if (!client.send(QByteArrayView(&c, 1)))
                    break;
                QTest::qWait(byteGapMs);
            }
        }
        const QByteArray reply = client.readLine(5s);
        QVERIFY2(!reply.isNull(), "no reply");
        QCOMPARE(errorOf(reply), error);
        if (error.isEmpty()) {
            QCOMPARE(copy.nextLine(), QByteArray("quit"));
            client.close(); // a quit's connection stays until this side goes
        } else {
            QVERIFY(client.closedWithin(3s));
        }
        QTRY_COMPARE(copy.ask("count"), qint64(0));
        // The loop ran on all along: its tick is a second.
        QVERIFY2(copy.ask("gap") < 1000, "the copy's event loop was held");
        QVERIFY(copy.running());
        QCOMPARE(InstanceChannel(app.path(), dir.path()).requestQuit(300ms),
                 QuitResult::StillRunning);
        QCOMPARE(copy.nextLine(), QByteArray("quit"));
    }

    // Hundreds of idle connections: the copy keeps a few, turns the rest
    // away at once, holds no more descriptors than that, and answers again
    // once the idle ones have timed out.
    void manyIdleConnectionsCostABoundedFew() {
        constexpr int IdleMs = 3000;
        TempFolder app;
        TempFolder dir;
        Copy copy(app.path(), dir.path(), "stay", IdleMs);
        QCOMPARE(copy.nextLine(), QByteArray("listening"));
        const QString path = InstanceChannel(app.path(), dir.path()).socketPath();
        const qint64 descriptorsBefore =
            QDir(QStringLiteral("/proc/%1/fd").arg(copy.pid())).count();
        std::vector<std::unique_ptr<RawClient>> idle;
        for (int i = 0; i < 300; ++i) {
            idle.push_back(std::make_unique<RawClient>(path));
            QVERIFY(idle.back()->connected());
        }
        QTRY_COMPARE(copy.ask("count"), qint64(InstanceChannel::Limits().connections));
        const qint64 descriptors = QDir(QStringLiteral("/proc/%1/fd").arg(copy.pid())).count();
        QVERIFY2(descriptors <= descriptorsBefore + InstanceChannel::Limits().connections,
                 qPrintable(QString::number(descriptors)));
        int busy = 0;
        for (const auto& client : idle) {
            const QByteArray reply = client->readLine(10ms);
            if (!reply.isNull()) {
                QCOMPARE(errorOf(reply), Error::Busy);
                ++busy;
            }
        }
        QCOMPARE(busy, 300 - InstanceChannel::Limits().connections);
        // The asking side waits out a busy copy within its deadline.
        QCOMPARE(InstanceChannel(app.path(), dir.path()).requestQuit(5s), QuitResult::StillRunning);
        QCOMPARE(copy.nextLine(), QByteArray("quit"));
        QVERIFY(copy.ask("gap") < 1000);
    }

    // 300 MB without a newline: the copy reads no more than a request may
    // hold, says so, and closes.
    void aHugeUnterminatedRequestIsCutOff() {
        TempFolder app;
        TempFolder dir;
        Copy copy(app.path(), dir.path(), "stay");
        QCOMPARE(copy.nextLine(), QByteArray("listening"));
        const qint64 residentBefore = copy.ask("rss");
        RawClient client(InstanceChannel(app.path(), dir.path()).socketPath());
        QVERIFY(client.connected());
        const qint64 taken = client.flood(qint64(300) * 1024 * 1024);
        QVERIFY2(taken < 8 * 1024 * 1024, qPrintable(QString::number(taken)));
        QCOMPARE(errorOf(client.readLine(5s)), Error::TooLarge);
        QVERIFY(client.closedWithin(3s));
        const qint64 grown = copy.ask("rss") - residentBefore;
        QVERIFY2(grown < 16 * 1024, qPrintable(QString::number(grown)));
        QCOMPARE(InstanceChannel(app.path(), dir.path()).requestQuit(300ms),
                 QuitResult::StillRunning);
    }

    // With no descriptor left the copy cannot accept: it keeps its socket,
    // leaves the connection queued and takes it once descriptors are free.
    void aFailedAcceptDoesNotEndListening() {
        TempFolder app;
        TempFolder dir;
        Copy copy(app.path(), dir.path(), "stay", 0, 128);
        QCOMPARE(copy.nextLine(), QByteArray("listening"));
        const QString path = InstanceChannel(app.path(), dir.path()).socketPath();
        QVERIFY(copy.ask("starve") > 0);
        RawClient client(path);
        QVERIFY(client.connected());
        QVERIFY(client.send(QuitLine));
        QVERIFY(client.readLine(1500ms).isNull());
        QVERIFY(QFileInfo::exists(path));
        copy.ask("free");
        QCOMPARE(errorOf(client.readLine(5s)), QString());
        QCOMPARE(copy.nextLine(), QByteArray("quit"));
        client.close();
        QCOMPARE(InstanceChannel(app.path(), dir.path()).requestQuit(300ms),
                 QuitResult::StillRunning);
    }

    // A socket file that goes (a cleaner, a slip of the hand), or another
    // file put in its place, is taken back.
    void aLostSocketFileIsTakenBack_data() {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("removed") << false;
        QTest::newRow("replaced by a plain file") << true;
    }
    void aLostSocketFileIsTakenBack() {
        QFETCH(bool, replaced);
        TempFolder app;
        TempFolder dir;
        Copy copy(app.path(), dir.path(), "stay");
        QCOMPARE(copy.nextLine(), QByteArray("listening"));
        const InstanceChannel asker(app.path(), dir.path());
        const QString path = asker.socketPath();
        if (replaced) {
            QFile plain(path + QStringLiteral(".plain"));
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.close();
            QVERIFY(::rename(QFile::encodeName(plain.fileName()).constData(),
                             QFile::encodeName(path).constData()) == 0);
        } else {
            QVERIFY(QFile::remove(path));
        }
        // A socket again, not the plain file.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path) && !QFileInfo(path).isFile(), 5000);
        QCOMPARE(asker.requestQuit(300ms), QuitResult::StillRunning);
        QCOMPARE(copy.nextLine(), QByteArray("quit"));
    }

    // In one process: a handler's result reaches the asker, a failing
    // handler is an error reply, a refusal is told as such.
    void handlersAnswerInTheirOwnWords() {
        TempFolder app;
        TempFolder dir;
        InstanceLock lock(app.path(), dir.path());
        QCOMPARE(lock.tryLock(), InstanceLock::Result::Acquired);
        InstanceChannel running(app.path(), dir.path());
        QVERIFY(!running.isListening());
        QVERIFY(running.listen(lock));
        QVERIFY(running.isListening());
        const InstanceChannel asking(app.path(), dir.path());
        // The asking side blocks: on a thread of its own, while this one serves.
        const auto served = [](auto work) {
            auto done = std::async(std::launch::async, work);
            while (done.wait_for(10ms) != std::future_status::ready)
                QCoreApplication::processEvents();
            return done.get();
        };
        const auto askQuit = [&] {
            return served([&] {
                return asking.ask(InstanceChannel::Request::Quit, {{"why", "test"}}, 5s);
            });
        };
        // Known to the protocol, but nothing registered for it here.
        InstanceChannel::Reply reply = askQuit();
        QCOMPARE(reply.error, Error::UnknownRequest);

        QJsonObject seen;
        running.handle(InstanceChannel::Request::Quit, [&](const QJsonObject& args) {
            seen = args;
            return InstanceChannel::Reply::done({{"answer", 42}});
        });
        reply = askQuit();
        QVERIFY(reply.ok());
        QCOMPARE(reply.result.value("answer").toInt(), 42);
        QCOMPARE(seen.value("why").toString(), QStringLiteral("test"));

        running.handle(InstanceChannel::Request::Quit,
                       [](const QJsonObject&) -> InstanceChannel::Reply {
                           throw std::runtime_error("disk on fire");
                       });
        reply = askQuit();
        QCOMPARE(reply.error, Error::Failed);
        QCOMPARE(reply.message, QStringLiteral("disk on fire"));

        running.handle(InstanceChannel::Request::Quit, [](const QJsonObject&) {
            return InstanceChannel::Reply::failure("editing", "an editor is open");
        });
        QString why;
        QCOMPARE(served([&] { return asking.requestQuit(5s, &why); }), QuitResult::Refused);
        QCOMPARE(why, QStringLiteral("an editor is open"));
        QCOMPARE(running.connectionCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"
