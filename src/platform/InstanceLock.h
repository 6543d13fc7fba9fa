#pragma once

#include <QLockFile>
#include <QString>

// One running copy per application folder. Two copies on one folder would
// both alert every entry, start programs twice and overwrite each other's
// changes, so the second one must not start. The lock file is named after
// the folder's canonical path; a lock left by a process that has died is
// taken over.
class InstanceLock {
public:
    enum class Result {
        Acquired,      // this copy holds the folder
        HeldElsewhere, // another running copy holds it
        Unavailable,   // the lock file cannot be made (no folder, disk full)
    };

    explicit InstanceLock(const QString& appFolder, const QString& lockDir = defaultDir());
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Held until this object goes; trying again while held gives Acquired.
    Result tryLock();
    // True while this object holds the lock.
    bool isHeld() const { return file_.isLocked(); }
    QString filePath() const { return path_; }

    // A folder private to the user, cleared at logout where the platform has
    // one (Linux: $XDG_RUNTIME_DIR, else the Bellnote folder in the user's
    // configuration folder).
    static QString defaultDir();
    // "Bellnote-<hash of the canonical path>": the folder's name for what
    // belongs to its running copy (the lock, the quit channel).
    static QString keyFor(const QString& appFolder);
    // keyFor() + ".lock"
    static QString fileNameFor(const QString& appFolder);

private:
    QString dir_;
    QString path_;
    QLockFile file_;
};
