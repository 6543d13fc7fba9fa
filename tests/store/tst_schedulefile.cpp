#include "platform/BellnoteError.h"
#include "store/LineCodec.h"
#include "store/ScheduleStore.h"
#include "support/Failures.h"
#include "support/Fakes.h"
#include "support/ScheduleFixture.h"
#include "support/TempFolder.h"

#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#ifndef Q_OS_WIN // Windows has no FIFOs in its file system
#include <sys/stat.h>
#endif

namespace {

using namespace ScheduleLines;

} // namespace

// For QCOMPARE's failure message.
char* toString(const LineSpan& span) {
    return QTest::toString(
        QStringLiteral("offset %1, length %2").arg(span.offset).arg(span.length));
}

namespace {

using Store = ScheduleFixture;
constexpr qint32 IdentitySerial = ScheduleFixture::IdentitySerial;

} // namespace

class TestScheduleFile : public QObject {
    Q_OBJECT
private slots:
    void noFile() {
        Store s;
        s.mod.LoadSchedule();
        QVERIFY(!s.mod.hasScheduleFile());
        QCOMPARE(s.mod.entryCount(), 0);
        QCOMPARE(s.mod.lines(), QList<QByteArray>{});
        QCOMPARE(s.mod.spans(), QList<LineSpan>{});
        QVERIFY(!s.mod.RemoveEntry(0));
        QVERIFY(!s.hasFile());
    }

    void emptyFileHasNoEntries() {
        Store s;
        s.folder.write("Bellnote.rsf", "");
        s.mod.LoadSchedule();
        QVERIFY(s.mod.hasScheduleFile());
        QCOMPARE(s.mod.entryCount(), 0);
        QCOMPARE(s.mod.lines().size(), 0);
    }

    void firstAppendCreatesFileAtByteOne() {
        Store s(1234567890);
        const QByteArray line = entry("3/7/26 09:05:00", "Call the office");
        QCOMPARE(line.size(), 35);
        s.mod.AppendEntry(line);
        QCOMPARE(s.file(), LineCodec::encode(line, "234567890") + "\r\n");
        QCOMPARE(s.boxes.shown.size(), 1);
        QCOMPARE(s.boxes.shown[0].text, QStringLiteral("Bellnote updated"));
        QCOMPARE(s.boxes.shown[0].icon, MsgIcon::Information);
        QCOMPARE(s.boxes.shown[0].title, QStringLiteral("Bellnote"));
        // Appending does not reload.
        QVERIFY(!s.mod.hasScheduleFile());
        QCOMPARE(s.mod.entryCount(), 0);

        s.mod.LoadSchedule();
        QCOMPARE(s.file().size(), 37);
        QVERIFY(s.mod.hasScheduleFile());
        QCOMPARE(s.mod.entryCount(), 1);
        QCOMPARE(s.mod.spans()[0], (LineSpan{0, 36}));
        QCOMPARE(s.mod.lines()[0], line);
    }

    void spansFollowTheFile() {
        Store s;
        s.folder.write("Bellnote.rsf", "abc\r\n\r\nxy\r\ntail");
        s.mod.LoadSchedule();
        QCOMPARE(s.mod.entryCount(), 3);
        QCOMPARE(s.mod.lines(), (QList<QByteArray>{"abc", "", "xy"}));
        QCOMPARE(s.mod.spans(), (QList<LineSpan>{{0, 4}, {5, 1}, {7, 3}}));
    }

    void tailAfterLastLineStaysAndIsKeptApart() {
        Store s;
        const QByteArray a = entry("1/1/27 10:00:00", "a");
        s.folder.write("Bellnote.rsf", a + "\r\nfragm");
        s.mod.LoadSchedule();
        QCOMPARE(s.mod.entryCount(), 1);
        const QByteArray b = entry("1/2/27 10:00:00", "b");
        s.mod.AppendEntry(b);
        QCOMPARE(s.file(), a + "\r\nfragm\r\n" + b + "\r\n");
        s.mod.LoadSchedule();
        QCOMPARE(s.mod.lines().last(), b);
    }

    void textWithCommasAndSohReadsBackWhole() {
        Store s(-55555);
        const QByteArray text = "one, two" + Soh + "three";
        s.mod.AppendEntry(entry("1/1/27 10:00:00", text));
        s.mod.LoadSchedule();
        s.mod.FindNextDue();
        QCOMPARE(s.mod.nextDue().text, text);
    }

    void removal_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("remaining");
        QTest::newRow("first") << 0 << QByteArray("bb\r\nccc\r\n");
        QTest::newRow("middle") << 1 << QByteArray("a\r\nccc\r\n");
        QTest::newRow("last") << 2 << QByteArray("a\r\nbb\r\n");
    }
    void removal() {
        QFETCH(int, index);
        Store s;
        s.folder.write("Bellnote.rsf", "a\r\nbb\r\nccc\r\n");
        s.mod.LoadSchedule();
        QVERIFY(s.mod.RemoveEntry(index));
        QTEST(s.file(), "remaining");
        QVERIFY(s.boxes.shown.isEmpty());
    }

    void removingTheOnlyEntryDeletesTheFile() {
        Store s;
        s.folder.write("Bellnote.rsf", "only\r\n");
        s.mod.LoadSchedule();
        QVERIFY(s.mod.RemoveEntry(0));
        QVERIFY(!s.hasFile());
        s.mod.LoadSchedule();
        QVERIFY(!s.mod.hasScheduleFile());
        QCOMPARE(s.mod.entryCount(), 0);
    }

    void removalKeepsTailAfterLastLine() {
        Store s;
        s.folder.write("Bellnote.rsf", "a\r\ntail");
        s.mod.LoadSchedule();
        QVERIFY(s.mod.RemoveEntry(0));
        QCOMPARE(s.file(), QByteArray("tail"));
    }

    // Another writer changed the file since the load. A removal or a move cuts
    // the entry at its old span only where that span still starts a line
    // holding the entry; else at its first whole line; else nowhere.
    void rewriteAfterTheFileChanged_data() {
        QTest::addColumn<QByteArray>("loaded");
        QTest::addColumn<QByteArray>("changed");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QByteArray>("afterRemove");
        QTest::addColumn<QByteArray>("afterMove");
        QTest::newRow("span inside another line")
            << QByteArray("AAAA\r\nBB\r\n") << QByteArray("XXXXXXBB\r\n") << 1 << false
            << QByteArray("XXXXXXBB\r\n") << QByteArray("XXXXXXBB\r\n");
        QTest::newRow("span inside, the entry whole further on")
            << QByteArray("AAAA\r\nBB\r\n") << QByteArray("XXXXXXBB\r\nBB\r\n") << 1 << true
            << QByteArray("XXXXXXBB\r\n") << QByteArray("XXXXXXBB\r\nBC\r\n");
        QTest::newRow("span still starts its line")
            << QByteArray("AAAA\r\nBB\r\n") << QByteArray("CCCC\r\nBB\r\n") << 1 << true
            << QByteArray("CCCC\r\n") << QByteArray("CCCC\r\nBC\r\n");
        QTest::newRow("the same line twice: the span decides")
            << QByteArray("BB\r\nA\r\nBB\r\n") << QByteArray("BB\r\nA\r\nBB\r\n") << 2 << true
            << QByteArray("BB\r\nA\r\n") << QByteArray("BB\r\nA\r\nBC\r\n");
        QTest::newRow("an earlier entry went: found further up")
            << QByteArray("a\r\nbb\r\nccc\r\n") << QByteArray("bb\r\nccc\r\n") << 2 << true
            << QByteArray("bb\r\n") << QByteArray("bb\r\nBC\r\n");
        QTest::newRow("the entry is gone: nothing changes")
            << QByteArray("a\r\nbb\r\nccc\r\n") << QByteArray("a\r\nxbb\r\nccc\r\n") << 1 << false
            << QByteArray("a\r\nxbb\r\nccc\r\n") << QByteArray("a\r\nxbb\r\nccc\r\n");
        QTest::newRow("index before the table")
            << QByteArray("a\r\nbb\r\n") << QByteArray("a\r\nbb\r\n") << -1 << false
            << QByteArray("a\r\nbb\r\n") << QByteArray("a\r\nbb\r\n");
        QTest::newRow("index past the table")
            << QByteArray("a\r\nbb\r\n") << QByteArray("a\r\nbb\r\n") << 8 << false
            << QByteArray("a\r\nbb\r\n") << QByteArray("a\r\nbb\r\n");
        QTest::newRow("only whole lines match")
            << QByteArray("bb\r\nc\r\n") << QByteArray("xc\r\nbb\r\nc\r\n") << 1 << true
            << QByteArray("xc\r\nbb\r\n") << QByteArray("xc\r\nbb\r\nBC\r\n");
    }

    void rewriteAfterTheFileChanged() {
        QFETCH(QByteArray, loaded);
        QFETCH(QByteArray, changed);
        QFETCH(int, index);
        QFETCH(bool, done);
        QFETCH(QByteArray, afterRemove);
        QFETCH(QByteArray, afterMove);
        for (const bool move : {false, true}) {
            Store s;
            s.folder.write("Bellnote.rsf", loaded);
            s.mod.LoadSchedule();
            s.folder.write("Bellnote.rsf", changed);
            QCOMPARE(move ? s.mod.MoveEntry(index, "BC") : s.mod.RemoveEntry(index), done);
            QCOMPARE(s.file(), move ? afterMove : afterRemove);
        }
    }

    void scheduleThatIsNoRegularFileIsRefused_data() {
        QTest::addColumn<QString>("kind");
#ifndef Q_OS_WIN
        QTest::newRow("FIFO") << "fifo";
#endif
        QTest::newRow("folder") << "folder";
    }

    void scheduleThatIsNoRegularFileIsRefused() {
        QFETCH(QString, kind);
        Store s;
        s.folder.write("Bellnote.rsf", "a\r\n");
        s.mod.LoadSchedule();
        QFile::remove(s.folder.file("Bellnote.rsf"));
        const QByteArray path = QFile::encodeName(s.folder.file("Bellnote.rsf"));
#ifndef Q_OS_WIN
        if (kind == "fifo")
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else
#endif
            QVERIFY(QDir(s.folder.path()).mkdir("Bellnote.rsf"));
        // Opening must not wait for a writer of the FIFO.
        const std::optional<BellnoteError> failure = failureOf([&] { s.mod.LoadSchedule(); });
        QVERIFY(failure);
        QVERIFY2(failure->description().startsWith("Not a regular file"),
                 qPrintable(failure->description()));
        // the last good table stays
        QVERIFY(s.mod.hasScheduleFile());
        QCOMPARE(s.mod.entryCount(), 1);
        QVERIFY(failureOf([&] { s.mod.AppendEntry(entry("1/1/27 10:00:00", "x")); }));
        QVERIFY(failureOf([&] { s.mod.RemoveEntry(0); }));
        QVERIFY(QFileInfo(s.folder.file("Bellnote.rsf")).isDir() == (kind == "folder"));
        QVERIFY(s.boxes.shown.isEmpty());
    }

    void oversizedScheduleIsRefusedUnread() {
        Store s;
        QFile file(s.folder.file("Bellnote.rsf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sparse: no disk space, but far past any real schedule.
        QVERIFY(file.resize(FileAccess::MaxReadSize + 1));
        file.close();
        const std::optional<BellnoteError> failure = failureOf([&] { s.mod.LoadSchedule(); });
        QVERIFY(failure);
        QCOMPARE(failure->number(), 27);
        QVERIFY(!s.mod.hasScheduleFile());
        QCOMPARE(s.mod.entryCount(), 0);
        QVERIFY(failureOf([&] { s.mod.AppendEntry(entry("1/1/27 10:00:00", "x")); }));
        QCOMPARE(QFileInfo(s.folder.file("Bellnote.rsf")).size(), FileAccess::MaxReadSize + 1);
        QVERIFY(s.boxes.shown.isEmpty());
    }

    void staleTemporariesAreRemoved() {
        Store s;
        const QStringList kept = {"Bellnote.rsf",     "Bellnote.rsf.lock",
                                  "Bellnote.rsf.Ab1", "Bellnote.rsf.Ab12Cd7",
                                  "MTP.wav.Ab12Cd",   "xBellnote.rsf.Ab12Cd"};
        for (const QString& name : kept + QStringList{"Bellnote.rsf.Ab12Cd", "Bellnote.rsf.000000"})
            s.folder.write(name, "x");
        s.mod.removeStaleTemporaries();
        QStringList left = QDir(s.folder.path()).entryList(QDir::Files);
        left.sort();
        QStringList expected = kept;
        expected.sort();
        QCOMPARE(left, expected);
    }

    void appendRefusesLineThatWouldSplit() {
        Store s;
        s.folder.write("Bellnote.rsf", "a\r\n");
        // With the key "0" a CR LF in the text is stored as it is.
        QCOMPARE(failureNumber([&] { s.mod.AppendEntry(entry("1/1/27 10:00:00", "x\r\ny")); }), 5);
        QCOMPARE(s.file(), QByteArray("a\r\n"));
        QVERIFY(s.boxes.shown.isEmpty());
    }

    void appendRefusesCodesPast255() {
        Store s(1999); // key "999"
        s.folder.write("Bellnote.rsf", "a\r\n");
        QCOMPARE(failureNumber([&] { s.mod.AppendEntry(entry("1/1/27 10:00:00", "\xf7")); }), 5);
        QCOMPARE(s.file(), QByteArray("a\r\n"));
        QVERIFY(s.boxes.shown.isEmpty());
    }

    void keyWithoutDigitsFails() {
        Store s(5);
        QCOMPARE(failureNumber([&] { s.mod.AppendEntry("x"); }), 13);
        QVERIFY(!s.hasFile());
    }

    void failedWriteIsNoSuccess() {
        FixedSerial serial(IdentitySerial);
        FakeMessageBoxes boxes;
        FakeProgramEnd end;
        ScheduleStore mod(QStringLiteral("/nonexistent/folder"), serial, boxes, end);
        QVERIFY(failureNumber([&] { mod.AppendEntry(entry("1/1/27 10:00:00", "x")); }) != 0);
        QVERIFY(boxes.shown.isEmpty());
    }

    void failedLoadKeepsLastGoodTable() {
        Store s(1999); // key "999"
        s.mod.AppendEntry(entry("1/1/27 10:00:00", "good"));
        s.mod.LoadSchedule();
        QVERIFY(s.mod.hasScheduleFile());
        QCOMPARE(s.mod.entryCount(), 1);
        // A line from another machine: its bytes decode below zero.
        s.folder.write("Bellnote.rsf", s.file() + "\x01\x01\r\n");
        QCOMPARE(failureNumber([&] { s.mod.LoadSchedule(); }), 5);
        QVERIFY(s.mod.hasScheduleFile());
        QCOMPARE(s.mod.entryCount(), 1);
        QCOMPARE(s.mod.lines().size(), 1);
        QCOMPARE(s.mod.spans().size(), 1);
    }

    void keyIsAskedAtEveryLoad() {
        Store s(1999);
        s.mod.AppendEntry(entry("1/1/27 10:00:00", "a"));
        s.mod.AppendEntry(entry("1/1/27 10:00:00", "b"));
        s.serial.calls = 0;
        s.mod.LoadSchedule();
        QCOMPARE(s.serial.calls, 1);
        s.mod.LoadSchedule();
        QCOMPARE(s.serial.calls, 2);
        // A changed serial is seen by the next load: the lines decode with the new key.
        s.serial.value = 1000;
        s.mod.LoadSchedule();
        QCOMPARE(s.serial.calls, 3);
        QCOMPARE(s.mod.lines(),
                 (QList<QByteArray>{
                     LineCodec::decode(s.file().left(s.mod.spans()[0].length), "000"),
                     LineCodec::decode(
                         s.file().mid(s.mod.spans()[1].offset, s.mod.spans()[1].length), "000")}));
        QVERIFY(s.mod.lines()[0] != entry("1/1/27 10:00:00", "a"));
    }

    void moveIsRemoveAndAppendInOneWrite() {
        Store s;
        s.folder.write("Bellnote.rsf", "1\r\n2\r\n3\r\n");
        s.mod.LoadSchedule();
        QVERIFY(s.mod.MoveEntry(0, "1b"));
        QCOMPARE(s.file(), QByteArray("2\r\n3\r\n1b\r\n"));
        QCOMPARE(s.boxes.texts(), QStringList{"Bellnote updated"});
    }

    void moveOfAnEntryThatIsGoneWritesNothing() {
        Store s;
        s.folder.write("Bellnote.rsf", "1\r\n2\r\n");
        s.mod.LoadSchedule();
        s.folder.write("Bellnote.rsf", "2\r\n");
        QVERIFY(!s.mod.MoveEntry(0, "1b"));
        QCOMPARE(s.file(), QByteArray("2\r\n"));
        QVERIFY(s.boxes.shown.isEmpty());
    }

    void moveRefusingTheNewLineKeepsTheOld() {
        Store s;
        s.folder.write("Bellnote.rsf", "1\r\n");
        s.mod.LoadSchedule();
        QCOMPARE(failureNumber([&] { s.mod.MoveEntry(0, "a\r\nb"); }), 5);
        QCOMPARE(failureNumber([&] { s.mod.AppendEntry("a\r\nb"); }), 5);
        QCOMPARE(s.file(), QByteArray("1\r\n"));
    }

    void appendAfterRemoveMovesEntryToTheEnd() {
        Store s;
        s.folder.write("Bellnote.rsf", "1\r\n2\r\n3\r\n");
        s.mod.LoadSchedule();
        QVERIFY(s.mod.RemoveEntry(0));
        s.mod.AppendEntry("1b");
        s.mod.LoadSchedule();
        QCOMPARE(s.mod.lines(), (QList<QByteArray>{"2", "3", "1b"}));
    }
};

QTEST_GUILESS_MAIN(TestScheduleFile)
#include "tst_schedulefile.moc"
