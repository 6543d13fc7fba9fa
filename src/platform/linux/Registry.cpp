#include "platform/linux/Registry.h"

#include "platform/BellnoteError.h"
#include "platform/linux/UserConfig.h"

#include <QDir>
#include <QSettings>

#include <utility>

namespace {

// The numbers the registry reports for these cases (HRESULTs of
// ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED and ERROR_INVALID_DATA).
constexpr int NotFound = -2147024894;
constexpr int AccessDenied = -2147024891;
constexpr int InvalidData = -2147024883;

// One part of a registry path as one QSettings key segment. QSettings splits
// keys at '/', so a '/' inside a part is encoded, and '%' too so the encoding
// stays one-to-one.
QString segment(const QString& part) {
    QString out = part;
    out.replace(QLatin1Char('%'), QLatin1String("%25"));
    out.replace(QLatin1Char('/'), QLatin1String("%2F"));
    return out;
}

// "HKLM\SOFTWARE\BELLNOTE\STARTUP" -> "HKLM/SOFTWARE/BELLNOTE/STARTUP": the key
// parts become groups, the value name the key. A path needs a root and a value
// name and no empty part (QSettings would silently drop one).
QString settingsKey(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('\\'));
    if (parts.size() < 2)
        throw BellnoteError::invalidArgument();
    QStringList segments;
    for (const QString& part : parts) {
        if (part.isEmpty())
            throw BellnoteError::invalidArgument();
        segments << segment(part);
    }
    return segments.join(QLatin1Char('/'));
}

QString quoted(const QString& path) {
    return QLatin1Char('"') + path + QLatin1Char('"');
}

BellnoteError readFailure(const QString& path) {
    return {NotFound,
            QStringLiteral("Unable to open registry key %1 for reading.").arg(quoted(path))};
}

BellnoteError writeFailure(const QSettings& settings, const QString& path) {
    const int number = settings.status() == QSettings::FormatError ? InvalidData : AccessDenied;
    return {number, QStringLiteral("Unable to save registry key %1 in %2.")
                        .arg(quoted(path), settings.fileName())};
}

} // namespace

Registry::Registry(QString iniFile) : iniFile_(std::move(iniFile)) {}

QString Registry::RegRead(const QString& path) const {
    const QString key = settingsKey(path);
    const QSettings settings(iniFile_, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError || !settings.contains(key))
        throw readFailure(path);
    return settings.value(key).toString();
}

void Registry::RegWrite(const QString& path, const QString& data) {
    const QString key = settingsKey(path);
    QSettings settings(iniFile_, QSettings::IniFormat);
    settings.setValue(key, data);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw writeFailure(settings, path);
}

void Registry::RegDelete(const QString& path) {
    const QString key = settingsKey(path);
    QSettings settings(iniFile_, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError || !settings.contains(key))
        throw BellnoteError(
            NotFound, QStringLiteral("Unable to remove registry value %1.").arg(quoted(path)));
    // QSettings::remove also takes the subkeys below a key of the same name;
    // the registry keeps a value and a subkey apart, so put those back.
    QList<std::pair<QString, QVariant>> below;
    settings.beginGroup(key);
    for (const QString& child : settings.allKeys())
        below.append({key + QLatin1Char('/') + child, settings.value(child)});
    settings.endGroup();
    settings.remove(key);
    for (const auto& [childKey, value] : below)
        settings.setValue(childKey, value);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw writeFailure(settings, path);
}

QString Registry::defaultFile() {
    return userConfigDir() + QStringLiteral("/Bellnote/registry.ini");
}
