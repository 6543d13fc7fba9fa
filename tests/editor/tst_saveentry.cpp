#include "EditorFixture.h"
#include "store/LineCodec.h"
#include "support/Controls.h"
#include "support/SystemWords.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QByteArray Soh("\x01");
const QByteArray CrLf("\r\n");

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Puts the form into a state the way a user would: the path only through Browse.
void fill(EditorFixture& f, const QDate& date, int hour, int minute, int second, int recurrence,
          int kind, const QString& message, const QString& path) {
    EntryForm* form = f.form;
    child<QLineEdit>(form, "Text1_0")->setText(message);
    if (!path.isEmpty()) {
        child<QComboBox>(form, "Tasktypecbbx")->setCurrentIndex(1);
        f.dialogs.answers << path;
        child<QPushButton>(form, "BrwsCmd")->click();
    }
    child<QComboBox>(form, "Tasktypecbbx")->setCurrentIndex(kind);
    child<QDateEdit>(form, "DTPicker1")->setDate(date);
    child<QComboBox>(form, "HrsCbbx")->setCurrentIndex(hour);
    child<QComboBox>(form, "MinCbbx")->setCurrentIndex(minute);
    child<QComboBox>(form, "SecCbbx")->setCurrentIndex(second);
    child<QComboBox>(form, "BellnoteTypeCbbx")->setCurrentIndex(recurrence);
}

struct Snapshot {
    QString message, path;
    int kind, recurrence, hour, minute, second;
    QDate date;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const EntryForm* form) {
    return {child<QLineEdit>(form, "Text1_0")->text(),
            child<QLineEdit>(form, "Text1_1")->text(),
            child<QComboBox>(form, "Tasktypecbbx")->currentIndex(),
            child<QComboBox>(form, "BellnoteTypeCbbx")->currentIndex(),
            child<QComboBox>(form, "HrsCbbx")->currentIndex(),
            child<QComboBox>(form, "MinCbbx")->currentIndex(),
            child<QComboBox>(form, "SecCbbx")->currentIndex(),
            child<QDateEdit>(form, "DTPicker1")->date()};
}

} // namespace

class TestSaveEntry : public QObject {
    Q_OBJECT
private slots:
    void composedLine_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("recurrence");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("line");

        QTest::newRow("one-letter message on new year 2006")
            << QDate(2006, 1, 1) << 0 << 0 << 0 << 0 << 0 << "x"
            << "" << QByteArray("1/1/06 00:00:00" + Soh + "0" + Soh + "x" + Soh + "0");
        QTest::newRow("weekly file task ignores the typed message")
            << QDate(2006, 3, 7) << 14 << 5 << 0 << 2 << 1 << "typed earlier"
            << "/usr/bin/xclock"
            << QByteArray("3/7/06 14:05:00" + Soh + "2" + Soh + "/usr/bin/xclock" + Soh + "1");
        QTest::newRow("message task ignores the chosen path")
            << QDate(2026, 12, 6) << 9 << 30 << 15 << 1 << 0 << "Stand-up"
            << "/bin/true"
            << QByteArray("12/6/26 09:30:15" + Soh + "1" + Soh + "Stand-up" + Soh + "0");
        QTest::newRow("blanks only are kept")
            << QDate(2026, 7, 4) << 12 << 0 << 0 << 0 << 0 << "   "
            << "" << QByteArray("7/4/26 12:00:00" + Soh + "0" + Soh + "   " + Soh + "0");
        QTest::newRow("blanks around the text are kept")
            << QDate(2026, 7, 4) << 12 << 0 << 0 << 3 << 0 << "  tea, then call  "
            << ""
            << QByteArray("7/4/26 12:00:00" + Soh + "3" + Soh + "  tea, then call  " + Soh + "0");
        QTest::newRow("last second of the file's years, yearly")
            << QDate(2099, 12, 31) << 23 << 59 << 59 << 5 << 0 << "century"
            << "" << QByteArray("12/31/99 23:59:59" + Soh + "5" + Soh + "century" + Soh + "0");
        QTest::newRow("past date, monthly")
            << QDate(2000, 2, 29) << 6 << 7 << 8 << 4 << 0 << "leap"
            << "" << QByteArray("2/29/00 06:07:08" + Soh + "4" + Soh + "leap" + Soh + "0");
        QTest::newRow("two-digit month and day, fortnightly")
            << QDate(2030, 11, 25) << 18 << 0 << 1 << 3 << 0 << "report"
            << "" << QByteArray("11/25/30 18:00:01" + Soh + "3" + Soh + "report" + Soh + "0");
#ifdef Q_OS_WIN
        // The ANSI code page of the Windows tests: 1252.
        QTest::newRow("text beyond ASCII in the ANSI code page")
            << QDate(2026, 1, 9) << 8 << 0 << 0 << 0 << 0 << QString::fromUtf8("Grüße, 5 €") << ""
            << QByteArray("1/9/26 08:00:00" + Soh + "0" + Soh +
                          "Gr\xfc\xdf"
                          "e, 5 \x80" +
                          Soh + "0");
#else
        QTest::newRow("text beyond ASCII as UTF-8")
            << QDate(2026, 1, 9) << 8 << 0 << 0 << 0 << 0 << QString::fromUtf8("Grüße ☕") << ""
            << QByteArray("1/9/26 08:00:00" + Soh + "0" + Soh +
                          "Gr\xc3\xbc\xc3\x9f"
                          "e \xe2\x98\x95" +
                          Soh + "0");
#endif
        QTest::newRow("path with blanks, daily")
            << QDate(2026, 5, 1) << 7 << 0 << 0 << 1 << 1 << ""
            << "/home/a b/run me.sh"
            << QByteArray("5/1/26 07:00:00" + Soh + "1" + Soh + "/home/a b/run me.sh" + Soh + "1");
    }
    void composedLine() {
        QFETCH(QDate, date);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, second);
        QFETCH(int, recurrence);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, path);
        QFETCH(QByteArray, line);
        EditorFixture f;
        f.open();
        fill(f, date, hour, minute, second, recurrence, kind, message, path);
        const Snapshot before = snapshot(f.form);

        child<QPushButton>(f.form, "SaveCmd")->click();

        QCOMPARE(fileBytes(f.schedulePath()), line + CrLf);
        QCOMPARE(f.boxes.texts(), QStringList{ScheduleStore::updatedText()});
        // Reloaded and rescanned: the new entry is the one that is watched.
        QVERIFY(f.store.hasScheduleFile());
        QCOMPARE(f.store.entryCount(), 1);
        QCOMPARE(f.store.lines().value(0), line);
        QCOMPARE(f.store.nextDueIndex(), 0);
        QCOMPARE(QByteArray(1, char(f.store.nextDue().kind)), QByteArray::number(kind));
        QCOMPARE(qint16(f.store.nextDue().recurrence), qint16(recurrence));
        QCOMPARE(f.store.nextDue().due, DateTime(date, QTime(hour, minute, second)));
        // The form stays open with its values.
        QVERIFY(f.form);
        QVERIFY(snapshot(f.form) == before);
    }

    void scrambledWithTheMachineKey() {
        EditorFixture f;
        f.serial.value = 41973; // key "1973"
        f.open();
        fill(f, QDate(2006, 1, 1), 0, 0, 0, 0, 0, "x", "");
        child<QPushButton>(f.form, "SaveCmd")->click();
        const QByteArray plain = "1/1/06 00:00:00" + Soh + "0" + Soh + "x" + Soh + "0";
        QCOMPARE(fileBytes(f.schedulePath()), LineCodec::encode(plain, "1973") + CrLf);
        QCOMPARE(f.store.lines().value(0), plain);
    }

    void savingTwiceAppendsTwoEntries() {
        EditorFixture f;
        f.open();
        fill(f, QDate(2026, 12, 24), 18, 0, 0, 5, 0, "presents", "");
        child<QPushButton>(f.form, "SaveCmd")->click();
        child<QPushButton>(f.form, "SaveCmd")->click();
        const QByteArray line = "12/24/26 18:00:00" + Soh + "5" + Soh + "presents" + Soh + "0";
        QCOMPARE(fileBytes(f.schedulePath()), line + CrLf + line + CrLf);
        QCOMPARE(f.store.entryCount(), 2);
        QCOMPARE(f.boxes.texts(),
                 (QStringList{ScheduleStore::updatedText(), ScheduleStore::updatedText()}));
    }

    void appendsAfterExistingEntries() {
        EditorFixture f;
        const QByteArray earlier = "1/2/26 08:00:00" + Soh + "0" + Soh + "old" + Soh + "0";
        f.folder.write("Bellnote.rsf", earlier + CrLf);
        f.open();
        fill(f, QDate(2027, 1, 1), 0, 0, 0, 0, 0, "new", "");
        child<QPushButton>(f.form, "SaveCmd")->click();
        const QByteArray added = "1/1/27 00:00:00" + Soh + "0" + Soh + "new" + Soh + "0";
        QCOMPARE(fileBytes(f.schedulePath()), earlier + CrLf + added + CrLf);
        QCOMPARE(f.store.entryCount(), 2);
        QCOMPARE(f.store.nextDue().text, QByteArray("old"));
    }

    void refused_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("clearFirst");
        QTest::addColumn<QString>("box");
        const QString empty = EntryForm::emptyTaskText();
        const QString control = EntryForm::controlCharacterText();
        QTest::newRow("empty message") << 0 << ""
                                       << "/bin/true" << false << empty;
        QTest::newRow("no file chosen") << 1 << "a message"
                                        << "" << false << empty;
        QTest::newRow("file cleared") << 1 << ""
                                      << "/bin/true" << true << empty;
        QTest::newRow("pasted tab") << 0 << "a\tb"
                                    << "" << false << control;
        QTest::newRow("pasted line break") << 0 << "first\nsecond"
                                           << "" << false << control;
        QTest::newRow("carriage return") << 0 << "x\r"
                                         << "" << false << control;
        QTest::newRow("start of heading") << 0
                                          << "a\x01"
                                             "b"
                                          << "" << false << control;
        QTest::newRow("escape") << 0 << "\x1b[0m"
                                << "" << false << control;
        QTest::newRow("file name with a line break") << 1 << ""
                                                     << "/tmp/odd\nname" << false << control;
#ifdef Q_OS_WIN
        // Not in the ANSI code page: it would be saved as "?".
        QTest::newRow("character beyond the code page")
            << 0 << QString::fromUtf8("coffee ☕") << "" << false
            << EntryForm::unstorableCharacterText();
#endif
    }
    void refused() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, path);
        QFETCH(bool, clearFirst);
        QFETCH(QString, box);
        EditorFixture f;
        f.open();
        fill(f, QDate(2026, 12, 6), 10, 0, 0, 1, kind, message, path);
        if (clearFirst)
            child<QPushButton>(f.form, "ClearCmd")->click();
        const Snapshot before = snapshot(f.form);

        child<QPushButton>(f.form, "SaveCmd")->click();

        QCOMPARE(f.boxes.shown.size(), 1);
        QCOMPARE(f.boxes.shown[0].text, box);
        QCOMPARE(f.boxes.shown[0].icon, MsgIcon::Information);
        QCOMPARE(f.boxes.shown[0].buttons, MsgButtons::Ok);
        QCOMPARE(f.boxes.shown[0].title, QStringLiteral("Bellnote"));
        QVERIFY(!QFile::exists(f.schedulePath()));
        QVERIFY(!f.store.hasScheduleFile());
        QCOMPARE(f.store.entryCount(), 0);
        QVERIFY(snapshot(f.form) == before);
    }

    // A save that fails is reported and leaves the program and the form as they were.
    void failedSave_data() {
        QTest::addColumn<QString>("subfolder");
        QTest::addColumn<qint32>("serial");
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QByteArray>("fileAfter");
        QTest::newRow("application folder missing")
            << "missing" << 10 << QByteArray() << SystemWords::MissingFolder << QByteArray();
        // Key "9": the byte 0x01 cannot be unscrambled, so the reload fails after the append.
        const QByteArray undecodable = QByteArray("\x01", 1) + CrLf;
        const QByteArray added =
            LineCodec::encode("12/6/26 10:00:00" + Soh + "1" + Soh + "water" + Soh + "0", "9");
        QTest::newRow("schedule that does not reload")
            << "" << 19 << undecodable << "Error 5: Invalid procedure call or argument"
            << QByteArray(undecodable + added + CrLf);
    }
    void failedSave() {
        QFETCH(QString, subfolder);
        QFETCH(qint32, serial);
        QFETCH(QByteArray, existing);
        QFETCH(QString, box);
        QFETCH(QByteArray, fileAfter);
        EditorFixture f(subfolder);
        f.serial.value = serial;
        if (!existing.isEmpty())
            f.folder.write("Bellnote.rsf", existing);
        f.open();
        fill(f, QDate(2026, 12, 6), 10, 0, 0, 1, 0, "water", "");
        const Snapshot before = snapshot(f.form);

        child<QPushButton>(f.form, "SaveCmd")->click();

        QVERIFY(!f.boxes.shown.isEmpty());
        const RecordedBox& last = f.boxes.shown.last();
        QCOMPARE(last.text, box);
        QCOMPARE(last.icon, MsgIcon::Critical);
        QCOMPARE(last.buttons, MsgButtons::Ok);
        QCOMPARE(last.title, QStringLiteral("Bellnote"));
        QCOMPARE(f.end.calls, 0);
        QCOMPARE(fileBytes(f.schedulePath()), fileAfter);
        QCOMPARE(QFile::exists(f.schedulePath()), !fileAfter.isEmpty());
        QVERIFY(f.form);
        QVERIFY(snapshot(f.form) == before);
        QVERIFY(f.form->isClockRunning());
    }

    // The scan after the save reports a damaged line and goes on: the new
    // entry is watched from the next tick on.
    void damagedLineIsReportedAfterTheSave() {
        EditorFixture f;
        f.folder.write("Bellnote.rsf", "not an entry" + CrLf);
        f.open();
        fill(f, QDate(2026, 12, 6), 10, 0, 0, 0, 0, "water", "");
        f.form->SaveCmd_Click();
        QCOMPARE(f.end.calls, 0);
        QCOMPARE(f.boxes.texts(),
                 (QStringList{ScheduleStore::updatedText(),
                              "Invalid procedure call or argument\r\nLine 1: not an entry"}));
        QCOMPARE(f.store.nextDue().text, QByteArray("water"));
        QCOMPARE(f.store.nextDueIndex(), 1);
    }
};

QTEST_MAIN(TestSaveEntry)
#include "tst_saveentry.moc"
