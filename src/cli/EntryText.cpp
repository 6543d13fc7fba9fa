#include "cli/EntryText.h"

#include "cli/IsoTime.h"
#include "store/EntryLine.h"

#include <QJsonValue>

namespace EntryText {

QString recurrenceName(Recurrence recurrence) {
    switch (recurrence) {
    case Recurrence::Once:
        return QStringLiteral("once");
    case Recurrence::Daily:
        return QStringLiteral("day");
    case Recurrence::Weekly:
        return QStringLiteral("week");
    case Recurrence::Fortnightly:
        return QStringLiteral("fortnight");
    case Recurrence::Monthly:
        return QStringLiteral("month");
    case Recurrence::Yearly:
        return QStringLiteral("year");
    }
    return QStringLiteral("other");
}

QString kindName(TaskKind kind) {
    switch (kind) {
    case TaskKind::Message:
        return QStringLiteral("message");
    case TaskKind::Run:
        return QStringLiteral("run");
    }
    return QStringLiteral("other");
}

QString printable(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString fields(const Entry& entry) {
    return QStringLiteral("%1\t%2\t%3\t%4")
        .arg(IsoTime::format(entry.due), recurrenceName(entry.recurrence), kindName(entry.kind),
             printable(EntryLine::toDisplay(entry.text)));
}

QString row(qsizetype number, const std::optional<Entry>& entry) {
    if (!entry)
        return QStringLiteral("%1\tdamaged").arg(number);
    return QString::number(number) + u'\t' + fields(*entry);
}

QJsonObject object(qsizetype number, const std::optional<Entry>& entry) {
    QJsonObject result{{QStringLiteral("number"), number},
                       {QStringLiteral("damaged"), !entry.has_value()}};
    if (!entry) {
        for (const char* key : {"due", "recurrence", "kind", "text"})
            result[QLatin1String(key)] = QJsonValue::Null;
        return result;
    }
    result[QStringLiteral("due")] = IsoTime::format(entry->due);
    result[QStringLiteral("recurrence")] = recurrenceName(entry->recurrence);
    result[QStringLiteral("kind")] = kindName(entry->kind);
    result[QStringLiteral("text")] = EntryLine::toDisplay(entry->text);
    return result;
}

} // namespace EntryText
