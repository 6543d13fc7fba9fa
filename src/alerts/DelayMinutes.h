#pragma once

#include <QString>

#include <optional>

namespace DelayMinutes {

// Only digits and backspace reach the minutes box.
void filterKey(qint16& keyAscii);

// The minutes typed (or pasted) into the box: a number above 0, rounded half
// to even; nothing for anything else, and nothing beyond what the schedule can hold.
std::optional<qint64> parse(const QString& text);

} // namespace DelayMinutes
