// Writes that fail half way (a full disk, a file size limit) and writers that
// race each other must never cost the schedule, the sound or the autostart
// entry a byte, and must never be reported as done.

#include "platform/BellnoteError.h"
#include "platform/ConfigKeys.h"
#include "platform/common/IniSettings.h"
#include "platform/linux/XdgAutostart.h"
#include "settings/SettingCheckBox.h"
#include "settings/SettingsDialog.h"
#include "settings/SoundFileCopy.h"
#include "store/ScheduleStore.h"
#include "support/Controls.h"
#include "support/FakeServices.h"
#include "support/Fakes.h"
#include "support/ScheduleFixture.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace ScheduleLines;
using Store = ScheduleFixture;

// What a child process reported: the failure it raised ("" when none) and
// the boxes it showed.
struct ChildReport {
    QString failure;
    QStringList boxes;
};

// Runs `work` in a child process whose files may not grow past `limit`
// bytes. SIGXFSZ is ignored, so a write beyond the limit fails with EFBIG,
// the way a full disk fails a write.
ChildReport runLimited(qint64 limit, FakeMessageBoxes& boxes, const std::function<void()>& work) {
    int fds[2];
    if (::pipe(fds) != 0)
        qFatal("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limitTo{};
        ::getrlimit(RLIMIT_FSIZE, &limitTo);
        limitTo.rlim_cur = static_cast<rlim_t>(limit);
        ::setrlimit(RLIMIT_FSIZE, &limitTo);
        QString failure;
        try {
            work();
        } catch (const BellnoteError& error) {
            failure = error.numberedText();
        }
        const QByteArray report = (QStringList{failure} + boxes.texts()).join('\n').toUtf8();
        [[maybe_unused]] const ssize_t written = ::write(fds[1], report.constData(), report.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray report;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, got);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        qFatal("the child process did not end normally");
    QStringList lines = QString::fromUtf8(report).split('\n');
    ChildReport result;
    result.failure = lines.takeFirst();
    result.boxes = lines;
    return result;
}

// Files of this process may not grow past `limit` bytes while it lives;
// writes beyond fail with EFBIG, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 limit) : oldHandler_(::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        limited.rlim_cur = static_cast<rlim_t>(limit);
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

// Temporary files of a replace ("<name>.XXXXXX") left in a folder.
QStringList temporariesIn(const QString& folder) {
    static const QRegularExpression temporary(QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(temporary);
}

const QString FileTooLarge = QStringLiteral("Error 27: File too large");

} // namespace

class TestWriteFailures : public QObject {
    Q_OBJECT
private slots:
    void failedWriteKeepsTheSchedule_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("limitBelowOldSize");
        // Growing writes fail just above the old size; a removal only below it.
        QTest::newRow("append") << "append" << false;
        QTest::newRow("move") << "move" << false;
        QTest::newRow("remove") << "remove" << true;
    }

    void failedWriteKeepsTheSchedule() {
        QFETCH(QString, operation);
        QFETCH(bool, limitBelowOldSize);
        Store s;
        const QByteArray old = entry("3/7/26 09:05:00", "Call the office") + "\r\n" +
                               entry("3/8/26 10:00:00", "Dentist", '1') + "\r\n" +
                               entry("3/9/26 11:30:00", "Pay the rent", '4') + "\r\n";
        s.folder.write("Bellnote.rsf", old);
        s.mod.LoadSchedule();
        const qint64 limit = limitBelowOldSize ? 16 : old.size() + 1;

        const ChildReport report = runLimited(limit, s.boxes, [&] {
            if (operation == "append")
                s.mod.AppendEntry(entry("3/10/26 08:00:00", "Water the plants"));
            else if (operation == "move")
                s.mod.MoveEntry(1, entry("3/9/26 10:00:00", "Dentist, the next day", '1'));
            else
                s.mod.RemoveEntry(0);
        });

        QCOMPARE(report.failure, FileTooLarge);
        QVERIFY2(!report.boxes.contains(ScheduleStore::updatedText()),
                 qPrintable(report.boxes.join('|')));
        QCOMPARE(s.folder.read("Bellnote.rsf"), old);
        QCOMPARE(temporariesIn(s.folder.path()), QStringList());
        // The same store, unlimited, still writes: the failure left nothing locked.
        s.mod.LoadSchedule();
        QVERIFY(s.mod.RemoveEntry(0));
        QVERIFY(s.folder.read("Bellnote.rsf").startsWith(entry("3/8/26 10:00:00", "Dentist", '1')));
    }

    void failedSoundCopyKeepsTheSound() {
        TempFolder app;
        TempFolder elsewhere;
        const QByteArray old = "RIFF old sound";
        app.write("MTP.wav", old);
        // Small enough to sit in a write buffer until the very end.
        elsewhere.write("chime.wav", QByteArray(8000, 'w'));
        FakeMessageBoxes boxes;
        const ChildReport report = runLimited(old.size() + 1, boxes, [&] {
            replaceWithCopy(elsewhere.file("chime.wav"), app.file("MTP.wav"));
        });
        QCOMPARE(report.failure, FileTooLarge);
        QCOMPARE(app.read("MTP.wav"), old);
        QCOMPARE(temporariesIn(app.path()), QStringList());
    }

    void failedAutostartWriteKeepsTheEntry() {
        TempFolder dir;
        XdgAutostart autostart(dir.path());
        autostart.write(QStringLiteral("/opt/b"));
        const QByteArray old = dir.read("Bellnote.desktop");
        FakeMessageBoxes boxes;
        const ChildReport report = runLimited(old.size() + 1, boxes, [&] {
            autostart.write(QStringLiteral("/opt/a folder with a much longer name"));
        });
        QCOMPARE(report.failure, FileTooLarge);
        QCOMPARE(dir.read("Bellnote.desktop"), old);
        QCOMPARE(temporariesIn(dir.path()), QStringList());
    }

    void failedSettingsWriteKeepsTheSettings() {
        TempFolder dir;
        IniSettings registry(dir.file("registry.ini"));
        registry.RegWrite(ConfigKeys::BatAlrm, QStringLiteral("0"));
        registry.RegWrite(ConfigKeys::BatAlrmVal, QStringLiteral("10"));
        const QByteArray old = dir.read("registry.ini");
        FakeMessageBoxes boxes;
        const ChildReport report = runLimited(old.size() + 1, boxes, [&] {
            registry.RegWrite(ConfigKeys::Startup, QStringLiteral("1"));
        });
        QVERIFY2(report.failure.contains("Unable to save registry key"),
                 qPrintable(report.failure));
        QCOMPARE(dir.read("registry.ini"), old);
        QCOMPARE(registry.RegRead(ConfigKeys::BatAlrmVal), QStringLiteral("10"));
        QCOMPARE(temporariesIn(dir.path()), QStringList());
    }

    // The settings dialog over the real settings file and autostart folder on
    // a disk that takes no more bytes: it says so, stays open, and saves on
    // the next close once there is room again.
    void settingsDialogThatCannotSaveSaysSo() {
        TempFolder config;
        IniSettings registry(config.file("registry.ini"));
        for (const QString& key : {ConfigKeys::Startup, ConfigKeys::Sound, ConfigKeys::BatAlrm})
            registry.RegWrite(key, QStringLiteral("0"));
        registry.RegWrite(ConfigKeys::BatAlrmVal, QStringLiteral("10"));
        const QByteArray old = config.read("registry.ini");
        XdgAutostart autostart(config.file("autostart"));
        FakeServices fake;
        Services services{.appFolder = fake.services.appFolder,
                          .exeFolder = fake.services.exeFolder,
                          .settings = registry,
                          .autostart = autostart,
                          .clock = fake.clock,
                          .boxes = fake.boxes,
                          .dialogs = fake.dialogs,
                          .end = fake.end,
                          .serial = fake.serial,
                          .battery = fake.battery,
                          .sound = fake.sound,
                          .launcher = fake.launcher,
                          .notifier = fake.notifier,
                          .cover = fake.cover,
                          .tray = fake.tray};
        QPointer<SettingsDialog> dialog = new SettingsDialog(services);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        child<SettingCheckBox>(dialog, "StartupChkbx")->setState(1);
        child<SettingCheckBox>(dialog, "SndChkbx")->setState(1);
        {
            const FileSizeLimit full(16);
            dialog->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(fake.boxes.shown.size(), 1);
        QVERIFY2(fake.boxes.shown[0].text.startsWith("Error -2147024891: Unable to save registry "
                                                     "key \"HKLM\\SOFTWARE\\BELLNOTE\\STARTUP\""),
                 qPrintable(fake.boxes.shown[0].text));
        QCOMPARE(config.read("registry.ini"), old);
        QVERIFY(!autostart.present());
        QCOMPARE(temporariesIn(config.path()), QStringList());
        QCOMPARE(temporariesIn(config.file("autostart")), QStringList());

        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull());
        QCOMPARE(fake.boxes.shown.size(), 1);
        QCOMPARE(registry.RegRead(ConfigKeys::Startup), QStringLiteral("1"));
        QCOMPARE(registry.RegRead(ConfigKeys::Sound), QStringLiteral("1"));
        QVERIFY(autostart.present());
        QVERIFY(
            config.read("autostart/Bellnote.desktop")
                .contains("Exec=\"" + QFile::encodeName(fake.services.exeFolder) + "/Bellnote\""));
    }

    void successfulReplaceKeepsTheFileMode() {
        Store s;
        s.folder.write("Bellnote.rsf", entry("3/7/26 09:05:00", "a") + "\r\n");
        QFile::setPermissions(s.folder.file("Bellnote.rsf"), QFile::ReadOwner | QFile::WriteOwner);
        s.mod.AppendEntry(entry("3/8/26 09:05:00", "b"));
        const QFile::Permissions mode = QFile::permissions(s.folder.file("Bellnote.rsf"));
        QCOMPARE(mode & (QFile::ReadOwner | QFile::WriteOwner),
                 QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(mode &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QCOMPARE(temporariesIn(s.folder.path()), QStringList());
    }

    // The writers' lock puts nothing in the folder: from the first start on
    // it holds the schedule and nothing else.
    void theFolderHoldsOnlyTheSchedule() {
        Store s;
        const auto names = [&] {
            return QDir(s.folder.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        };
        s.mod.removeStaleTemporaries();
        s.mod.LoadSchedule();
        QCOMPARE(names(), QStringList());
        s.mod.AppendEntry(entry("3/7/26 09:05:00", "a"));
        s.mod.LoadSchedule();
        QVERIFY(s.mod.MoveEntry(0, entry("3/8/26 09:05:00", "a")));
        QCOMPARE(names(), QStringList{"Bellnote.rsf"});
        s.mod.LoadSchedule();
        QVERIFY(s.mod.RemoveEntry(0));
        QCOMPARE(names(), QStringList());
    }

    // Two copies of the program (or a script) writing at once: every change
    // of both survives.
    void racingWritersLoseNothing() {
        TempFolder folder;
        constexpr int Rounds = 1000;
        int start[2];
        if (::pipe(start) != 0)
            qFatal("pipe");
        pid_t writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w] = ::fork();
            if (writers[w] != 0)
                continue;
            ::close(start[1]);
            char go;
            [[maybe_unused]] const ssize_t got = ::read(start[0], &go, 1); // both start together
            FixedSerial serial(ScheduleFixture::IdentitySerial);
            FakeMessageBoxes boxes;
            FakeProgramEnd end;
            ScheduleStore mod(folder.path(), serial, boxes, end);
            const QByteArray who = w == 0 ? "first" : "second";
            try {
                for (int round = 0; round < Rounds; ++round) {
                    const QByteArray text = who + ' ' + QByteArray::number(round);
                    mod.AppendEntry(entry("3/7/26 09:05:00", text));
                    mod.LoadSchedule();
                    const qint32 index =
                        qint32(mod.lines().indexOf(entry("3/7/26 09:05:00", text)));
                    // A lost append shows in the final count.
                    if (index >= 0)
                        mod.MoveEntry(index, entry("3/8/26 09:05:00", text + " moved"));
                }
            } catch (const BellnoteError&) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(start[0]);
        ::close(start[1]); // go
        for (const pid_t writer : writers) {
            int status = 0;
            ::waitpid(writer, &status, 0);
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
        }

        FixedSerial serial(ScheduleFixture::IdentitySerial);
        FakeMessageBoxes boxes;
        FakeProgramEnd end;
        ScheduleStore mod(folder.path(), serial, boxes, end);
        mod.LoadSchedule();
        QStringList lost;
        for (const QByteArray& who : {QByteArray("first"), QByteArray("second")}) {
            for (int round = 0; round < Rounds; ++round) {
                const QByteArray moved =
                    entry("3/8/26 09:05:00", who + ' ' + QByteArray::number(round) + " moved");
                if (mod.lines().count(moved) != 1)
                    lost << QString::fromLatin1(who + ' ' + QByteArray::number(round));
            }
        }
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("%1 of %2 writes lost: %3")
                                                .arg(lost.size())
                                                .arg(2 * Rounds)
                                                .arg(lost.join(", "))));
        QCOMPARE(mod.entryCount(), 2 * Rounds);
    }
};

QTEST_MAIN(TestWriteFailures)
#include "tst_writefailures.moc"
