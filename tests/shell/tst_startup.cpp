#include "ShellFixture.h"

#include "platform/ConfigKeys.h"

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

    void corruptScheduleEndsTheProgram() {
        ShellFixture f;
        f.configured();
        f.folder.write("Bellnote.rsf", "no separators\r\n");
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, f.start());
        QCOMPARE(f.boxes.texts(), QStringList{ScheduleStore::corruptText()});
        QVERIFY(!f.trayIcon()->isVisible());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
