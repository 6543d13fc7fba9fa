#pragma once

#include <QString>

// What QSettings cannot do in the registry: take away one value and leave a
// subkey of the same name in place (QSettings::remove takes both).
namespace RegistryValue {

// keyPath is a full key path with its root spelt out
// ("HKEY_CURRENT_USER\Software\BELLNOTE"). Returns the Windows error code,
// 0 when the value was there and is gone.
unsigned long remove(const QString& keyPath, const QString& valueName);

} // namespace RegistryValue
