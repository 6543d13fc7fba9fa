#include "platform/BellnoteError.h"
#include "store/EntryLine.h"
#include "store/LineCodec.h"
#include "store/ScheduleStore.h"
#include "support/Fakes.h"
#include "support/ScheduleFixture.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QTest>

#include <random>

namespace {

using namespace ScheduleLines;

struct Store : ScheduleFixture {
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
};

// A damaged line as the box shows it: its separators as visible symbols.
QString visible(const QByteArray& line) {
    QString text = QString::fromLatin1(line);
    text.replace(QChar(1), QChar(0x2401));
    return text;
}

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

    // Every length of field 1 around the part of a line that the scan reads
    // first: the earlier entry wins wherever its separators fall.
    void longFirstFieldOfALaterEntry_data() {
        QTest::addColumn<int>("blanks");
        for (int blanks : {0, 5, 6, 7, 8, 9, 10, 40})
            QTest::newRow(qPrintable(QString::number(blanks))) << blanks;
    }
    void longFirstFieldOfALaterEntry() {
        QFETCH(int, blanks);
        // Blanks around the date-time read as nothing; the field is 16 + blanks long.
        const QByteArray padded =
            QByteArray(blanks / 2, ' ') + "12/7/26 10:00:00" + QByteArray(blanks - blanks / 2, ' ');
        for (const QByteArray& key : {QByteArray("0"), QByteArray("234567890")}) {
            Store s;
            s.serial.value = key == "0" ? 10 : 1234567890;
            const QList<QByteArray> lines{entry("12/9/26 10:00:00", "late"),
                                          entry(padded, "early", "4", "1"),
                                          entry("12/8/26 10:00:00", "later")};
            QByteArray text;
            for (const QByteArray& l : lines)
                text += LineCodec::encode(l, key) + "\r\n";
            s.folder.write("Bellnote.rsf", text);
            s.mod.LoadSchedule();
            QVERIFY(!s.scan());
            QVERIFY(s.boxes.shown.isEmpty());
            QCOMPARE(s.mod.nextDueIndex(), 1);
            QCOMPARE(s.mod.nextDue().text, QByteArray("early"));
            QCOMPARE(s.mod.nextDue().due, at("12/7/26 10:00:00"));
            QCOMPARE(s.mod.nextDue().recurrence, Recurrence::Monthly);
        }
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
        QTest::newRow("only one SOH, first")
            << QList<QByteArray>{QByteArray("12/7/26 10:00:00") + Soh + "0"};
        QTest::newRow("too short and a bad date")
            << QList<QByteArray>{entry("no date", "x"), QByteArray("12/7/26 10:00:00") + Soh + "0"};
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

    // Damaged lines of every sort before, between and after two good entries:
    // the earliest good one is selected wherever it stands, and each damaged
    // line gets one box with its number and text.
    void damagedLineIsReportedAndPassedOver_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("boxes");
        const QByteArray late = entry("12/9/26 10:00:00", "late");
        const QByteArray early = entry("12/7/26 10:00:00", "early");
        const QString mismatch = QStringLiteral("Type mismatch");
        const QString invalid = QStringLiteral("Invalid procedure call or argument");
        // A damaged line with a time is tried as the earliest of all and as the latest.
        const struct {
            const char* name;
            QByteArray line; // "@" stands for the time
            QString error;
        } damaged[] = {
            {"bad recurrence", entry("@", "x", "a"), mismatch},
            {"recurrence is a blank", entry("@", "x", "4 "), mismatch},
            {"bad date", entry("2/30/21 08:00:00", "x"), mismatch},
            {"no date", entry("", "x"), mismatch},
            {"bad time", entry("1/1/21 24:00:00", "x"), mismatch},
            {"time without minutes", entry("1/1/21 08", "x"), mismatch},
            {"no recurrence", entry("@", "x", ""), mismatch},
            {"no separators", "@ x 0", invalid},
            {"empty line", "", invalid},
            {"one SOH only", "@" + Soh + "0", invalid},
            {"no kind", "@" + Soh + "0" + Soh + "0", invalid},
        };
        for (const auto& d : damaged) {
            for (const char* time : {"1/1/21 08:00:00", "12/31/29 08:00:00"}) {
                QByteArray line = d.line;
                line.replace("@", time);
                const struct {
                    const char* where;
                    QList<QByteArray> lines;
                    int index;
                    int number;
                } places[] = {{"before", {line, late, early}, 2, 1},
                              {"between", {late, line, early}, 2, 2},
                              {"after", {late, early, line}, 1, 3}};
                for (const auto& p : places) {
                    const QString box =
                        d.error + QStringLiteral("\r\nLine %1: ").arg(p.number) + visible(line);
                    QTest::addRow("%s %s, %s", d.name, p.where, time)
                        << p.lines << p.index << QStringList{box};
                }
                if (!d.line.contains('@'))
                    break;
            }
        }
        // A kind byte that no row has is an entry all the same, shown as its message.
        QTest::newRow("unknown kind between")
            << QList<QByteArray>{late, entry("1/1/21 08:00:00", "odd", "0", "7"), early} << 1
            << QStringList{};
        QTest::newRow("percent signs in the line") << QList<QByteArray>{early, "%1 %2 %3"} << 0
                                                   << QStringList{invalid + "\r\nLine 2: %1 %2 %3"};
        const QByteArray bad = entry("1/1/21 08:00:00", "x", "a");
        QTest::newRow("two damaged lines")
            << QList<QByteArray>{bad, late, "", early} << 3
            << QStringList{mismatch + "\r\nLine 1: 1/1/21 08:00:00\u2401a\u2401x\u24010",
                           invalid + "\r\nLine 3: "};
        QTest::newRow("the same damaged bytes twice")
            << QList<QByteArray>{bad, early, bad} << 1
            << QStringList{mismatch + "\r\nLine 1: 1/1/21 08:00:00\u2401a\u2401x\u24010",
                           mismatch + "\r\nLine 3: 1/1/21 08:00:00\u2401a\u2401x\u24010"};
    }
    void damagedLineIsReportedAndPassedOver() {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(int, index);
        QFETCH(QStringList, boxes);
        Store s;
        s.load(lines);
        QVERIFY(!s.scan());
        QCOMPARE(s.end.calls, 0);
        QCOMPARE(s.boxes.texts(), boxes);
        for (const RecordedBox& box : s.boxes.shown) {
            QCOMPARE(box.icon, MsgIcon::None);
            QCOMPARE(box.buttons, MsgButtons::Ok);
        }
        QCOMPARE(int(s.mod.nextDueIndex()), index);
        QCOMPARE(s.mod.nextDue().text, EntryLine::cut(lines[index]).text);
    }

    // Lines made by changing a good one at random, after an entry that is
    // already selected: the scan takes exactly the lines that a whole cut
    // takes, and reports the others with the failure of the cut.
    void scanAgreesWithTheWholeCut() {
        std::mt19937 random(20260307);
        const QByteArray alphabet = QByteArray("0123456789/: x") + Soh;
        const QByteArray base = entry("6/15/26 12:30:45", "task", "3", "0");
        const QByteArray first = entry("6/15/26 12:00:00", "first");
        const auto pick = [&](int n) {
            return std::uniform_int_distribution<int>(0, n - 1)(random);
        };
        int taken = 0, earlier = 0, damaged = 0;
        for (int round = 0; round < 3000; ++round) {
            QByteArray line = round % 3 == 0 ? QByteArray(pick(30), ' ') + base : base;
            for (int changes = 1 + pick(3); changes > 0; --changes) {
                const int at = pick(int(line.size()) + 1);
                const char c = alphabet[pick(int(alphabet.size()))];
                switch (pick(3)) {
                case 0:
                    line.insert(at, c);
                    break;
                case 1:
                    if (at < line.size())
                        line[at] = c;
                    break;
                default:
                    line.remove(at, 1);
                }
            }
            Store s;
            s.serial.value = 1234567890;
            s.folder.write("Bellnote.rsf", LineCodec::encode(first, "234567890") + "\r\n" +
                                               LineCodec::encode(line, "234567890") + "\r\n");
            s.mod.LoadSchedule();
            QVERIFY(!s.scan());
            try {
                const Entry cut = EntryLine::cut(line);
                ++taken;
                QVERIFY2(s.boxes.shown.isEmpty(), line.constData());
                const bool wins = cut.due < at("6/15/26 12:00:00");
                earlier += wins;
                QCOMPARE(s.mod.nextDueIndex(), wins ? 1 : 0);
                if (wins) {
                    QCOMPARE(s.mod.nextDue().text, cut.text);
                    QCOMPARE(s.mod.nextDue().recurrence, cut.recurrence);
                }
            } catch (const BellnoteError& error) {
                ++damaged;
                QCOMPARE(s.boxes.texts(),
                         QStringList{error.description() + "\r\nLine 2: " + visible(line)});
                QCOMPARE(s.mod.nextDueIndex(), 0);
            }
        }
        // The changes reach every outcome.
        QVERIFY(taken > 300 && earlier > 30 && damaged > 300);
    }

    // Once per damaged line while it stays in the file, not once per scan.
    void damagedLineIsReportedOnce() {
        Store s;
        const QByteArray bad = entry("12/8/26 10:00:00", "x", "a");
        const QByteArray good = entry("12/9/26 10:00:00", "good");
        s.load({bad, good});
        s.scan();
        QCOMPARE(s.boxes.shown.size(), 1);
        s.scan();
        // The file changes around it, the line moves: still the same line.
        s.load({good, entry("12/7/26 10:00:00", "new"), bad});
        s.scan();
        QCOMPARE(s.boxes.shown.size(), 1);
        QCOMPARE(s.mod.nextDue().text, QByteArray("new"));
        // A second copy is a line of its own.
        s.load({bad, good, bad});
        s.scan();
        QCOMPARE(s.boxes.texts().mid(1),
                 QStringList{"Type mismatch\r\nLine 3: 12/8/26 10:00:00\u2401a\u2401x\u24010"});
        // Gone and written again: reported again.
        s.load({good});
        s.scan();
        s.load({good, bad});
        s.scan();
        QCOMPARE(s.boxes.texts().mid(2),
                 QStringList{"Type mismatch\r\nLine 2: 12/8/26 10:00:00\u2401a\u2401x\u24010"});
    }

    // Lines without the layout left once the entries have gone are damage the
    // user can delete, not a schedule from another machine.
    void lineWithoutLayoutLeftBehindIsOnlyReported() {
        Store s;
        s.load({entry("12/9/26 10:00:00", "good"), ""});
        QVERIFY(!s.scan());
        QCOMPARE(s.boxes.shown.size(), 1);
        s.load({"", "no separators"});
        QVERIFY(!s.scan());
        QCOMPARE(s.end.calls, 0);
        QCOMPARE(s.boxes.texts().mid(1),
                 QStringList{"Invalid procedure call or argument\r\nLine 2: no separators"});
        // The next run starts with that file: a corrupt installation.
        Store next;
        next.folder.write("Bellnote.rsf", s.folder.read("Bellnote.rsf"));
        next.mod.LoadSchedule();
        QVERIFY(next.scan());
        QCOMPARE(next.boxes.texts(), QStringList{ScheduleStore::corruptText()});
    }

    // Ticks and handlers run while a box is open; the record is whole by then,
    // and a scan from inside the box neither repeats the report nor breaks this one.
    void boxesComeAfterTheScan() {
        Store s;
        const QByteArray early = entry("12/7/26 10:00:00", "early");
        s.load({entry("no date", "1"), entry("12/9/26 10:00:00", "late"), entry("no date", "2"),
                early});
        QList<QByteArray> seen;
        s.boxes.whileOpen = [&](const RecordedBox&) {
            seen << s.mod.nextDue().text;
            s.load({entry("no date", "1"), early, entry("no date", "2")});
            s.scan();
        };
        QVERIFY(!s.scan());
        QCOMPARE(seen, (QList<QByteArray>{"early", "early"}));
        QCOMPARE(s.boxes.shown.size(), 2);
        QVERIFY(
            s.boxes.shown[1].text.endsWith(QStringLiteral("Line 3: no date\u24010\u24012\u24010")));
        QCOMPARE(s.mod.nextDueIndex(), 1);
    }

    void longDamagedLineIsCutInTheBox() {
        Store s;
        const QByteArray text(300, 'w');
        s.load({entry("12/9/26 10:00:00", text, "b"), entry("12/7/26 10:00:00", "ok")});
        s.scan();
        const QString shown = s.boxes.texts().value(0);
        const QString head =
            QStringLiteral("Type mismatch\r\nLine 1: 12/9/26 10:00:00\u2401b\u2401");
        QVERIFY(shown.startsWith(head));
        QCOMPARE(shown.size(), head.size() + 200 - 19 + 1);
        QVERIFY(shown.endsWith(QStringLiteral("www\u2026")));
    }

    void failureInsideASelectionLeavesTheRecord() {
        Store s;
        s.pendAt(7, "before");
        const DateTime before = s.mod.nextDue().due;
        // Recurrence character is no digit: failure 13 after the time was read.
        s.load({entry("12/9/26 10:00:00", "x", "a")});
        QVERIFY(before != at("12/9/26 10:00:00"));
        QVERIFY(!s.scan());
        QCOMPARE(s.boxes.texts(),
                 QStringList{"Type mismatch\r\nLine 1: 12/9/26 10:00:00\u2401a\u2401x\u24010"});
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
