#pragma once

#include "store/DateTime.h"
#include "store/Entry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The plain schedule line: due date-time, SOH, recurrence, SOH, task text,
// SOH, task kind. These are the cuts that every reader makes.
namespace EntryLine {

constexpr char Soh = '\x01';

// Field 1 cut and read; failure 5 without any SOH, 13 when it is no date-time.
DateTime dueTime(QByteArrayView line);

// All four fields, cut in the readers' order; failure 5 for a line without
// the layout, 13 for a field that does not convert. Only the last character
// before the second SOH counts as the recurrence; the kind is the last byte,
// whatever it is.
Entry cut(const QByteArray& line);

// The due time from the first `head` characters of a line of `lineSize`
// characters, when they hold field 1 and the recurrence with both separators
// and leave room for the task text and kind; false when only the whole line
// can tell. A line read this way is one that `cut` takes, or fails with the
// same failure: the due time is read first in both.
bool dueFromHead(QByteArrayView head, qsizetype lineSize, DateTime& due);

// Joins the four fields into a plain line.
QByteArray join(const QByteArray& field1, Recurrence recurrence, const QByteArray& text,
                TaskKind kind);
// The line of an entry, its due time as "m/d/yy hh:nn:ss".
QByteArray compose(const Entry& entry);

// Text from the file as the user sees it: UTF-8, or Latin-1 where it is not valid UTF-8.
QString toDisplay(const QByteArray& bytes);
// A line as it stands, for one that `cut` does not take: as toDisplay, with
// control characters such as the separators shown as visible symbols.
QString toDisplayRaw(const QByteArray& line);

} // namespace EntryLine
