#include "store/ScheduleTable.h"

#include "store/DateTime.h"
#include "store/EntryLine.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Enough of a line to hold its due time and its recurrence with their separators.
constexpr qsizetype DueHead = 24;

} // namespace

std::shared_ptr<const ScheduleTable> ScheduleTable::none(QByteArray key) {
    std::shared_ptr<ScheduleTable> table(new ScheduleTable);
    table->key_ = LineCodec::KeyPattern(std::move(key));
    table->classified_ = true;
    return table;
}

std::shared_ptr<const ScheduleTable> ScheduleTable::fromFile(QByteArray text, QByteArray key) {
    std::shared_ptr<ScheduleTable> table(new ScheduleTable);
    table->text_ = std::move(text);
    table->key_ = LineCodec::KeyPattern(std::move(key));
    table->found_ = true;
    // A guess of one entry per 32 bytes keeps the span table from growing
    // more than a few times; every CR LF ends an entry.
    table->spans_.reserve(table->text_.size() / 32 + 1);
    table->split(0);
    return table;
}

void ScheduleTable::split(qsizetype from) {
    const char* const begin = text_.constData();
    const char* const end = begin + text_.size();
    qsizetype start = from;
    for (const char* p = begin + from;
         (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p) {
        if (p == begin || p[-1] != '\r')
            continue;
        const qsizetype cr = p - begin - 1;
        const LineSpan span{start, cr - start + 1};
        // Every line must decode now, as if it were decoded whole.
        key_.check(QByteArrayView(begin + span.offset, span.length));
        spans_.append(span);
        start = cr + 2;
    }
}

std::shared_ptr<const ScheduleTable> ScheduleTable::changed(QByteArray text, qsizetype at,
                                                            qsizetype width) const {
    std::shared_ptr<ScheduleTable> table(new ScheduleTable);
    table->text_ = std::move(text);
    table->key_ = key_;
    table->found_ = true;
    qsizetype gone = spans_.size(); // none
    if (width > 0) {
        const auto it =
            std::lower_bound(spans_.cbegin(), spans_.cend(), at,
                             [](const LineSpan& s, qsizetype offset) { return s.offset < offset; });
        if (it == spans_.cend() || it->offset != at || it->length + 1 != width)
            return nullptr;
        gone = it - spans_.cbegin();
    }
    if (table->text_.size() < text_.size() - width)
        return nullptr;
    // The lines after the cut keep their lengths and move up by its width.
    table->spans_.reserve(spans_.size() + 1);
    table->spans_.append(spans_.first(gone));
    for (qsizetype k = gone + 1; k < spans_.size(); ++k)
        table->spans_.append({spans_[k].offset - width, spans_[k].length});
    const qsizetype kept = table->spans_.size();
    const qsizetype from =
        kept == 0 ? 0 : table->spans_.back().offset + table->spans_.back().length + 1;
    try {
        table->split(from);
    } catch (const BellnoteError&) {
        return nullptr;
    }
    if (classified_) {
        table->dueKeys_.reserve(table->spans_.size());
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
        table->classifyFrom(kept);
        table->classified_ = true;
    }
    return table;
}

QByteArrayView ScheduleTable::stored(qsizetype index) const {
    const LineSpan& span = spans_[index];
    return QByteArrayView(text_.constData() + span.offset, span.length);
}

QByteArrayView ScheduleTable::storedWithLineEnd(qsizetype index) const {
    const LineSpan& span = spans_[index];
    return QByteArrayView(text_.constData() + span.offset, span.length + 1);
}

QByteArray ScheduleTable::plain(qsizetype index) const {
    QByteArray out;
    LineCodec::decodeInto(stored(index), key_.key(), out);
    return out;
}

void ScheduleTable::decodeInto(qsizetype index, QByteArray& out) const {
    key_.decodeInto(stored(index), out);
}

const std::vector<qint64>& ScheduleTable::dueKeys() const {
    classify();
    return dueKeys_;
}

const QList<ScheduleTable::DamagedLine>& ScheduleTable::damaged() const {
    classify();
    return damaged_;
}

void ScheduleTable::classify() const {
    if (classified_)
        return;
    dueKeys_.clear();
    damaged_.clear();
    dueKeys_.reserve(spans_.size());
    classifyFrom(0);
    classified_ = true;
}

void ScheduleTable::classifyFrom(qsizetype first) const {
    QByteArray line;
    for (qsizetype k = first; k < spans_.size(); ++k) {
        const QByteArrayView bytes = stored(k);
        try {
            // Most lines need only their head, decoded on the stack; a line
            // read so is one that the whole cut takes, or fails the same way.
            char head[DueHead];
            const qsizetype n =
                key_.decodeInto(bytes.first(std::min(bytes.size(), DueHead + 1)), head);
            DateTime due;
            if (!EntryLine::dueFromHead(QByteArrayView(head, n), bytes.size() - 1, due)) {
                key_.decodeInto(bytes, line);
                due = EntryLine::cut(line).due;
            }
            dueKeys_.push_back(due.orderKey());
        } catch (const BellnoteError& error) {
            // A damaged line hides no later entry: it is noted and passed over.
            dueKeys_.push_back(Damaged);
            damaged_.append({static_cast<qint32>(k), error});
        }
    }
}
