// The schedule's file access on Windows: a replace that fails leaves the old
// file byte for byte and no temporary behind, and says why in the program's
// "Error N: ..." words; the lock excludes other holders.

#include "platform/AtomicFile.h"
#include "platform/BellnoteError.h"
#include "platform/FileAccess.h"
#include "platform/windows/WidePath.h"
#include "platform/windows/WindowsError.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <windows.h>

namespace {

const QByteArray Old = "3/7/26 09:05:00\x01"
                       "0\x01"
                       "Call the office\x01"
                       "0\r\n";
const QByteArray New = "3/8/26 10:00:00\x01"
                       "1\x01"
                       "Dentist\x01"
                       "0\r\n";

QStringList temporariesIn(const QString& folder) {
    static const QRegularExpression temporary(QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(temporary);
}

// Holds a file open the way another program may: without delete sharing,
// so Windows refuses to replace it.
class OpenElsewhere {
public:
    explicit OpenElsewhere(const QString& path)
        : h_(CreateFileW(WidePath(path).get(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OpenElsewhere() {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
    }
    bool isOpen() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

} // namespace

class TestWindowsFiles : public QObject {
    Q_OBJECT

private slots:
    void errorWords_data() {
        QTest::addColumn<unsigned long>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("file not found")
            << 2ul << "Error 2: The system cannot find the file specified.";
        QTest::newRow("path not found")
            << 3ul << "Error 3: The system cannot find the path specified.";
        QTest::newRow("access denied") << 5ul << "Error 5: Access is denied.";
        QTest::newRow("write protect") << 19ul << "Error 19: The media is write protected.";
        QTest::newRow("sharing") << 32ul
                                 << "Error 32: The process cannot access the file because it is "
                                    "being used by another process.";
        QTest::newRow("handle disk full") << 39ul << "Error 39: The disk is full.";
        QTest::newRow("disk full") << 112ul << "Error 112: There is not enough space on the disk.";
        QTest::newRow("name too long")
            << 206ul << "Error 206: The filename or extension is too long.";
    }
    void errorWords() {
        QFETCH(unsigned long, code);
        QFETCH(QString, text);
        const BellnoteError error = WindowsError::fromCode(code);
        QCOMPARE(error.number(), int(code));
        QCOMPARE(error.numberedText(), text);
    }

    void otherCodesTakeTheSystemsWords() {
        // Not in our table: the system's message, never an empty one.
        const BellnoteError error = WindowsError::fromCode(ERROR_INVALID_DRIVE);
        QCOMPARE(error.number(), 15);
        QVERIFY2(!error.description().trimmed().isEmpty(), qPrintable(error.description()));
        QVERIFY(!error.description().endsWith('\n'));
        QCOMPARE(WindowsError::fromCode(0x2badc0de).description(),
                 QString("Unknown error 732807390"));
    }

    void replaceWritesTheNewBytes() {
        TempFolder folder;
        folder.write("Bellnote.rsf", Old);
        FileAccess::replaceAtomically(folder.file("Bellnote.rsf"), New);
        QCOMPARE(folder.read("Bellnote.rsf"), New);
        QCOMPARE(temporariesIn(folder.path()), QStringList());
        // A file that was not there is made; an empty content empties it.
        FileAccess::replaceAtomically(folder.file("fresh.rsf"), New);
        QCOMPARE(folder.read("fresh.rsf"), New);
        FileAccess::replaceAtomically(folder.file("fresh.rsf"), {});
        QCOMPARE(FileAccess::size(folder.file("fresh.rsf")), 0);
    }

    void failedReplaceKeepsTheOldFile_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("number");
        QTest::newRow("target held open elsewhere") << "open elsewhere" << int(ERROR_ACCESS_DENIED);
        QTest::newRow("a folder in the file's place") << "folder" << int(ERROR_ACCESS_DENIED);
    }
    void failedReplaceKeepsTheOldFile() {
        QFETCH(QString, fault);
        QFETCH(int, number);
        TempFolder folder;
        const QString target = folder.file("Bellnote.rsf");
        std::unique_ptr<OpenElsewhere> holder;
        if (fault == "folder") {
            QVERIFY(QDir(folder.path()).mkdir("Bellnote.rsf"));
        } else {
            folder.write("Bellnote.rsf", Old);
            holder = std::make_unique<OpenElsewhere>(target);
            QVERIFY(holder->isOpen());
        }

        auto failure = failureOf([&] { FileAccess::replaceAtomically(target, New); });
        QVERIFY(failure);
        QCOMPARE(failure->number(), number);
        QVERIFY(failure->numberedText().startsWith(QString("Error %1: ").arg(number)));
        QCOMPARE(temporariesIn(folder.path()), QStringList());
        if (fault != "folder")
            QCOMPARE(folder.read("Bellnote.rsf"), Old);
    }

    void replaceInAMissingFolderFails() {
        TempFolder folder;
        auto failure = failureOf(
            [&] { FileAccess::replaceAtomically(folder.file("gone/Bellnote.rsf"), New); });
        QVERIFY(failure);
        QCOMPARE(failure->number(), int(ERROR_PATH_NOT_FOUND));
    }

    void unfinishedReplaceLeavesNothing() {
        TempFolder folder;
        folder.write("Bellnote.rsf", Old);
        {
            AtomicFile file(folder.file("Bellnote.rsf"));
            file.write(New);
            QCOMPARE(temporariesIn(folder.path()).size(), 1);
        } // gone without commit
        QCOMPARE(folder.read("Bellnote.rsf"), Old);
        QCOMPARE(temporariesIn(folder.path()), QStringList());
    }

    void readRefusesWhatIsNoFile() {
        TempFolder folder;
        QCOMPARE(failureNumber([&] { FileAccess::readAll(folder.file("none.rsf")); }),
                 int(ERROR_FILE_NOT_FOUND));
        QVERIFY(QDir(folder.path()).mkdir("dir.rsf"));
        QVERIFY(failureNumber([&] { FileAccess::readAll(folder.file("dir.rsf")); }) != 0);
        QVERIFY(!FileAccess::exists(folder.file("none.rsf")));
        QVERIFY(FileAccess::exists(folder.file("dir.rsf")));
    }

    void staleTemporariesGoOthersStay() {
        TempFolder folder;
        folder.write("Bellnote.rsf", Old);
        folder.write("Bellnote.rsf.Ab3dE9", "left by a crash");
        folder.write("Bellnote.rsf.bak", "the user's");
        folder.write("MTP.wav.Ab3dE9", "another file's");
        FileAccess::removeStaleTemporaries(folder.file("Bellnote.rsf"));
        QVERIFY(!folder.exists("Bellnote.rsf.Ab3dE9"));
        QVERIFY(folder.exists("Bellnote.rsf.bak"));
        QVERIFY(folder.exists("MTP.wav.Ab3dE9"));
        QCOMPARE(folder.read("Bellnote.rsf"), Old);
    }

    void lockExcludesASecondHolder() {
        TempFolder folder;
        std::atomic<bool> second{false};
        std::thread other;
        {
            FileAccess::ExclusiveLock first(folder.path());
            // Another holder that gives up soon is refused.
            std::atomic<int> refused{0};
            std::thread impatient([&] {
                refused = failureNumber([&] {
                    FileAccess::ExclusiveLock(folder.path(), std::chrono::milliseconds(200));
                });
            });
            impatient.join();
            QCOMPARE(refused.load(), int(ERROR_LOCK_VIOLATION));
            // One that waits gets it once the first lets go.
            other = std::thread([&] {
                FileAccess::ExclusiveLock again(folder.path());
                second = true;
            });
            QTest::qWait(300);
            QVERIFY(!second);
        }
        other.join();
        QVERIFY(second);
        // Nothing appears in the folder: the lock file lies in the lock folder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void lockOnAMissingFolderFails() {
        TempFolder folder;
        QCOMPARE(failureNumber([&] { FileAccess::ExclusiveLock(folder.file("gone")); }),
                 int(ERROR_PATH_NOT_FOUND));
    }
};

QTEST_GUILESS_MAIN(TestWindowsFiles)
#include "tst_windowsfiles.moc"
