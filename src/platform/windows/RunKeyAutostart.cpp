#include "platform/windows/RunKeyAutostart.h"

#include "platform/BellnoteError.h"
#include "platform/Settings.h"
#include "platform/windows/RegistryValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <utility>

#include <windows.h>

namespace {

QString valuePath(const QString& key) {
    return QLatin1Char('"') + key + QLatin1Char('\\') + RunKeyAutostart::ValueName +
           QLatin1Char('"');
}

} // namespace

RunKeyAutostart::RunKeyAutostart(QString runKey) : runKey_(std::move(runKey)) {}

QString RunKeyAutostart::defaultKey() {
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
}

QString RunKeyAutostart::commandFor(const QString& exeFolder) {
    QString folder = QDir::toNativeSeparators(exeFolder);
    if (folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    return folder + QStringLiteral("\\Bellnote.exe");
}

void RunKeyAutostart::write(const QString& exeFolder) {
    QSettings run(runKey_, QSettings::NativeFormat);
    run.setValue(ValueName, commandFor(exeFolder));
    run.sync();
    if (run.status() != QSettings::NoError)
        throw BellnoteError(
            Settings::AccessDenied,
            QCoreApplication::translate("Settings", "Unable to save registry key %1 in %2.")
                .arg(valuePath(runKey_), runKey_));
}

void RunKeyAutostart::remove() {
    const unsigned long code = RegistryValue::remove(runKey_, ValueName);
    if (code == ERROR_SUCCESS)
        return;
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        throw BellnoteError(
            Settings::NotFound,
            QCoreApplication::translate("Settings", "Unable to remove registry value %1.")
                .arg(valuePath(runKey_)));
    throw BellnoteError(
        Settings::AccessDenied,
        QCoreApplication::translate("Settings", "Unable to remove registry value %1.")
            .arg(valuePath(runKey_)));
}

bool RunKeyAutostart::present() const {
    const QSettings run(runKey_, QSettings::NativeFormat);
    return run.contains(ValueName);
}
