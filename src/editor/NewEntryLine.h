#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// The plain schedule line of a new entry, built from what the entry form shows.
namespace NewEntryLine {

struct FormValues {
    QDate date;    // only the date part of the picker counts
    QString hours; // list texts, trimmed here
    QString minutes;
    QString seconds;
    int recurrence = 0; // position in the recurrence list, a row of RecurrenceRows
    QString taskText;   // taken as it is, never trimmed
    int taskKind = 0;   // position in the task list, a row of TaskKindRows
};

QByteArray compose(const FormValues& values);

// A character below code 32 (tab, line break, ...) would break the stored line.
bool hasControlCharacters(const QString& text);

} // namespace NewEntryLine
