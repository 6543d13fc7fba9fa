#pragma once

#include "platform/FileAccess.h"
#include "store/Entry.h"

#include <QByteArray>
#include <QList>

#include <optional>

class ScheduleStore;

// One read-modify-write of the schedule file outside the windows: takes the
// schedule lock, reads the file under it, and writes the changes back in one
// atomic replace. Shows nothing: the caller reports. The lines are those of
// the file, in its order, so index i is the entry that a load numbers i.
class ScheduleEdit {
public:
    // Takes the lock and reads the file; a failure of either passes on.
    explicit ScheduleEdit(ScheduleStore& store);
    ScheduleEdit(const ScheduleEdit&) = delete;
    ScheduleEdit& operator=(const ScheduleEdit&) = delete;

    qsizetype count() const { return stored_.size(); }
    // Entry i's plain line; nullopt when it does not decode with this machine's key.
    std::optional<QByteArray> plainLine(qsizetype index) const;
    // Entry i as the program's readers cut it; nullopt for a line that does
    // not decode or does not have the layout.
    std::optional<Entry> entry(qsizetype index) const;

    // Adds a plain line at the end. Throws, changing nothing, for a line that
    // cannot be stored (what AppendEntry would refuse).
    void append(const QByteArray& plain);
    void remove(qsizetype index);
    bool changed() const { return changed_; }
    // The folder whose lock every writer of the schedule takes.
    static QString lockedFolder(const ScheduleStore& store);
    // Writes the file if anything changed: atomically, or removes it when no
    // line is left. Passes a failure on; the file then is as it was.
    void commit();

private:
    ScheduleStore& store_;
    FileAccess::ExclusiveLock lock_;
    QList<QByteArray> stored_; // without their CR LF
    QByteArray tail_;          // bytes after the last CR LF, kept as they are
    bool changed_ = false;
};
