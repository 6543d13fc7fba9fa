#include "AlertFixture.h"

#include "support/RecurrenceCases.h"
#include <QFile>
#include <QTest>

class TestAlertEngine : public QObject {
    Q_OBJECT
private slots:
    void messageEntryFiresAtItsSecond() {
        AlertFixture f;
        f.schedule({line("12/6/26 10:00:00", "Call the office")});
        f.setNow("12/6/26 09:59:59");
        f.tick();
        QVERIFY(!f.window.visible);
        f.setNow("12/6/26 10:00:00");
        f.tick();
        QVERIFY(f.window.visible);
        QCOMPARE(f.window.text, QStringLiteral("06 Dec 2026 10:00:00 AM\r\nCall the office"));
        QCOMPARE(f.window.yields, 4);
        QCOMPARE(f.window.editorPercents, (QList<int>{255, 255}));
    }

    void pastEntryFiresOnFirstTickAndEmptyTextNever() {
        AlertFixture f;
        f.schedule({line("1/1/20 08:00:00", "old")});
        f.tick();
        QVERIFY(f.window.visible);

        AlertFixture g;
        g.schedule({line("1/1/20 08:00:00", "")});
        QCOMPARE(g.store.nextDue().due, DateTime::parseFileField("1/1/20 08:00:00"));
        QVERIFY(g.store.nextDue().text.isEmpty());
        g.tick();
        QVERIFY(!g.window.visible);
        QVERIFY(g.window.text.isEmpty());
    }

    void runEntryStartsItsProgramOnce() {
        AlertFixture f;
        f.schedule({line("12/6/26 10:00:00", "/opt/my tools/backup", 1, 1)});
        for (int i = 0; i < 3; ++i)
            f.tick();
        QCOMPARE(f.launcher.attempts, QStringList{"/opt/my tools/backup"});
        QVERIFY(f.engine.programStarted());
        QCOMPARE(f.window.text,
                 QStringLiteral("06 Dec 2026 10:00:00 AM\r\nExecuting File- /opt/my tools/backup"));
        QVERIFY(f.window.visible);
    }

    void programThatCannotStartIsReportedOnceAndTheAlertStillComes_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::newRow("missing file")
            << 53 << "Invalid File address to execute !" << int(MsgIcon::Warning);
        QTest::newRow("refused") << 13 << "Permission denied" << int(MsgIcon::None);
    }
    void programThatCannotStartIsReportedOnceAndTheAlertStillComes() {
        QFETCH(int, number);
        AlertFixture f;
        f.setSound("1");
        f.launcher.failWith = number;
        f.schedule({line("12/6/26 10:00:00", "/nowhere", 0, 1)});
        f.tick();
        f.tick();
        QCOMPARE(f.boxes.shown.size(), 1);
        QTEST(f.boxes.shown[0].text, "message");
        QTEST(int(f.boxes.shown[0].icon), "icon");
        QVERIFY(f.window.visible);
        QCOMPARE(f.sound.played.size(), 2);
        QVERIFY(!f.engine.programStarted());
        // Ok still works on it.
        f.engine.OkCmd_Click();
        QVERIFY(!f.window.visible);
        QCOMPARE(f.fileLines(), QList<QByteArray>{});
    }

    void soundSetting_data() {
        QTest::addColumn<QString>("value"); // empty: not stored
        QTest::addColumn<int>("plays");
        QTest::newRow("on") << "1" << 2;
        QTest::newRow("on with blanks") << " 1 " << 2;
        QTest::newRow("off") << "0" << 0;
        QTest::newRow("greyed") << "2" << 0;
        QTest::newRow("minus one") << "-1" << 0;
        QTest::newRow("rounds to 1") << "1.4" << 2;
        QTest::newRow("half to even 2") << "1.5" << 0;
        QTest::newRow("missing") << "" << 0;
        QTest::newRow("not a number") << "abc" << 0;
    }
    void soundSetting() {
        QFETCH(QString, value);
        QFETCH(int, plays);
        AlertFixture f;
        if (!value.isEmpty())
            f.setSound(value);
        f.schedule({line("12/6/26 10:00:00", "x")});
        f.tick();
        f.tick();
        QCOMPARE(f.sound.played.size(), plays);
        if (plays)
            QCOMPARE(f.sound.played[0], f.folder.file("MTP.wav"));
        QVERIFY(f.boxes.shown.isEmpty());
        QVERIFY(f.window.visible);
    }

    // The sound gets ready as an entry comes within 30 s, once, and lets go
    // when nothing is due that soon any more; it plays only at the alert.
    void soundGetsReadyAheadOfTheAlert_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QByteArray>("next"); // a second entry's due time; empty: none
        QTest::addColumn<QString>("after");   // what the user does at the alert
        QTest::addColumn<QStringList>("calls");
        const QStringList rings{"prepare @", "play @", "play @"};
        QTest::newRow("ok, nothing next")
            << "1" << QByteArray() << "ok" << rings + QStringList{"release"};
        QTest::newRow("delay past the lead time")
            << "1" << QByteArray() << "delay 5" << rings + QStringList{"release"};
        QTest::newRow("ok, the next one is near")
            << "1" << QByteArray("12/6/26 10:00:20") << "ok" << rings;
        QTest::newRow("ok, the next one is far")
            << "1" << QByteArray("12/6/26 10:00:40") << "ok" << rings + QStringList{"release"};
        QTest::newRow("sound off") << "0" << QByteArray() << "ok" << QStringList{};
        QTest::newRow("no setting") << "" << QByteArray() << "ok" << QStringList{};
    }
    void soundGetsReadyAheadOfTheAlert() {
        QFETCH(QString, setting);
        QFETCH(QByteArray, next);
        QFETCH(QString, after);
        QFETCH(QStringList, calls);
        AlertFixture f;
        if (!setting.isEmpty())
            f.setSound(setting);
        QList<QByteArray> lines{line("12/6/26 10:00:00", "first")};
        if (!next.isEmpty())
            lines << line(next, "second");
        f.schedule(lines);
        // From 40 s ahead to a few seconds after the alert came up.
        for (const char* t :
             {"12/6/26 09:59:20", "12/6/26 09:59:29", "12/6/26 09:59:30", "12/6/26 09:59:31",
              "12/6/26 09:59:59", "12/6/26 10:00:00", "12/6/26 10:00:01"}) {
            f.setNow(t);
            f.tick();
        }
        QVERIFY(f.window.visible);
        if (after == "ok")
            f.engine.OkCmd_Click();
        else
            f.engine.delaycmd_Click(after.mid(6));
        QVERIFY(!f.window.visible);
        for (const char* t : {"12/6/26 10:00:02", "12/6/26 10:00:03"}) {
            f.setNow(t);
            f.tick();
        }
        // Nothing more while the next entry stays far off.
        f.setNow("12/6/26 10:00:04");
        f.tick();
        for (QString& call : calls)
            call.replace(QStringLiteral("@"), f.folder.file("MTP.wav"));
        QCOMPARE(f.sound.calls, calls);
    }

    // The setting is read at the alert as before: turned on after the entry
    // came near, the alarm still plays; turned off, it does not, and what
    // was readied is let go all the same.
    void soundSettingChangedWithinTheLeadTime_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("atAlert");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("turned on") << "0"
                                   << "1" << QStringList{"play @"};
        QTest::newRow("turned off") << "1"
                                    << "0" << QStringList{"prepare @", "release"};
    }
    void soundSettingChangedWithinTheLeadTime() {
        QFETCH(QString, before);
        QFETCH(QString, atAlert);
        QFETCH(QStringList, calls);
        AlertFixture f;
        f.setSound(before);
        f.schedule({line("12/6/26 10:00:00", "first")});
        f.setNow("12/6/26 09:59:45");
        f.tick();
        f.setSound(atAlert);
        f.setNow("12/6/26 10:00:00");
        f.tick();
        QVERIFY(f.window.visible);
        f.engine.OkCmd_Click();
        f.setNow("12/6/26 10:00:01");
        f.tick();
        for (QString& call : calls)
            call.replace(QStringLiteral("@"), f.folder.file("MTP.wav"));
        QCOMPARE(f.sound.calls, calls);
    }

    // Text from the file is UTF-8 (what the editor writes), or Latin-1 where
    // a line is not valid UTF-8; a program's path goes to the launcher as
    // the file system spells it.
    void textsAndPathsKeepTheirLetters_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
#ifdef Q_OS_WIN
        // On Windows the file's text is in the ANSI code page (1252 in the tests).
        QTest::newRow("message, code page") << QByteArray("Gr\xfc\xdf"
                                                          "e an Zo\xeb \x80")
                                            << 0 << QString::fromUtf8("Grüße an Zoë €");
        QTest::newRow("program, code page")
            << QByteArray("C:\\Users\\zo\xeb\\\xdc"
                          "bungen\\sichern.cmd")
            << 1 << QString::fromUtf8("C:\\Users\\zoë\\Übungen\\sichern.cmd");
#else
        QTest::newRow("message, UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                                      "e an Zo\xc3\xab \xe2\x98\x95")
                                        << 0 << QString::fromUtf8("Grüße an Zoë ☕");
        QTest::newRow("message, Latin-1") << QByteArray("Gr\xfc\xdf"
                                                        "e")
                                          << 0 << QString::fromUtf8("Grüße");
        QTest::newRow("program, UTF-8") << QByteArray("/home/zo\xc3\xab/\xc3\x9c"
                                                      "bungen/sichern")
                                        << 1 << QString::fromUtf8("/home/zoë/Übungen/sichern");
#endif
    }
    void textsAndPathsKeepTheirLetters() {
        QFETCH(QByteArray, stored);
        QFETCH(int, kind);
        QFETCH(QString, shown);
        AlertFixture f;
        f.schedule({line("12/6/26 10:00:00", stored, 0, kind)});
        f.tick();
        const QString head = QStringLiteral("06 Dec 2026 10:00:00 AM\r\n");
        if (kind == 1) {
            QCOMPARE(f.window.text, head + AlertEngine::executingText() + shown);
            QCOMPARE(f.launcher.attempts, QStringList{shown});
        } else {
            QCOMPARE(f.window.text, head + shown);
            QVERIFY(f.launcher.attempts.isEmpty());
        }
    }

    void everyKindButOneShowsTheMessage_data() {
        QTest::addColumn<QByteArray>("kind");
        for (char c = '2'; c <= '9'; ++c)
            QTest::newRow(QByteArray(1, c).constData()) << QByteArray(1, c);
        QTest::newRow("display") << QByteArray("0");
        QTest::newRow("letter") << QByteArray("x");
        QTest::newRow("minus") << QByteArray("-");
        QTest::newRow("blank") << QByteArray(" ");
    }
    void everyKindButOneShowsTheMessage() {
        QFETCH(QByteArray, kind);
        AlertFixture f;
        f.schedule({join("12/6/26 10:00:00", 0, "/bin/true", kind)});
        f.tick();
        f.tick();
        // Only kind 1 starts a program.
        QCOMPARE(f.launcher.attempts, QStringList{});
        QVERIFY(!f.engine.programStarted());
        QVERIFY(f.window.visible);
        QCOMPARE(f.window.text, QStringLiteral("06 Dec 2026 10:00:00 AM\r\n/bin/true"));
        QCOMPARE(f.boxes.texts(), QStringList{});
        f.engine.OkCmd_Click();
        QVERIFY(!f.window.visible);
        QVERIFY(!f.folder.exists("Bellnote.rsf"));
    }

    void entryOfUnknownKindBlocksNeitherBatteryNorLaterEntries() {
        AlertFixture f;
        f.engine.setBatteryAlarm(true, 10);
        f.battery.value = 5;
        f.setNow("12/6/26 10:00:00");
        const QByteArray later = line("12/6/26 11:00:00", "later");
        f.schedule({join("12/6/26 10:00:00", 1, "odd", "x"), later});
        f.tick();
        QCOMPARE(f.window.text, QStringLiteral("06 Dec 2026 10:00:00 AM\r\nBattery Low"));
        f.engine.OkCmd_Click();
        f.tick();
        QVERIFY(f.window.visible);
        QCOMPARE(f.window.text, QStringLiteral("06 Dec 2026 10:00:00 AM\r\nodd"));
        f.engine.OkCmd_Click();
        // Written back a day on with its kind as it was.
        QCOMPARE(f.fileLines(),
                 (QList<QByteArray>{later, join("12/7/26 10:00:00", 1, "odd", "x")}));
        QCOMPARE(f.boxes.texts(), QStringList{"Bellnote updated"});
        f.setNow("12/6/26 11:00:00");
        f.tick();
        QVERIFY(f.window.visible);
        QCOMPARE(f.window.text, QStringLiteral("06 Dec 2026 11:00:00 AM\r\nlater"));
    }

    void tickFailureOpensOneBoxAtATime() {
        AlertFixture f;
        f.battery.failWith = 5;
        int nested = 0;
        f.boxes.whileOpen = [&](const RecordedBox&) {
            // Ticks keep arriving while the box is open.
            if (nested++ == 0)
                f.tick();
        };
        f.tick();
        QCOMPARE(f.boxes.texts(), QStringList{"Permission denied"});
        f.tick();
        QCOMPARE(f.boxes.shown.size(), 2);
        QVERIFY(!f.window.visible);
    }

    void batteryAlarm_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("raised");
        QTest::newRow("below") << 5 << 10 << true << true;
        QTest::newRow("equal") << 10 << 10 << true << false;
        QTest::newRow("above") << 11 << 10 << true << false;
        QTest::newRow("unknown charge") << 255 << 10 << true << false;
        QTest::newRow("disabled") << 5 << 10 << false << false;
        QTest::newRow("unknown charge, threshold 256") << 255 << 256 << true << false;
        QTest::newRow("unknown charge, threshold 32767") << 255 << 32767 << true << false;
        QTest::newRow("full battery, threshold 256") << 100 << 256 << true << true;
    }
    void batteryAlarm() {
        QFETCH(int, percent);
        QFETCH(int, threshold);
        QFETCH(bool, enabled);
        QFETCH(bool, raised);
        AlertFixture f;
        f.engine.setBatteryAlarm(enabled, threshold);
        f.battery.value = percent;
        f.tick();
        QCOMPARE(f.window.visible, raised);
        QCOMPARE(f.engine.batteryAlarm().raised, raised);
        if (raised)
            QCOMPARE(f.window.text, QStringLiteral("30 Dec 1899 12:00:00 AM\r\nBattery Low"));
        QVERIFY(f.sound.played.isEmpty());
    }

    void batteryEpisodeIsAcknowledgedAndReArmed() {
        AlertFixture f;
        f.engine.setBatteryAlarm(true, 10);
        f.battery.value = 5;
        f.tick();
        f.engine.OkCmd_Click();
        QVERIFY(!f.window.visible);
        QVERIFY(f.engine.batteryAlarm().acknowledged);
        f.tick();
        QVERIFY(!f.window.visible);
        f.battery.value = 10; // equal: no re-arm
        f.tick();
        f.battery.value = 5;
        f.tick();
        QVERIFY(!f.window.visible);
        f.battery.value = 11;
        f.tick();
        QVERIFY(!f.engine.batteryAlarm().acknowledged);
        f.battery.value = 9;
        f.tick();
        QVERIFY(f.window.visible);
    }

    void batteryTextWinsAndOkOnItLeavesTheEntryDue() {
        AlertFixture f;
        f.engine.setBatteryAlarm(true, 10);
        f.battery.value = 5;
        f.schedule({line("12/6/26 10:00:00", "meeting", 1)});
        f.tick();
        QCOMPARE(f.window.text, QStringLiteral("06 Dec 2026 10:00:00 AM\r\nBattery Low"));
        f.engine.OkCmd_Click();
        QVERIFY(!f.window.visible);
        QCOMPARE(f.fileLines(), QList<QByteArray>{line("12/6/26 10:00:00", "meeting", 1)});
        f.tick();
        QVERIFY(f.window.visible);
        QCOMPARE(f.window.text, QStringLiteral("06 Dec 2026 10:00:00 AM\r\nmeeting"));
    }

    // Ok on the battery alert is not Ok on the entry behind it: a program
    // that entry has started is not started a second time.
    void okOnTheBatteryAlertKeepsTheProgramStarted() {
        AlertFixture f;
        f.engine.setBatteryAlarm(true, 10);
        f.battery.value = 5;
        f.schedule({line("12/6/26 10:00:00", "/opt/tools/backup", 1, 1)});
        f.tick();
        QCOMPARE(f.window.text, QStringLiteral("06 Dec 2026 10:00:00 AM\r\nBattery Low"));
        QCOMPARE(f.launcher.attempts, QStringList{"/opt/tools/backup"});
        f.engine.OkCmd_Click();
        QVERIFY(f.engine.programStarted());
        f.tick();
        f.tick();
        QVERIFY(f.window.visible);
        QCOMPARE(f.window.text,
                 QStringLiteral("06 Dec 2026 10:00:00 AM\r\nExecuting File- /opt/tools/backup"));
        QCOMPARE(f.launcher.attempts, QStringList{"/opt/tools/backup"});
        // Ok on the entry itself moves it; its next alert starts the program again.
        f.engine.OkCmd_Click();
        QVERIFY(!f.engine.programStarted());
        f.setNow("12/7/26 10:00:00");
        f.tick();
        QCOMPARE(f.launcher.attempts, (QStringList{"/opt/tools/backup", "/opt/tools/backup"}));
    }

    void okMovesByItsRecurrence_data() {
        addRecurrenceRows();
    }
    void okMovesByItsRecurrence() {
        QFETCH(QByteArray, due);
        QFETCH(int, code);
        QFETCH(QByteArray, next);
        const int rec = code;
        const QByteArray& expected = next;
        AlertFixture f;
        f.clock.current = QDateTime(QDate(2100, 1, 1), QTime(0, 0)); // every entry is due
        const QByteArray other = line("12/31/99 23:59:59", "later");
        f.schedule({line(due, "task", rec), other});
        f.tick();
        QVERIFY(f.window.visible);
        f.engine.OkCmd_Click();
        QVERIFY(!f.window.visible);
        if (expected.isEmpty()) {
            QCOMPARE(f.fileLines(), QList<QByteArray>{other});
            QVERIFY(f.boxes.shown.isEmpty());
        } else {
            QCOMPARE(f.fileLines(), (QList<QByteArray>{other, line(expected, "task", rec)}));
            QCOMPARE(f.boxes.texts(), QStringList{"Bellnote updated"});
        }
        QVERIFY(f.store.hasScheduleFile());
        QCOMPARE(f.store.entryCount(), f.fileLines().size());
    }

    void unknownRecurrenceIsDelayedAndThenRemovedByOk() {
        AlertFixture f;
        f.setNow("12/6/26 10:00:05");
        f.schedule({line("12/6/26 10:00:00", "odd", 7)});
        f.tick();
        f.engine.delaycmd_Click("10");
        QCOMPARE(f.fileLines(), QList<QByteArray>{line("12/6/26 10:10:00", "odd", 7)});
        QCOMPARE(f.boxes.texts(), QStringList{"Bellnote updated"});
        f.setNow("12/6/26 10:10:00");
        f.tick();
        QVERIFY(f.window.visible);
        f.engine.OkCmd_Click();
        QVERIFY(!f.window.visible);
        QVERIFY(!f.folder.exists("Bellnote.rsf"));
        QCOMPARE(f.boxes.shown.size(), 1);
        f.tick();
        QVERIFY(!f.window.visible);
    }

    void monthlyStaysOnTheShortenedDay() {
        AlertFixture f;
        f.clock.current = QDateTime(QDate(2027, 6, 1), QTime(0, 0));
        f.schedule({line("1/31/27 10:00:00", "rent", 4)});
        f.tick();
        f.engine.OkCmd_Click();
        f.tick();
        f.engine.OkCmd_Click();
        QCOMPARE(f.fileLines(), QList<QByteArray>{line("3/28/27 10:00:00", "rent", 4)});
    }

    void onlyTheLastOccupiedFileIsDeleted() {
        AlertFixture f;
        f.schedule({line("12/6/26 10:00:00", "only")});
        f.tick();
        f.engine.OkCmd_Click();
        QVERIFY(!f.folder.exists("Bellnote.rsf"));
        QVERIFY(f.store.nextDue().text.isEmpty());
        f.tick();
        QVERIFY(!f.window.visible);
    }

    void runEntryStartsAgainAfterOk() {
        AlertFixture f;
        f.clock.current = QDateTime(QDate(2026, 12, 9), QTime(0, 0));
        f.schedule({line("12/6/26 10:00:00", "/bin/prog", 1, 1)});
        f.tick();
        f.engine.OkCmd_Click();
        QVERIFY(!f.engine.programStarted());
        f.tick(); // the next day's occurrence is already past too
        QCOMPARE(f.launcher.attempts.size(), 2);
    }

    void okActsOnlyOnTheEntryOnDisplay() {
        AlertFixture f;
        const QByteArray shown = line("12/6/26 10:00:00", "shown", 1);
        f.schedule({shown});
        f.tick();
        QVERIFY(f.window.visible);
        // Meanwhile an earlier entry is saved; the scan now points at it.
        const QByteArray saved = line("12/6/26 09:00:00", "saved elsewhere");
        f.store.AppendEntry(saved);
        f.store.LoadSchedule();
        f.store.FindNextDue();
        QVERIFY(!f.window.visible);
        f.engine.OkCmd_Click();
        QCOMPARE(f.fileLines(), (QList<QByteArray>{shown, saved}));
    }

    void deletingTheAlertingEntryClearsTheAlert() {
        AlertFixture f;
        f.schedule(
            {line("12/6/26 10:00:00", "/bin/prog", 0, 1), line("12/8/26 10:00:00", "next", 0, 1)});
        f.tick();
        QVERIFY(f.engine.programStarted());
        QVERIFY(f.store.RemoveEntry(0));
        f.store.clearPending();
        f.store.LoadSchedule();
        f.store.FindNextDue();
        QVERIFY(!f.window.visible);
        QVERIFY(!f.engine.programStarted());
    }

    // Damaged lines anywhere among the entries: every good entry alerts in
    // turn, and each damaged line is reported once over all the reloads.
    void damagedLinesHideNoEntry_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        const QByteArray badRecurrence = join("12/6/26 08:00:00", 0, "x", "0").replace(17, 1, "q");
        const QByteArray badDate = line("12/32/26 08:00:00", "bad date");
        const QByteArray noLayout = "12/6/26 08:00:00";
        const QByteArray g1 = line("12/6/26 09:00:00", "first");
        const QByteArray g2 = line("12/6/26 09:30:00", "second");
        const QByteArray g3 = line("12/6/26 09:45:00", "third");
        QTest::newRow("damaged first") << QList<QByteArray>{badRecurrence, g3, g1, g2};
        QTest::newRow("damaged between") << QList<QByteArray>{g2, badDate, g1, noLayout, g3};
        QTest::newRow("damaged last") << QList<QByteArray>{g3, g2, g1, badRecurrence};
        QTest::newRow("all sorts")
            << QList<QByteArray>{badRecurrence, g3, badDate, g2, noLayout, g1, ""};
    }
    void damagedLinesHideNoEntry() {
        QFETCH(QList<QByteArray>, lines);
        AlertFixture f;
        f.setNow("12/6/26 10:00:00");
        f.schedule(lines);
        QList<QByteArray> damaged;
        for (const QByteArray& l : lines) {
            if (!l.contains("first") && !l.contains("second") && !l.contains("third"))
                damaged << l;
        }
        QStringList alerts;
        for (int i = 0; i < 5 && (f.tick(), f.window.visible); ++i) {
            alerts << f.window.text.section(QStringLiteral("\r\n"), 1);
            f.engine.OkCmd_Click();
        }
        QCOMPARE(alerts, (QStringList{"first", "second", "third"}));
        QCOMPARE(f.boxes.shown.size(), damaged.size());
        for (const RecordedBox& box : f.boxes.shown)
            QVERIFY2(box.text.contains(QStringLiteral("\r\nLine ")), qPrintable(box.text));
        QCOMPARE(f.end.calls, 0);
        // Only the good entries went; the damaged lines stay byte for byte.
        QCOMPARE(f.fileLines(), damaged);
    }

    // A record left pointing past the table (the file went away from outside
    // and was read again) raises its alert; Ok clears it for good.
    void okClearsAnAlertThatThePastRecordRaised() {
        AlertFixture f;
        f.schedule({line("12/6/26 11:00:00", "later"), line("12/6/26 10:00:00", "due")});
        QCOMPARE(f.store.nextDueIndex(), 1);
        QVERIFY(QFile::remove(f.folder.file("Bellnote.rsf")));
        f.store.reload();
        QCOMPARE(f.store.entryCount(), 0);
        f.tick();
        QVERIFY(f.window.visible);
        f.engine.OkCmd_Click();
        QVERIFY(!f.window.visible);
        QVERIFY(!f.store.hasPending());
        f.setNow("12/6/26 12:00:00");
        for (int i = 0; i < 3; ++i) {
            f.tick();
            QVERIFY(!f.window.visible);
        }
        QVERIFY(!f.folder.exists("Bellnote.rsf"));
        QVERIFY(f.boxes.shown.isEmpty());
    }

    void okThatCannotWriteTheNewLineKeepsTheEntry() {
        // Key "90": the task byte 0xFA is stored with digit 0, but the moved line
        // is one character longer and would need digit 9.
        AlertFixture f(190);
        const QByteArray entry = line("9/30/26 10:00:00", "\xfa", 4);
        f.store.AppendEntry(entry);
        f.store.LoadSchedule();
        f.store.FindNextDue();
        const QByteArray before = f.folder.read("Bellnote.rsf");
        f.boxes.shown.clear();
        f.tick();
        f.engine.OkCmd_Click();
        QCOMPARE(f.boxes.texts(), QStringList{"Error 5: Invalid procedure call or argument"});
        QCOMPARE(f.boxes.shown[0].icon, MsgIcon::Critical);
        QCOMPARE(f.folder.read("Bellnote.rsf"), before);
        QCOMPARE(f.store.nextDue().text, QByteArray("\xfa"));
    }

    // A tick may come while "Bellnote updated" is open: the alert is still on
    // screen, but the entry already holds its new time, so it is not due again.
    void updatedBoxComesOverTheAlertWithTheNewTime_data() {
        QTest::addColumn<bool>("delay");
        QTest::addColumn<QByteArray>("moved");
        QTest::newRow("ok on a daily entry") << false << QByteArray("12/7/26 10:00:00");
        QTest::newRow("delay by 10") << true << QByteArray("12/6/26 10:10:00");
    }
    void updatedBoxComesOverTheAlertWithTheNewTime() {
        QFETCH(bool, delay);
        QFETCH(QByteArray, moved);
        AlertFixture f;
        f.setSound("1");
        f.setNow("12/6/26 10:00:05");
        f.schedule({line("12/6/26 10:00:00", "standup", 1)});
        f.tick();
        QVERIFY(f.window.visible);
        const QString alert = f.window.text;
        bool visibleInBox = false;
        QString dueInBox;
        qsizetype playsInBox = -1;
        f.boxes.whileOpen = [&](const RecordedBox& box) {
            if (box.text != ScheduleStore::updatedText())
                return;
            visibleInBox = f.window.visible;
            dueInBox = f.store.nextDue().due.toFileDateTime();
            const qsizetype before = f.sound.played.size();
            f.tick();
            playsInBox = f.sound.played.size() - before;
        };
        if (delay)
            f.engine.delaycmd_Click("10");
        else
            f.engine.OkCmd_Click();
        QCOMPARE(f.boxes.texts(), QStringList{"Bellnote updated"});
        QVERIFY2(visibleInBox, "the alert went before its \"Bellnote updated\" box");
        QCOMPARE(dueInBox, QString::fromLatin1(moved));
        QCOMPARE(playsInBox, qsizetype(0));
        QCOMPARE(f.window.text, alert);
        QVERIFY(!f.window.visible);
    }

    // A line that does not decode, written meanwhile by another copy: the
    // reload after the rewrite fails and says so.
    void failedReloadAfterTheRewriteIsShown_data() {
        QTest::addColumn<bool>("delay");
        QTest::newRow("ok") << false;
        QTest::newRow("delay") << true;
    }
    void failedReloadAfterTheRewriteIsShown() {
        QFETCH(bool, delay);
        AlertFixture f(1999); // key "999": bytes below 9 do not decode
        f.store.AppendEntry(line("12/6/26 10:00:00", "standup", 1));
        f.store.LoadSchedule();
        f.store.FindNextDue();
        f.boxes.shown.clear();
        f.setNow("12/6/26 10:00:05");
        f.tick();
        QVERIFY(f.window.visible);
        f.boxes.whileOpen = [&](const RecordedBox& box) {
            if (box.text == ScheduleStore::updatedText())
                f.folder.write("Bellnote.rsf", f.folder.read("Bellnote.rsf") + "\x01\x01\r\n");
        };
        if (delay)
            f.engine.delaycmd_Click("10");
        else
            f.engine.OkCmd_Click();
        QCOMPARE(f.boxes.texts(),
                 (QStringList{"Bellnote updated", "Error 5: Invalid procedure call or argument"}));
        QCOMPARE(f.boxes.shown[1].icon, MsgIcon::Critical);
        QVERIFY(!f.window.visible);
        QVERIFY(f.store.nextDue().text.isEmpty());
    }

    // An entry saved or deleted while the battery alert is up: the rescan
    // drops the entry's alert, not the battery alert.
    void rescanKeepsTheBatteryAlert_data() {
        QTest::addColumn<bool>("save"); // else the alerting entry is deleted
        QTest::addColumn<bool>("batteryLow");
        QTest::newRow("save, battery alert up") << true << true;
        QTest::newRow("delete, battery alert up") << false << true;
        QTest::newRow("save, entry alert only") << true << false;
        QTest::newRow("delete, entry alert only") << false << false;
    }
    void rescanKeepsTheBatteryAlert() {
        QFETCH(bool, save);
        QFETCH(bool, batteryLow);
        AlertFixture f;
        f.engine.setBatteryAlarm(true, 10);
        f.battery.value = batteryLow ? 5 : 50;
        f.schedule({line("12/6/26 10:00:00", "shown", 1)});
        f.tick();
        QVERIFY(f.window.visible);
        QVERIFY(f.engine.scheduleAlertRaised());
        const QString before = f.window.text;
        if (save) {
            f.store.AppendEntry(line("12/6/26 09:00:00", "saved elsewhere"));
        } else {
            QVERIFY(f.store.RemoveEntry(f.store.nextDueIndex()));
            f.store.clearPending();
        }
        f.store.LoadSchedule();
        f.store.FindNextDue();
        QVERIFY(!f.engine.scheduleAlertRaised());
        QCOMPARE(f.window.visible, batteryLow);
        QCOMPARE(f.engine.batteryAlarm().raised, batteryLow);
        if (batteryLow)
            QCOMPARE(f.window.text, before);
    }

    void delayMovesTheDueTime_data() {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QByteArray>("expected"); // empty: nothing changes
        QTest::newRow("ten") << "10" << QByteArray("12/6/26 10:10:00");
        QTest::newRow("pasted fraction rounds half to even")
            << "2.5" << QByteArray("12/6/26 10:02:00");
        QTest::newRow("over midnight") << "900" << QByteArray("12/7/26 01:00:00");
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("zero") << "00" << QByteArray();
        QTest::newRow("rounds to zero") << "0.4" << QByteArray();
        QTest::newRow("negative") << "-5" << QByteArray();
        QTest::newRow("letters") << "ab" << QByteArray();
        QTest::newRow("huge") << "99999999999999999999999" << QByteArray();
        QTest::newRow("past the last year") << "45000000" << QByteArray();
    }
    void delayMovesTheDueTime() {
        QFETCH(QString, minutes);
        QFETCH(QByteArray, expected);
        AlertFixture f;
        f.setNow("12/6/26 10:00:05");
        const QByteArray entry = line("12/6/26 10:00:00", "standup", 1);
        f.schedule({entry});
        f.tick();
        f.engine.delaycmd_Click(minutes);
        if (expected.isEmpty()) {
            QVERIFY(f.window.visible);
            QCOMPARE(f.fileLines(), QList<QByteArray>{entry});
            QVERIFY(f.boxes.shown.isEmpty());
        } else {
            QVERIFY(!f.window.visible);
            QCOMPARE(f.fileLines(), QList<QByteArray>{line(expected, "standup", 1)});
            QCOMPARE(f.boxes.texts(), QStringList{"Bellnote updated"});
        }
    }

    // A line with a kind byte or a recurrence digit that no list offers is
    // written back by Delay with that byte as it was.
    void delayKeepsEveryKindByte() {
        for (int byte = 0; byte < 256; ++byte) {
            const QByteArray kind(1, char(byte));
            AlertFixture f;
            f.setNow("12/6/26 10:00:05");
            f.schedule({join("12/6/26 10:00:00", 3, "task", kind)});
            f.tick();
            QVERIFY2(f.window.visible, qPrintable(QString::number(byte)));
            f.engine.delaycmd_Click("10");
            QCOMPARE(f.folder.read("Bellnote.rsf"),
                     join("12/6/26 10:10:00", 3, "task", kind) + "\r\n");
        }
    }

    void delayKeepsEveryRecurrenceDigit() {
        for (int rec = 0; rec <= 9; ++rec) {
            AlertFixture f;
            f.setNow("12/6/26 10:00:05");
            f.schedule({line("12/6/26 10:00:00", "task", rec)});
            f.tick();
            QVERIFY(f.window.visible);
            f.engine.delaycmd_Click("10");
            QCOMPARE(f.fileLines(), QList<QByteArray>{line("12/6/26 10:10:00", "task", rec)});
        }
    }

    void delayedAlertReturnsAtItsNewTime() {
        AlertFixture f;
        f.setNow("12/6/26 10:00:05");
        f.schedule({line("12/6/26 10:00:00", "tea", 0)});
        f.tick();
        f.engine.delaycmd_Click("10");
        // A "Once" entry is written back with its code.
        QCOMPARE(f.fileLines(), QList<QByteArray>{line("12/6/26 10:10:00", "tea", 0)});
        f.setNow("12/6/26 10:09:59");
        f.tick();
        QVERIFY(!f.window.visible);
        f.setNow("12/6/26 10:10:00");
        f.tick();
        QVERIFY(f.window.visible);

        // Delayed by less than it was on screen: due again at once.
        f.setNow("12/6/26 10:30:00");
        f.engine.delaycmd_Click("10");
        f.tick();
        QVERIFY(f.window.visible);
        QCOMPARE(f.window.text, QStringLiteral("06 Dec 2026 10:20:00 AM\r\ntea"));
    }

    void delayWithOnlyTheBatteryAlertMovesThePendingEntry() {
        AlertFixture f;
        f.engine.setBatteryAlarm(true, 10);
        f.battery.value = 5;
        f.setNow("12/6/26 08:00:00");
        f.schedule({line("12/6/26 10:00:00", "later", 0)});
        f.tick();
        QVERIFY(f.engine.batteryAlarm().raised);
        f.engine.delaycmd_Click("5");
        QCOMPARE(f.fileLines(), QList<QByteArray>{line("12/6/26 10:05:00", "later", 0)});
        f.tick();
        QVERIFY(f.window.visible); // the battery alert was not acknowledged
    }

    void delayWithNothingPendingDoesNothing() {
        AlertFixture f;
        f.engine.setBatteryAlarm(true, 10);
        f.battery.value = 5;
        f.tick();
        f.engine.delaycmd_Click("5");
        QVERIFY(f.window.visible);
        QVERIFY(f.boxes.shown.isEmpty());
        QVERIFY(!f.folder.exists("Bellnote.rsf"));
    }
};

QTEST_GUILESS_MAIN(TestAlertEngine)
#include "tst_alertengine.moc"
