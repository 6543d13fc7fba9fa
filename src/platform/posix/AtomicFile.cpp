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

// The temporary file beside the target, open for writing.
struct AtomicFile::Temporary {
    QByteArray target;
    QByteArray name;
    int fd = -1;

    ~Temporary() { discard(); }
    void discard() {
        if (fd < 0)
            return;
        ::close(fd);
        ::unlink(name.constData());
        fd = -1;
    }
};

AtomicFile::AtomicFile(const QString& path) : temporary_(std::make_unique<Temporary>()) {
    // A symbolic link stays a link: its target is the file replaced.
    const QFileInfo info(path);
    Temporary& t = *temporary_;
    t.target =
        QFile::encodeName(info.isSymLink() && info.exists() ? info.canonicalFilePath() : path);
    t.name = t.target + ".XXXXXX";
    t.fd = ::mkostemp(t.name.data(), O_CLOEXEC);
    if (t.fd < 0)
        throw BellnoteError::fromErrno(errno);
    if (::fchmod(t.fd, modeFor(t.target)) != 0) {
        const int err = errno;
        t.discard();
        throw BellnoteError::fromErrno(err);
    }
}

AtomicFile::~AtomicFile() = default;

void AtomicFile::write(const char* data, qsizetype size) {
    Temporary& t = *temporary_;
    if (t.fd < 0)
        throw BellnoteError::fromErrno(EBADF);
    while (size > 0) {
        const ssize_t done = ::write(t.fd, data, static_cast<size_t>(size));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            t.discard();
            throw BellnoteError::fromErrno(err);
        }
        data += done;
        size -= done;
    }
}

void AtomicFile::commit() {
    Temporary& t = *temporary_;
    if (t.fd < 0)
        throw BellnoteError::fromErrno(EBADF);
    // A file system that defers allocation reports a full disk here at the latest.
    if (::fsync(t.fd) != 0) {
        const int err = errno;
        t.discard();
        throw BellnoteError::fromErrno(err);
    }
    const int fd = t.fd;
    t.fd = -1;
    if (::close(fd) != 0 || ::rename(t.name.constData(), t.target.constData()) != 0) {
        const int err = errno;
        ::unlink(t.name.constData());
        throw BellnoteError::fromErrno(err);
    }
    syncFolderOf(t.target);
}
