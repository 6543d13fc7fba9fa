#include "platform/AtomicFile.h"

#include "platform/windows/WidePath.h"
#include "platform/windows/WindowsError.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <windows.h>

namespace {

// How often a taken temporary name is drawn again before giving up.
constexpr int NameTries = 100;

QString randomSuffix() {
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix(6, QLatin1Char('0'));
    for (QChar& c : suffix)
        c = QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))]);
    return suffix;
}

} // namespace

// The temporary file beside the target, open for writing.
struct AtomicFile::Temporary {
    QString target;
    QString name;
    HANDLE file = INVALID_HANDLE_VALUE;

    ~Temporary() { discard(); }
    void discard() {
        if (file == INVALID_HANDLE_VALUE)
            return;
        CloseHandle(file);
        DeleteFileW(WidePath(name).get());
        file = INVALID_HANDLE_VALUE;
    }
    // Throws the failure of the call that just failed, after cleaning up.
    [[noreturn]] void fail() {
        const DWORD code = GetLastError();
        discard();
        throw WindowsError::fromCode(code);
    }
};

AtomicFile::AtomicFile(const QString& path) : temporary_(std::make_unique<Temporary>()) {
    // A symbolic link stays a link: its target is the file replaced.
    const QFileInfo info(path);
    Temporary& t = *temporary_;
    t.target = info.isSymbolicLink() && info.exists() ? info.canonicalFilePath() : path;
    for (int i = 0; i < NameTries && t.file == INVALID_HANDLE_VALUE; ++i) {
        t.name = t.target + QLatin1Char('.') + randomSuffix();
        t.file = CreateFileW(WidePath(t.name).get(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (t.file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (t.file == INVALID_HANDLE_VALUE)
        throw WindowsError::last();
}

AtomicFile::~AtomicFile() = default;

void AtomicFile::write(const char* data, qsizetype size) {
    Temporary& t = *temporary_;
    if (t.file == INVALID_HANDLE_VALUE)
        throw WindowsError::fromCode(ERROR_INVALID_HANDLE);
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(qMin<qsizetype>(size, 1 << 30));
        DWORD done = 0;
        if (!WriteFile(t.file, data, chunk, &done, nullptr))
            t.fail();
        if (done == 0) {
            // Nothing written and no error: the disk took no more.
            SetLastError(ERROR_DISK_FULL);
            t.fail();
        }
        data += done;
        size -= done;
    }
}

void AtomicFile::commit() {
    Temporary& t = *temporary_;
    if (t.file == INVALID_HANDLE_VALUE)
        throw WindowsError::fromCode(ERROR_INVALID_HANDLE);
    // Cached writes that the disk cannot take fail here at the latest.
    if (!FlushFileBuffers(t.file))
        t.fail();
    const HANDLE file = t.file;
    t.file = INVALID_HANDLE_VALUE;
    if (!CloseHandle(file) || !MoveFileExW(WidePath(t.name).get(), WidePath(t.target).get(),
                                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = GetLastError();
        DeleteFileW(WidePath(t.name).get());
        throw WindowsError::fromCode(code);
    }
}
