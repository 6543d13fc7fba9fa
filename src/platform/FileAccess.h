#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>

// Byte-exact file access for the schedule file. Every failure is a
// BellnoteError carrying the platform's number and description.
namespace FileAccess {

// Far above any schedule; a larger file is refused rather than read whole.
constexpr qint64 MaxReadSize = qint64(256) * 1024 * 1024;

// One version of a file as the system describes it: which file it is, its
// size, mode and times. Two equal stamps mean no one changed the file in
// between only when the first is `settled`: the clock had passed its last
// write when it was taken, so a later write cannot carry the same time.
// Where the system cannot say so, no stamp is settled.
struct FileStamp {
    bool found = false;
    bool settled = false;
    quint64 device = 0;
    quint64 inode = 0;
    quint32 mode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool sameVersion(const FileStamp& other) const {
        return found == other.found && device == other.device && inode == other.inode &&
               mode == other.mode && size == other.size && modifiedNs == other.modifiedNs &&
               changedNs == other.changedNs;
    }
};

// An empty array with room for `capacity` bytes. A large one is asked of
// the system in large pages where it has them, so that filling it costs a
// page fault per 2 MiB rather than per 4 KiB.
QByteArray bufferFor(qsizetype capacity);

bool exists(const QString& path);
qint64 size(const QString& path);
// The file's stamp now; not found where exists() is false.
FileStamp stamp(const QString& path);
// Reads the whole file in one piece. Only a regular file of at most
// MaxReadSize bytes is read; opening never blocks (a FIFO, say). `read`,
// when given, receives the stamp of the version read.
QByteArray readAll(const QString& path, FileStamp* read = nullptr);
// Replaces the file's content through a temporary file and a rename, so a
// crash or a full disk leaves either the old or the new content. Returns
// the stamp of the new file, taken by the caller's lock if it holds one.
FileStamp replaceAtomically(const QString& path, const QByteArray& content);
// The same with the content given in pieces, written one after another.
FileStamp replaceWithPieces(const QString& path, const QList<QByteArrayView>& pieces);
void remove(const QString& path);
// Removes the temporary files "<path>.XXXXXX" that an interrupted replace
// left behind. Only safe while no other writer of `path` is at work.
void removeStaleTemporaries(const QString& path);

// How long ExclusiveLock waits for another writer before it gives up.
constexpr std::chrono::milliseconds LockWait{10000};

// An exclusive advisory lock on a folder, held while it lives. Every writer
// of the files in a folder takes it around its read-modify-write, so no
// change made by another process can vanish. It puts no file anywhere: the
// folder itself is locked, which works on a read-only folder too. Where the
// file system cannot lock a folder (NFS), a lock file named after the folder
// in InstanceLock::defaultDir() stands for it. A lock still held by another
// process after `wait` is a failure (EWOULDBLOCK), never an endless wait.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const QString& folder, std::chrono::milliseconds wait = LockWait);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    struct Held; // the platform's open, locked file
    std::unique_ptr<Held> held_;
};

} // namespace FileAccess
