#pragma once

#include "store/Entry.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

// The schedule as an iCalendar file (RFC 5545, through libical): one VEVENT
// per entry, its due time a floating local DTSTART, an RRULE for its
// recurrence (the fifteen-day fortnight as FREQ=DAILY;INTERVAL=15), the
// text as SUMMARY, a display alarm at the start, and X-BELLNOTE-KIND (RUN
// or MESSAGE) so that importing it gives the same entries back.
namespace CalendarExport {

// The product that writes it, as PRODID says.
QByteArray productId();

// `stamp` becomes every DTSTAMP (in UTC).
QByteArray write(const QList<Entry>& entries, const QDateTime& stamp);

} // namespace CalendarExport
