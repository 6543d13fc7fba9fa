#include "platform/BellnoteError.h"
#include "store/EntryLine.h"
#include "store/Recurrence.h"
#include "store/TaskKind.h"
#include "support/Failures.h"
#include "support/RecurrenceCases.h"

#include <QTest>

namespace {

const QByteArray Soh("\x01");

DateTime at(const char* text) {
    return DateTime::parseFileField(text);
}

QByteArray raw(const QByteArray& recurrence, const QByteArray& text, char kind) {
    return "12/6/26 10:00:00" + Soh + recurrence + Soh + text + Soh + QByteArray(1, kind);
}

} // namespace

class TestEntryModel : public QObject {
    Q_OBJECT
private slots:
    void recurrenceRowsAreTheListInOrder() {
        QStringList captions;
        for (qsizetype i = 0; i < qsizetype(RecurrenceRows.size()); ++i) {
            // The position in the list is the code in the file.
            QCOMPARE(qint16(RecurrenceRows[i].code), qint16(i));
            QCOMPARE(rowOf(RecurrenceRows[i].code), &RecurrenceRows[i]);
            captions << QString(RecurrenceRows[i].caption);
        }
        QCOMPARE(captions,
                 (QStringList{"Once", "Once every Day", "Once every Week", "Once every  Fortnight",
                              "Once every  Month", "Once every Year"}));
    }

    void steps_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("due");
        QTest::addColumn<QByteArray>("stepped"); // empty: no step
        QTest::newRow("once") << 0 << QByteArray("12/6/26 10:00:00") << QByteArray();
        QTest::newRow("day") << 1 << QByteArray("12/31/26 23:59:59")
                             << QByteArray("1/1/27 23:59:59");
        QTest::newRow("week is 7 days")
            << 2 << QByteArray("12/28/26 10:00:00") << QByteArray("1/4/27 10:00:00");
        QTest::newRow("fortnight is 15 days")
            << 3 << QByteArray("3/1/26 10:00:00") << QByteArray("3/16/26 10:00:00");
        QTest::newRow("month keeps the day or takes the last")
            << 4 << QByteArray("1/31/27 10:00:00") << QByteArray("2/28/27 10:00:00");
        QTest::newRow("year from 29 February")
            << 5 << QByteArray("2/29/28 10:00:00") << QByteArray("2/28/29 10:00:00");
        for (int code = 6; code <= 9; ++code)
            QTest::addRow("unknown code %d", code)
                << code << QByteArray("12/6/26 10:00:00") << QByteArray();
    }
    void steps() {
        QFETCH(int, code);
        QFETCH(QByteArray, due);
        QFETCH(QByteArray, stepped);
        const std::optional<DateTime> next = stepOn(at(due), static_cast<Recurrence>(code));
        QCOMPARE(next.has_value(), !stepped.isEmpty());
        if (next)
            QCOMPARE(*next, at(stepped));
        QCOMPARE(rowOf(static_cast<Recurrence>(code)) == nullptr, code > 5);
    }

    void nextOccurrence_data() { addRecurrenceRows(); }
    void nextOccurrence() {
        QFETCH(int, code);
        QFETCH(QByteArray, due);
        QFETCH(QByteArray, next);
        const std::optional<DateTime> moved =
            ::nextOccurrence(at(due), static_cast<Recurrence>(code));
        QCOMPARE(moved.has_value(), !next.isEmpty());
        if (moved)
            QCOMPARE(*moved, at(next));
    }

    void taskKindRowsAreTheListInOrder() {
        QCOMPARE(TaskKindRows.size(), std::size_t(2));
        QCOMPARE(TaskKindRows[0].code, TaskKind::Message);
        QCOMPARE(QString(TaskKindRows[0].caption), QStringLiteral("Display Message"));
        QCOMPARE(TaskKindRows[1].code, TaskKind::Run);
        QCOMPARE(QString(TaskKindRows[1].caption), QStringLiteral("Run a program / Open File"));
        // The file holds the digit of the position.
        QCOMPARE(char(TaskKindRows[0].code), '0');
        QCOMPARE(char(TaskKindRows[1].code), '1');
    }

    void onlyKindOneRunsAProgram() {
        for (int byte = 0; byte < 256; ++byte)
            QCOMPARE(runsProgram(static_cast<TaskKind>(char(byte))), byte == '1');
    }

    // Ok and Delay write a line back from its cut: a kind byte that no row
    // has, and a recurrence digit without a step, come back as they were.
    void everyKindByteSurvivesCutAndCompose() {
        for (int byte = 0; byte < 256; ++byte) {
            const QByteArray line = raw("3", "task", char(byte));
            const Entry entry = EntryLine::cut(line);
            QCOMPARE(char(entry.kind), char(byte));
            QCOMPARE(entry.text, QByteArray("task"));
            QCOMPARE(EntryLine::compose(entry), line);
        }
    }

    void everyRecurrenceDigitSurvivesCutAndCompose() {
        for (char digit = '0'; digit <= '9'; ++digit) {
            const QByteArray line = raw(QByteArray(1, digit), "task", 'x');
            const Entry entry = EntryLine::cut(line);
            QCOMPARE(qint16(entry.recurrence), qint16(digit - '0'));
            QCOMPARE(EntryLine::compose(entry), line);
        }
    }

    void onlyTheLastRecurrenceCharacterCounts() {
        const Entry entry = EntryLine::cut(raw("15", "task", '0'));
        QCOMPARE(entry.recurrence, Recurrence::Yearly);
        QCOMPARE(EntryLine::compose(entry), raw("5", "task", '0'));
    }

    void recurrenceThatIsNoDigitDoesNotConvert() {
        QCOMPARE(failureNumber([] { EntryLine::cut(raw("a", "task", '0')); }), 13);
        QCOMPARE(failureNumber([] { EntryLine::cut(raw("-", "task", '0')); }), 13);
    }

    void joinWritesTheCodes() {
        QCOMPARE(EntryLine::join("1/1/06 00:00:00", Recurrence::Fortnightly, "x", TaskKind::Run),
                 QByteArray("1/1/06 00:00:00" + Soh + "3" + Soh + "x" + Soh + "1"));
        QCOMPARE(EntryLine::compose({at("3/7/26 09:05:00"), Recurrence::Once, TaskKind::Message,
                                     "Call the office"}),
                 QByteArray("3/7/26 09:05:00" + Soh + "0" + Soh + "Call the office" + Soh + "0"));
    }
};

QTEST_GUILESS_MAIN(TestEntryModel)
#include "tst_entrymodel.moc"
