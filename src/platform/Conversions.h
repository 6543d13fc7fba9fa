#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// How readers turn setting texts into numbers, locale-independent, and how
// the schedule file's bytes become text and back.
namespace Conversions {

// The schedule file holds bytes in the system's own code page: UTF-8 on
// Linux, so no character a user can type is lost; the ANSI code page on
// Windows, so a file that earlier copies wrote there reads as it is.
QByteArray toFileText(const QString& text);
// Whether every character survives the way into the file and back (always on
// Linux; on Windows only those of the ANSI code page).
bool fitsFileText(const QString& text);
// Bytes that are not text in that code page (a Linux file from a single-byte
// system) are read as Latin-1.
QString fromFileText(const QByteArray& bytes);

// Rounds halves to even; blanks around the number are allowed. Text that is
// not a number, or lies outside -32768..32767, is failure 13.
qint16 toInt16(const QString& text);
// Numeric comparison with 1 ("1", "01", " 1 "); failure 13 for text that is not a number.
bool equalsOne(const QString& text);

} // namespace Conversions
