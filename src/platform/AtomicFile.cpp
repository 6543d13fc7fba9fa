#include "platform/AtomicFile.h"

#include "platform/BellnoteError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mode a plain creat() would give, or the existing file's own.
mode_t modeFor(const QByteArray& target) {
    struct stat st {};
    if (::stat(target.constData(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void syncFolderOf(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(qMax<qsizetype>(slash, 1));
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The rename is done either way; this only makes it survive a power cut.
    ::fsync(fd);
    ::close(fd);
}

} // namespace

AtomicFile::AtomicFile(const QString& path) {
    // A symbolic link stays a link: its target is the file replaced.
    const QFileInfo info(path);
    target_ =
        QFile::encodeName(info.isSymLink() && info.exists() ? info.canonicalFilePath() : path);
    temporary_ = target_ + ".XXXXXX";
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0)
        throw BellnoteError::fromErrno(errno);
    if (::fchmod(fd_, modeFor(target_)) != 0) {
        const int err = errno;
        discard();
        throw BellnoteError::fromErrno(err);
    }
}

AtomicFile::~AtomicFile() {
    discard();
}

void AtomicFile::discard() {
    if (fd_ < 0)
        return;
    ::close(fd_);
    ::unlink(temporary_.constData());
    fd_ = -1;
}

void AtomicFile::write(const char* data, qsizetype size) {
    if (fd_ < 0)
        throw BellnoteError::fromErrno(EBADF);
    while (size > 0) {
        const ssize_t done = ::write(fd_, data, static_cast<size_t>(size));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            discard();
            throw BellnoteError::fromErrno(err);
        }
        data += done;
        size -= done;
    }
}

void AtomicFile::commit() {
    if (fd_ < 0)
        throw BellnoteError::fromErrno(EBADF);
    // A file system that defers allocation reports a full disk here at the latest.
    if (::fsync(fd_) != 0) {
        const int err = errno;
        discard();
        throw BellnoteError::fromErrno(err);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(temporary_.constData(), target_.constData()) != 0) {
        const int err = errno;
        ::unlink(temporary_.constData());
        throw BellnoteError::fromErrno(err);
    }
    syncFolderOf(target_);
}
