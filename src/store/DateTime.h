#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <compare>

// A naive local wall-clock value to the second: no time zone, no conversion.
class DateTime {
public:
    // The zero date-time, 30 Dec 1899 00:00:00.
    DateTime();
    DateTime(QDate date, QTime time);

    static DateTime zero() { return {}; }
    // Drops the milliseconds and the time zone.
    static DateTime fromQDateTime(const QDateTime& value);
    // Reads a schedule line's first field ("m/d/yy hh:nn:ss"); failure 13 when
    // it is not a valid date-time. Two-digit years are 2000 + yy.
    static DateTime parseFileField(QByteArrayView text);
    // The same field read to its orderKey(); false where parseFileField fails.
    static bool fileFieldKey(QByteArrayView text, qint64& key);

    QDate date() const { return QDate::fromJulianDay(julianDay_); }
    QTime time() const { return QTime::fromMSecsSinceStartOfDay(seconds_ * 1000); }

    DateTime addDays(qint64 days) const;
    DateTime addMonths(int months) const;
    DateTime addYears(int years) const;
    DateTime addMinutes(qint64 minutes) const;

    // The span that the schedule file's two-digit year can hold.
    static DateTime fileRangeFirst();
    static DateTime fileRangeLast();
    bool inFileRange() const;

    // The masks of the program, all of them here.
    QString toFileDate() const;     // "m/d/yy"
    QString toFileDateTime() const; // "m/d/yy hh:nn:ss"
    QString toAlertText() const;    // "dd mmm yyyy hh:nn:ss AM/PM"
    QString toEditorClock() const;  // "dd-mmm-yy hh:mm:ss"

    auto operator<=>(const DateTime&) const = default;
    // One number that orders as the date-times do.
    qint64 orderKey() const { return julianDay_ * 86400 + seconds_; }

private:
    DateTime(qint64 julianDay, int seconds) : julianDay_(julianDay), seconds_(seconds) {}
    static bool readFileField(QByteArrayView text, qint64& julianDay, int& seconds);

    qint64 julianDay_;
    int seconds_; // since midnight
};
