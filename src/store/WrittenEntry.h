#pragma once

#include "store/Entry.h"

#include <QByteArrayView>

#include <optional>

// A plain line exactly as this program writes it: "m/d/yy hh:nn:ss", SOH, a
// recurrence digit 0 to 5, SOH, a task text of at least one character and no
// control character, SOH, the kind digit 0 or 1. A line that merely cuts
// (EntryLine::cut) may still be garbage; one that reads here is an entry.
namespace WrittenEntry {

std::optional<Entry> read(QByteArrayView plain);

} // namespace WrittenEntry
