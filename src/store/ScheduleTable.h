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
// stays as it was. The bytes are a few pieces shared between such tables,
// each holding whole lines, so a change copies none of the lines it keeps.
class ScheduleTable {
public:
    using Ptr = std::shared_ptr<const ScheduleTable>;
    struct DamagedLine {
        qint32 index;
        BellnoteError error;
    };

    // A table without a file.
    static Ptr none(QByteArray key);
    // The table of the file's bytes; failure 5 (or 13 for a key without
    // digits) at the first line that does not decode, as a load fails.
    static Ptr fromFile(QByteArray text, QByteArray key);

    // The table of this one's bytes without entry `index` (none: -1) and,
    // when given, `stored` and a CR LF added as the store appends them (a
    // cut-off tail first becomes a line of its own). loadable() is false
    // when a line added does not decode: the bytes are right, but only a
    // load may say what they hold.
    Ptr changed(qsizetype index, const QByteArray* stored) const;
    bool loadable() const { return loadable_; }

    bool found() const { return found_; }
    qsizetype size() const { return size_; }
    const QList<LineSpan>& spans() const { return spans_; }
    const QByteArray& key() const { return key_.key(); }
    // The bytes in file order, piece by piece.
    QList<QByteArrayView> pieces() const;
    QByteArray bytes() const;
    bool sameBytes(QByteArrayView text) const;
    // The entry whose line (with its CR LF) starts at byte `at` and is
    // `storedWithLineEnd`; -1 when there is none.
    qsizetype entryAt(qsizetype at, QByteArrayView storedWithLineEnd) const;

    // Entry `index` as stored, without (or with) its LF.
    QByteArrayView stored(qsizetype index) const;
    QByteArrayView storedWithLineEnd(qsizetype index) const;
    QByteArray plain(qsizetype index) const;
    // Decodes entry `index` into `out`, reusing its buffer.
    void decodeInto(qsizetype index, QByteArray& out) const;

    // The scan's view of every entry, worked out as the table is made: the order
    // key of each good entry's due time, Damaged for a line that is no
    // entry, and those lines with their failures in file order.
    static constexpr qint64 Damaged = std::numeric_limits<qint64>::max();
    const std::vector<qint64>& dueKeys() const { return dueKeys_; }
    const QList<DamagedLine>& damaged() const { return damaged_; }

private:
    // Bytes [from, from + size) of `bytes` stand at byte `at` of the file.
    struct Piece {
        QByteArray bytes;
        qsizetype from = 0;
        qsizetype size = 0;
        qsizetype at = 0;
        const char* data() const { return bytes.constData() + from; }
    };

    ScheduleTable() = default;
    const char* dataAt(qsizetype offset) const;
    // Spans for the lines of the last piece, which starts a line; every
    // line checked with the key.
    void splitLastPiece();
    // Few pieces keep every lookup short: the two smallest neighbours merge.
    void mergePieces();
    // Notes what line `index` holds for the scan.
    void classify(QByteArrayView stored, qsizetype index, QByteArray& scratch);
    // Its due time's order key; the failure of the whole cut for a line that is no entry.
    qint64 dueKeyOf(QByteArrayView stored, QByteArray& scratch) const;

    QList<Piece> pieces_;
    qsizetype size_ = 0;
    QList<LineSpan> spans_;
    mutable LineCodec::KeyPattern key_;
    bool found_ = false;
    bool loadable_ = true;

    std::vector<qint64> dueKeys_;
    QList<DamagedLine> damaged_;
};
