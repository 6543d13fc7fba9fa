// The writers' lock on a folder: exclusive between processes, on the folder
// whichever path reaches it, without a file of its own, on a read-only
// folder too, and never an endless wait.

#include "platform/BellnoteError.h"
#include "platform/FileAccess.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Another process holding the folder's lock until it is told to go.
class OtherWriter {
public:
    explicit OtherWriter(const QString& folder) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(go_) != 0)
            qFatal("pipe");
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(go_[1]);
            char done = 'n';
            try {
                const FileAccess::ExclusiveLock lock(folder);
                done = 'y';
                [[maybe_unused]] const ssize_t w = ::write(ready[1], &done, 1);
                char any;
                [[maybe_unused]] const ssize_t r = ::read(go_[0], &any, 1);
            } catch (const BellnoteError&) {
                [[maybe_unused]] const ssize_t w = ::write(ready[1], &done, 1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go_[0]);
        char done = 0;
        held_ = ::read(ready[0], &done, 1) == 1 && done == 'y';
        ::close(ready[0]);
    }
    ~OtherWriter() { leave(); }
    bool held() const { return held_; }
    void leave() {
        if (child_ <= 0)
            return;
        ::close(go_[1]);
        ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    pid_t child_ = -1;
    int go_[2] = {-1, -1};
    bool held_ = false;
};

std::optional<int> failureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const BellnoteError& error) {
        return error.number();
    }
    return std::nullopt;
}

} // namespace

class TestFolderLock : public QObject {
    Q_OBJECT
private slots:
    void anotherWriterIsWaitedForWithinTheWait_data() {
        QTest::addColumn<QString>("path"); // how this side reaches the folder
        QTest::newRow("the same path") << "";
        QTest::newRow("a symlink") << "link";
        QTest::newRow("a longer spelling") << "sub/..";
    }
    void anotherWriterIsWaitedForWithinTheWait() {
        QFETCH(QString, path);
        TempFolder base;
        const QString folder = base.file("app");
        QVERIFY(QDir().mkpath(folder + "/sub"));
        QVERIFY(QFile::link(folder, base.file("link")));
        const QString mine = path == "link"   ? base.file("link")
                             : path.isEmpty() ? folder
                                              : folder + "/" + path;
        OtherWriter other(folder);
        QVERIFY(other.held());
        QCOMPARE(failureOf([&] { FileAccess::ExclusiveLock lock(mine, 200ms); }),
                 std::optional<int>(EWOULDBLOCK));
        other.leave();
        QCOMPARE(failureOf([&] { FileAccess::ExclusiveLock lock(mine, 200ms); }),
                 std::optional<int>());
    }

    void anotherFolderIsNotHeldUp() {
        TempFolder one;
        TempFolder two;
        OtherWriter other(one.path());
        QVERIFY(other.held());
        QCOMPARE(failureOf([&] { FileAccess::ExclusiveLock lock(two.path(), 200ms); }),
                 std::optional<int>());
    }

    // Held while it lives, gone with it, and it leaves nothing behind.
    void theLockLeavesNoFile() {
        TempFolder folder;
        {
            const FileAccess::ExclusiveLock lock(folder.path());
            QCOMPARE(failureOf([&] {
                         // Another open of the folder, as another process has.
                         FileAccess::ExclusiveLock again(folder.path(), 100ms);
                     }),
                     std::optional<int>(EWOULDBLOCK));
        }
        QCOMPARE(failureOf([&] { FileAccess::ExclusiveLock lock(folder.path(), 100ms); }),
                 std::optional<int>());
        QCOMPARE(
            QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList());
    }

    void aMissingFolderIsAFailure() {
        TempFolder base;
        QCOMPARE(failureOf([&] { FileAccess::ExclusiveLock lock(base.file("gone")); }),
                 std::optional<int>(ENOENT));
    }

    // A folder on a read-only mount (root: a mount namespace of a child's own).
    void aReadOnlyFolderCanBeLocked() {
        if (::geteuid() != 0)
            QSKIP("needs root for a read-only mount");
        TempFolder folder;
        const pid_t child = ::fork();
        if (child == 0) {
            const QByteArray path = QFile::encodeName(folder.path());
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                        nullptr) != 0)
                ::_exit(2);
            // Read-only indeed, and lockable all the same.
            if (QFile(folder.file("probe")).open(QIODevice::WriteOnly))
                ::_exit(3);
            ::_exit(failureOf([&] { FileAccess::ExclusiveLock lock(folder.path(), 100ms); }) ? 4
                                                                                             : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

QTEST_GUILESS_MAIN(TestFolderLock)
#include "tst_folderlock.moc"
