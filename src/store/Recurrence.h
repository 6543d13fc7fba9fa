#pragma once

#include "store/DateTime.h"

#include <QLatin1String>
#include <QtGlobal>

#include <array>
#include <optional>

// How an entry repeats: the code is the digit in the schedule line and the
// entry's position in the editor's recurrence list. A file may also hold the
// digits 6 to 9; they are kept as they are and have no step.
enum class Recurrence : qint16 {
    Once = 0,
    Daily = 1,
    Weekly = 2,
    Fortnightly = 3,
    Monthly = 4,
    Yearly = 5,
};

// What Ok adds to the due time.
struct RecurrenceStep {
    enum class Unit { None, Days, Months, Years };
    Unit unit = Unit::None;
    int count = 0;
};

struct RecurrenceRow {
    Recurrence code;
    QLatin1String caption; // as the editor's list shows it
    RecurrenceStep step;
};

// In list order. Two blanks after "every" in two captions are part of the wording.
inline constexpr std::array<RecurrenceRow, 6> RecurrenceRows{{
    {Recurrence::Once, QLatin1String(QT_TRANSLATE_NOOP("EntryForm", "Once")), {}},
    {Recurrence::Daily,
     QLatin1String(QT_TRANSLATE_NOOP("EntryForm", "Once every Day")),
     {RecurrenceStep::Unit::Days, 1}},
    {Recurrence::Weekly,
     QLatin1String(QT_TRANSLATE_NOOP("EntryForm", "Once every Week")),
     {RecurrenceStep::Unit::Days, 7}},
    // Fifteen days, not fourteen.
    {Recurrence::Fortnightly,
     QLatin1String(QT_TRANSLATE_NOOP("EntryForm", "Once every  Fortnight")),
     {RecurrenceStep::Unit::Days, 15}},
    {Recurrence::Monthly,
     QLatin1String(QT_TRANSLATE_NOOP("EntryForm", "Once every  Month")),
     {RecurrenceStep::Unit::Months, 1}},
    {Recurrence::Yearly,
     QLatin1String(QT_TRANSLATE_NOOP("EntryForm", "Once every Year")),
     {RecurrenceStep::Unit::Years, 1}},
}};

// The row of a code; nullptr for a code that no row has.
const RecurrenceRow* rowOf(Recurrence recurrence);

// The due time one step on; nullopt for a code without a step.
std::optional<DateTime> stepOn(const DateTime& due, Recurrence recurrence);

// The due time Ok writes back; nullopt when the entry goes. A code without a
// step goes like "Once": written back unchanged it would be due again at once.
// A four-digit year before 2000 reads but cannot be written, so such an entry
// moves on by whole periods to its first time the file can hold.
std::optional<DateTime> nextOccurrence(const DateTime& due, Recurrence recurrence);
