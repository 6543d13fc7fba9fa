#include "store/EntryLine.h"

#include "platform/BellnoteError.h"
#include "platform/Conversions.h"

#include <algorithm>

namespace EntryLine {

namespace {

// 1-based position of the first SOH at or after 1-based position from; 0 if none.
qsizetype findSoh(QByteArrayView line, qsizetype from) {
    return line.indexOf(Soh, from - 1) + 1;
}

QByteArrayView left(QByteArrayView line, qsizetype length) {
    if (length < 0)
        throw BellnoteError::invalidArgument();
    return line.first(std::min(length, line.size()));
}

QByteArray mid(const QByteArray& line, qsizetype start, qsizetype length) {
    if (start < 1 || length < 0)
        throw BellnoteError::invalidArgument();
    return line.mid(start - 1, length);
}

} // namespace

DateTime dueTime(QByteArrayView line) {
    return DateTime::parseFileField(left(line, findSoh(line, 1) - 1));
}

Entry cut(const QByteArray& line) {
    Entry entry;
    const qsizetype n = line.size();
    const qsizetype p1 = findSoh(line, 1);
    entry.due = DateTime::parseFileField(left(line, p1 - 1));
    const qsizetype p2 = findSoh(line, p1 + 1);
    const QByteArray code = mid(line, p2 - 1, 1);
    if (code.size() != 1 || code[0] < '0' || code[0] > '9')
        throw BellnoteError::typeMismatch();
    entry.recurrence = static_cast<Recurrence>(code[0] - '0');
    entry.text = mid(line, p2 + 1, n - p2 - 2);
    entry.kind = static_cast<TaskKind>(line.back());
    return entry;
}

bool dueFromHead(QByteArrayView head, qsizetype lineSize, DateTime& due) {
    const qsizetype p1 = head.indexOf(Soh);
    if (p1 < 0)
        return false;
    const qsizetype p2 = head.indexOf(Soh, p1 + 1);
    if (p2 < 0)
        return false;
    // 0-based here: the recurrence is just before p2, and cut needs at least
    // the third SOH and the kind after it.
    const char code = head[p2 - 1];
    if (code < '0' || code > '9' || lineSize < p2 + 3)
        return false;
    due = DateTime::parseFileField(head.first(p1));
    return true;
}

QByteArray join(const QByteArray& field1, Recurrence recurrence, const QByteArray& text,
                TaskKind kind) {
    QByteArray line = field1;
    line += Soh;
    line += QByteArray::number(static_cast<qint16>(recurrence));
    line += Soh;
    line += text;
    line += Soh;
    line += static_cast<char>(kind);
    return line;
}

QByteArray compose(const Entry& entry) {
    return join(entry.due.toFileDateTime().toLatin1(), entry.recurrence, entry.text, entry.kind);
}

QString toDisplay(const QByteArray& bytes) {
    return Conversions::fromFileText(bytes);
}

QString toDisplayRaw(const QByteArray& line) {
    QString text = toDisplay(line);
    for (QChar& c : text) {
        // The Unicode symbols for the C0 controls and DEL.
        if (c.unicode() < 0x20)
            c = QChar(0x2400 + c.unicode());
        else if (c.unicode() == 0x7f)
            c = QChar(0x2421);
    }
    return text;
}

} // namespace EntryLine
