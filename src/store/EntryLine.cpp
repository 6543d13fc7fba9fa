#include "store/EntryLine.h"

#include "platform/BellnoteError.h"

#include <QStringDecoder>

namespace EntryLine {

namespace {

// 1-based position of the first SOH at or after 1-based position from; 0 if none.
qsizetype findSoh(const QByteArray& line, qsizetype from) {
    return line.indexOf(Soh, from - 1) + 1;
}

QByteArray left(const QByteArray& line, qsizetype length) {
    if (length < 0)
        throw BellnoteError::invalidArgument();
    return line.left(length);
}

QByteArray mid(const QByteArray& line, qsizetype start, qsizetype length) {
    if (start < 1 || length < 0)
        throw BellnoteError::invalidArgument();
    return line.mid(start - 1, length);
}

} // namespace

DateTime dueTime(const QByteArray& line) {
    return DateTime::parseFileField(left(line, findSoh(line, 1) - 1));
}

Fields cut(const QByteArray& line) {
    Fields fields;
    const qsizetype n = line.size();
    const qsizetype p1 = findSoh(line, 1);
    fields.due = DateTime::parseFileField(left(line, p1 - 1));
    const qsizetype p2 = findSoh(line, p1 + 1);
    const QByteArray code = mid(line, p2 - 1, 1);
    if (code.size() != 1 || code[0] < '0' || code[0] > '9')
        throw BellnoteError::typeMismatch();
    fields.recurrence = static_cast<qint16>(code[0] - '0');
    fields.text = mid(line, p2 + 1, n - p2 - 2);
    fields.task = line.right(1);
    return fields;
}

QByteArray join(const QByteArray& field1, qint16 recurrence, const QByteArray& text,
                const QByteArray& task) {
    QByteArray line = field1;
    line += Soh;
    line += QByteArray::number(recurrence);
    line += Soh;
    line += text;
    line += Soh;
    line += task;
    return line;
}

QByteArray compose(const DateTime& due, qint16 recurrence, const QByteArray& text,
                   const QByteArray& task) {
    return join(due.toFileDateTime().toLatin1(), recurrence, text, task);
}

QString toDisplay(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

} // namespace EntryLine
