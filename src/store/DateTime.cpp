#include "store/DateTime.h"

#include "platform/BellnoteError.h"

#include <QLocale>

namespace {

constexpr int SecondsPerDay = 86400;

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// On screen, in the language the program shows (the default locale); the
// schedule file holds numbers only.
QString shortMonth(int month) {
    return QLocale().monthName(month, QLocale::ShortFormat);
}

} // namespace

DateTime::DateTime() : DateTime(QDate(1899, 12, 30), QTime(0, 0, 0)) {}

DateTime::DateTime(QDate date, QTime time)
    : julianDay_(date.toJulianDay()), seconds_(time.msecsSinceStartOfDay() / 1000) {}

DateTime DateTime::fromQDateTime(const QDateTime& value) {
    return {value.date(), value.time()};
}

namespace {

// A cursor over a file field. The scan reads every line's field; GCC kept
// the number reading out of line, a call per number, unless told.
struct FieldCursor {
    const char* p;
    const char* end;

    void skipSpaces() {
        while (p < end && *p == ' ')
            ++p;
    }
    // An unsigned decimal number of 1..most digits; how many it had.
    [[gnu::always_inline]] int number(int most, int& value) {
        int digits = 0;
        value = 0;
        while (p < end && digits < most && static_cast<unsigned>(*p - '0') <= 9) {
            value = value * 10 + (*p - '0');
            ++p;
            ++digits;
        }
        return digits;
    }
    bool separator(char c) {
        if (p < end && *p == c) {
            ++p;
            return true;
        }
        return false;
    }
};

struct FieldValues {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
};

unsigned digitOf(char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
}

// The shape the program writes itself, M/D/YY HH:MM:SS with one or two
// digits of month and day, read with no branch on those counts: they change
// from line to line, and a mispredicted branch costs more than the rest of
// the reading. What it does not take goes the general way, which reads the
// same values from anything this takes.
bool readWrittenShape(const char* s, qsizetype n, FieldValues& v) {
    if (n < 15 || n > 17)
        return false;
    const unsigned m0 = digitOf(s[0]);
    const unsigned m1 = digitOf(s[1]);
    const bool twoMonth = m1 <= 9;
    const qsizetype d = twoMonth ? 3 : 2;
    const unsigned d0 = digitOf(s[d]);
    const unsigned d1 = digitOf(s[d + 1]);
    const bool twoDay = d1 <= 9;
    const qsizetype y = d + (twoDay ? 3 : 2);
    const unsigned y0 = digitOf(s[y]);
    const unsigned y1 = digitOf(s[y + 1]);
    const bool ok = (m0 <= 9) & (s[d - 1] == '/') & (d0 <= 9) & (s[y - 1] == '/') & (y0 <= 9) &
                    (y1 <= 9) & (s[y + 2] == ' ') & (y + 11 == n);
    if (!ok)
        return false;
    const char* t = s + y + 3;
    const unsigned h0 = digitOf(t[0]), h1 = digitOf(t[1]);
    const unsigned i0 = digitOf(t[3]), i1 = digitOf(t[4]);
    const unsigned s0 = digitOf(t[6]), s1 = digitOf(t[7]);
    if (((h0 <= 9) & (h1 <= 9) & (t[2] == ':') & (i0 <= 9) & (i1 <= 9) & (t[5] == ':') & (s0 <= 9) &
         (s1 <= 9)) == 0)
        return false;
    v.month = int(twoMonth ? m0 * 10 + m1 : m0);
    v.day = int(twoDay ? d0 * 10 + d1 : d0);
    v.year = int(2000 + y0 * 10 + y1);
    v.hour = int(h0 * 10 + h1);
    v.minute = int(i0 * 10 + i1);
    v.second = int(s0 * 10 + s1);
    return true;
}

// Any field the date and time classes read: blanks around it, one or two
// digits of month, day and time, two or four of year, the time or part of
// it left out.
bool readAnyShape(QByteArrayView text, FieldValues& v) {
    FieldCursor c{text.data(), text.data() + text.size()};
    c.skipSpaces();
    if (!c.number(2, v.month) || !c.separator('/') || !c.number(2, v.day) || !c.separator('/'))
        return false;
    const int yearDigits = c.number(4, v.year);
    if (yearDigits != 2 && yearDigits != 4)
        return false;
    if (yearDigits == 2)
        v.year += 2000;
    c.skipSpaces();
    if (c.p < c.end) {
        if (!c.number(2, v.hour) || !c.separator(':') || !c.number(2, v.minute))
            return false;
        if (c.separator(':') && !c.number(2, v.second))
            return false;
        c.skipSpaces();
    }
    return c.p == c.end;
}

} // namespace

bool DateTime::readFileField(QByteArrayView text, qint64& julianDay, int& seconds) {
    // Plain integers over a pointer, with the failures that the date and
    // time classes would give.
    FieldValues v;
    if (!readWrittenShape(text.data(), text.size(), v) && !readAnyShape(text, v))
        return false;
    const auto [month, day, year, hour, minute, second] = v;
    // The proleptic Gregorian calendar; there is no year 0.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static constexpr int MonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        day > MonthDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return false;
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    const int a = (14 - month) / 12;
    const qint64 y = qint64(year) + 4800 - a;
    const int m = month + 12 * a - 3;
    julianDay = day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
    seconds = (hour * 60 + minute) * 60 + second;
    return true;
}

bool DateTime::fileFieldKey(QByteArrayView text, qint64& key) {
    qint64 julianDay = 0;
    int seconds = 0;
    if (!readFileField(text, julianDay, seconds))
        return false;
    key = julianDay * SecondsPerDay + seconds;
    return true;
}

DateTime DateTime::parseFileField(QByteArrayView text) {
    qint64 julianDay = 0;
    int seconds = 0;
    if (!readFileField(text, julianDay, seconds))
        throw BellnoteError::typeMismatch();
    return {julianDay, seconds};
}

DateTime DateTime::addDays(qint64 days) const {
    return {julianDay_ + days, seconds_};
}

DateTime DateTime::addMonths(int months) const {
    DateTime result = *this;
    result.julianDay_ = date().addMonths(months).toJulianDay();
    return result;
}

DateTime DateTime::addYears(int years) const {
    DateTime result = *this;
    result.julianDay_ = date().addYears(years).toJulianDay();
    return result;
}

DateTime DateTime::addMinutes(qint64 minutes) const {
    const qint64 total = seconds_ + minutes * 60;
    qint64 days = total / SecondsPerDay;
    qint64 rest = total % SecondsPerDay;
    if (rest < 0) {
        rest += SecondsPerDay;
        --days;
    }
    return {julianDay_ + days, static_cast<int>(rest)};
}

DateTime DateTime::fileRangeFirst() {
    return {QDate(2000, 1, 1), QTime(0, 0, 0)};
}

DateTime DateTime::fileRangeLast() {
    return {QDate(2099, 12, 31), QTime(23, 59, 59)};
}

bool DateTime::inFileRange() const {
    return fileRangeFirst() <= *this && *this <= fileRangeLast();
}

QString DateTime::toFileDate() const {
    const QDate d = date();
    return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(twoDigits(d.year() % 100));
}

QString DateTime::toFileDateTime() const {
    const QTime t = time();
    return toFileDate() + QLatin1Char(' ') + twoDigits(t.hour()) + QLatin1Char(':') +
           twoDigits(t.minute()) + QLatin1Char(':') + twoDigits(t.second());
}

QString DateTime::toAlertText() const {
    const QDate d = date();
    const QTime t = time();
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1 %2 %3 %4:%5:%6 %7")
        .arg(twoDigits(d.day()), shortMonth(d.month()))
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(twoDigits(hour12), twoDigits(t.minute()), twoDigits(t.second()),
             t.hour() < 12 ? QLocale().amText() : QLocale().pmText());
}

QString DateTime::toEditorClock() const {
    const QDate d = date();
    const QTime t = time();
    return twoDigits(d.day()) + QLatin1Char('-') + shortMonth(d.month()) + QLatin1Char('-') +
           twoDigits(d.year() % 100) + QLatin1Char(' ') + twoDigits(t.hour()) + QLatin1Char(':') +
           twoDigits(t.minute()) + QLatin1Char(':') + twoDigits(t.second());
}
