#include "store/ScheduleTable.h"

#include "platform/FileAccess.h"
#include "store/DateTime.h"
#include "store/EntryLine.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

const QByteArray CrLf("\r\n");
// Enough of a line to hold its due time and its recurrence with their separators.
constexpr qsizetype DueHead = 24;
constexpr qsizetype MostPieces = 16;

} // namespace

ScheduleTable::Ptr ScheduleTable::none(QByteArray key) {
    std::shared_ptr<ScheduleTable> table(new ScheduleTable);
    table->key_ = LineCodec::KeyPattern(std::move(key));
    return table;
}

ScheduleTable::Ptr ScheduleTable::fromFile(QByteArray text, QByteArray key) {
    std::shared_ptr<ScheduleTable> table(new ScheduleTable);
    table->key_ = LineCodec::KeyPattern(std::move(key));
    table->found_ = true;
    table->size_ = text.size();
    // A guess of one entry per 32 bytes keeps the span table from growing
    // more than a few times; every CR LF ends an entry.
    table->spans_.reserve(text.size() / 32 + 1);
    table->dueKeys_.reserve(text.size() / 32 + 1);
    if (!text.isEmpty()) {
        const qsizetype size = text.size();
        table->pieces_.append({std::move(text), 0, size, 0});
        table->splitLastPiece();
    }
    return table;
}

void ScheduleTable::splitLastPiece() {
    const Piece& piece = pieces_.back();
    QByteArray scratch;
    const char* const begin = piece.data();
    const char* const end = begin + piece.size;
    qsizetype start = piece.at;
    // The piece starts a line: an LF first in it ends none, as after an LF.
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', end - p)));
         ++p) {
        if (p == begin || p[-1] != '\r')
            continue;
        const qsizetype cr = piece.at + (p - begin) - 1;
        const LineSpan span{start, cr - start + 1};
        // Every line must decode now, as if it were decoded whole; what it
        // holds for the scan is read while its bytes are at hand.
        const QByteArrayView line(begin + (span.offset - piece.at), span.length);
        key_.check(line);
        spans_.append(span);
        classify(line, spans_.size() - 1, scratch);
        start = cr + 2;
    }
}

void ScheduleTable::classify(QByteArrayView stored, qsizetype index, QByteArray& scratch) {
    try {
        dueKeys_.push_back(dueKeyOf(stored, scratch));
    } catch (const BellnoteError& error) {
        // A damaged line hides no later entry: it is noted and passed over.
        dueKeys_.push_back(Damaged);
        damaged_.append({static_cast<qint32>(index), error});
    }
}

qint64 ScheduleTable::dueKeyOf(QByteArrayView stored, QByteArray& scratch) const {
    // Most lines need only their head, decoded on the stack: when it holds
    // the due time and the recurrence with both separators and leaves room
    // for the rest, the whole cut takes the line, or fails the same way.
    char head[DueHead];
    const qsizetype n = key_.decodeInto(stored.first(std::min(stored.size(), DueHead + 1)), head);
    const qsizetype plainSize = stored.size() - 1;
    // Both separators, found in a plain loop: the head is short.
    qsizetype p1 = 0;
    while (p1 < n && head[p1] != EntryLine::Soh)
        ++p1;
    qsizetype p2 = p1 + 1;
    while (p2 < n && head[p2] != EntryLine::Soh)
        ++p2;
    if (p2 < n) {
        const char code = head[p2 - 1];
        if (code >= '0' && code <= '9' && plainSize >= p2 + 3) {
            qint64 key = 0;
            if (!DateTime::fileFieldKey(QByteArrayView(head, p1), key))
                throw BellnoteError::typeMismatch();
            return key;
        }
    }
    key_.decodeInto(stored, scratch);
    return EntryLine::cut(scratch).due.orderKey();
}

ScheduleTable::Ptr ScheduleTable::changed(qsizetype index, const QByteArray* stored) const {
    std::shared_ptr<ScheduleTable> table(new ScheduleTable);
    table->key_ = key_;
    table->found_ = true;
    table->pieces_ = pieces_;
    QList<Piece>& pieces = table->pieces_;

    // The cut: the piece that holds the line loses it, the pieces after move up.
    qsizetype width = 0;
    qsizetype gone = spans_.size(); // none
    if (index >= 0 && index < spans_.size()) {
        gone = index;
        const LineSpan& span = spans_[index];
        width = span.length + 1;
        qsizetype p = 0;
        while (pieces[p].at + pieces[p].size <= span.offset)
            ++p;
        const Piece whole = pieces[p];
        Piece before = whole;
        before.size = span.offset - whole.at;
        Piece after = whole;
        after.from = whole.from + (span.offset - whole.at) + width;
        after.size = whole.size - before.size - width;
        after.at = span.offset;
        pieces.removeAt(p);
        qsizetype next = p;
        if (before.size > 0)
            pieces.insert(next++, before);
        if (after.size > 0)
            pieces.insert(next++, after);
        for (qsizetype q = next; q < pieces.size(); ++q)
            pieces[q].at -= width;
    }
    table->size_ = size_ - width;

    // The lines after the cut keep their lengths and move up by its width.
    table->spans_.reserve(spans_.size() + 2);
    table->spans_.append(spans_.first(gone));
    for (qsizetype k = gone + 1; k < spans_.size(); ++k)
        table->spans_.append({spans_[k].offset - width, spans_[k].length});
    const qsizetype kept = table->spans_.size();
    table->dueKeys_.reserve(kept + 2);
    table->dueKeys_.insert(table->dueKeys_.end(), dueKeys_.cbegin(), dueKeys_.cbegin() + gone);
    if (gone < spans_.size())
        table->dueKeys_.insert(table->dueKeys_.end(), dueKeys_.cbegin() + gone + 1,
                               dueKeys_.cend());
    for (const DamagedLine& d : damaged_) {
        if (d.index < gone)
            table->damaged_.append(d);
        else if (d.index > gone)
            table->damaged_.append({d.index - 1, d.error});
    }

    if (stored) {
        // A cut-off tail after the last line is taken into the new piece,
        // which so starts a line and ends with the new one.
        const qsizetype linesEnd =
            kept == 0 ? 0 : table->spans_.back().offset + table->spans_.back().length + 1;
        const qsizetype tail = table->size_ - linesEnd;
        QByteArray bytes;
        bytes.reserve(tail + stored->size() + 4);
        if (tail > 0) {
            QByteArray cutOff;
            for (qsizetype left = tail; left > 0;) {
                Piece& last = pieces.back();
                const qsizetype taken = std::min(left, last.size);
                cutOff.prepend(last.data() + (last.size - taken), taken);
                last.size -= taken;
                left -= taken;
                if (last.size == 0)
                    pieces.removeLast();
            }
            bytes += cutOff;
            bytes += CrLf;
        }
        bytes += *stored;
        bytes += CrLf;
        const qsizetype size = bytes.size();
        pieces.append({std::move(bytes), 0, size, linesEnd});
        table->size_ = linesEnd + size;
        try {
            table->splitLastPiece();
        } catch (const BellnoteError&) {
            table->loadable_ = false;
        }
    }
    if (!table->loadable_)
        return table;
    table->mergePieces();

    return table;
}

void ScheduleTable::mergePieces() {
    while (pieces_.size() > MostPieces) {
        qsizetype best = 0;
        for (qsizetype p = 1; p + 1 < pieces_.size(); ++p) {
            if (pieces_[p].size + pieces_[p + 1].size < pieces_[best].size + pieces_[best + 1].size)
                best = p;
        }
        const Piece& first = pieces_[best];
        const Piece& second = pieces_[best + 1];
        QByteArray bytes = FileAccess::bufferFor(first.size + second.size);
        bytes.append(first.data(), first.size);
        bytes.append(second.data(), second.size);
        const qsizetype size = bytes.size();
        const qsizetype at = first.at;
        pieces_[best] = {std::move(bytes), 0, size, at};
        pieces_.removeAt(best + 1);
    }
}

const char* ScheduleTable::dataAt(qsizetype offset) const {
    const auto it =
        std::upper_bound(pieces_.cbegin(), pieces_.cend(), offset,
                         [](qsizetype value, const Piece& piece) { return value < piece.at; });
    const Piece& piece = *(it - 1);
    return piece.data() + (offset - piece.at);
}

QList<QByteArrayView> ScheduleTable::pieces() const {
    QList<QByteArrayView> views;
    views.reserve(pieces_.size());
    for (const Piece& piece : pieces_)
        views.append(QByteArrayView(piece.data(), piece.size));
    return views;
}

QByteArray ScheduleTable::bytes() const {
    if (pieces_.size() == 1 && pieces_[0].from == 0 && pieces_[0].size == pieces_[0].bytes.size())
        return pieces_[0].bytes;
    QByteArray all = FileAccess::bufferFor(size_);
    for (const Piece& piece : pieces_)
        all.append(piece.data(), piece.size);
    return all;
}

bool ScheduleTable::sameBytes(QByteArrayView text) const {
    if (text.size() != size_)
        return false;
    for (const Piece& piece : pieces_) {
        if (std::memcmp(piece.data(), text.data() + piece.at, piece.size) != 0)
            return false;
    }
    return true;
}

qsizetype ScheduleTable::entryAt(qsizetype at, QByteArrayView storedWithLineEnd) const {
    const auto it = std::lower_bound(
        spans_.cbegin(), spans_.cend(), at,
        [](const LineSpan& span, qsizetype offset) { return span.offset < offset; });
    if (it == spans_.cend() || it->offset != at || it->length + 1 != storedWithLineEnd.size())
        return -1;
    const qsizetype index = it - spans_.cbegin();
    return storedWithLineEnd == this->storedWithLineEnd(index) ? index : -1;
}

QByteArrayView ScheduleTable::stored(qsizetype index) const {
    const LineSpan& span = spans_[index];
    return QByteArrayView(dataAt(span.offset), span.length);
}

QByteArrayView ScheduleTable::storedWithLineEnd(qsizetype index) const {
    const LineSpan& span = spans_[index];
    return QByteArrayView(dataAt(span.offset), span.length + 1);
}

QByteArray ScheduleTable::plain(qsizetype index) const {
    QByteArray out;
    LineCodec::decodeInto(stored(index), key_.key(), out);
    return out;
}

void ScheduleTable::decodeInto(qsizetype index, QByteArray& out) const {
    key_.decodeInto(stored(index), out);
}
