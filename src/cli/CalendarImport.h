#pragma once

#include "store/Entry.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Reads an iCalendar file (RFC 5545, through libical) into schedule entries:
// every VEVENT and VTODO with a start or due time. Zoned and UTC times
// become local times. A recurrence is taken only where it repeats exactly
// as one of the schedule's (its occurrences are compared with the
// schedule's steps); anything else is not guessed: the item is taken once,
// at its next occurrence, and the reason goes with it. An item written by
// this program (X-BELLNOTE-KIND) comes back as the entry it was.
namespace CalendarImport {

struct Item {
    Entry entry;
    QString note; // why it is not as in the file; empty when it is
};

struct Result {
    QString broken;     // where and how the file is broken; empty when it reads
    QList<Item> items;  // to add, in file order
    QStringList passed; // the items not added, each with the reason
};

// `now` is the local wall clock: one-time items before it are over, and
// a repeating one starts at its next occurrence from it.
Result read(const QByteArray& text, const QDateTime& now);

} // namespace CalendarImport
