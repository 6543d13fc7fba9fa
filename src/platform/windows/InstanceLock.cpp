#include "platform/InstanceLock.h"

#include "platform/windows/WidePath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <windows.h>

namespace {

// Windows file names ignore case: C:\Tools and c:\tools are one folder.
QString canonicalFolder(const QString& folder) {
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical).toLower();
}

// The volume's serial and the folder's file index: the same whichever path
// (a junction, a mapped drive, another spelling) reached it.
QByteArray identityOf(const QString& folder) {
    const HANDLE dir = CreateFileW(WidePath(folder).get(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (dir == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(dir, &info);
    CloseHandle(dir);
    if (!known)
        return {};
    const quint64 index = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return QByteArray::number(quint64(info.dwVolumeSerialNumber)) + ':' + QByteArray::number(index);
}

} // namespace

InstanceLock::InstanceLock(const QString& appFolder, const QString& lockDir)
    : dir_(lockDir), path_(QDir(lockDir).filePath(fileNameFor(appFolder))), file_(path_) {
    // Only a dead owner makes a lock stale, never its age: a copy may run for months.
    file_.setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::isPrivateDir(const QString& dir) {
    if (dir.isEmpty())
        return false;
    // A real folder, not a link to somewhere else, that this user can write.
    const DWORD attributes = GetFileAttributesW(WidePath(dir).get());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !(attributes & FILE_ATTRIBUTE_READONLY);
}

QString InstanceLock::chooseDir(const QString& runtime, const QString& fallback) {
    if (isPrivateDir(runtime))
        return runtime;
    QDir().mkpath(fallback);
    return isPrivateDir(fallback) ? fallback : QString();
}

QString InstanceLock::defaultDir() {
    // In the user's own folders but outside %LOCALAPPDATA%\Bellnote, which
    // an installed copy uses as its application folder.
    const QString local = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString runtime = local + QStringLiteral("/Bellnote-run");
    if (!isPrivateDir(runtime))
        QDir().mkpath(runtime);
    return chooseDir(runtime, QDir::tempPath() + QStringLiteral("/Bellnote-run"));
}

QString InstanceLock::keyFor(const QString& appFolder) {
    QByteArray identity = identityOf(appFolder);
    if (identity.isEmpty())
        identity = "path:" + canonicalFolder(appFolder).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha256);
    return QStringLiteral("Bellnote-") + QString::fromLatin1(hash.toHex().left(32));
}

QString InstanceLock::fileNameFor(const QString& appFolder) {
    return keyFor(appFolder) + QStringLiteral(".lock");
}

InstanceLock::Result InstanceLock::tryLock() {
    if (file_.isLocked())
        return Result::Acquired;
    if (dir_.isEmpty() || !QDir().mkpath(dir_))
        return Result::Unavailable;
    // On Windows QLockFile keeps the file open without delete sharing while it
    // holds it, so a lock whose owner died is told apart from a live one.
    if (file_.tryLock(0))
        return Result::Acquired;
    return file_.error() == QLockFile::LockFailedError ? Result::HeldElsewhere
                                                       : Result::Unavailable;
}
