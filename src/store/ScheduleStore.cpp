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
// Enough of a line to hold its due time and its recurrence with their separators.
constexpr qsizetype DueHead = 24;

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
    : QObject(parent), appFolder_(std::move(appFolder)), serial_(serial), boxes_(boxes), end_(end) {
}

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
    QList<LineSpan> spans;
    QByteArray text;
    LineCodec::KeyPattern key;
    const QString path = schedulePath();
    const bool found = FileAccess::exists(path);
    if (found) {
        text = FileAccess::readAll(path);
        key = LineCodec::KeyPattern(this->key());
        const char* const begin = text.constData();
        const char* const end = begin + text.size();
        // A guess of one entry per 32 bytes keeps the span table from growing
        // more than a few times; every CR LF ends an entry.
        spans.reserve(text.size() / 32 + 1);
        qsizetype start = 0;
        for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', end - p)));
             ++p) {
            if (p == begin || p[-1] != '\r')
                continue;
            const qsizetype cr = p - begin - 1;
            const LineSpan span{start, cr - start + 1};
            // Every line must decode now, as if it were decoded whole.
            key.check(QByteArrayView(begin + span.offset, span.length));
            spans.append(span);
            start = cr + 2;
        }
    }
    fileText_ = std::move(text);
    spans_ = std::move(spans);
    loadKey_ = std::move(key);
    fileFound_ = found;
    emit scheduleLoaded();
}

QByteArrayView ScheduleStore::storedLine(qsizetype index) const {
    const LineSpan& span = spans_[index];
    return QByteArrayView(fileText_.constData() + span.offset, span.length + 1);
}

QByteArray ScheduleStore::line(qsizetype index) const {
    if (index < 0 || index >= spans_.size())
        return {};
    const LineSpan& span = spans_[index];
    QByteArray out;
    LineCodec::decodeInto(QByteArrayView(fileText_.constData() + span.offset, span.length),
                          loadKey_.key(), out);
    return out;
}

qsizetype ScheduleStore::nearestIndexOf(const QByteArray& line, qsizetype near) const {
    // Compared in the stored form, so the search decodes nothing.
    QByteArray stored;
    try {
        stored = LineCodec::encode(line, loadKey_.key());
    } catch (const BellnoteError&) {
        return -1; // no line of this table decodes to it
    }
    const auto holds = [&](qsizetype i) {
        return i >= 0 && i < spans_.size() && spans_[i].length == stored.size() + 1 &&
               QByteArrayView(fileText_.constData() + spans_[i].offset, stored.size()) == stored;
    };
    for (qsizetype d = 0; near - d >= 0 || near + d < spans_.size(); ++d) {
        if (holds(near - d))
            return near - d;
        if (holds(near + d))
            return near + d;
    }
    return -1;
}

QList<QByteArray> ScheduleStore::lines() const {
    QList<QByteArray> all;
    all.reserve(spans_.size());
    for (qsizetype i = 0; i < spans_.size(); ++i)
        all.append(line(i));
    return all;
}

QByteArray ScheduleStore::storedForm(const QByteArray& line) {
    QByteArray stored = EncodeLine(line);
    // A stored CR LF would split the entry into two corrupt lines on the next load.
    if (stored.contains(CrLf))
        throw BellnoteError::invalidArgument();
    return stored;
}

void ScheduleStore::appendStored(QByteArray& text, const QByteArray& stored) {
    // A cut-off tail stays a line of its own instead of merging with the new entry.
    if (!text.isEmpty() && !text.endsWith(CrLf))
        text += CrLf;
    text += stored;
    text += CrLf;
}

bool ScheduleStore::cutEntry(QByteArray& text, qint32 index) const {
    if (index < 0 || index >= spans_.size())
        return false;
    const QByteArrayView wanted = storedLine(index);
    qsizetype start = spans_[index].offset;
    const bool startsLine = start == 0 || (start >= 2 && text.mid(start - 2, 2) == CrLf);
    // The file may have changed since the load: cut only that entry's own bytes.
    const bool holdsIt = start + wanted.size() <= text.size() &&
                         QByteArrayView(text).sliced(start, wanted.size()) == wanted;
    if (!startsLine || !holdsIt) {
        start = findWholeLine(text, wanted);
        if (start < 0)
            return false;
    }
    text.remove(start, wanted.size());
    return true;
}

void ScheduleStore::writeSchedule(const QByteArray& text) {
    // No entries left: the schedule has no file.
    if (text.isEmpty())
        FileAccess::remove(schedulePath());
    else
        FileAccess::replaceAtomically(schedulePath(), text);
}

void ScheduleStore::AppendEntry(const QByteArray& line) {
    const QByteArray stored = storedForm(line);
    {
        // Read again under the lock: another writer's change stays in.
        const FileAccess::ExclusiveLock lock(appFolder_);
        const QString path = schedulePath();
        QByteArray text = FileAccess::exists(path) ? FileAccess::readAll(path) : QByteArray();
        appendStored(text, stored);
        FileAccess::replaceAtomically(path, text);
    }
    boxes_.show(updatedText(), MsgIcon::Information, MsgButtons::Ok);
}

bool ScheduleStore::readWithout(qint32 index, QByteArray& text) {
    const QString path = schedulePath();
    if (!FileAccess::exists(path))
        return false;
    text = FileAccess::readAll(path);
    return cutEntry(text, index);
}

bool ScheduleStore::RemoveEntry(qint32 index) {
    const FileAccess::ExclusiveLock lock(appFolder_);
    QByteArray text;
    if (!readWithout(index, text))
        return false;
    writeSchedule(text);
    return true;
}

bool ScheduleStore::MoveEntry(qint32 index, const QByteArray& line) {
    const QByteArray stored = storedForm(line);
    {
        const FileAccess::ExclusiveLock lock(appFolder_);
        QByteArray text;
        if (!readWithout(index, text))
            return false;
        appendStored(text, stored);
        FileAccess::replaceAtomically(schedulePath(), text);
    }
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
    QList<DamagedLine> damaged;
    Entry earliest;
    qint32 earliestIndex = -1;
    for (qint32 k = 0; k < spans_.size(); ++k) {
        const LineSpan& span = spans_[k];
        const QByteArrayView stored(fileText_.constData() + span.offset, span.length);
        try {
            // Once an entry is selected, most lines need only their head,
            // decoded on the stack, to lose; the scan allocates only for a
            // new earliest entry.
            if (earliestIndex >= 0) {
                char head[DueHead];
                const qsizetype n =
                    loadKey_.decodeInto(stored.first(std::min(stored.size(), DueHead + 1)), head);
                DateTime due;
                if (EntryLine::dueFromHead(QByteArrayView(head, n), span.length - 1, due) &&
                    !(due < earliest.due))
                    continue;
            }
            loadKey_.decodeInto(stored, scanLine_);
            Entry entry = EntryLine::cut(scanLine_);
            // The first good entry is selected without comparison; ties stay
            // with the lower index.
            if (earliestIndex < 0 || entry.due < earliest.due) {
                earliest = std::move(entry);
                earliestIndex = k;
            }
        } catch (const BellnoteError& error) {
            // A damaged line hides no later entry: it is reported and passed over.
            damaged.append({k, error});
        }
    }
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
