#include "platform/BellnoteError.h"
#include "store/DateTime.h"

#include <QRandomGenerator>
#include <QTest>

#include <optional>

namespace {

// The field as the date and time classes read it: numbers of at most 2, 2
// and 4 digits taken greedily, the year of 2 or 4 digits, 2000 added to 2,
// then QDate and QTime say whether it is a date and a time.
std::optional<QDateTime> calendarReading(const QByteArray& text) {
    qsizetype pos = 0;
    const auto number = [&](int most, int& value, int& digits) {
        value = 0;
        digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < most) {
            value = value * 10 + (text[pos] - '0');
            ++pos;
            ++digits;
        }
        return digits > 0;
    };
    const auto expect = [&](char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    const auto blanks = [&] {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
    };
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, digits = 0;
    blanks();
    bool ok = number(2, month, digits) && expect('/') && number(2, day, digits) && expect('/') &&
              number(4, year, digits) && (digits == 2 || digits == 4);
    if (ok && digits == 2)
        year += 2000;
    blanks();
    if (ok && pos < text.size()) {
        ok = number(2, hour, digits) && expect(':') && number(2, minute, digits);
        if (ok && expect(':'))
            ok = number(2, second, digits);
        blanks();
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!ok || pos != text.size() || !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

} // namespace

class TestDateTime : public QObject {
    Q_OBJECT
private slots:
    void zeroIsDecember1899() {
        QCOMPARE(DateTime::zero().date(), QDate(1899, 12, 30));
        QCOMPARE(DateTime::zero().toAlertText(), QStringLiteral("30 Dec 1899 12:00:00 AM"));
    }

    void masks_data() {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("clock");
        QTest::newRow("afternoon")
            << QDateTime(QDate(2026, 12, 6), QTime(14, 5, 9)) << "12/6/26 14:05:09"
            << "06 Dec 2026 02:05:09 PM"
            << "06-Dec-26 14:05:09";
        QTest::newRow("midnight") << QDateTime(QDate(2006, 3, 7), QTime(0, 0, 0))
                                  << "3/7/06 00:00:00"
                                  << "07 Mar 2006 12:00:00 AM"
                                  << "07-Mar-06 00:00:00";
        QTest::newRow("noon") << QDateTime(QDate(2030, 1, 1), QTime(12, 59, 59))
                              << "1/1/30 12:59:59"
                              << "01 Jan 2030 12:59:59 PM"
                              << "01-Jan-30 12:59:59";
    }
    void masks() {
        QFETCH(QDateTime, value);
        const DateTime dt = DateTime::fromQDateTime(value);
        QTEST(dt.toFileDateTime(), "file");
        QTEST(dt.toAlertText(), "alert");
        QTEST(dt.toEditorClock(), "clock");
        QCOMPARE(dt.toFileDate(), dt.toFileDateTime().section(' ', 0, 0));
    }

    void fromQDateTimeDropsMilliseconds() {
        const DateTime dt =
            DateTime::fromQDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 999)));
        QCOMPARE(dt.time(), QTime(3, 4, 5));
    }

    void parse_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("plain") << QByteArray("3/7/26 09:05:00")
                               << QDateTime(QDate(2026, 3, 7), QTime(9, 5, 0));
        QTest::newRow("2030 is not 1930")
            << QByteArray("1/1/30 00:00:00") << QDateTime(QDate(2030, 1, 1), QTime(0, 0));
        QTest::newRow("99 is 2099")
            << QByteArray("12/31/99 23:59:59") << QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59));
        QTest::newRow("two-digit month and day")
            << QByteArray("12/06/26 14:05:09") << QDateTime(QDate(2026, 12, 6), QTime(14, 5, 9));
        QTest::newRow("date only")
            << QByteArray("2/29/28") << QDateTime(QDate(2028, 2, 29), QTime(0, 0));
        QTest::newRow("four-digit year")
            << QByteArray("2/3/2027 1:02:03") << QDateTime(QDate(2027, 2, 3), QTime(1, 2, 3));
    }
    void parse() {
        QFETCH(QByteArray, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(DateTime::parseFileField(text), DateTime::fromQDateTime(expected));
    }

    void parseRejects_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("words") << QByteArray("garbage");
        QTest::newRow("no such day") << QByteArray("2/30/26 10:00:00");
        QTest::newRow("hour 24") << QByteArray("2/3/26 24:00:00");
        QTest::newRow("trailing text") << QByteArray("2/3/26 10:00:00x");
        QTest::newRow("three-digit year") << QByteArray("2/3/202 10:00:00");
    }
    void parseRejects() {
        QFETCH(QByteArray, text);
        try {
            DateTime::parseFileField(text);
            QFAIL("accepted");
        } catch (const BellnoteError& e) {
            QCOMPARE(e.number(), 13);
            QCOMPARE(e.description(), QStringLiteral("Type mismatch"));
        }
    }

    // The field read with plain integers against the date and time classes
    // over fields near every edge and over random text: the same dates, and
    // the same failures.
    void parseAgreesWithTheCalendarClasses() {
        QRandomGenerator random(20261226);
        const auto pick = [&](const QList<int>& values) {
            return values[random.bounded(int(values.size()))];
        };
        const auto blanks = [&] { return QByteArray(random.bounded(3) == 0 ? 1 : 0, ' '); };
        QByteArrayList fields = {"",
                                 " ",
                                 "1/1/00",
                                 "2/29/2000 ",
                                 "2/29/1900",
                                 "2/29/2100",
                                 "2/29/2400",
                                 "0/1/27",
                                 "1/0/27",
                                 "1/1/0000",
                                 "12/31/9999 23:59:59",
                                 "1/2/2710:00:00",
                                 "1/2/27  10:0",
                                 "1/2/27 10:00:",
                                 "01/02/27 1:2:3",
                                 "1//27",
                                 "1/2/27 10:00:00 x"};
        for (int i = 0; i < 20000; ++i) {
            QByteArray field = blanks();
            field += QByteArray::number(pick({0, 1, 2, 9, 10, 11, 12, 13, 99, 123})) + '/';
            field += QByteArray::number(pick({0, 1, 28, 29, 30, 31, 32})) + '/';
            const int year = pick({0, 1, 27, 28, 99, 100, 400, 1900, 2000, 2024, 2100, 9999});
            field += QByteArray::number(year).rightJustified(random.bounded(2) ? 2 : 4, '0');
            if (random.bounded(4)) {
                // Often as the program writes the time, two digits each.
                const auto timePart = [&](const QList<int>& values) {
                    const QByteArray digits = QByteArray::number(pick(values));
                    return random.bounded(2) ? digits.rightJustified(2, '0') : digits;
                };
                field +=
                    blanks() + ' ' + timePart({0, 9, 23, 24, 100}) + ':' + timePart({0, 5, 59, 60});
                if (random.bounded(4))
                    field += ':' + timePart({0, 7, 59, 60});
            }
            fields << field + blanks();
            // And text of the field's own characters, anyhow.
            QByteArray noise;
            for (int n = random.bounded(18); n > 0; --n)
                noise += "0123456789/: x"[random.bounded(14)];
            fields << noise;
        }
        // The shape the program writes, and every one-character change of
        // it: each digit, separator and length that reading may take apart.
        const QByteArrayList written = {"1/2/27 03:04:05", "12/2/27 13:04:05", "1/28/28 23:59:59",
                                        "12/31/99 00:00:00", "2/29/28 12:30:45"};
        const QByteArray alphabet = "0123456789/: x";
        for (const QByteArray& base : written) {
            fields << base;
            for (qsizetype at = 0; at <= base.size(); ++at) {
                if (at < base.size())
                    fields << QByteArray(base).remove(at, 1);
                for (const char c : alphabet) {
                    fields << QByteArray(base).insert(at, c);
                    if (at < base.size())
                        fields << QByteArray(base).replace(at, 1, QByteArray(1, c));
                }
            }
        }
        for (const QByteArray& field : std::as_const(fields)) {
            const std::optional<QDateTime> expected = calendarReading(field);
            std::optional<DateTime> got;
            try {
                got = DateTime::parseFileField(field);
            } catch (const BellnoteError& e) {
                QCOMPARE(e.number(), 13);
            }
            QVERIFY2(got.has_value() == expected.has_value(), field.constData());
            if (got)
                QCOMPARE(*got, DateTime::fromQDateTime(*expected));
        }
    }

    void arithmetic_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QDateTime>("expected");
        const QTime ten(10, 0, 0);
        QTest::newRow("day") << QDateTime(QDate(2026, 12, 6), ten) << "d1"
                             << QDateTime(QDate(2026, 12, 7), ten);
        QTest::newRow("week over year end")
            << QDateTime(QDate(2026, 12, 28), ten) << "d7" << QDateTime(QDate(2027, 1, 4), ten);
        QTest::newRow("fortnight is 15 days")
            << QDateTime(QDate(2026, 3, 1), ten) << "d15" << QDateTime(QDate(2026, 3, 16), ten);
        QTest::newRow("31 Jan + month")
            << QDateTime(QDate(2027, 1, 31), ten) << "m1" << QDateTime(QDate(2027, 2, 28), ten);
        QTest::newRow("31 Jan + month, leap")
            << QDateTime(QDate(2028, 1, 31), ten) << "m1" << QDateTime(QDate(2028, 2, 29), ten);
        QTest::newRow("shortened day stays")
            << QDateTime(QDate(2027, 2, 28), ten) << "m1" << QDateTime(QDate(2027, 3, 28), ten);
        QTest::newRow("29 Feb + year")
            << QDateTime(QDate(2028, 2, 29), ten) << "y1" << QDateTime(QDate(2029, 2, 28), ten);
        QTest::newRow("minutes over midnight")
            << QDateTime(QDate(2026, 12, 31), QTime(23, 55, 0)) << "n10"
            << QDateTime(QDate(2027, 1, 1), QTime(0, 5, 0));
        QTest::newRow("many minutes") << QDateTime(QDate(2026, 1, 1), ten) << "n1440000"
                                      << QDateTime(QDate(2028, 9, 27), ten);
    }
    void arithmetic() {
        QFETCH(QDateTime, start);
        QFETCH(QString, step);
        QFETCH(QDateTime, expected);
        const DateTime dt = DateTime::fromQDateTime(start);
        const int n = step.mid(1).toInt();
        DateTime result;
        switch (step[0].toLatin1()) {
        case 'd':
            result = dt.addDays(n);
            break;
        case 'm':
            result = dt.addMonths(n);
            break;
        case 'y':
            result = dt.addYears(n);
            break;
        default:
            result = dt.addMinutes(n);
            break;
        }
        QCOMPARE(result, DateTime::fromQDateTime(expected));
    }

    void fileRange() {
        QVERIFY(DateTime::fileRangeFirst().inFileRange());
        QVERIFY(DateTime::fileRangeLast().inFileRange());
        QVERIFY(!DateTime::fileRangeLast().addMinutes(1).inFileRange());
        QVERIFY(!DateTime::zero().inFileRange());
    }

    void comparesFieldWise() {
        const DateTime a = DateTime::parseFileField("12/6/26 10:00:00");
        const DateTime b = DateTime::parseFileField("12/6/26 10:00:01");
        QVERIFY(a < b);
        QVERIFY(b.addMinutes(0) == b);
        QVERIFY(DateTime::parseFileField("12/5/26 23:59:59") < a);
    }
};

QTEST_GUILESS_MAIN(TestDateTime)
#include "tst_datetime.moc"
