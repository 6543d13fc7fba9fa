#include "store/WrittenEntry.h"

#include "store/EntryLine.h"

namespace WrittenEntry {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number of exactly `digits` digits, or of 1 or 2 when `digits` is 0 and
// the first is not a leading zero.
bool number(QByteArrayView text, qsizetype& pos, int digits, int& value) {
    const qsizetype start = pos;
    const qsizetype most = digits == 0 ? 2 : digits;
    value = 0;
    while (pos < text.size() && pos - start < most && isDigit(text[pos]))
        value = value * 10 + (text[pos++] - '0');
    const qsizetype got = pos - start;
    if (digits == 0)
        return got >= 1 && text[start] != '0';
    return got == digits;
}

bool literal(QByteArrayView text, qsizetype& pos, char c) {
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

} // namespace

std::optional<Entry> read(QByteArrayView plain) {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    qsizetype pos = 0;
    const bool dueShape = number(plain, pos, 0, month) && literal(plain, pos, '/') &&
                          number(plain, pos, 0, day) && literal(plain, pos, '/') &&
                          number(plain, pos, 2, year) && literal(plain, pos, ' ') &&
                          number(plain, pos, 2, hour) && literal(plain, pos, ':') &&
                          number(plain, pos, 2, minute) && literal(plain, pos, ':') &&
                          number(plain, pos, 2, second) && literal(plain, pos, EntryLine::Soh);
    if (!dueShape)
        return std::nullopt;
    const QDate date(2000 + year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Recurrence digit and its SOH; at least one text byte; SOH and kind at the end.
    if (plain.size() < pos + 5)
        return std::nullopt;
    const char recurrence = plain[pos];
    if (recurrence < '0' || recurrence > '5' || plain[pos + 1] != EntryLine::Soh)
        return std::nullopt;
    const char kind = plain.back();
    if ((kind != '0' && kind != '1') || plain[plain.size() - 2] != EntryLine::Soh)
        return std::nullopt;
    const QByteArrayView text = plain.sliced(pos + 2, plain.size() - pos - 4);
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 32)
            return std::nullopt;
    }
    Entry entry;
    entry.due = DateTime(date, time);
    entry.recurrence = static_cast<Recurrence>(recurrence - '0');
    entry.kind = static_cast<TaskKind>(kind);
    entry.text = text.toByteArray();
    return entry;
}

} // namespace WrittenEntry
