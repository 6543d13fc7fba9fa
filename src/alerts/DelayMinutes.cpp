#include "alerts/DelayMinutes.h"

#include <QLocale>

#include <cmath>

namespace {
// A hundred years of minutes is more than any due time in the file can move.
constexpr double MaxMinutes = 100.0 * 366 * 24 * 60;
} // namespace

namespace DelayMinutes {

void filterKey(qint16& keyAscii) {
    constexpr qint16 Backspace = 8;
    if (keyAscii != Backspace && (keyAscii > '9' || keyAscii < '0'))
        keyAscii = 0;
}

std::optional<qint64> parse(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || !(value > 0))
        return std::nullopt;
    if (value > MaxMinutes)
        return std::nullopt;
    const double rounded = std::nearbyint(value); // the default rounding is half to even
    if (rounded <= 0)
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

} // namespace DelayMinutes
