#include "platform/Settings.h"

#include <QCoreApplication>

namespace {

QString quoted(const QString& path) {
    return QLatin1Char('"') + path + QLatin1Char('"');
}

} // namespace

QStringList Settings::partsOf(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('\\'));
    if (parts.size() < 2)
        throw BellnoteError::invalidArgument();
    for (const QString& part : parts) {
        if (part.isEmpty())
            throw BellnoteError::invalidArgument();
    }
    return parts;
}

BellnoteError Settings::readFailure(const QString& path) {
    return {NotFound,
            QCoreApplication::translate("Settings", "Unable to open registry key %1 for reading.")
                .arg(quoted(path))};
}

BellnoteError Settings::writeFailure(const QString& path, const QString& store, int number) {
    return {number, QCoreApplication::translate("Settings", "Unable to save registry key %1 in %2.")
                        .arg(quoted(path), store)};
}

BellnoteError Settings::deleteFailure(const QString& path) {
    return {NotFound, QCoreApplication::translate("Settings", "Unable to remove registry value %1.")
                          .arg(quoted(path))};
}
