#include "platform/linux/SystemMachineSerial.h"

#include "platform/BellnoteError.h"

#include <QByteArray>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>

bool serialFromMachineId(const QByteArray& machineId, qint32* out) {
    const QByteArray head = machineId.trimmed().left(8);
    if (head.size() != 8)
        return false;
    bool ok = false;
    const quint32 value = head.toUInt(&ok, 16);
    if (!ok)
        return false;
    *out = static_cast<qint32>(value);
    return true;
}

qint32 SystemMachineSerial::serial() {
    if (known_)
        return value_;
    qint32 value = 0;
    if (!serialFromMachineId(QSysInfo::machineUniqueId(), &value)) {
        struct statvfs fs {};
        if (::statvfs("/", &fs) != 0)
            throw BellnoteError::fromErrno(errno);
        value = static_cast<qint32>(static_cast<quint32>(fs.f_fsid & 0xffffffffu));
    }
    value_ = value;
    known_ = true;
    return value_;
}
