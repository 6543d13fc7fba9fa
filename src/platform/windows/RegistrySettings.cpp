#include "platform/windows/RegistrySettings.h"

#include "platform/windows/RegistryValue.h"

#include <QMap>

#include <utility>

#include <windows.h>

namespace {

const QString ProgramKey = QStringLiteral("SOFTWARE\\BELLNOTE");

} // namespace

RegistrySettings::RegistrySettings(QString userRoot) : userRoot_(std::move(userRoot)) {}

std::pair<QString, QString> RegistrySettings::locate(const QString& path) const {
    QStringList parts = partsOf(path);
    // QSettings takes '/' as a key separator; no registry path here has one.
    for (const QString& part : parts) {
        if (part.contains(QLatin1Char('/')))
            throw BellnoteError::invalidArgument();
    }
    const QString value = parts.takeLast();
    parts.removeFirst(); // the root: the user's key stands for it
    QString key = userRoot_;
    if (!parts.isEmpty())
        key += QLatin1Char('\\') + parts.join(QLatin1Char('\\'));
    return {key, value};
}

QString RegistrySettings::RegRead(const QString& path) const {
    const auto [key, value] = locate(path);
    const QSettings settings(key, QSettings::NativeFormat);
    if (settings.status() != QSettings::NoError || !settings.contains(value))
        throw readFailure(path);
    return settings.value(value).toString();
}

void RegistrySettings::RegWrite(const QString& path, const QString& data) {
    const auto [key, value] = locate(path);
    QSettings settings(key, QSettings::NativeFormat);
    settings.setValue(value, data);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw writeFailure(path, key);
}

void RegistrySettings::RegDelete(const QString& path) {
    const auto [key, value] = locate(path);
    const unsigned long code = RegistryValue::remove(key, value);
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        throw deleteFailure(path);
    if (code != ERROR_SUCCESS)
        throw writeFailure(path, key);
}

QList<RegistrySettings::Source> RegistrySettings::machineSources() {
    const QString machine = QStringLiteral("HKEY_LOCAL_MACHINE\\") + ProgramKey;
    const QString virtualStore =
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes\\VirtualStore\\MACHINE\\");
    return {
        {machine, QSettings::Registry64Format},
        {machine, QSettings::Registry32Format},
        {virtualStore + ProgramKey, QSettings::Registry64Format},
        {virtualStore + QStringLiteral("SOFTWARE\\WOW6432Node\\BELLNOTE"),
         QSettings::Registry64Format},
    };
}

QString RegistrySettings::programKey() const {
    return userRoot_ + QLatin1Char('\\') + ProgramKey;
}

int RegistrySettings::importOnFirstStart(const QList<Source>& sources) {
    QSettings own(programKey(), QSettings::NativeFormat);
    if (!own.childKeys().isEmpty())
        return 0;
    QMap<QString, QString> found;
    for (const Source& source : sources) {
        const QSettings from(source.key, source.format);
        for (const QString& name : from.childKeys())
            found.insert(name, from.value(name).toString());
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        own.setValue(it.key(), it.value());
    own.sync();
    return own.status() == QSettings::NoError ? int(found.size()) : 0;
}
