#pragma once

#include <QLocale>

class QCoreApplication;

// The language the program shows: the first of the user's languages that
// the program has a catalogue for, with Qt's own catalogue for its standard
// buttons beside it; English when it has none. That language also becomes
// the default locale, so month and AM/PM names on screen match the texts.
namespace Translations {

// Installs the catalogues on `app` and returns the locale shown.
QLocale install(QCoreApplication& app, const QLocale& user = QLocale::system());

} // namespace Translations
