#include "editor/NewEntryLine.h"

#include "platform/Conversions.h"
#include "store/DateTime.h"
#include "store/EntryLine.h"
#include "store/Recurrence.h"
#include "store/TaskKind.h"

#include <QTime>

namespace NewEntryLine {

QByteArray compose(const FormValues& values) {
    const QString due = DateTime(values.date, QTime(0, 0)).toFileDate() + QLatin1Char(' ') +
                        values.hours.trimmed() + QLatin1Char(':') + values.minutes.trimmed() +
                        QLatin1Char(':') + values.seconds.trimmed();
    return EntryLine::join(due.toUtf8(), RecurrenceRows.at(values.recurrence).code,
                           Conversions::toFileText(values.taskText),
                           TaskKindRows.at(values.taskKind).code);
}

bool hasControlCharacters(const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 32)
            return true;
    }
    return false;
}

} // namespace NewEntryLine
