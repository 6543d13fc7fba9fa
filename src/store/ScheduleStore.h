#pragma once

#include "platform/BellnoteError.h"
#include "platform/FileAccess.h"
#include "store/DateTime.h"
#include "store/Entry.h"
#include "store/LineCodec.h"
#include "store/ScheduleTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <limits>
#include <memory>

class MachineSerial;
class MessageBoxes;
class ProgramEnd;

// The schedule store: the schedule file beside the executable, the schedule
// table rebuilt from it, and the next-due record.
class ScheduleStore : public QObject {
    Q_OBJECT
public:
    ScheduleStore(QString appFolder, MachineSerial& serial, MessageBoxes& boxes, ProgramEnd& end,
                  QObject* parent = nullptr);

    // Every read-modify-write of it holds the folder's exclusive lock
    // (FileAccess::ExclusiveLock) and reads the file again under it.
    QString schedulePath() const;
    // Clears temporary files that a killed write left beside the schedule.
    void removeStaleTemporaries();

    // The table of the last successful load, in file order; entry indices start at 0.
    bool hasScheduleFile() const { return table_->found(); } // an empty file counts
    qsizetype entryCount() const { return table_->spans().size(); }
    // Entry `index`'s plain line, decoded on request; null outside the table.
    // A line need not have the layout.
    QByteArray line(qsizetype index) const;
    // Every plain line, decoded now: for callers that want the whole list.
    QList<QByteArray> lines() const;
    const QList<LineSpan>& spans() const { return table_->spans(); }
    // The index of the entry whose plain line is `line`, the nearest to
    // `near` (the lower on a tie); -1 when no entry holds it.
    qsizetype nearestIndexOf(const QByteArray& line, qsizetype near) const;

    // The next-due record. It keeps its fields when nothing is pending: the
    // battery alert shows its due time.
    bool hasPending() const { return !nextDue_.text.isEmpty(); }
    const Entry& nextDue() const { return nextDue_; }
    qint32 nextDueIndex() const { return nextDueIndex_; }
    // The pending entry's line in the table; null when the index is outside it.
    QByteArray nextDueLine() const { return line(nextDueIndex_); }
    // After a change of the file: nothing is pending until the next scan finds
    // an entry, and a scan of an empty table keeps the record as it is.
    void clearPending() { nextDue_.text.clear(); }

    void LoadSchedule();
    void AppendEntry(const QByteArray& line);
    // Cuts entry `index` of the last load out of the file. Returns false, and
    // changes nothing, when the file no longer holds that entry.
    bool RemoveEntry(qint32 index);
    // RemoveEntry and AppendEntry in one atomic rewrite, so the entry is never
    // lost between the two. Returns false, and writes nothing, when the file
    // no longer holds entry `index`; otherwise shows "Bellnote updated".
    bool MoveEntry(qint32 index, const QByteArray& line);
    QByteArray EncodeLine(const QByteArray& line);
    QByteArray DecodeLine(const QByteArray& storedWithCr);
    // Selects the earliest good entry. A line that is no entry is reported
    // once, with its number and text, and passed over. Lines without the
    // layout in a table without a good entry, before any scan of this run
    // found one, end the program as a corrupt installation.
    void FindNextDue();
    // LoadSchedule, then FindNextDue; a failed load skips the scan.
    void reload();

    // The pending entry out of the file.
    bool removePending() { return RemoveEntry(nextDueIndex_); }
    // The pending entry written back at `due`, its other fields as they were.
    // The record holds the new time from before the write on, so a tick under
    // the "Bellnote updated" box does not take the entry as due at its old time.
    bool movePendingTo(const DateTime& due);

    static QString updatedText() { return tr("Bellnote updated"); }
    static QString corruptText() {
        return tr("Corrupt Installation, Uninstall Bellnote and Reinstall the same !");
    }

    // The box for a damaged line: the failure's description, then the line's
    // number (from 1, as the status list counts) and its text.
    static QString damagedText(const BellnoteError& error, qsizetype number,
                               const QByteArray& line);

signals:
    // After every successful LoadSchedule.
    void scheduleLoaded();
    // After every FindNextDue that ran to its end or stopped at a failure.
    void nextDueScanned();

private:
    using DamagedLine = ScheduleTable::DamagedLine;
    using Table = std::shared_ptr<const ScheduleTable>;
    void reportDamaged(const QList<DamagedLine>& damaged);

    QByteArray key();
    QByteArray storedForm(const QByteArray& line, const QByteArray& key);
    static constexpr qint32 NoEntry = std::numeric_limits<qint32>::min();
    // Rewrites the file with entry `index` of the table cut out (none for
    // NoEntry) and `stored` added; false, writing nothing, when there is no
    // file or it no longer holds that entry.
    bool rewrite(qint32 index, const QByteArray* stored, const QByteArray& key);
    // Where entry `index` of the table starts in the file text; -1 when the text lacks it.
    qsizetype entryStart(const QByteArray& text, qint32 index) const;
    // Under the lock: when the file is the one this store knows, `known`
    // is its table; else `text` holds the file's bytes. False when there is no file.
    bool current(QByteArray& text, Table& known);
    // `text` without `width` bytes at `at`, `stored` and a CR LF after it when given.
    static QByteArray rewritten(const QByteArray& text, qsizetype at, qsizetype width,
                                const QByteArray* stored);
    // Writes the bytes of `next` (no entries: no file) and keeps it as
    // what the file holds when it can be loaded as it is.
    void writeSchedule(const Table& next);
    // Writes `text`, as read and changed; the next load reads the file.
    void writeSchedule(const QByteArray& text);

    QString appFolder_;
    MachineSerial& serial_;
    MessageBoxes& boxes_;
    ProgramEnd& end_;

    // The schedule table, replaced whole by every load. Lines are decoded
    // when read, so a load allocates nothing per entry.
    Table table_;
    // What the file held when this store last read or wrote it, with its
    // stamp then: a load or a rewrite that finds the same stamp takes these
    // bytes instead of reading the file again. Null when not known.
    Table known_;
    FileAccess::FileStamp knownStamp_;
    QByteArray scanLine_; // reused by the scan
    // The damaged lines reported so far, by their plain bytes, with how many
    // of each the file held at the last scan.
    QHash<QByteArray, int> reportedDamage_;
    bool foundEntry_ = false; // a scan of this run selected a good entry

    // The next-due record (NextDueTime, NextDueRecurrence, NextDueText,
    // NextDueTask) and NextDueIndex; -1 before any entry was found.
    Entry nextDue_;
    qint32 nextDueIndex_ = -1;
};
