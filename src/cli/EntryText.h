#pragma once

#include "store/Entry.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// How the command line shows entries: the words for recurrences and kinds,
// a row of --list, and the object of --list --json.
namespace EntryText {

// "once", "day", "week", "fortnight", "month", "year"; "other" for a code
// without a row.
QString recurrenceName(Recurrence recurrence);
// "message", "run"; "other" for a byte no row has (shown as a message).
QString kindName(TaskKind kind);

// Text from the file or the user for a terminal: control characters (C0,
// DEL, C1) as \xNN, so no byte of it can drive the terminal.
QString printable(const QString& text);

// "due<TAB>recurrence<TAB>kind<TAB>text"
QString fields(const Entry& entry);
// "N<TAB>" and the fields; an entry that does not read is "N<TAB>damaged".
QString row(qsizetype number, const std::optional<Entry>& entry);
// {"number", "damaged", "due", "recurrence", "kind", "text"}; for a damaged
// entry the last four are null.
QJsonObject object(qsizetype number, const std::optional<Entry>& entry);

} // namespace EntryText
