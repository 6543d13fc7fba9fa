#include "platform/windows/VolumeSerial.h"

#include "platform/windows/WidePath.h"
#include "platform/windows/WindowsError.h"

#include <utility>

#include <windows.h>

VolumeSerial::VolumeSerial(QString root) : root_(std::move(root)) {}

qint32 VolumeSerial::serial() {
    if (known_)
        return value_;
    DWORD number = 0;
    if (!GetVolumeInformationW(WidePath(root_).get(), nullptr, 0, &number, nullptr, nullptr,
                               nullptr, 0))
        throw WindowsError::last();
    // The unsigned number's bits, read as the signed one the key is made from.
    value_ = static_cast<qint32>(number);
    known_ = true;
    return value_;
}
