#include "store/ScheduleStore.h"

#include "platform/AppFiles.h"
#include "platform/BellnoteError.h"
#include "platform/FileAccess.h"
#include "platform/MachineSerial.h"
#include "platform/MessageBoxes.h"
#include "store/EntryLine.h"
#include "store/LineCodec.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

const QByteArray CrLf("\r\n");

// 0-based offset of the first whole line equal to `line` (with its CR LF), or -1.
qsizetype findWholeLine(const QByteArray& text, QByteArrayView line) {
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(line, from);
        if (at < 0)
            return -1;
        if (at == 0 || (at >= 2 && text[at - 2] == '\r' && text[at - 1] == '\n'))
            return at;
        from = at + 1;
    }
}

} // namespace

ScheduleStore::ScheduleStore(QString appFolder, MachineSerial& serial, MessageBoxes& boxes,
                             ProgramEnd& end, QObject* parent)
    : QObject(parent), appFolder_(std::move(appFolder)), serial_(serial), boxes_(boxes), end_(end),
      table_(ScheduleTable::none({})) {}

QString ScheduleStore::schedulePath() const {
    return appFolder_ + u'/' + AppFiles::Schedule;
}

void ScheduleStore::removeStaleTemporaries() {
    try {
        const FileAccess::ExclusiveLock lock(appFolder_);
        FileAccess::removeStaleTemporaries(schedulePath());
    } catch (const BellnoteError&) {
        // A folder we cannot write to holds none of ours.
    }
}

QByteArray ScheduleStore::key() {
    return LineCodec::keyFor(serial_.serial());
}

QByteArray ScheduleStore::EncodeLine(const QByteArray& line) {
    return LineCodec::encode(line, key());
}

QByteArray ScheduleStore::DecodeLine(const QByteArray& storedWithCr) {
    return LineCodec::decode(storedWithCr, key());
}

void ScheduleStore::LoadSchedule() {
    // Built aside, so a failed load leaves the last good table in place.
    const QString path = schedulePath();
    const FileAccess::FileStamp now = FileAccess::stamp(path);
    Table table;
    if (!now.found) {
        table = ScheduleTable::none({});
    } else {
        const QByteArray key = this->key();
        if (known_ && knownStamp_.settled && now.sameVersion(knownStamp_) && known_->key() == key) {
            // The bytes this store last wrote or read, still the file's.
            table = known_;
        } else {
            FileAccess::FileStamp read;
            QByteArray text = FileAccess::readAll(path, &read);
            if (known_ && known_->found() && known_->key() == key && known_->sameBytes(text))
                table = known_;
            else
                table = ScheduleTable::fromFile(std::move(text), key);
            known_ = table;
            knownStamp_ = read;
        }
    }
    table_ = std::move(table);
    emit scheduleLoaded();
}

QByteArray ScheduleStore::line(qsizetype index) const {
    if (index < 0 || index >= table_->spans().size())
        return {};
    return table_->plain(index);
}

qsizetype ScheduleStore::nearestIndexOf(const QByteArray& line, qsizetype near) const {
    // Compared in the stored form, so the search decodes nothing.
    QByteArray stored;
    const ScheduleTable& table = *table_;
    const QList<LineSpan>& spans = table.spans();
    try {
        stored = LineCodec::encode(line, table.key());
    } catch (const BellnoteError&) {
        return -1; // no line of this table decodes to it
    }
    const auto holds = [&](qsizetype i) {
        return i >= 0 && i < spans.size() && spans[i].length == stored.size() + 1 &&
               table.stored(i).first(stored.size()) == stored;
    };
    for (qsizetype d = 0; near - d >= 0 || near + d < spans.size(); ++d) {
        if (holds(near - d))
            return near - d;
        if (holds(near + d))
            return near + d;
    }
    return -1;
}

QList<QByteArray> ScheduleStore::lines() const {
    QList<QByteArray> all;
    all.reserve(entryCount());
    for (qsizetype i = 0; i < entryCount(); ++i)
        all.append(line(i));
    return all;
}

QByteArray ScheduleStore::storedForm(const QByteArray& line, const QByteArray& key) {
    QByteArray stored = LineCodec::encode(line, key);
    // A stored CR LF would split the entry into two corrupt lines on the next load.
    if (stored.contains(CrLf))
        throw BellnoteError::invalidArgument();
    return stored;
}

QByteArray ScheduleStore::rewritten(const QByteArray& text, qsizetype at, qsizetype width,
                                    const QByteArray* stored) {
    QByteArray out = FileAccess::bufferFor(text.size() - width + (stored ? stored->size() + 4 : 0));
    out.append(QByteArrayView(text).first(at));
    out.append(QByteArrayView(text).sliced(at + width));
    if (stored) {
        // A cut-off tail stays a line of its own instead of merging with the new entry.
        if (!out.isEmpty() && !out.endsWith(CrLf))
            out += CrLf;
        out += *stored;
        out += CrLf;
    }
    return out;
}

qsizetype ScheduleStore::entryStart(const QByteArray& text, qint32 index) const {
    const QByteArrayView wanted = table_->storedWithLineEnd(index);
    const qsizetype start = table_->spans()[index].offset;
    const bool startsLine = start == 0 || (start >= 2 && text.mid(start - 2, 2) == CrLf);
    // The file may have changed since the load: cut only that entry's own bytes.
    const bool holdsIt = start + wanted.size() <= text.size() &&
                         QByteArrayView(text).sliced(start, wanted.size()) == wanted;
    if (startsLine && holdsIt)
        return start;
    return findWholeLine(text, wanted);
}

bool ScheduleStore::current(QByteArray& text, Table& known) {
    const QString path = schedulePath();
    const FileAccess::FileStamp now = FileAccess::stamp(path);
    known = nullptr;
    text.clear();
    if (!now.found)
        return false;
    if (known_ && known_->found() && knownStamp_.settled && now.sameVersion(knownStamp_)) {
        known = known_;
        return true;
    }
    // Changed by another writer, or too recently to tell by its stamp.
    FileAccess::FileStamp read;
    text = FileAccess::readAll(path, &read);
    if (known_ && known_->found() && known_->sameBytes(text)) {
        known = known_;
        knownStamp_ = read;
        text.clear();
    }
    return true;
}

bool ScheduleStore::rewrite(qint32 index, const QByteArray* stored, const QByteArray& key) {
    // Read again under the lock (unless the file is as this store left it):
    // another writer's change stays in.
    const FileAccess::ExclusiveLock lock(appFolder_);
    const bool cuts = index != NoEntry;
    QByteArray text;
    Table known;
    if (!current(text, known)) {
        if (cuts)
            return false;
        known = ScheduleTable::none(key);
    }
    if (cuts && (index < 0 || index >= entryCount()))
        return false;
    qsizetype inKnown = -1;
    if (known && cuts) {
        inKnown = known->entryAt(table_->spans()[index].offset, table_->storedWithLineEnd(index));
        if (inKnown < 0) {
            // Not where the table has it: searched for in the bytes.
            text = known->bytes();
            known = nullptr;
        }
    }
    if (known && stored && known->key() != key) {
        text = known->bytes();
        known = nullptr;
    }
    if (known) {
        writeSchedule(known->changed(inKnown, stored));
        return true;
    }
    qsizetype at = text.size();
    qsizetype width = 0;
    if (cuts) {
        at = entryStart(text, index);
        if (at < 0)
            return false;
        width = table_->storedWithLineEnd(index).size();
    }
    const QByteArray next = rewritten(text, at, width, stored);
    writeSchedule(next);
    return true;
}

void ScheduleStore::writeSchedule(const Table& next) {
    // Until the write is done and its stamp taken, nothing is known.
    known_ = nullptr;
    knownStamp_ = {};
    // No entries left: the schedule has no file.
    if (next->size() == 0) {
        FileAccess::remove(schedulePath());
        return;
    }
    const FileAccess::FileStamp written =
        FileAccess::replaceWithPieces(schedulePath(), next->pieces());
    if (next->loadable()) {
        known_ = next;
        knownStamp_ = written;
    }
}

void ScheduleStore::writeSchedule(const QByteArray& text) {
    known_ = nullptr;
    knownStamp_ = {};
    if (text.isEmpty())
        FileAccess::remove(schedulePath());
    else
        FileAccess::replaceAtomically(schedulePath(), text);
}

void ScheduleStore::AppendEntry(const QByteArray& line) {
    const QByteArray key = this->key();
    const QByteArray stored = storedForm(line, key);
    rewrite(NoEntry, &stored, key);
    boxes_.show(updatedText(), MsgIcon::Information, MsgButtons::Ok);
}

bool ScheduleStore::RemoveEntry(qint32 index) {
    return rewrite(index, nullptr, {});
}

bool ScheduleStore::MoveEntry(qint32 index, const QByteArray& line) {
    const QByteArray key = this->key();
    const QByteArray stored = storedForm(line, key);
    if (!rewrite(index, &stored, key))
        return false;
    boxes_.show(updatedText(), MsgIcon::Information, MsgButtons::Ok);
    return true;
}

bool ScheduleStore::movePendingTo(const DateTime& due) {
    Entry moved = nextDue_;
    moved.due = due;
    const QByteArray line = EntryLine::compose(moved);
    nextDue_.due = due;
    return MoveEntry(nextDueIndex_, line);
}

void ScheduleStore::FindNextDue() {
    // Each line's due time, or its failure, is worked out once per table; the
    // scan is the earliest of them, ties with the lower index.
    const Table table = table_;
    const std::vector<qint64>& dues = table->dueKeys();
    Entry earliest;
    qint32 earliestIndex = -1;
    const auto first = std::min_element(dues.cbegin(), dues.cend());
    if (first != dues.cend() && *first != ScheduleTable::Damaged) {
        earliestIndex = static_cast<qint32>(first - dues.cbegin());
        table->decodeInto(earliestIndex, scanLine_);
        earliest = EntryLine::cut(scanLine_);
    }
    const QList<DamagedLine> damaged = table->damaged();
    if (earliestIndex >= 0) {
        nextDue_ = std::move(earliest);
        nextDueIndex_ = earliestIndex;
        foundEntry_ = true;
    } else if (!foundEntry_) {
        // Never a good entry, and lines without the separators: a schedule
        // written with another machine's key. What is left once the entries
        // have gone is only reported, so that the user can delete it.
        const bool noLayout = std::any_of(damaged.cbegin(), damaged.cend(), [](const auto& d) {
            return d.error.number() == BellnoteError::InvalidArgument;
        });
        if (noLayout) {
            boxes_.show(corruptText(), MsgIcon::Critical, MsgButtons::Ok);
            end_.endNow();
        }
    }
    reportDamaged(damaged);
    emit nextDueScanned();
}

void ScheduleStore::reportDamaged(const QList<DamagedLine>& damaged) {
    // Each damaged line is reported once while it stays in the file; the
    // same bytes twice are two lines. The texts are made, and the reported
    // lines noted, before the first box opens: a reload under a box then
    // neither repeats them nor pulls the table away from this loop.
    QHash<QByteArray, int> inFile;
    QStringList texts;
    for (const DamagedLine& d : damaged) {
        const QByteArray plain = line(d.index);
        if (++inFile[plain] > reportedDamage_.value(plain))
            texts << damagedText(d.error, d.index + 1, plain);
    }
    reportedDamage_ = std::move(inFile);
    for (const QString& text : std::as_const(texts))
        boxes_.show(text, MsgIcon::None, MsgButtons::Ok);
}

QString ScheduleStore::damagedText(const BellnoteError& error, qsizetype number,
                                   const QByteArray& line) {
    // A box as wide as the screen helps nobody; the status list shows the whole line.
    constexpr qsizetype Shown = 200;
    QString text = EntryLine::toDisplayRaw(line);
    if (text.size() > Shown)
        text = text.first(Shown) + QChar(0x2026);
    return error.description() + QStringLiteral("\r\n") +
           tr("Line %1: %2").arg(QString::number(number), text);
}

void ScheduleStore::reload() {
    LoadSchedule();
    FindNextDue();
}
