#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace Translations {

QLocale install(QCoreApplication& app, const QLocale& user) {
    auto* program = new QTranslator(&app);
    // The program's catalogues are built into it (see translations/).
    if (!program->load(user, QStringLiteral("bellnote"), QStringLiteral("_"),
                       QStringLiteral(":/i18n"))) {
        delete program;
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        QLocale::setDefault(english);
        return english;
    }
    QCoreApplication::installTranslator(program);
    const QLocale shown(program->language());
    auto* qt = new QTranslator(&app);
    if (qt->load(shown, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    QLocale::setDefault(shown);
    return shown;
}

} // namespace Translations
