#include "platform/InstanceLock.h"
#include "support/TempFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Result = InstanceLock::Result;

namespace {

// The helper in a process of its own, holding the lock until it is told to go.
class Holder {
public:
    // lockDir "-": the program's own choice. `environment` empty: this one's.
    Holder(const QString& appFolder, const QString& lockDir,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        process_.setProgram(QStringLiteral(INSTANCELOCK_HELPER));
        process_.setArguments({appFolder, lockDir});
        process_.setProcessEnvironment(environment);
        process_.start();
    }
    // Through a bind mount of `appFolder` on `mountPoint`, in a mount
    // namespace of its own.
    static std::unique_ptr<Holder> throughBindMount(const QString& appFolder,
                                                    const QString& mountPoint) {
        auto holder = std::unique_ptr<Holder>(new Holder);
        holder->process_.setProgram(QStringLiteral("/usr/bin/unshare"));
        holder->process_.setArguments(
            {QStringLiteral("-m"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
             QStringLiteral("mount --bind \"$0\" \"$1\" && exec \"$2\" \"$1\" -"), appFolder,
             mountPoint, QStringLiteral(INSTANCELOCK_HELPER)});
        holder->process_.start();
        return holder;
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
    Holder() = default;
    QProcess process_;
};

// Another user's process holding a flock on `path`, made by it, until it goes.
class ForeignLock {
public:
    explicit ForeignLock(const QString& path) {
        int ready[2];
        if (::pipe(ready) != 0)
            qFatal("pipe");
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0644);
            const char done = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            [[maybe_unused]] const ssize_t w = ::write(ready[1], &done, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char done = 0;
        held_ = ::read(ready[0], &done, 1) == 1 && done == 'y';
        ::close(ready[0]);
    }
    ~ForeignLock() {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    bool held() const { return held_; }

private:
    pid_t child_ = -1;
    bool held_ = false;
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

    // The copy running on a folder is found whatever the environment of the
    // next start says about runtime folders; and no file another user put
    // in a shared one stops a start.
    void theRunningCopyIsFoundWhateverTheEnvironment_data() {
        QTest::addColumn<QString>("runtime"); // XDG_RUNTIME_DIR of the later starts
        QTest::newRow("unset") << "";
        QTest::newRow("elsewhere") << "elsewhere";
        QTest::newRow("not writable") << "unwritable";
        QTest::newRow("shared, with another user's lock") << "shared";
        QTest::newRow("relative") << "relative/run";
    }
    void theRunningCopyIsFoundWhateverTheEnvironment() {
        QFETCH(QString, runtime);
        TempFolder app;
        TempFolder base;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Whatever they say about home and configuration, too.
        environment.insert("HOME", base.file("home"));
        environment.insert("XDG_CONFIG_HOME", base.file("config"));
        std::unique_ptr<ForeignLock> foreign;
        if (runtime.isEmpty()) {
            environment.remove("XDG_RUNTIME_DIR");
        } else if (runtime == "elsewhere" || runtime == "unwritable") {
            const QString dir = base.file(runtime);
            QVERIFY(QDir().mkdir(dir));
            QVERIFY(QFile::setPermissions(
                dir, runtime == "elsewhere" ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                            : QFile::ReadOwner | QFile::ExeOwner));
            environment.insert("XDG_RUNTIME_DIR", dir);
        } else if (runtime == "shared") {
            const QString dir = base.file("shared");
            QVERIFY(QDir().mkdir(dir));
            QVERIFY(::chmod(QFile::encodeName(dir).constData(), 01777) == 0);
            QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
            environment.insert("XDG_RUNTIME_DIR", dir);
            // Another user holds a lock file there named as this folder's was.
            if (::geteuid() == 0)
                foreign = std::make_unique<ForeignLock>(dir + "/" +
                                                        InstanceLock::fileNameFor(app.path()));
        } else {
            environment.insert("XDG_RUNTIME_DIR", runtime);
        }

        QVERIFY(!foreign || foreign->held());
        {
            // First a start with that environment, then one with this one's.
            Holder first(app.path(), "-", environment);
            QCOMPARE(first.answer(), QByteArray("acquired"));
            Holder second(app.path(), "-");
            QCOMPARE(second.answer(), QByteArray("held"));
            QVERIFY(first.leave());
        }
        // And the other way round.
        Holder first(app.path(), "-");
        QCOMPARE(first.answer(), QByteArray("acquired"));
        Holder second(app.path(), "-", environment);
        QCOMPARE(second.answer(), QByteArray("held"));
        QVERIFY(first.leave());
        QVERIFY(second.leave());
    }

    // A symlink, a bind mount, a renamed path: one folder, one copy.
    void everyPathToTheFolderMeetsTheRunningCopy_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("symlink") << "symlink";
        QTest::newRow("symlink to a parent") << "parent symlink";
        QTest::newRow("bind mount") << "bind mount";
        QTest::newRow("renamed meanwhile") << "renamed";
    }
    void everyPathToTheFolderMeetsTheRunningCopy() {
        QFETCH(QString, way);
        TempFolder base;
        const QString app = base.file("app");
        QVERIFY(QDir().mkdir(app));
        Holder running(app, "-");
        QCOMPARE(running.answer(), QByteArray("acquired"));
        std::unique_ptr<Holder> second;
        if (way == "symlink") {
            QVERIFY(QFile::link(app, base.file("link")));
            second = std::make_unique<Holder>(base.file("link"), "-");
        } else if (way == "parent symlink") {
            QVERIFY(QFile::link(base.path(), base.file("up")));
            second = std::make_unique<Holder>(base.file("up/app"), "-");
        } else if (way == "bind mount") {
            if (::geteuid() != 0)
                QSKIP("a bind mount needs root");
            QVERIFY(QDir().mkdir(base.file("mounted")));
            second = Holder::throughBindMount(app, base.file("mounted"));
        } else {
            QVERIFY(QDir().rename(app, base.file("moved")));
            second = std::make_unique<Holder>(base.file("moved"), "-");
        }
        QCOMPARE(second->answer(), QByteArray("held"));
        QVERIFY(running.leave());
    }

    void theLockFolderIsTheUsersOwn_data() {
        QTest::addColumn<QString>("runtime");  // what the runtime folder is
        QTest::addColumn<QString>("fallback"); // what the fallback folder is
        QTest::addColumn<QString>("chosen");   // runtime, fallback or none
        QTest::newRow("runtime") << "private"
                                 << "missing"
                                 << "runtime";
        QTest::newRow("no runtime") << "missing"
                                    << "missing"
                                    << "fallback";
        QTest::newRow("runtime shared") << "1777"
                                        << "missing"
                                        << "fallback";
        QTest::newRow("runtime open to the group") << "0750"
                                                   << "private"
                                                   << "fallback";
        QTest::newRow("runtime a symlink") << "symlink"
                                           << "missing"
                                           << "fallback";
        QTest::newRow("runtime a file") << "file"
                                        << "missing"
                                        << "fallback";
        QTest::newRow("runtime not writable") << "0500"
                                              << "missing"
                                              << "fallback";
        QTest::newRow("runtime another user's") << "foreign"
                                                << "missing"
                                                << "fallback";
        QTest::newRow("fallback open to all") << "missing"
                                              << "0777"
                                              << "none";
        QTest::newRow("fallback another user's") << "missing"
                                                 << "foreign"
                                                 << "none";
        QTest::newRow("fallback a symlink") << "missing"
                                            << "symlink"
                                            << "none";
    }
    void theLockFolderIsTheUsersOwn() {
        QFETCH(QString, runtime);
        QFETCH(QString, fallback);
        QFETCH(QString, chosen);
        // Root may write anywhere; the check runs as an ordinary user then.
        const bool asRoot = ::geteuid() == 0;
        const uid_t user = asRoot ? 65534 : ::geteuid();
        if ((runtime == "foreign" || fallback == "foreign") && !asRoot)
            QSKIP("needs root to make another user's folder");
        TempFolder base;
        QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
        const auto make = [&](const QString& name, const QString& kind) {
            const QByteArray path = QFile::encodeName(base.file(name));
            if (kind == "missing")
                return true;
            if (kind == "file")
                return QFile(base.file(name)).open(QIODevice::WriteOnly) &&
                       ::chown(path, user, user) == 0;
            if (kind == "symlink") {
                const QByteArray target = QFile::encodeName(base.file(name + ".target"));
                return ::mkdir(target, 0700) == 0 && ::chown(target, user, user) == 0 &&
                       ::symlink(target, path) == 0;
            }
            const mode_t mode =
                kind == "private" || kind == "foreign" ? 0700 : kind.toUInt(nullptr, 8);
            const uid_t owner = kind == "foreign" ? (asRoot ? 0 : user) : user;
            return ::mkdir(path, 0700) == 0 && ::chmod(path, mode) == 0 &&
                   ::chown(path, owner, owner) == 0;
        };
        QVERIFY(make("run", runtime));
        QVERIFY(make("fallback", fallback));
        // The only place an ordinary user may make the fallback in.
        QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 01777) == 0);

        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            if (asRoot && (::setgid(user) != 0 || ::setuid(user) != 0))
                ::_exit(2);
            const QByteArray dir =
                QFile::encodeName(InstanceLock::chooseDir(base.file("run"), base.file("fallback")));
            [[maybe_unused]] const ssize_t w = ::write(fds[1], dir.constData(), size_t(dir.size()));
            ::_exit(0);
        }
        ::close(fds[1]);
        QByteArray dir;
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0)
            dir.append(buffer, got);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const QString expected = chosen == "runtime"    ? base.file("run")
                                 : chosen == "fallback" ? base.file("fallback")
                                                        : QString();
        QCOMPARE(QFile::decodeName(dir), expected);
        if (chosen == "fallback") {
            struct stat st {};
            QCOMPARE(::lstat(QFile::encodeName(expected).constData(), &st), 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
            QCOMPARE(st.st_uid, user);
        }
    }

    // A lock folder that another user owns or may write to never decides.
    void aLockFolderOthersMayWriteIsUnavailable_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("foreign");
        QTest::newRow("shared") << 01777 << false;
        QTest::newRow("group-writable") << 0770 << false;
        QTest::newRow("another user's") << 0755 << true;
    }
    void aLockFolderOthersMayWriteIsUnavailable() {
        QFETCH(int, mode);
        QFETCH(bool, foreign);
        if (foreign && ::geteuid() != 0)
            QSKIP("needs root to give the folder away");
        TempFolder app;
        TempFolder locks;
        const QByteArray path = QFile::encodeName(locks.path());
        QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
        if (foreign)
            QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
        InstanceLock lock(app.path(), locks.path());
        QCOMPARE(lock.tryLock(), Result::Unavailable);
        QVERIFY(!QFile::exists(lock.filePath()));
        QCOMPARE(::chown(path.constData(), ::geteuid(), ::getegid()), 0);
    }

    void theDefaultFolderIsPrivate() {
        const QString dir = InstanceLock::defaultDir();
        QVERIFY(!dir.isEmpty());
        QVERIFY(InstanceLock::isPrivateDir(dir));
        const QString uid = QString::number(::geteuid());
        QVERIFY2(dir == "/run/user/" + uid || dir == "/tmp/Bellnote-" + uid, qPrintable(dir));
    }
};

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
