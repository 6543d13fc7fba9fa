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

// Reads an unsigned decimal number of 1..maxDigits digits at pos.
bool readNumber(QByteArrayView text, qsizetype& pos, int maxDigits, int& value, int& digits) {
    value = 0;
    digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < maxDigits) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits > 0;
}

bool expect(QByteArrayView text, qsizetype& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

void skipBlanks(QByteArrayView text, qsizetype& pos) {
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
}

} // namespace

DateTime::DateTime() : DateTime(QDate(1899, 12, 30), QTime(0, 0, 0)) {}

DateTime::DateTime(QDate date, QTime time)
    : julianDay_(date.toJulianDay()), seconds_(time.msecsSinceStartOfDay() / 1000) {}

DateTime DateTime::fromQDateTime(const QDateTime& value) {
    return {value.date(), value.time()};
}

DateTime DateTime::parseFileField(QByteArrayView text) {
    qsizetype pos = 0;
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, digits = 0;
    skipBlanks(text, pos);
    bool ok = readNumber(text, pos, 2, month, digits) && expect(text, pos, '/') &&
              readNumber(text, pos, 2, day, digits) && expect(text, pos, '/') &&
              readNumber(text, pos, 4, year, digits) && (digits == 2 || digits == 4);
    if (ok && digits == 2)
        year += 2000;
    skipBlanks(text, pos);
    if (ok && pos < text.size()) {
        ok = readNumber(text, pos, 2, hour, digits) && expect(text, pos, ':') &&
             readNumber(text, pos, 2, minute, digits);
        if (ok && expect(text, pos, ':'))
            ok = readNumber(text, pos, 2, second, digits);
        skipBlanks(text, pos);
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!ok || pos != text.size() || !date.isValid() || !time.isValid())
        throw BellnoteError::typeMismatch();
    return {date, time};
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
