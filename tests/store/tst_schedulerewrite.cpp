// The store keeps the table of the bytes it writes and takes it again while
// the file shows no other change: what every load and scan gives must be
// what a store reading the file afresh gives, and no change made by another
// writer may be missed or lost.
#include "ForeignFiles.h"
#include "platform/BellnoteError.h"
#include "platform/FileAccess.h"
#include "store/EntryLine.h"
#include "store/LineCodec.h"
#include "store/ScheduleStore.h"
#include "support/Failures.h"
#include "support/Fakes.h"
#include "support/ScheduleFixture.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <optional>
#include <random>

#ifndef Q_OS_WIN
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace ScheduleLines;

// For QCOMPARE's failure message.
QStringList describe(const QList<LineSpan>& spans) {
    QStringList out;
    for (const LineSpan& span : spans)
        out << QStringLiteral("%1+%2").arg(span.offset).arg(span.length);
    return out;
}

QStringList describe(const Entry& entry, qint32 index) {
    return {entry.due.toFileDateTime(), QString::number(int(entry.recurrence)),
            QString::number(int(entry.kind)), QString::fromLatin1(entry.text.toHex()),
            QString::number(index)};
}

// The boxes a scan showed, without the write's "Bellnote updated".
QStringList scanBoxes(FakeMessageBoxes& boxes) {
    QStringList texts;
    for (const RecordedBox& box : std::as_const(boxes.shown)) {
        if (box.text != ScheduleStore::updatedText())
            texts << box.text;
    }
    boxes.shown.clear();
    return texts;
}

// Loads and scans; true when the scan ended the program.
bool reloadEnds(ScheduleStore& store) {
    try {
        store.reload();
    } catch (const ProgramEnded&) {
        return true;
    }
    return false;
}

// A store that only reads the folder: every write of the other store
// changes the file under it, so each of its loads reads the file afresh.
struct Reader {
    explicit Reader(const ScheduleFixture& writer, qint32 serialValue)
        : serial(serialValue), mod(writer.folder.path(), serial, boxes, end) {}
    FixedSerial serial;
    FakeMessageBoxes boxes;
    FakeProgramEnd end;
    ScheduleStore mod;
};

// The writer's table, record and boxes against a reader that follows it
// and a store made now.
void expectAsReadAfresh(ScheduleFixture& s, Reader& follower) {
    const bool ended = reloadEnds(s.mod);
    QCOMPARE(reloadEnds(follower.mod), ended);
    Reader fresh(s, s.serial.value);
    reloadEnds(fresh.mod);

    QCOMPARE(s.mod.hasScheduleFile(), fresh.mod.hasScheduleFile());
    QCOMPARE(s.mod.entryCount(), fresh.mod.entryCount());
    QCOMPARE(s.mod.lines(), fresh.mod.lines());
    QCOMPARE(describe(s.mod.spans()), describe(fresh.mod.spans()));
    if (fresh.mod.nextDueIndex() >= 0)
        QCOMPARE(describe(s.mod.nextDue(), s.mod.nextDueIndex()),
                 describe(fresh.mod.nextDue(), fresh.mod.nextDueIndex()));
    QCOMPARE(describe(s.mod.nextDue(), s.mod.nextDueIndex()),
             describe(follower.mod.nextDue(), follower.mod.nextDueIndex()));
    QCOMPARE(scanBoxes(s.boxes), scanBoxes(follower.boxes));
    for (qsizetype i = 0; i < s.mod.entryCount(); ++i)
        QCOMPARE(s.mod.nearestIndexOf(s.mod.line(i), i),
                 fresh.mod.nearestIndexOf(s.mod.line(i), i));
}

// The file's bytes as the store is to write them, worked out plainly: a
// cut takes an entry's whole line where the table has it, else its first
// whole line elsewhere; an append ends a cut-off tail first.
struct ExpectedFile {
    std::optional<QByteArray> text;

    void cut(const ScheduleStore& store, qint32 index) {
        removed = false;
        if (!text || index < 0 || index >= store.entryCount())
            return;
        const LineSpan span = store.spans()[index];
        const QByteArray line = LineCodec::encode(store.line(index), key) + "\r\n";
        qsizetype at = span.offset;
        const auto startsLine = [&](qsizetype p) {
            return p == 0 || (p >= 2 && text->mid(p - 2, 2) == "\r\n");
        };
        if (!(startsLine(at) && text->mid(at, line.size()) == line)) {
            at = -1;
            for (qsizetype p = text->indexOf(line); p >= 0; p = text->indexOf(line, p + 1)) {
                if (startsLine(p)) {
                    at = p;
                    break;
                }
            }
        }
        if (at >= 0)
            text->remove(at, line.size());
        removed = at >= 0;
    }
    void append(const QByteArray& plain) {
        QByteArray t = text.value_or(QByteArray());
        if (!t.isEmpty() && !t.endsWith("\r\n"))
            t += "\r\n";
        text = t + LineCodec::encode(plain, key) + "\r\n";
    }
    QByteArray key;
    bool removed = false;
};

// One step of a script: "a<line>" appends, "r<index>" removes, "m<index>:<line>"
// moves, "c" loads, scans and compares.
void run(ScheduleFixture& s, Reader& follower, ExpectedFile& expected, const QByteArray& step) {
    const char kind = step[0];
    const QByteArray rest = step.mid(1);
    if (kind == 'a') {
        s.mod.AppendEntry(rest);
        expected.append(rest);
    } else if (kind == 'r') {
        expected.cut(s.mod, rest.toInt());
        s.mod.RemoveEntry(rest.toInt());
        if (expected.removed && expected.text->isEmpty())
            expected.text.reset(); // no entries: no file
    } else if (kind == 'm') {
        const qsizetype colon = rest.indexOf(':');
        const qint32 index = rest.left(colon).toInt();
        expected.cut(s.mod, index);
        s.mod.MoveEntry(index, rest.mid(colon + 1));
        if (expected.removed)
            expected.append(rest.mid(colon + 1));
    } else {
        expectAsReadAfresh(s, follower);
    }
    QCOMPARE(s.hasFile(), expected.text.has_value());
    if (expected.text)
        QCOMPARE(s.file(), *expected.text);
}

const QByteArray Good1 = entry("3/7/27 09:05:00", "Call the office");
const QByteArray Good2 = entry("1/2/27 10:00:00", "Dentist", '1');
const QByteArray Good3 = entry("12/31/26 23:59:59", "/usr/bin/true", '5', '1');
const QByteArray NoLayout = "no separators here";
const QByteArray BadDate = entry("2/30/27 10:00:00", "no such day");
const QByteArray BadCode = entry("2/3/27 10:00:00", "code", 'x');

} // namespace

class TestScheduleRewrite : public QObject {
    Q_OBJECT
private slots:
    void tableAfterRewritesIsTheFreshOne_data() {
        QTest::addColumn<QByteArrayList>("script");
        QTest::newRow("append") << QByteArrayList{"c", "a" + Good1, "c", "a" + Good2, "c"};
        QTest::newRow("remove first, middle, last")
            << QByteArrayList{"c", "r0", "c", "r1", "c", "r9", "c"};
        QTest::newRow("move") << QByteArrayList{"c", "m1:" + Good3, "c", "m0:" + Good2, "c"};
        QTest::newRow("writes without a load between")
            << QByteArrayList{"c", "r0", "a" + Good1, "c", "a" + Good2, "r1", "c"};
        QTest::newRow("every entry removed") << QByteArrayList{
            "c", "r0", "c", "r0", "c", "r0", "c", "r0", "c", "r0", "c", "r0", "c", "r0", "c"};
        QTest::newRow("damaged lines appended and removed") << QByteArrayList{
            "c", "a" + NoLayout, "c", "a" + BadDate, "a" + BadCode, "c", "r0", "c", "r2",
            "c", "a" + NoLayout, "c"};
        QTest::newRow("an index the table does not have")
            << QByteArrayList{"c", "r99", "c", "m-1:" + Good1, "c"};
    }

    void tableAfterRewritesIsTheFreshOne() {
        QFETCH(QByteArrayList, script);
        // Each script from each of these files: plain lines, then bytes
        // after the last line end as they stand.
        struct File {
            const char* name;
            std::optional<QList<QByteArray>> lines;
            QByteArray tail;
        };
        const QList<File> files = {
            {"no file", std::nullopt, {}},
            {"an empty file", QList<QByteArray>{}, {}},
            {"entries", QList<QByteArray>{Good1, Good2, Good3}, {}},
            {"a cut-off tail", QList<QByteArray>{Good1, Good2}, "frag"},
            {"a tail ending in CR", QList<QByteArray>{Good2}, "x\r"},
            {"damaged lines",
             QList<QByteArray>{Good1, NoLayout, Good2, BadDate, BadCode, Good3},
             {}},
            {"the same line twice", QList<QByteArray>{Good2, Good1, Good2}, {}},
            {"lone CR and LF", QList<QByteArray>{Good1, "a\rb", "\n" + Good2, Good3 + "\r"}, "\n"},
        };
        for (const File& file : files) {
            for (const qint32 serial : {ScheduleFixture::IdentitySerial, 1234567890}) {
                ScheduleFixture s(serial);
                if (file.lines) {
                    const QByteArray key = LineCodec::keyFor(serial);
                    QByteArray stored;
                    for (const QByteArray& line : *file.lines)
                        stored += LineCodec::encode(line, key) + "\r\n";
                    s.folder.write("Bellnote.rsf", stored + file.tail);
                }
                Reader follower(s, serial);
                ExpectedFile expected{s.hasFile() ? std::optional(s.file()) : std::nullopt,
                                      LineCodec::keyFor(serial)};
                for (const QByteArray& step : script) {
                    run(s, follower, expected, step);
                    if (QTest::currentTestFailed())
                        QFAIL(qPrintable(
                            QStringLiteral("from the file with %1, serial %2, at step %3")
                                .arg(QLatin1String(file.name))
                                .arg(serial)
                                .arg(QString::fromLatin1(step.toHex()))));
                }
            }
        }
    }

    // Many changes in a row, so the table's bytes come in many pieces that
    // then merge: the table stays the one the file gives.
    void longRunOfChangesStaysTheFreshTable() {
        ScheduleFixture s(1234567890);
        Reader follower(s, s.serial.value);
        ForeignFiles lines(7);
        const QList<QByteArray> start = lines.entryLines(40);
        const QByteArray key = LineCodec::keyFor(s.serial.value);
        QByteArray text;
        for (const QByteArray& line : start)
            text += LineCodec::encode(line, key) + "\r\n";
        s.folder.write("Bellnote.rsf", text);
        ExpectedFile expected{text, key};
        run(s, follower, expected, "c");
        std::mt19937 random(11);
        for (int step = 0; step < 300; ++step) {
            const int count = int(s.mod.entryCount());
            const int what = std::uniform_int_distribution<int>(0, 2)(random);
            const int index =
                count == 0 ? 0 : std::uniform_int_distribution<int>(0, count - 1)(random);
            const QByteArray line = lines.entryLine();
            if (what == 0 || count == 0)
                run(s, follower, expected, "a" + line);
            else if (what == 1)
                run(s, follower, expected, "r" + QByteArray::number(index));
            else
                run(s, follower, expected, "m" + QByteArray::number(index) + ':' + line);
            if (step % 3 == 0)
                run(s, follower, expected, "c");
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("at step %1").arg(step)));
        }
        run(s, follower, expected, "c");
    }

    // Another writer changed the file between two of this store's writes,
    // in ways its size or times alone may not show: the next load sees the
    // change and the next write keeps it.
    void changeByAnotherWriterIsSeen_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("another size") << "size";
        QTest::newRow("same size, replaced") << "replaced";
        QTest::newRow("same size, in place") << "in place";
#ifndef Q_OS_WIN
        QTest::newRow("same size and time, replaced") << "replaced, old time";
        QTest::newRow("same size and time, in place") << "in place, old time";
#endif
    }

    void changeByAnotherWriterIsSeen() {
        QFETCH(QString, how);
        for (const bool thenWrite : {false, true}) {
            ScheduleFixture s;
            s.load({Good1, Good2});
            s.mod.FindNextDue();
            s.mod.AppendEntry(Good3);
            // Long enough for any file clock to tick on; the load that
            // follows notes the file as this store wrote it.
            QThread::msleep(30);
            s.mod.LoadSchedule();
            const QString path = s.mod.schedulePath();
            const QByteArray ours = s.file();
            // The other writer's bytes: the first entry's text changed.
            QByteArray theirs = ours;
            const qsizetype at = theirs.indexOf("Call the office");
            theirs.replace(at, 4, how == "size" ? "Phone" : "Mail");
            const QByteArray theirLine =
                entry("3/7/27 09:05:00", how == "size" ? "Phone the office" : "Mail the office");
#ifndef Q_OS_WIN
            struct stat before {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
#endif
            if (how.startsWith("in place")) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadWrite)); // no truncation, same inode
                QCOMPARE(file.write(theirs), theirs.size());
                file.close();
            } else {
                const QString aside = path + QStringLiteral(".theirs");
                QFile file(aside);
                QVERIFY(file.open(QIODevice::WriteOnly));
                QCOMPARE(file.write(theirs), theirs.size());
                file.close();
                QFile::remove(path);
                QVERIFY(QFile::rename(aside, path));
            }
#ifndef Q_OS_WIN
            if (how.endsWith("old time")) {
                // The very times of this store's own write.
                const timespec times[2] = {before.st_atim, before.st_mtim};
                QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
                struct stat after {};
                QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
                QCOMPARE(after.st_size, before.st_size);
                QCOMPARE(after.st_ino == before.st_ino, how.startsWith("in place"));
                QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
                QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            }
#endif
            if (thenWrite) {
                // Good2 is entry 1 in both versions of the file.
                QVERIFY(s.mod.RemoveEntry(1));
                QCOMPARE(s.file(), QByteArray(theirs).replace(Good2 + "\r\n", ""));
            }
            s.mod.LoadSchedule();
            QVERIFY(s.mod.lines().contains(theirLine));
            QVERIFY(!s.mod.lines().contains(Good1));
        }
    }

    // The store's own rewrite is no reason to read the file again, yet a
    // load afterwards shows what a fresh load shows.
    void ownWriteIsLoadedAsWritten() {
        ScheduleFixture s;
        s.load({Good1, Good2});
        s.mod.FindNextDue();
        QVERIFY(s.mod.MoveEntry(0, Good3));
        s.mod.LoadSchedule();
        QCOMPARE(s.mod.lines(), (QList<QByteArray>{Good2, Good3}));
        QCOMPARE(s.file(), fileOf({Good2, Good3}));
        s.mod.FindNextDue();
        QCOMPARE(s.mod.nextDue().text, QByteArray("/usr/bin/true"));
        QCOMPARE(s.mod.nextDueIndex(), 1);
    }

    // A cut-off tail that does not decode becomes a line when an entry is
    // appended: the write is done, and the next load fails as a fresh one would.
    void tailThatDoesNotDecodeFailsTheLoadAfterTheWrite() {
        ScheduleFixture s(1999); // key "999"
        const QByteArray key = LineCodec::keyFor(1999);
        s.folder.write("Bellnote.rsf", LineCodec::encode(Good1, key) + "\r\n\x01");
        s.mod.LoadSchedule();
        QCOMPARE(s.mod.entryCount(), 1);
        s.mod.AppendEntry(Good2);
        QCOMPARE(s.file(), LineCodec::encode(Good1, key) + "\r\n\x01\r\n" +
                               LineCodec::encode(Good2, key) + "\r\n");
        QCOMPARE(failureNumber([&] { s.mod.LoadSchedule(); }), 5);
        QCOMPARE(s.mod.entryCount(), 1);
        QCOMPARE(s.mod.lines(), QList<QByteArray>{Good1});
    }

    // A serial that changed between the write and the load: the lines are
    // read with the new key, as a fresh load reads them.
    void keyChangedAfterTheWriteIsHeeded() {
        ScheduleFixture s(1999);
        s.mod.AppendEntry(Good1);
        s.mod.LoadSchedule();
        s.mod.AppendEntry(Good2);
        s.serial.value = 1000; // key "000"
        s.mod.LoadSchedule();
        Reader fresh(s, 1000);
        fresh.mod.LoadSchedule();
        QCOMPARE(s.mod.lines(), fresh.mod.lines());
        QVERIFY(s.mod.lines()[0] != Good1);
    }

    // The file the store wrote was removed, and another one put there: it
    // is read, not taken for the one written.
    void fileRemovedAndWrittenAgainIsRead() {
        ScheduleFixture s;
        s.load({Good1});
        s.mod.AppendEntry(Good2);
        const QByteArray ours = s.file();
        QFile::remove(s.mod.schedulePath());
        s.mod.LoadSchedule();
        QVERIFY(!s.mod.hasScheduleFile());
        QByteArray theirs = ours;
        theirs.replace("Dentist", "Doctor!");
        s.folder.write("Bellnote.rsf", theirs);
        s.mod.LoadSchedule();
        QCOMPARE(s.mod.lines(),
                 (QList<QByteArray>{Good1, entry("1/2/27 10:00:00", "Doctor!", '1')}));
    }
};

QTEST_GUILESS_MAIN(TestScheduleRewrite)
#include "tst_schedulerewrite.moc"
