#include "ForeignFiles.h"

#include "platform/BellnoteError.h"
#include "store/ScheduleConversion.h"
#include "store/ScheduleStore.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <QTest>

namespace {

constexpr qint32 OwnSerial = 1234567890;
const QByteArray OwnKey = LineCodec::keyFor(OwnSerial); // "234567890"
const QByteArray ForeignKey = "2147483648";

struct Folder {
    Folder() : serial(OwnSerial), store(folder.path(), serial, boxes, end) {}
    QByteArray file() const { return folder.read(QStringLiteral("Bellnote.rsf")); }
    void write(const QByteArray& text) const { folder.write(QStringLiteral("Bellnote.rsf"), text); }
    bool hasOld() const { return folder.exists(QStringLiteral("Bellnote.rsf.old")); }
    bool offer() { return ScheduleConversion::offerAtStart(store, boxes, OwnKey); }

    TempFolder folder;
    FixedSerial serial;
    FakeMessageBoxes boxes;
    FakeProgramEnd end;
    ScheduleStore store;
};

} // namespace

class TestScheduleConversion : public QObject {
    Q_OBJECT
private slots:
    void yesConvertsEveryLineAndKeepsTheOldFile() {
        Folder f;
        ForeignFiles files(1);
        const QList<QByteArray> plain = files.entryLines(12);
        const QByteArray foreign = ForeignFiles::file(ForeignFiles::scrambled(plain, ForeignKey));
        f.write(foreign);
        // As measured before: this machine's key cannot load it.
        QVERIFY_THROWS_EXCEPTION(BellnoteError, f.store.LoadSchedule());
        f.boxes.answers << MsgAnswer::Yes;
        QVERIFY(f.offer());
        QCOMPARE(f.boxes.texts(), QStringList{"This schedule was written on another computer. "
                                              "Convert its 12 entries for this computer?"});
        QCOMPARE(f.boxes.shown[0].buttons, MsgButtons::YesNo);
        QCOMPARE(f.folder.read(QStringLiteral("Bellnote.rsf.old")), foreign);
        QCOMPARE(f.file(), ForeignFiles::file(ForeignFiles::scrambled(plain, OwnKey)));
        f.store.LoadSchedule();
        QCOMPARE(f.store.lines(), plain);
        // Converted once: the next start asks nothing.
        QVERIFY(!f.offer());
        QCOMPARE(f.boxes.shown.size(), 1);
    }

    void noLeavesEverythingAsItWas() {
        Folder f;
        ForeignFiles files(2);
        const QByteArray foreign =
            ForeignFiles::file(ForeignFiles::scrambled(files.entryLines(30), ForeignKey));
        f.write(foreign);
        f.boxes.answers << MsgAnswer::No;
        QVERIFY(!f.offer());
        QCOMPARE(f.boxes.shown.size(), 1);
        QCOMPARE(f.file(), foreign);
        QVERIFY(!f.hasOld());
    }

    void nothingIsAsked_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("reading");
        using R = ScheduleConversion::Reading;
        ForeignFiles files(3);
        const QList<QByteArray> plain = files.entryLines(50);
        QList<QByteArray> damaged = ForeignFiles::scrambled(plain, ForeignKey);
        damaged[20] = "\x05\x05 not a line";
        QTest::newRow("no lines") << QByteArray() << int(R::Empty);
        QTest::newRow("this machine's own")
            << ForeignFiles::file(ForeignFiles::scrambled(plain, OwnKey)) << int(R::Own);
        QTest::newRow("a damaged line among foreign ones")
            << ForeignFiles::file(damaged) << int(R::Unreadable);
        QTest::newRow("one line: too few to tell")
            << ForeignFiles::file(ForeignFiles::scrambled({plain[0]}, ForeignKey))
            << int(R::Ambiguous);
        QTest::newRow("not a schedule") << QByteArray("hello\r\nworld\r\n") << int(R::Unreadable);
        // The text's third byte, 252, takes this machine's key digit 4 there
        // past 255: it cannot be stored here (the other key's digit is 2).
        QTest::newRow("a character this key cannot store")
            << ForeignFiles::file(ForeignFiles::scrambled(
                   plain.mid(0, 10) +
                       QList<QByteArray>{EntryLine::join("3/7/26 09:05:00", Recurrence::Once,
                                                         "aa\xfc", TaskKind::Message)},
                   ForeignKey))
            << int(R::Unwritable);
    }
    void nothingIsAsked() {
        QFETCH(QByteArray, text);
        QFETCH(int, reading);
        QCOMPARE(int(ScheduleConversion::analyse(text, OwnKey, true).reading), reading);
        Folder f;
        if (!text.isEmpty())
            f.write(text);
        QVERIFY(!f.offer());
        QCOMPARE(f.boxes.shown.size(), 0);
        QCOMPARE(f.file(), text);
        QVERIFY(!f.hasOld());
    }

    // Another writer while the question is open: only that file is converted.
    void aChangeWhileAskingConvertsNothing() {
        Folder f;
        ForeignFiles files(4);
        const QByteArray foreign =
            ForeignFiles::file(ForeignFiles::scrambled(files.entryLines(20), ForeignKey));
        f.write(foreign);
        const QByteArray changed = foreign + "\r\n";
        f.boxes.whileOpen = [&f, &changed](const RecordedBox&) { f.write(changed); };
        f.boxes.answers << MsgAnswer::Yes;
        QVERIFY(!f.offer());
        QCOMPARE(f.file(), changed);
        QVERIFY(!f.hasOld());
    }

    // A tail without a line end is no entry: it stays as it was.
    void aCutOffTailStays() {
        ForeignFiles files(5);
        const QList<QByteArray> plain = files.entryLines(20);
        const QByteArray tail = "\x33\x44 cut";
        const ScheduleConversion::Analysis analysis = ScheduleConversion::analyse(
            ForeignFiles::file(ForeignFiles::scrambled(plain, ForeignKey)) + tail, OwnKey, true);
        QCOMPARE(analysis.reading, ScheduleConversion::Reading::Foreign);
        QCOMPARE(analysis.plain, plain);
        QCOMPARE(analysis.converted,
                 ForeignFiles::file(ForeignFiles::scrambled(plain, OwnKey)) + tail);
    }

    void analysisOfEveryLine_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("reading");
        ForeignFiles files(6);
        const QList<QByteArray> plain = files.entryLines(40);
        QList<QByteArray> ownWithDamage = ForeignFiles::scrambled(plain, OwnKey);
        ownWithDamage[39] = "\x01";
        QTest::newRow("own") << ForeignFiles::file(ForeignFiles::scrambled(plain, OwnKey))
                             << int(ScheduleConversion::Reading::Own);
        // Quick looks at the first line only; a full analysis at every line.
        QTest::newRow("own, the last line damaged")
            << ForeignFiles::file(ownWithDamage) << int(ScheduleConversion::Reading::Unreadable);
        QTest::newRow("foreign") << ForeignFiles::file(ForeignFiles::scrambled(plain, ForeignKey))
                                 << int(ScheduleConversion::Reading::Foreign);
        QTest::newRow("one foreign line")
            << ForeignFiles::file(ForeignFiles::scrambled({plain[0]}, ForeignKey))
            << int(ScheduleConversion::Reading::Ambiguous);
    }
    void analysisOfEveryLine() {
        QFETCH(QByteArray, text);
        QFETCH(int, reading);
        QCOMPARE(int(ScheduleConversion::analyse(text, OwnKey, false).reading), reading);
    }
};

QTEST_GUILESS_MAIN(TestScheduleConversion)
#include "tst_scheduleconversion.moc"
