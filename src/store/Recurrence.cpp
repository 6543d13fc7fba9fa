#include "store/Recurrence.h"

const RecurrenceRow* rowOf(Recurrence recurrence) {
    for (const RecurrenceRow& row : RecurrenceRows) {
        if (row.code == recurrence)
            return &row;
    }
    return nullptr;
}

std::optional<DateTime> stepOn(const DateTime& due, Recurrence recurrence) {
    const RecurrenceRow* row = rowOf(recurrence);
    if (!row)
        return std::nullopt;
    const RecurrenceStep step = row->step;
    switch (step.unit) {
    case RecurrenceStep::Unit::Days:
        return due.addDays(step.count);
    case RecurrenceStep::Unit::Months:
        return due.addMonths(step.count);
    case RecurrenceStep::Unit::Years:
        return due.addYears(step.count);
    case RecurrenceStep::Unit::None:
        break;
    }
    return std::nullopt;
}

std::optional<DateTime> nextOccurrence(const DateTime& due, Recurrence recurrence) {
    std::optional<DateTime> next = stepOn(due, recurrence);
    while (next && *next < DateTime::fileRangeFirst())
        next = stepOn(*next, recurrence);
    if (next && !next->inFileRange())
        return std::nullopt;
    return next;
}
