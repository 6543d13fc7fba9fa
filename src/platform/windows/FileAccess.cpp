#include "platform/FileAccess.h"

#include "platform/AtomicFile.h"
#include "platform/BellnoteError.h"
#include "platform/InstanceLock.h"
#include "platform/windows/WidePath.h"
#include "platform/windows/WindowsError.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <windows.h>

namespace {

// The same numbers as the Linux build uses for these two refusals.
constexpr int PathFileAccessError = 75;
constexpr int FileTooLarge = 27;

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid())
            CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

} // namespace

namespace FileAccess {

QByteArray bufferFor(qsizetype capacity) {
    QByteArray buffer;
    buffer.reserve(capacity);
    return buffer;
}

bool exists(const QString& path) {
    return GetFileAttributesW(WidePath(path).get()) != INVALID_FILE_ATTRIBUTES;
}

qint64 size(const QString& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(WidePath(path).get(), GetFileExInfoStandard, &data))
        throw WindowsError::last();
    return (static_cast<qint64>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

FileStamp stamp(const QString& path) {
    // No stamp is settled here: every caller reads the file again.
    FileStamp stamp;
    stamp.found = exists(path);
    return stamp;
}

QByteArray readAll(const QString& path, FileStamp* read) {
    // A folder cannot even be opened as a file; say what it is rather than
    // "access is denied".
    const DWORD attributes = GetFileAttributesW(WidePath(path).get());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw BellnoteError(PathFileAccessError,
                            QStringLiteral("Not a regular file: %1").arg(path));
    // Shared for every access, so a writer replacing the file is never refused.
    const Handle file(CreateFileW(WidePath(path).get(), GENERIC_READ, ShareAll, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        throw WindowsError::last();
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        throw BellnoteError(PathFileAccessError,
                            QStringLiteral("Not a regular file: %1").arg(path));
    const qint64 length = (static_cast<qint64>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (length > MaxReadSize)
        throw BellnoteError(FileTooLarge, QStringLiteral("File too large (over %1 MiB): %2")
                                              .arg(MaxReadSize / (1024 * 1024))
                                              .arg(path));
    QByteArray data;
    data.resize(static_cast<qsizetype>(length));
    qsizetype done = 0;
    while (done < data.size()) {
        DWORD got = 0;
        if (!ReadFile(file.get(), data.data() + done, static_cast<DWORD>(data.size() - done), &got,
                      nullptr))
            throw WindowsError::last();
        if (got == 0)
            break; // shrank meanwhile
        done += got;
    }
    data.truncate(done);
    if (read)
        *read = FileStamp{.found = true};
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
    return FileStamp{.found = true};
}

void remove(const QString& path) {
    if (!DeleteFileW(WidePath(path).get()))
        throw WindowsError::last();
}

void removeStaleTemporaries(const QString& path) {
    const QFileInfo target(path);
    // Exactly the names AtomicFile makes: the file's name, a dot, six letters or digits.
    const QRegularExpression temporary(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(target.fileName())),
        QRegularExpression::CaseInsensitiveOption);
    const QDir folder = target.absoluteDir();
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!entry.isSymbolicLink() && temporary.match(entry.fileName()).hasMatch())
            DeleteFileW(WidePath(entry.absoluteFilePath()).get());
    }
}

// LockFileEx on the whole lock file; Windows drops it when the process ends,
// however it ends.
struct ExclusiveLock::Held {
    HANDLE file = INVALID_HANDLE_VALUE;
    bool locked = false;
    ~Held() {
        if (file == INVALID_HANDLE_VALUE)
            return;
        if (locked) {
            OVERLAPPED at{};
            UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &at);
        }
        CloseHandle(file);
    }
};

// Windows cannot lock a folder, so a lock file named after it, in the
// user's own lock folder, stands for it; nothing appears in the folder.
// Polled rather than blocking: a holder that never lets go costs a failure
// (ERROR_LOCK_VIOLATION), not a hung program.
ExclusiveLock::ExclusiveLock(const QString& folder, std::chrono::milliseconds wait)
    : held_(std::make_unique<Held>()) {
    const DWORD attributes = GetFileAttributesW(WidePath(folder).get());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        // A folder that is not there is a path not found, wherever it stops.
        throw WindowsError::fromCode(code == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : code);
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw WindowsError::fromCode(ERROR_DIRECTORY);
    const QString dir = InstanceLock::defaultDir();
    if (dir.isEmpty())
        throw WindowsError::fromCode(ERROR_PATH_NOT_FOUND);
    const QString path =
        QDir(dir).filePath(InstanceLock::keyFor(folder) + QStringLiteral(".rsf.lock"));
    held_->file = CreateFileW(WidePath(path).get(), GENERIC_READ | GENERIC_WRITE, ShareAll, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held_->file == INVALID_HANDLE_VALUE)
        throw WindowsError::last();
    const QDeadlineTimer deadline(wait);
    DWORD pauseMs = 1;
    while (true) {
        OVERLAPPED at{};
        if (LockFileEx(held_->file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                       MAXDWORD, MAXDWORD, &at))
            break;
        const DWORD code = GetLastError();
        if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING)
            throw WindowsError::fromCode(code);
        if (deadline.hasExpired())
            throw WindowsError::fromCode(ERROR_LOCK_VIOLATION);
        Sleep(pauseMs);
        pauseMs = qMin<DWORD>(pauseMs * 2, 20);
    }
    held_->locked = true;
}

ExclusiveLock::~ExclusiveLock() = default;

} // namespace FileAccess
