#include "store/ScheduleStore.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QTest>

namespace {

const QByteArray Soh("\x01");

QByteArray entry(const QByteArray& due, const QByteArray& text, const QByteArray& rec = "0",
                 const QByteArray& task = "0") {
    return due + Soh + rec + Soh + text + Soh + task;
}

QByteArray fileOf(const QList<QByteArray>& lines) {
    QByteArray text;
    for (const QByteArray& l : lines)
        text += l + "\r\n";
    return text;
}

struct Store {
    Store() : serial(10), mod(folder.path(), serial, boxes, end) {}
    void load(const QList<QByteArray>& lines) {
        folder.write("Bellnote.rsf", fileOf(lines));
        mod.LoadSchedule();
    }
    // Runs the scan; true when the program was ended.
    bool scan() {
        try {
            mod.FindNextDue();
        } catch (const ProgramEnded&) {
            return true;
        }
        return false;
    }
    // A record that points at entry `index` with `text`: a scan of a file in
    // which that entry is the earliest.
    void pendAt(int index, const QByteArray& text) {
        QList<QByteArray> lines;
        for (int i = 0; i < index; ++i)
            lines << entry("12/9/26 10:00:00", "later " + QByteArray::number(i));
        lines << entry("1/1/21 08:00:00", text);
        load(lines);
        scan();
        QCOMPARE(mod.nextDue().text, text);
        QCOMPARE(mod.nextDueIndex(), index);
        boxes.shown.clear();
    }
    TempFolder folder;
    FixedSerial serial; // key "0": stored lines equal plain lines
    FakeMessageBoxes boxes;
    FakeProgramEnd end;
    ScheduleStore mod;
};

DateTime at(const char* text) {
    return DateTime::parseFileField(text);
}

} // namespace

class TestNextDue : public QObject {
    Q_OBJECT
private slots:
    void selection_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("text");
        const QByteArray late = entry("12/9/26 10:00:00", "late");
        const QByteArray early = entry("12/7/26 10:00:00", "early");
        const QByteArray early2 = entry("12/7/26 10:00:00", "early too");
        // Indices count from 0, the first entry of the file.
        QTest::newRow("one entry in the past")
            << QList<QByteArray>{entry("1/1/20 00:00:00", "old")} << 0 << QByteArray("old");
        QTest::newRow("late, early, early")
            << QList<QByteArray>{late, early, early2} << 1 << QByteArray("early");
        QTest::newRow("tie goes to the lower index")
            << QList<QByteArray>{early2, early} << 0 << QByteArray("early too");
        QTest::newRow("2030 is later than 2029")
            << QList<QByteArray>{entry("1/1/30 00:00:00", "30"), entry("12/31/29 00:00:00", "29")}
            << 1 << QByteArray("29");
        QTest::newRow("unselected line without second SOH")
            << QList<QByteArray>{early, QByteArray("12/9/26 10:00:00") + Soh + "0"} << 0
            << QByteArray("early");
        QTest::newRow("text holding SOH")
            << QList<QByteArray>{entry("12/7/26 10:00:00", "a" + Soh + "b")} << 0
            << QByteArray("a\x01"
                          "b");
        QTest::newRow("empty text")
            << QList<QByteArray>{entry("12/7/26 10:00:00", "")} << 0 << QByteArray("");
    }
    void selection() {
        QFETCH(QList<QByteArray>, lines);
        Store s;
        s.load(lines);
        QVERIFY(!s.scan());
        QTEST(s.mod.nextDue().text, "text");
        QTEST(int(s.mod.nextDueIndex()), "index");
        QVERIFY(s.boxes.shown.isEmpty());
    }

    void recordHoldsAllFields() {
        Store s;
        s.load({entry("12/9/26 10:00:00", "x"), entry("3/7/26 09:05:00", "run me", "15", "1")});
        s.scan();
        QCOMPARE(s.mod.nextDue().due, at("3/7/26 09:05:00"));
        QCOMPARE(s.mod.nextDue().recurrence, Recurrence::Yearly); // only the last character counts
        QCOMPARE(s.mod.nextDue().text, QByteArray("run me"));
        QCOMPARE(s.mod.nextDue().kind, TaskKind::Run);
        QCOMPARE(s.mod.nextDueIndex(), 1);
    }

    void noEntriesLeaveTheRecordUntouched_data() {
        QTest::addColumn<bool>("withFile");
        QTest::newRow("no file") << false;
        QTest::newRow("empty file") << true;
    }
    void noEntriesLeaveTheRecordUntouched() {
        QFETCH(bool, withFile);
        Store s;
        s.pendAt(4, "pending");
        if (withFile) {
            s.load({});
        } else {
            QFile::remove(s.folder.file("Bellnote.rsf"));
            s.mod.LoadSchedule();
        }
        QVERIFY(!s.scan());
        QCOMPARE(s.mod.nextDue().text, QByteArray("pending"));
        QCOMPARE(s.mod.nextDueIndex(), 4);
    }

    void lineWithoutLayoutEndsTheProgram_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        const QByteArray ok = entry("12/9/26 10:00:00", "x");
        QTest::newRow("empty line first") << QList<QByteArray>{QByteArray()};
        QTest::newRow("empty line later") << QList<QByteArray>{ok, QByteArray()};
        QTest::newRow("only one SOH, first")
            << QList<QByteArray>{QByteArray("12/7/26 10:00:00") + Soh + "0"};
        QTest::newRow("only one SOH, earlier than selected")
            << QList<QByteArray>{ok, QByteArray("12/7/26 10:00:00") + Soh + "0"};
        QTest::newRow("too short after second SOH")
            << QList<QByteArray>{QByteArray("12/7/26 10:00:00") + Soh + "0" + Soh + "0"};
    }
    void lineWithoutLayoutEndsTheProgram() {
        QFETCH(QList<QByteArray>, lines);
        Store s;
        s.load(lines);
        QVERIFY(s.scan());
        QCOMPARE(s.end.calls, 1);
        QCOMPARE(s.boxes.shown.size(), 1);
        QCOMPARE(
            s.boxes.shown[0].text,
            QStringLiteral("Corrupt Installation, Uninstall Bellnote and Reinstall the same !"));
        QCOMPARE(s.boxes.shown[0].icon, MsgIcon::Critical);
    }

    void otherFailureShowsDescriptionAndStops() {
        Store s;
        s.load({entry("12/9/26 10:00:00", "valid"), entry("no date", "bad"),
                entry("1/1/20 00:00:00", "never looked at")});
        QVERIFY(!s.scan());
        QCOMPARE(s.boxes.shown.size(), 1);
        QCOMPARE(s.boxes.shown[0].text, QStringLiteral("Type mismatch"));
        QCOMPARE(s.boxes.shown[0].icon, MsgIcon::None);
        QCOMPARE(s.mod.nextDue().text, QByteArray("valid"));
        QCOMPARE(s.mod.nextDueIndex(), 0);
    }

    void failureInsideASelectionLeavesTheRecord() {
        Store s;
        s.pendAt(7, "before");
        const DateTime before = s.mod.nextDue().due;
        // Recurrence character is no digit: failure 13 after the time was read.
        s.load({entry("12/9/26 10:00:00", "x", "a")});
        QVERIFY(before != at("12/9/26 10:00:00"));
        QVERIFY(!s.scan());
        QCOMPARE(s.boxes.texts(), QStringList{"Type mismatch"});
        QCOMPARE(s.mod.nextDue().text, QByteArray("before"));
        QCOMPARE(s.mod.nextDueIndex(), 7);
        QCOMPARE(s.mod.nextDue().due, before);
    }

    void earlierRecordPlaysNoPart() {
        Store s;
        s.load({entry("1/1/20 00:00:00", "earlier")});
        s.scan();
        QCOMPARE(s.mod.nextDue().due, at("1/1/20 00:00:00"));
        s.load({entry("12/9/26 10:00:00", "only")});
        s.scan();
        QCOMPARE(s.mod.nextDue().due, at("12/9/26 10:00:00"));
    }
};

QTEST_GUILESS_MAIN(TestNextDue)
#include "tst_nextdue.moc"
