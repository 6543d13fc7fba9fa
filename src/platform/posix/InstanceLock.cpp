#include "platform/InstanceLock.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A lock file that holds no process id yet is left alone for this long.
constexpr qint64 HalfWrittenSeconds = 10;

QString canonicalFolder(const QString& folder) {
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The lock folder given may be made, but only this user may add to it: a
// file another user could plant there must not decide.
bool isOwnedAndClosed(const QString& dir) {
    struct stat st {};
    return ::lstat(QFile::encodeName(dir).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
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
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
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
    : dir_(lockDir),
      path_(lockDir.isEmpty() ? QString() : QDir(lockDir).filePath(fileNameFor(appFolder))),
      file_(path_) {
    // Only a dead owner makes a lock stale, never its age: a copy may run for months.
    file_.setStaleLockTime(0);
}

InstanceLock::~InstanceLock() {
    if (dirFd_ >= 0)
        ::close(dirFd_);
}

bool InstanceLock::isPrivateDir(const QString& dir) {
    if (dir.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(dir);
    struct stat st {};
    return ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IRWXG | S_IRWXO)) == 0 &&
           ::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

QString InstanceLock::chooseDir(const QString& runtime, const QString& fallback) {
    if (isPrivateDir(runtime))
        return runtime;
    // Made closed from the start; one that is there already must pass the
    // same check, whoever made it.
    ::mkdir(QFile::encodeName(fallback).constData(), S_IRWXU);
    return isPrivateDir(fallback) ? fallback : QString();
}

QString InstanceLock::defaultDir() {
    // From the user id, never from XDG_RUNTIME_DIR: a copy started with
    // another environment (su, cron, a terminal that lost it) must find the
    // same lock.
    const QString uid = QString::number(::geteuid());
    return chooseDir(QStringLiteral("/run/user/") + uid, QStringLiteral("/tmp/Bellnote-") + uid);
}

QString InstanceLock::keyFor(const QString& appFolder) {
    // The device and inode name the folder whichever path reached it.
    struct stat st {};
    QByteArray identity;
    if (::stat(QFile::encodeName(appFolder).constData(), &st) == 0)
        identity =
            QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
    else
        identity = "path:" + QFile::encodeName(canonicalFolder(appFolder));
    const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha256);
    return QStringLiteral("Bellnote-") + QString::fromLatin1(hash.toHex().left(32));
}

QString InstanceLock::fileNameFor(const QString& appFolder) {
    return keyFor(appFolder) + QStringLiteral(".lock");
}

InstanceLock::Result InstanceLock::tryLock() {
    if (file_.isLocked())
        return Result::Acquired;
    if (dir_.isEmpty() || !QDir().mkpath(dir_) || !isOwnedAndClosed(dir_))
        return Result::Unavailable;
    Result result = Result::Unavailable;
    if (file_.tryLock(0)) {
        result = Result::Acquired;
    } else if (file_.error() == QLockFile::LockFailedError) {
        // QLockFile judges by the process id written in the file; after a
        // reboot that id may belong to another process named Bellnote, even
        // this one. The owner's flock on the file is what tells a live lock.
        if (removeUnheldLock(file_, path_) && file_.tryLock(0))
            result = Result::Acquired;
        else if (file_.error() == QLockFile::LockFailedError)
            result = Result::HeldElsewhere;
    }
    if (result == Result::Acquired && dirFd_ < 0) {
        dirFd_ = ::open(QFile::encodeName(dir_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd_ >= 0)
            ::flock(dirFd_, LOCK_SH | LOCK_NB);
    }
    return result;
}
