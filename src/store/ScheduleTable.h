#pragma once

#include "platform/BellnoteError.h"
#include "store/LineCodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <limits>
#include <memory>
#include <vector>

// Where a stored line stands in the file: its 0-based byte offset and its
// length with the CR, so offset + length is where its LF is.
struct LineSpan {
    qsizetype offset = 0;
    qsizetype length = 0;
    bool operator==(const LineSpan&) const = default;
};

// One version of the schedule file in memory: its bytes, a span per entry
// over them, the key every line was checked with and, once asked for, what
// each line holds for the scan. Never changed once built: a change of the
// file is a new table made from this one, so a table that is being read
// stays as it was.
class ScheduleTable {
public:
    struct DamagedLine {
        qint32 index;
        BellnoteError error;
    };

    // A table without a file.
    static std::shared_ptr<const ScheduleTable> none(QByteArray key);
    // The table of the file's bytes; failure 5 (or 13 for a key without
    // digits) at the first line that does not decode, as a load fails.
    static std::shared_ptr<const ScheduleTable> fromFile(QByteArray text, QByteArray key);

    // The table of `text`: this table's bytes with the `width` bytes of the
    // entry that starts at byte `at` cut out (none when `width` is 0), and
    // perhaps more lines added at the end. Null when no entry is that one, or
    // a line added does not decode (only a load may say so).
    std::shared_ptr<const ScheduleTable> changed(QByteArray text, qsizetype at,
                                                 qsizetype width) const;

    bool found() const { return found_; }
    const QByteArray& text() const { return text_; }
    const QList<LineSpan>& spans() const { return spans_; }
    const QByteArray& key() const { return key_.key(); }
    // Entry `index` as stored, without (or with) its CR LF.
    QByteArrayView stored(qsizetype index) const;
    QByteArrayView storedWithLineEnd(qsizetype index) const;
    QByteArray plain(qsizetype index) const;
    // Decodes entry `index` into `out`, reusing its buffer.
    void decodeInto(qsizetype index, QByteArray& out) const;

    // The scan's view of every entry, worked out once per table: the order
    // key of each good entry's due time, Damaged for a line that is no
    // entry, and those lines with their failures in file order.
    static constexpr qint64 Damaged = std::numeric_limits<qint64>::max();
    const std::vector<qint64>& dueKeys() const;
    const QList<DamagedLine>& damaged() const;

private:
    ScheduleTable() = default;
    // Spans for the lines that end at or after `from`, every line checked.
    void split(qsizetype from);
    void classify() const;
    void classifyFrom(qsizetype first) const;

    QByteArray text_;
    QList<LineSpan> spans_;
    mutable LineCodec::KeyPattern key_;
    bool found_ = false;

    mutable bool classified_ = false;
    mutable std::vector<qint64> dueKeys_;
    mutable QList<DamagedLine> damaged_;
};
