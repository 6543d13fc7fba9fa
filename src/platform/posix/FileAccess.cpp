#include "platform/FileAccess.h"

#include "platform/AtomicFile.h"
#include "platform/BellnoteError.h"
#include "platform/InstanceLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The number used where the platform has no errno for the refusal.
constexpr int PathFileAccessError = 75;

BellnoteError closingWith(int fd, const BellnoteError& error) {
    ::close(fd);
    return error;
}

qint64 nanoseconds(const timespec& t) {
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// File times come from the kernel's coarse clock (or finer, never earlier):
// once that clock has passed a file's last write, any later write carries a
// later time. Read after the stat that it judges.
FileAccess::FileStamp stampOf(const struct stat& st) {
    FileAccess::FileStamp stamp;
    stamp.found = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.mode = st.st_mode;
    stamp.size = st.st_size;
    stamp.modifiedNs = nanoseconds(st.st_mtim);
    stamp.changedNs = nanoseconds(st.st_ctim);
#ifdef CLOCK_REALTIME_COARSE
    timespec now{};
    stamp.settled =
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 && nanoseconds(now) > stamp.modifiedNs;
#endif
    return stamp;
}

} // namespace

namespace FileAccess {

QByteArray bufferFor(qsizetype capacity) {
    QByteArray buffer;
    buffer.reserve(capacity);
#ifdef MADV_HUGEPAGE
    // Worth it only well past one large page; the pages are not touched yet.
    constexpr qsizetype Large = qsizetype(8) << 20;
    if (capacity >= Large) {
        const long page = ::sysconf(_SC_PAGESIZE);
        const auto first =
            (reinterpret_cast<quintptr>(buffer.data()) + page - 1) & ~quintptr(page - 1);
        const auto last =
            (reinterpret_cast<quintptr>(buffer.data()) + buffer.capacity()) & ~quintptr(page - 1);
        // Advice only: where it is refused the buffer is as good, only slower to fill.
        if (last > first)
            ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
    return buffer;
}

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

FileStamp stamp(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return stampOf(st);
}

QByteArray readAll(const QString& path, FileStamp* read) {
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
    // Taken before the bytes: a write while they are read makes a later stamp.
    if (read)
        *read = stampOf(st);
    QByteArray data = bufferFor(static_cast<qsizetype>(st.st_size));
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

FileStamp replaceAtomically(const QString& path, const QByteArray& content) {
    return replaceWithPieces(path, QList<QByteArrayView>{content});
}

FileStamp replaceWithPieces(const QString& path, const QList<QByteArrayView>& pieces) {
    AtomicFile file(path);
    for (const QByteArrayView piece : pieces)
        file.write(piece.data(), piece.size());
    file.commit();
    return stamp(path);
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

namespace {

// 0, or why `fd` could not be locked within `wait`. Polled rather than
// blocking: a holder that never lets go costs a failure, not a hung program.
int lockWithin(int fd, std::chrono::milliseconds wait) {
    const QDeadlineTimer deadline(wait);
    long pauseNs = 500 * 1000;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return errno;
        if (deadline.hasExpired())
            return EWOULDBLOCK;
        const timespec pause{0, pauseNs};
        ::nanosleep(&pause, nullptr);
        pauseNs = std::min(pauseNs * 2, 20L * 1000 * 1000);
    }
    return 0;
}

// File systems that emulate flock with byte-range locks (NFS) refuse an
// exclusive lock on a descriptor that is not open for writing, and a folder
// never is.
bool cannotLockFolders(int error) {
    return error == EBADF || error == ENOLCK || error == EINVAL || error == EOPNOTSUPP;
}

int openLockFileFor(const QString& folder) {
    const QString dir = InstanceLock::defaultDir();
    if (dir.isEmpty())
        return -1;
    const QString path =
        QDir(dir).filePath(InstanceLock::keyFor(folder) + QStringLiteral(".rsf.lock"));
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                  0600);
}

} // namespace

ExclusiveLock::ExclusiveLock(const QString& folder, std::chrono::milliseconds wait)
    : held_(std::make_unique<Held>()) {
    held_->fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (held_->fd < 0)
        throw BellnoteError::fromErrno(errno);
    int error = lockWithin(held_->fd, wait);
    if (error != 0 && cannotLockFolders(error)) {
        const int file = openLockFileFor(folder);
        if (file >= 0) {
            ::close(held_->fd);
            held_->fd = file;
            error = lockWithin(file, wait);
        }
    }
    if (error != 0)
        throw BellnoteError::fromErrno(error);
}

ExclusiveLock::~ExclusiveLock() = default;

} // namespace FileAccess
