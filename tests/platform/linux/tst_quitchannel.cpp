#include "platform/InstanceLock.h"
#include "platform/QuitChannel.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

#include <chrono>
#include <csignal>

using namespace std::chrono_literals;
using Request = QuitChannel::Request;

namespace {

// A copy that listens on its folder's channel, in a process of its own.
class Copy {
public:
    Copy(const QString& appFolder, const QString& dir, const char* mode = "end") {
        process_.setProgram(QStringLiteral(QUITCHANNEL_HELPER));
        process_.setArguments({appFolder, dir, QString::fromLatin1(mode)});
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
    bool running() const { return process_.state() == QProcess::Running; }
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

} // namespace

class TestQuitChannel : public QObject {
    Q_OBJECT
private slots:
    void aRequestEndsTheCopyOnTheFolder() {
        TempFolder app;
        TempFolder dir;
        Copy copy(app.path(), dir.path());
        QCOMPARE(copy.nextLine(), QByteArray("listening"));
        QCOMPARE(QuitChannel(app.path(), dir.path()).requestQuit(10s), Request::Ended);
        QCOMPARE(copy.nextLine(), QByteArray("quit"));
        QVERIFY(copy.endedCleanly());
    }

    void withNoCopyNothingIsRunning() {
        TempFolder app;
        TempFolder dir;
        QCOMPARE(QuitChannel(app.path(), dir.path()).requestQuit(10s), Request::NotRunning);
    }

    void anotherFoldersCopyIsLeftRunning() {
        TempFolder mine;
        TempFolder other;
        TempFolder dir;
        Copy copy(other.path(), dir.path());
        QCOMPARE(copy.nextLine(), QByteArray("listening"));
        QCOMPARE(QuitChannel(mine.path(), dir.path()).requestQuit(10s), Request::NotRunning);
        QTest::qWait(200);
        QVERIFY(copy.running());
        // The same folder spelt another way is the same copy.
        QCOMPARE(QuitChannel(other.path() + QStringLiteral("/."), dir.path()).requestQuit(10s),
                 Request::Ended);
        QVERIFY(copy.endedCleanly());
    }

    void aCopyThatDoesNotEndIsReportedAfterTheWait() {
        TempFolder app;
        TempFolder dir;
        Copy copy(app.path(), dir.path(), "stay");
        QCOMPARE(copy.nextLine(), QByteArray("listening"));
        QCOMPARE(QuitChannel(app.path(), dir.path()).requestQuit(300ms), Request::StillRunning);
        QCOMPARE(copy.nextLine(), QByteArray("quit"));
        QVERIFY(copy.running());
    }

    void anythingButTheRequestIsDropped() {
        TempFolder app;
        TempFolder dir;
        Copy copy(app.path(), dir.path());
        QCOMPARE(copy.nextLine(), QByteArray("listening"));
        QLocalSocket socket;
        socket.connectToServer(QuitChannel(app.path(), dir.path()).socketPath());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("quit now please\n");
        QVERIFY(socket.waitForDisconnected(5000));
        QTest::qWait(200);
        QVERIFY(copy.running());
    }

    void theSocketIsTheUsersOnly() {
        TempFolder app;
        TempFolder dir;
        Copy copy(app.path(), dir.path());
        QCOMPARE(copy.nextLine(), QByteArray("listening"));
        const QString path = QuitChannel(app.path(), dir.path()).socketPath();
        QCOMPARE(QFileInfo(path).fileName(), InstanceLock::keyFor(app.path()) + ".quit");
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(QFile::permissions(path) & others, QFile::Permissions());
    }

    // A copy that was killed leaves its socket behind: nobody answers there,
    // and the next copy, holding the folder's lock, listens in its place.
    void theSocketOfAKilledCopyIsTakenOver() {
        TempFolder app;
        TempFolder dir;
        const QuitChannel asker(app.path(), dir.path());
        {
            Copy killed(app.path(), dir.path());
            QCOMPARE(killed.nextLine(), QByteArray("listening"));
            QVERIFY(killed.killHard());
        }
        QVERIFY(QFileInfo::exists(asker.socketPath()));
        QCOMPARE(asker.requestQuit(10s), Request::NotRunning);
        Copy next(app.path(), dir.path());
        QCOMPARE(next.nextLine(), QByteArray("listening"));
        QCOMPARE(asker.requestQuit(10s), Request::Ended);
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
        QuitChannel second(app.path(), dir.path());
        QVERIFY(!second.listen(notHeld, [] {}));
        QVERIFY(!notHeld.isHeld());
        QCOMPARE(QuitChannel(app.path(), dir.path()).requestQuit(300ms), Request::StillRunning);
        QCOMPARE(copy.nextLine(), QByteArray("quit"));
    }
};

QTEST_GUILESS_MAIN(TestQuitChannel)
#include "tst_quitchannel.moc"
