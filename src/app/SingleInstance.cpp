#include "app/SingleInstance.h"

#include "platform/InstanceLock.h"
#include "platform/MessageBoxes.h"

#include <QCoreApplication>
#include <QtGlobal>

QString alreadyRunningText() {
    return QCoreApplication::translate("SingleInstance", "Bellnote is already running.");
}

bool claimAppFolder(InstanceLock& lock, MessageBoxes& boxes,
                    const std::function<bool()>& handOver) {
    switch (lock.tryLock()) {
    case InstanceLock::Result::Acquired:
        return true;
    case InstanceLock::Result::HeldElsewhere:
        if (handOver && handOver())
            return false;
        boxes.show(alreadyRunningText(), MsgIcon::Information, MsgButtons::Ok);
        return false;
    case InstanceLock::Result::Unavailable:
        break;
    }
    qWarning("Bellnote: cannot make the lock file %s; a second copy would not be noticed",
             qPrintable(lock.filePath()));
    return true;
}
