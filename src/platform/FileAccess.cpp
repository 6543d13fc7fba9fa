#include "platform/FileAccess.h"

#include "platform/BellnoteError.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Number used when Qt reports a failure without an errno ("Path/File access error").
constexpr int PathFileAccessError = 75;

BellnoteError lastError(const QString& fallbackText) {
    const int err = errno;
    if (err != 0)
        return BellnoteError::fromErrno(err);
    return {PathFileAccessError, fallbackText};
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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw BellnoteError::fromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw BellnoteError::fromErrno(err);
    }
    QByteArray data;
    data.resize(static_cast<qsizetype>(st.st_size));
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t got = ::read(fd, data.data() + done, static_cast<size_t>(data.size() - done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            throw BellnoteError::fromErrno(err);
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
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        throw lastError(file.errorString());
    errno = 0;
    if (file.write(content) != content.size()) {
        BellnoteError error = lastError(file.errorString());
        file.cancelWriting();
        throw error;
    }
    errno = 0;
    if (!file.commit())
        throw lastError(file.errorString());
}

void remove(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        throw BellnoteError::fromErrno(errno);
}

} // namespace FileAccess
