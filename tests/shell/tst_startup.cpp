#include "ShellFixture.h"

#include "platform/ConfigKeys.h"
#include "store/LineCodec.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTest>

#ifndef Q_OS_WIN // Windows has no FIFOs in its file system
#include <sys/stat.h>
#endif

namespace {
const QString Absent = QStringLiteral("<absent>");
}

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void paths_data() {
        QTest::addColumn<QString>("batAlrm"); // stored values; <absent> for none
        QTest::addColumn<QString>("batAlrmVal");
        QTest::addColumn<QString>("startup");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QString>("batAlrmAfter");
        QTest::addColumn<QString>("batAlrmValAfter");
        QTest::addColumn<bool>("firstRun");
        QTest::newRow("clean machine") << Absent << Absent << Absent << false << 0 << "0"
                                       << "10" << true;
        QTest::newRow("second start") << "0"
                                      << "10" << Absent << false << 0 << "0"
                                      << "10" << true;
        QTest::newRow("alarm off, junk threshold untouched") << "0"
                                                             << "junk"
                                                             << "1" << false << 0 << "0"
                                                             << "junk" << false;
        QTest::newRow("alarm on at 25") << "1"
                                        << "25"
                                        << "0" << true << 25 << "1"
                                        << "25" << false;
        QTest::newRow("alarm on with blanks, 01") << " 01 "
                                                  << "25"
                                                  << "0" << true << 25 << " 01 "
                                                  << "25" << false;
        QTest::newRow("alarm on, threshold abc") << "1"
                                                 << "abc"
                                                 << "0" << false << 0 << "0"
                                                 << "10" << false;
        // Any value that can be read counts, the empty one too.
        QTest::newRow("empty startup") << "0"
                                       << "10"
                                       << "" << false << 0 << "0"
                                       << "10" << false;
        QTest::newRow("alarm empty") << ""
                                     << "25"
                                     << "7" << false << 0 << "0"
                                     << "10" << false;
    }
    void paths() {
        QFETCH(QString, batAlrm);
        QFETCH(QString, batAlrmVal);
        QFETCH(QString, startup);
        ShellFixture f;
        if (batAlrm != Absent)
            f.set(ConfigKeys::BatAlrm, batAlrm);
        if (batAlrmVal != Absent)
            f.set(ConfigKeys::BatAlrmVal, batAlrmVal);
        if (startup != Absent)
            f.set(ConfigKeys::Startup, startup);
        f.writeOneEntry('0');
        f.start();

        QTEST(f.form.alerts().batteryAlarm().enabled, "enabled");
        QTEST(int(f.form.alerts().batteryAlarm().threshold), "threshold");
        QTEST(f.get(ConfigKeys::BatAlrm), "batAlrmAfter");
        QTEST(f.get(ConfigKeys::BatAlrmVal), "batAlrmValAfter");
        QFETCH(bool, firstRun);
        if (firstRun) {
            QCOMPARE(f.boxes.texts(), QStringList{MainWindow::firstRunText()});
            QCOMPARE(f.boxes.shown[0].icon, MsgIcon::Information);
            QCOMPARE(f.boxes.shown[0].buttons, MsgButtons::Ok);
            QCOMPARE(f.modalCaptions, QStringList{"Bellnote - Settings"});
        } else {
            QVERIFY(f.boxes.shown.isEmpty());
            QVERIFY(f.modalCaptions.isEmpty());
        }
        // Every start ends loaded, with the icon and the window hidden.
        QCOMPARE(f.store.entryCount(), 1);
        QCOMPARE(f.store.nextDue().text, QByteArray("x"));
        QVERIFY(f.trayIcon()->isVisible());
        QCOMPARE(f.trayIcon()->toolTip(), QStringLiteral("Bellnote is ON"));
        QVERIFY(!f.window.isVisible());
        QVERIFY(f.rightClickOpensTheMenu());
    }

    // Start-up reads the battery settings, then runs the first-run check (its
    // box, then the settings dialog), and only then loads and scans the schedule.
    void startUpOrder() {
        ShellFixture f;
        f.set(ConfigKeys::BatAlrm, QStringLiteral("1"));
        f.set(ConfigKeys::BatAlrmVal, QStringLiteral("25"));
        f.writeOneEntry('0');
        QStringList events;
        const auto note = [&](const QString& what) {
            events << QStringLiteral("%1 (battery alarm %2, %3 entries, %4)")
                          .arg(what)
                          .arg(f.form.alerts().batteryAlarm().enabled ? "on" : "off")
                          .arg(f.store.entryCount())
                          .arg(f.store.hasPending() ? "pending" : "nothing pending");
        };
        f.boxes.whileOpen = [&](const RecordedBox& box) {
            if (box.text == MainWindow::firstRunText())
                note(QStringLiteral("first-run box"));
        };
        QTimer::singleShot(0, &f.window, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                note(modal->windowTitle());
                modal->close();
            }
        });
        f.form.Form_Load();
        note(QStringLiteral("started"));
        QCOMPARE(events, (QStringList{
                             "first-run box (battery alarm on, 0 entries, nothing pending)",
                             "Bellnote - Settings (battery alarm on, 0 entries, nothing pending)",
                             "started (battery alarm on, 1 entries, pending)",
                         }));
        // The battery settings are read before the first-run check's STARTUP.
        const QStringList& reads = f.settings.reads;
        QVERIFY(reads.indexOf(ConfigKeys::BatAlrmVal) >= 0);
        QVERIFY(reads.indexOf(ConfigKeys::BatAlrmVal) < reads.indexOf(ConfigKeys::Startup));
    }

    // The alert window's controls (and the fonts they load) come after the icon.
    void alertControlsComeAfterTheIcon() {
        ShellFixture f(10, false);
        f.configured();
        QVERIFY(!f.window.findChild<QWidget*>("Text1"));
        bool iconFirst = false;
        connect(&f.store, &ScheduleStore::nextDueScanned,
                [&] { iconFirst = !f.window.findChild<QWidget*>("Text1"); });
        f.start();
        QVERIFY(iconFirst);
        QVERIFY(f.trayIcon()->isVisible());
        for (const char* name : {"Text1", "OkCmd", "delaytxt", "delaycmd", "Label1"})
            QVERIFY2(f.window.findChild<QWidget*>(name), name);
    }

    // On a full disk the first-run dialog cannot save; start-up must still
    // get past it: the user is told, and a second close leaves it.
    void firstRunDialogThatCannotSaveCanBeLeft() {
        ShellFixture f;
        f.set(ConfigKeys::BatAlrm, QStringLiteral("0"));
        f.writeOneEntry('0');
        f.autostart.failWith = 28;
        bool openAfterFirstClose = false;
        bool forced = false;
        QTimer::singleShot(0, &f.window, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            child<QCheckBox>(dialog, "StartupChkbx")->setChecked(true);
            dialog->close();
            openAfterFirstClose = dialog->isVisible();
            if (dialog->isVisible())
                dialog->close();
            // Never hang the test: end the loop past the dialog's own handling.
            if (dialog->isVisible()) {
                forced = true;
                dialog->QDialog::done(QDialog::Rejected);
            }
        });
        f.form.Form_Load();
        QVERIFY(openAfterFirstClose);
        QVERIFY(!forced);
        QCOMPARE(f.boxes.shown.size(), 2);
        QCOMPARE(f.boxes.shown[0].text, MainWindow::firstRunText());
        QVERIFY2(f.boxes.shown[1].text.startsWith("Error 28: "), qPrintable(f.boxes.shown[1].text));
        // The settings that could be written were; start-up went on to the end.
        QCOMPARE(f.get(ConfigKeys::Startup), QStringLiteral("1"));
        QVERIFY(!f.autostart.present());
        QCOMPARE(f.store.entryCount(), 1);
        QVERIFY(f.trayIcon()->isVisible());
        QVERIFY(!f.window.isVisible());
    }

    void firstRunTextIsExact() {
        QCOMPARE(MainWindow::firstRunText(),
                 QStringLiteral("This Software is being run for the first time on this machine "
                                "hence, Kindly configure the settings of Bellnote"));
    }

    void failedLoadIsReportedAndStartUpGoesOn() {
        ShellFixture f(5); // a key without digits: every line fails to decode
        f.configured();
        f.folder.write("Bellnote.rsf", "abc\r\n");
        f.start();
        QCOMPARE(f.boxes.texts(), QStringList{"Error 13: Type mismatch"});
        QCOMPARE(f.boxes.shown[0].icon, MsgIcon::Critical);
        QVERIFY(f.trayIcon()->isVisible());
        QVERIFY(!f.window.isVisible());
    }

    void unreadableScheduleIsReportedAndStartUpGoesOn_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
#ifndef Q_OS_WIN
        QTest::newRow("FIFO") << "fifo"
                              << "Error 75: Not a regular file";
#endif
        QTest::newRow("over 256 MiB") << "huge"
                                      << "Error 27: File too large (over 256 MiB)";
    }

    void unreadableScheduleIsReportedAndStartUpGoesOn() {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        ShellFixture f;
        f.configured();
        const QString path = f.folder.file("Bellnote.rsf");
#ifndef Q_OS_WIN
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else
#endif
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(qint64(64) * 1024 * 1024 * 1024)); // sparse
        }
        f.start();
        QCOMPARE(f.boxes.shown.size(), 1);
        QVERIFY2(f.boxes.shown[0].text.startsWith(error), qPrintable(f.boxes.shown[0].text));
        QVERIFY(!f.store.hasScheduleFile());
        QCOMPARE(f.store.entryCount(), 0);
        QVERIFY(f.trayIcon()->isVisible());
        QVERIFY(!f.window.isVisible());
    }

    void staleTemporariesGoAtStart() {
        ShellFixture f;
        f.configured();
        f.writeOneEntry('0');
        f.folder.write("Bellnote.rsf.q7Zr2B", "12/6/26 10:00:00");
        f.start();
        QVERIFY(!f.folder.exists("Bellnote.rsf.q7Zr2B"));
        QCOMPARE(f.store.entryCount(), 1);
    }

    // A sound copy cut off half way leaves its temporary file; the next start
    // takes it away and leaves every other file of the folder alone.
    void interruptedSoundCopiesGoAtStart() {
        ShellFixture f;
        f.configured();
        const QStringList kept = {"MTP.wav", "MTP.wav.Ab1", "MTP.wav.Ab12Cd7", "xMTP.wav.Ab12Cd",
                                  "chime.wav.Ab12Cd"};
        for (const QString& name : kept + QStringList{"MTP.wav.Ab12Cd", "MTP.wav.000000"})
            f.folder.write(name, "RIFF");
        f.start();
        QStringList left = QDir(f.folder.path()).entryList(QDir::Files);
        left.removeAll(QStringLiteral("Bellnote.rsf.lock"));
        left.sort();
        QStringList expected = kept;
        expected.sort();
        QCOMPARE(left, expected);
    }

    void corruptScheduleEndsTheProgram() {
        ShellFixture f;
        f.configured();
        f.folder.write("Bellnote.rsf", "no separators\r\n");
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, f.start());
        QCOMPARE(f.boxes.texts(), QStringList{ScheduleStore::corruptText()});
        QVERIFY(!f.trayIcon()->isVisible());
    }

    // A schedule from another computer: one question at start-up; Yes loads
    // its entries, No starts as before, with the failure of the load shown.
    void scheduleFromAnotherComputer_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(MsgAnswer::Yes);
        QTest::newRow("no") << int(MsgAnswer::No);
    }
    void scheduleFromAnotherComputer() {
        QFETCH(int, answer);
        ShellFixture f(1234567890);
        f.configured();
        const QByteArray foreignKey = "908070605";
        QByteArray text;
        QList<QByteArray> plain;
        for (int i = 1; i <= 6; ++i) {
            plain << QStringLiteral("%1/%2/27 10:0%3:00\x01%4\x01"
                                    "Entry number %5\x01%6")
                         .arg(i)
                         .arg(i * 4)
                         .arg(i)
                         .arg(i % 6)
                         .arg(i)
                         .arg(i % 2)
                         .toLatin1();
            text += LineCodec::encode(plain.last(), foreignKey) + "\r\n";
        }
        f.folder.write("Bellnote.rsf", text);
        f.boxes.answers << static_cast<MsgAnswer>(answer);
        f.start();
        QCOMPARE(f.boxes.shown.value(0).text,
                 QStringLiteral("This schedule was written on another computer. Convert its 6 "
                                "entries for this computer?"));
        if (answer == int(MsgAnswer::Yes)) {
            QCOMPARE(f.boxes.shown.size(), 1);
            QCOMPARE(f.store.lines(), plain);
            QCOMPARE(f.store.nextDue().text, QByteArray("Entry number 1"));
            QCOMPARE(f.folder.read("Bellnote.rsf.old"), text);
        } else {
            QCOMPARE(f.boxes.texts().mid(1),
                     QStringList{"Error 5: Invalid procedure call or argument"});
            QCOMPARE(f.folder.read("Bellnote.rsf"), text);
            QVERIFY(!f.folder.exists("Bellnote.rsf.old"));
        }
        QVERIFY(f.trayIcon() && f.trayIcon()->isVisible());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
