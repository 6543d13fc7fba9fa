#include "platform/InstanceLock.h"
#include "platform/common/UserConfig.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <memory>

using Result = InstanceLock::Result;

namespace {

// The helper in a process of its own, holding the lock until it is told to go.
class Holder {
public:
    Holder(const QString& appFolder, const QString& lockDir) {
        process_.setProgram(QStringLiteral(INSTANCELOCK_HELPER));
        process_.setArguments({appFolder, lockDir});
        process_.start();
    }
    ~Holder() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    QByteArray answer() {
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        return process_.readLine().trimmed();
    }
    qint64 pid() const { return process_.processId(); }
    bool leave() {
        process_.closeWriteChannel();
        return process_.waitForFinished(10000) && process_.exitCode() == 0;
    }
    bool killHard() {
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
        return process_.waitForFinished(10000) && process_.exitStatus() == QProcess::CrashExit;
    }

private:
    QProcess process_;
};

qint64 ownerPid(const QString& lockFile) {
    qint64 pid = 0;
    QString host;
    QString app;
    QLockFile reader(lockFile);
    return reader.getLockInfo(&pid, &host, &app) ? pid : -1;
}

} // namespace

class TestInstanceLock : public QObject {
    Q_OBJECT
private slots:
    void secondLockOnTheSameFolderFails() {
        TempFolder app;
        TempFolder locks;
        InstanceLock first(app.path(), locks.path());
        QCOMPARE(first.tryLock(), Result::Acquired);
        QVERIFY(QFile::exists(first.filePath()));

        InstanceLock second(app.path(), locks.path());
        QCOMPARE(second.tryLock(), Result::HeldElsewhere);
        // The first one still holds it, and asking again changes nothing.
        QCOMPARE(first.tryLock(), Result::Acquired);
        QCOMPARE(second.tryLock(), Result::HeldElsewhere);
    }

    void otherSpellingsOfTheFolderMeetTheSameLock() {
        TempFolder app;
        TempFolder locks;
        QVERIFY(QDir(app.path()).mkdir(QStringLiteral("sub")));
        const QString link = locks.file(QStringLiteral("link-to-app"));
        QVERIFY(QFile::link(app.path(), link));
        InstanceLock first(app.path(), locks.path());
        QCOMPARE(first.tryLock(), Result::Acquired);

        for (const QString& spelling :
             {app.path() + QStringLiteral("/"), app.path() + QStringLiteral("/sub/.."), link}) {
            InstanceLock other(spelling, locks.path());
            QCOMPARE(other.filePath(), first.filePath());
            QCOMPARE(other.tryLock(), Result::HeldElsewhere);
        }
    }

    void aDifferentFolderGetsItsOwnLock() {
        TempFolder app1;
        TempFolder app2;
        TempFolder locks;
        InstanceLock first(app1.path(), locks.path());
        InstanceLock second(app2.path(), locks.path());
        QVERIFY(first.filePath() != second.filePath());
        QCOMPARE(first.tryLock(), Result::Acquired);
        QCOMPARE(second.tryLock(), Result::Acquired);
        QVERIFY(QFile::exists(first.filePath()));
        QVERIFY(QFile::exists(second.filePath()));
    }

    void aLockHeldByAnotherProcessIsRespected() {
        TempFolder app;
        TempFolder locks;
        Holder holder(app.path(), locks.path());
        QCOMPARE(holder.answer(), QByteArray("acquired"));

        InstanceLock mine(app.path(), locks.path());
        QCOMPARE(mine.tryLock(), Result::HeldElsewhere);
        QCOMPARE(ownerPid(mine.filePath()), holder.pid());

        // When it ends normally it gives the folder free.
        QVERIFY(holder.leave());
        QVERIFY(!QFile::exists(mine.filePath()));
        QCOMPARE(mine.tryLock(), Result::Acquired);

        Holder late(app.path(), locks.path());
        QCOMPARE(late.answer(), QByteArray("held"));
    }

    void theStaleLockOfAKilledProcessIsTakenOver() {
        TempFolder app;
        TempFolder locks;
        Holder holder(app.path(), locks.path());
        QCOMPARE(holder.answer(), QByteArray("acquired"));
        const qint64 deadPid = holder.pid();
        QVERIFY(holder.killHard());

        InstanceLock mine(app.path(), locks.path());
        // Killed, it could not remove its file.
        QCOMPARE(ownerPid(mine.filePath()), deadPid);
        QCOMPARE(mine.tryLock(), Result::Acquired);
        QCOMPARE(ownerPid(mine.filePath()), QCoreApplication::applicationPid());

        InstanceLock second(app.path(), locks.path());
        QCOMPARE(second.tryLock(), Result::HeldElsewhere);
    }

    void aLeftOverLockNamingALiveProcessIsTakenOver() {
        // After a reboot, the process id in an old lock file may belong to a
        // live process with the same name, even this one; nobody holds it.
        TempFolder app;
        TempFolder locks;
        QByteArray leftover;
        QString path;
        {
            InstanceLock earlier(app.path(), locks.path());
            QCOMPARE(earlier.tryLock(), Result::Acquired);
            path = earlier.filePath();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            leftover = f.readAll();
        }
        QVERIFY(!QFile::exists(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(leftover), leftover.size());
        f.close();
        QCOMPARE(ownerPid(path), QCoreApplication::applicationPid());

        InstanceLock mine(app.path(), locks.path());
        QCOMPARE(mine.tryLock(), Result::Acquired);
        InstanceLock second(app.path(), locks.path());
        QCOMPARE(second.tryLock(), Result::HeldElsewhere);
    }

    void aLockFileBeingWrittenIsLeftAloneUntilItIsOld() {
        TempFolder app;
        TempFolder locks;
        InstanceLock mine(app.path(), locks.path());
        // Created, not yet written: another copy is starting this moment.
        QFile f(mine.filePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(mine.tryLock(), Result::HeldElsewhere);

        // Still empty a minute later: its writer died half way.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                              QFileDevice::FileModificationTime));
        f.close();
        QCOMPARE(mine.tryLock(), Result::Acquired);
        QCOMPARE(ownerPid(mine.filePath()), QCoreApplication::applicationPid());
    }

    void theLockGoesWithItsObject() {
        TempFolder app;
        TempFolder locks;
        QString path;
        {
            InstanceLock first(app.path(), locks.path());
            QCOMPARE(first.tryLock(), Result::Acquired);
            path = first.filePath();
        }
        QVERIFY(!QFile::exists(path));
        InstanceLock second(app.path(), locks.path());
        QCOMPARE(second.tryLock(), Result::Acquired);
    }

    void aMissingLockFolderIsCreated() {
        TempFolder app;
        TempFolder base;
        const QString dir = base.file(QStringLiteral("config/Bellnote"));
        InstanceLock lock(app.path(), dir);
        QCOMPARE(lock.tryLock(), Result::Acquired);
        QVERIFY(lock.filePath().startsWith(dir + QLatin1Char('/')));
        QVERIFY(QFile::exists(lock.filePath()));
    }

    void noLockFolderMeansUnavailable() {
        TempFolder app;
        TempFolder base;
        base.write(QStringLiteral("plain-file"), "x");
        InstanceLock lock(app.path(), base.file(QStringLiteral("plain-file/locks")));
        QCOMPARE(lock.tryLock(), Result::Unavailable);
    }

    void theFileNameComesFromTheFolder() {
        TempFolder app1;
        TempFolder app2;
        const QRegularExpression form(QStringLiteral("^Bellnote-[0-9a-f]{32}\\.lock$"));
        const QString name1 = InstanceLock::fileNameFor(app1.path());
        QVERIFY2(form.match(name1).hasMatch(), qPrintable(name1));
        QCOMPARE(InstanceLock::fileNameFor(app1.path()), name1);
        QVERIFY(InstanceLock::fileNameFor(app2.path()) != name1);
    }

    void theLockFolderIsTheRuntimeFolder() {
        TempFolder runtime;
        TempFolder config;
        ScopedEnv configHome("XDG_CONFIG_HOME", config.path().toUtf8());
        QCOMPARE(userConfigDir(), config.path());
        const QString fallback = config.path() + QStringLiteral("/Bellnote");
        {
            ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().toUtf8());
            QCOMPARE(InstanceLock::defaultDir(), runtime.path());
        }
        {
            ScopedEnv env("XDG_RUNTIME_DIR", QByteArray());
            QCOMPARE(InstanceLock::defaultDir(), fallback);
        }
        {
            ScopedEnv env("XDG_RUNTIME_DIR", "relative/run");
            QCOMPARE(InstanceLock::defaultDir(), fallback);
        }
        {
            ScopedEnv env("XDG_RUNTIME_DIR", runtime.file(QStringLiteral("gone")).toUtf8());
            QCOMPARE(InstanceLock::defaultDir(), fallback);
        }
    }
};

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
