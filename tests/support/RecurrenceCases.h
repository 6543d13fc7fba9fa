#pragma once

#include <QByteArray>
#include <QTest>

// Where an acknowledged entry goes next, by its recurrence code: read by the
// recurrence arithmetic's tests and by Ok's, so the two cannot drift apart.
struct RecurrenceCase {
    const char* tag;
    int code;
    const char* due;
    const char* next; // empty: the entry goes
};

inline constexpr RecurrenceCase RecurrenceCases[] = {
    {"once goes", 0, "12/6/26 10:00:00", ""},
    {"daily", 1, "12/6/26 10:00:00", "12/7/26 10:00:00"},
    {"weekly", 2, "12/28/26 23:59:59", "1/4/27 23:59:59"},
    {"fortnight is 15 days", 3, "3/1/26 10:00:00", "3/16/26 10:00:00"},
    {"31 January monthly", 4, "1/31/27 10:00:00", "2/28/27 10:00:00"},
    {"yearly 29 February", 5, "2/29/28 10:00:00", "2/28/29 10:00:00"},
    {"unknown code 6 goes", 6, "12/6/26 10:00:00", ""},
    {"unknown code 7 goes like once", 7, "12/6/26 10:00:00", ""},
    {"unknown code 9 goes", 9, "12/6/26 10:00:00", ""},
    {"past the last year goes", 5, "12/31/99 10:00:00", ""},
    {"onto the last second stays", 1, "12/30/99 23:59:59", "12/31/99 23:59:59"},
    // Four-digit years before 2000 are read but cannot be written: such an
    // entry moves on by whole periods to its first time from 2000 on.
    {"daily from 1999", 1, "12/30/1999 10:00:00", "1/1/00 10:00:00"},
    {"daily onto the first second", 1, "12/31/1999 00:00:00", "1/1/00 00:00:00"},
    {"daily from year 1", 1, "1/1/0001 08:00:00", "1/1/00 08:00:00"},
    {"weekly from 1999", 2, "1/1/1999 10:00:00", "1/7/00 10:00:00"},
    {"fortnight from 1999", 3, "12/20/1999 23:59:59", "1/4/00 23:59:59"},
    {"monthly from 1999 keeps the shortened day", 4, "1/31/1999 10:00:00", "1/28/00 10:00:00"},
    {"yearly from 29 February 1996", 5, "2/29/1996 10:00:00", "2/28/00 10:00:00"},
    {"once from 1999 goes", 0, "1/1/1999 10:00:00", ""},
    {"unknown code from 1999 goes", 8, "1/1/1999 10:00:00", ""},
};

// The columns code, due and next, a row per case.
inline void addRecurrenceRows() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("due");
    QTest::addColumn<QByteArray>("next");
    for (const RecurrenceCase& c : RecurrenceCases)
        QTest::newRow(c.tag) << c.code << QByteArray(c.due) << QByteArray(c.next);
}
