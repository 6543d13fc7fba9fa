#include "platform/InstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Windows file names ignore case: C:\Tools and c:\tools are one folder, so
// they must give one lock.
QString canonicalFolder(const QString& folder) {
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical).toLower();
}

} // namespace

InstanceLock::InstanceLock(const QString& appFolder, const QString& lockDir)
    : dir_(lockDir), path_(QDir(lockDir).filePath(fileNameFor(appFolder))), file_(path_) {
    // Only a dead owner makes a lock stale, never its age: a copy may run for months.
    file_.setStaleLockTime(0);
}

QString InstanceLock::defaultDir() {
    // %LOCALAPPDATA%\Bellnote: the user's own, not carried to other machines.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Bellnote");
}

QString InstanceLock::keyFor(const QString& appFolder) {
    const QByteArray hash =
        QCryptographicHash::hash(canonicalFolder(appFolder).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("Bellnote-") + QString::fromLatin1(hash.toHex().left(32));
}

QString InstanceLock::fileNameFor(const QString& appFolder) {
    return keyFor(appFolder) + QStringLiteral(".lock");
}

InstanceLock::Result InstanceLock::tryLock() {
    if (file_.isLocked())
        return Result::Acquired;
    if (!QDir().mkpath(dir_))
        return Result::Unavailable;
    // On Windows QLockFile keeps the file open without delete sharing while it
    // holds it, so a lock whose owner died is told apart from a live one.
    if (file_.tryLock(0))
        return Result::Acquired;
    return file_.error() == QLockFile::LockFailedError ? Result::HeldElsewhere
                                                       : Result::Unavailable;
}
