#include "platform/common/IniSettings.h"

#include "platform/common/UserConfig.h"

#include <QDir>
#include <QSettings>

#include <utility>

namespace {

// One part of a registry path as one QSettings key segment. QSettings splits
// keys at '/', so a '/' inside a part is encoded, and '%' too so the encoding
// stays one-to-one.
QString segment(const QString& part) {
    QString out = part;
    out.replace(QLatin1Char('%'), QLatin1String("%25"));
    out.replace(QLatin1Char('/'), QLatin1String("%2F"));
    return out;
}

// "HKLM\SOFTWARE\BELLNOTE\STARTUP" -> "HKLM/SOFTWARE/BELLNOTE/STARTUP". The
// parts have no empty one, which QSettings would silently drop.
QString settingsKey(const QStringList& parts) {
    QStringList segments;
    for (const QString& part : parts)
        segments << segment(part);
    return segments.join(QLatin1Char('/'));
}

int writeFailureNumber(const QSettings& settings) {
    return settings.status() == QSettings::FormatError ? Settings::InvalidData
                                                       : Settings::AccessDenied;
}

} // namespace

IniSettings::IniSettings(QString iniFile) : iniFile_(std::move(iniFile)) {}

QString IniSettings::RegRead(const QString& path) const {
    const QString key = settingsKey(partsOf(path));
    const QSettings settings(iniFile_, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError || !settings.contains(key))
        throw readFailure(path);
    return settings.value(key).toString();
}

void IniSettings::RegWrite(const QString& path, const QString& data) {
    const QString key = settingsKey(partsOf(path));
    QSettings settings(iniFile_, QSettings::IniFormat);
    settings.setValue(key, data);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw writeFailure(path, settings.fileName(), writeFailureNumber(settings));
}

void IniSettings::RegDelete(const QString& path) {
    const QString key = settingsKey(partsOf(path));
    QSettings settings(iniFile_, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError || !settings.contains(key))
        throw deleteFailure(path);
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
        throw writeFailure(path, settings.fileName(), writeFailureNumber(settings));
}

QString IniSettings::defaultFile() {
    return userConfigDir() + QStringLiteral("/Bellnote/registry.ini");
}
