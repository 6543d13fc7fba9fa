#include "store/ScheduleEdit.h"

#include "platform/BellnoteError.h"
#include "store/EntryLine.h"
#include "store/ScheduleStore.h"

#include <QFileInfo>

namespace {

const QByteArray CrLf("\r\n");

} // namespace

QString ScheduleEdit::lockedFolder(const ScheduleStore& store) {
    return QFileInfo(store.schedulePath()).path();
}

ScheduleEdit::ScheduleEdit(ScheduleStore& store) : store_(store), lock_(lockedFolder(store)) {
    const QString path = store_.schedulePath();
    if (!FileAccess::exists(path))
        return;
    const QByteArray text = FileAccess::readAll(path);
    qsizetype start = 0;
    while (true) {
        const qsizetype at = text.indexOf(CrLf, start);
        if (at < 0)
            break;
        stored_.append(text.mid(start, at - start));
        start = at + 2;
    }
    tail_ = text.mid(start);
}

std::optional<QByteArray> ScheduleEdit::plainLine(qsizetype index) const {
    try {
        return store_.DecodeLine(stored_.at(index) + '\r');
    } catch (const BellnoteError&) {
        return std::nullopt;
    }
}

std::optional<Entry> ScheduleEdit::entry(qsizetype index) const {
    const std::optional<QByteArray> plain = plainLine(index);
    if (!plain)
        return std::nullopt;
    try {
        return EntryLine::cut(*plain);
    } catch (const BellnoteError&) {
        return std::nullopt;
    }
}

void ScheduleEdit::append(const QByteArray& plain) {
    const QByteArray stored = store_.EncodeLine(plain);
    // A stored CR LF would split the entry on the next load.
    if (stored.contains(CrLf))
        throw BellnoteError::invalidArgument();
    // A cut-off tail becomes a line of its own, as the store's append makes it.
    if (!tail_.isEmpty()) {
        stored_.append(tail_);
        tail_.clear();
    }
    stored_.append(stored);
    changed_ = true;
}

void ScheduleEdit::remove(qsizetype index) {
    stored_.removeAt(index);
    changed_ = true;
}

void ScheduleEdit::commit() {
    if (!changed_)
        return;
    QByteArray text;
    for (const QByteArray& line : stored_) {
        text += line;
        text += CrLf;
    }
    text += tail_;
    if (text.isEmpty())
        FileAccess::remove(store_.schedulePath());
    else
        FileAccess::replaceAtomically(store_.schedulePath(), text);
    changed_ = false;
}
