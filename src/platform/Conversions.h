#pragma once

#include <QString>
#include <QtGlobal>

// How readers turn setting texts into numbers, locale-independent.
namespace Conversions {

// Rounds halves to even; blanks around the number are allowed. Text that is
// not a number, or lies outside -32768..32767, is failure 13.
qint16 toInt16(const QString& text);
// Numeric comparison with 1 ("1", "01", " 1 "); failure 13 for text that is not a number.
bool equalsOne(const QString& text);

} // namespace Conversions
