#include "platform/FileAccess.h"

#include "platform/AtomicFile.h"
#include "platform/BellnoteError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The number used where the platform has no errno for the refusal.
constexpr int PathFileAccessError = 75;

BellnoteError closingWith(int fd, const BellnoteError& error) {
    ::close(fd);
    return error;
}

} // namespace

namespace FileAccess {

bool exists(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

qint64 size(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw BellnoteError::fromErrno(errno);
    return st.st_size;
}

QByteArray readAll(const QString& path) {
    // O_NONBLOCK: a FIFO in the file's place must not hang the program.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw BellnoteError::fromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw closingWith(fd, BellnoteError::fromErrno(errno));
    if (!S_ISREG(st.st_mode))
        throw closingWith(fd, BellnoteError(PathFileAccessError,
                                            QStringLiteral("Not a regular file: %1").arg(path)));
    if (st.st_size > MaxReadSize)
        throw closingWith(fd,
                          BellnoteError(EFBIG, QStringLiteral("File too large (over %1 MiB): %2")
                                                   .arg(MaxReadSize / (1024 * 1024))
                                                   .arg(path)));
    QByteArray data;
    data.resize(static_cast<qsizetype>(st.st_size));
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t got = ::read(fd, data.data() + done, static_cast<size_t>(data.size() - done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw closingWith(fd, BellnoteError::fromErrno(errno));
        }
        if (got == 0)
            break; // shrank meanwhile
        done += got;
    }
    ::close(fd);
    data.truncate(done);
    return data;
}

void replaceAtomically(const QString& path, const QByteArray& content) {
    AtomicFile file(path);
    file.write(content);
    file.commit();
}

void remove(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        throw BellnoteError::fromErrno(errno);
}

void removeStaleTemporaries(const QString& path) {
    const QFileInfo target(path);
    // Exactly the names AtomicFile makes: the file's name, a dot, six letters or digits.
    const QRegularExpression temporary(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(target.fileName())));
    const QDir folder = target.absoluteDir();
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!entry.isSymLink() && temporary.match(entry.fileName()).hasMatch())
            ::unlink(QFile::encodeName(entry.absoluteFilePath()).constData());
    }
}

// flock, so the lock goes with the process however it ends.
struct ExclusiveLock::Held {
    int fd = -1;
    ~Held() {
        if (fd >= 0)
            ::close(fd); // releases the lock
    }
};

ExclusiveLock::ExclusiveLock(const QString& lockPath) : held_(std::make_unique<Held>()) {
    const int fd =
        ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw BellnoteError::fromErrno(errno);
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        const int err = errno;
        ::close(fd);
        throw BellnoteError::fromErrno(err);
    }
    held_->fd = fd;
}

ExclusiveLock::~ExclusiveLock() = default;

} // namespace FileAccess
