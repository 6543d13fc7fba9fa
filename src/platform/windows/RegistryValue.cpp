#include "platform/windows/RegistryValue.h"

#include <QStringList>

#include <windows.h>

namespace {

HKEY rootKey(const QString& name) {
    static const struct {
        const char* name;
        HKEY key;
    } Roots[] = {
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},   {"HKCU", HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKLM", HKEY_LOCAL_MACHINE},
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},   {"HKEY_USERS", HKEY_USERS},
    };
    for (const auto& root : Roots) {
        if (name.compare(QLatin1String(root.name), Qt::CaseInsensitive) == 0)
            return root.key;
    }
    return nullptr;
}

const wchar_t* wide(const QString& text) {
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

} // namespace

namespace RegistryValue {

unsigned long remove(const QString& keyPath, const QString& valueName) {
    const QString path = QString(keyPath).replace(QLatin1Char('/'), QLatin1Char('\\'));
    const qsizetype slash = path.indexOf(QLatin1Char('\\'));
    const HKEY root = rootKey(slash < 0 ? path : path.left(slash));
    if (!root)
        return ERROR_INVALID_PARAMETER;
    const QString subKey = slash < 0 ? QString() : path.mid(slash + 1);
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(root, wide(subKey), 0, KEY_SET_VALUE, &key);
    if (status != ERROR_SUCCESS)
        return static_cast<unsigned long>(status);
    status = RegDeleteValueW(key, wide(valueName));
    RegCloseKey(key);
    return static_cast<unsigned long>(status);
}

} // namespace RegistryValue
