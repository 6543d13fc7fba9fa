#pragma once

#include "store/DateTime.h"

#include <QString>

#include <optional>

// Naive local times as ISO 8601 text, "2026-03-07T09:05:00": no zone, no
// conversion, so a time in a daylight-saving gap stays what it says.
namespace IsoTime {

QString format(const DateTime& due);
// Takes "YYYY-MM-DDTHH:MM:SS" only; nullopt for anything else.
std::optional<DateTime> parse(const QString& text);

} // namespace IsoTime
