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

// Joins the four fields into a plain line.
QByteArray join(const QByteArray& field1, Recurrence recurrence, const QByteArray& text,
                TaskKind kind);
// The line of an entry, its due time as "m/d/yy hh:nn:ss".
QByteArray compose(const Entry& entry);

// Text from the file as the user sees it: UTF-8, or Latin-1 where it is not valid UTF-8.
QString toDisplay(const QByteArray& bytes);

} // namespace EntryLine
