#pragma once

#include <QLockFile>
#include <QString>

// One running copy per application folder. Two copies on one folder would
// both alert every entry, start programs twice and overwrite each other's
// changes, so the second one must not start. The lock file is named after
// the folder's identity on its file system, so every way to the folder (a
// symlink, a bind mount, another spelling) meets the same lock, and it lies
// in a folder that is the user's alone, found without the environment. A
// lock left by a process that has died is taken over.
class InstanceLock {
public:
    enum class Result {
        Acquired,      // this copy holds the folder
        HeldElsewhere, // another running copy holds it
        Unavailable,   // no lock file can be made (no private folder, disk full)
    };

    explicit InstanceLock(const QString& appFolder, const QString& lockDir = defaultDir());
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    // Held until this object goes; trying again while held gives Acquired.
    // A lock folder that another user owns or may write to is Unavailable:
    // nobody else decides whether this copy runs.
    Result tryLock();
    // True while this object holds the lock.
    bool isHeld() const { return file_.isLocked(); }
    QString filePath() const { return path_; }

    // Where the lock and the instance channel live: chooseDir() of the
    // runtime folder the login manager makes for this user id
    // (/run/user/<uid>) and /tmp/Bellnote-<uid>. Empty when neither will do.
    static QString defaultDir();
    // `runtime` when it is a private folder of this user (isPrivateDir),
    // else `fallback`, made private first when it is missing; empty when
    // that is not private either.
    static QString chooseDir(const QString& runtime, const QString& fallback);
    // A real folder (not a symlink) owned by this user, closed to group and
    // others, that this user can write to.
    static bool isPrivateDir(const QString& dir);

    // "Bellnote-<hash of the folder's device and inode>": the folder's name
    // for what belongs to its running copy (the lock, the instance channel).
    static QString keyFor(const QString& appFolder);
    // keyFor() + ".lock"
    static QString fileNameFor(const QString& appFolder);

private:
    QString dir_;
    QString path_;
    QLockFile file_;
    // A shared flock on the lock folder while held: cleaners of /tmp leave a
    // locked folder alone, so the lock file cannot age away under a copy
    // that runs for weeks.
    int dirFd_ = -1;
};
