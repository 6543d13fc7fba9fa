#include "platform/InstanceLock.h"

#include "platform/common/UserConfig.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A lock file that holds no process id yet is left alone for this long.
constexpr qint64 HalfWrittenSeconds = 10;

QString canonicalFolder(const QString& folder) {
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool removeUnheldLock(QLockFile& file, const QString& path) {
    // The owner takes the flock before it writes its process id, so a file
    // without one may be a start that is half way: wait until it is old.
    qint64 pid = 0;
    QString host;
    QString app;
    if (!file.getLockInfo(&pid, &host, &app) &&
        QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) < HalfWrittenSeconds)
        return false;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT; // gone meanwhile: try again
    // Holding the flock while unlinking, as QLockFile does, so two copies
    // cannot both remove a lock and then both take a new one.
    const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

} // namespace

InstanceLock::InstanceLock(const QString& appFolder, const QString& lockDir)
    : dir_(lockDir), path_(QDir(lockDir).filePath(fileNameFor(appFolder))), file_(path_) {
    // Only a dead owner makes a lock stale, never its age: a copy may run for months.
    file_.setStaleLockTime(0);
}

QString InstanceLock::defaultDir() {
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    // The XDG rules say to ignore a relative path.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return runtime;
    return userConfigDir() + QStringLiteral("/Bellnote");
}

QString InstanceLock::keyFor(const QString& appFolder) {
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(canonicalFolder(appFolder)),
                                                     QCryptographicHash::Sha256);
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
    if (file_.tryLock(0))
        return Result::Acquired;
    if (file_.error() != QLockFile::LockFailedError)
        return Result::Unavailable;
    // QLockFile judges by the process id written in the file; after a reboot
    // that id may belong to another process named Bellnote, even this one.
    // The owner's flock on the file is what tells a live lock.
    if (removeUnheldLock(file_, path_) && file_.tryLock(0))
        return Result::Acquired;
    return file_.error() == QLockFile::LockFailedError ? Result::HeldElsewhere
                                                       : Result::Unavailable;
}
