#pragma once

#include <QLatin1String>
#include <QtGlobal>

#include <array>

// What an entry's text is for. The code is the last byte of the schedule
// line, the digit of the entry's position in the editor's task list. A file
// may hold any other byte there; it is kept as it is and shown as a message.
enum class TaskKind : char {
    Message = '0',
    Run = '1',
};

struct TaskKindRow {
    TaskKind code;
    QLatin1String caption; // as the editor's list shows it, in English
};

// In list order.
inline constexpr std::array<TaskKindRow, 2> TaskKindRows{{
    {TaskKind::Message, QLatin1String(QT_TRANSLATE_NOOP("EntryForm", "Display Message"))},
    {TaskKind::Run, QLatin1String(QT_TRANSLATE_NOOP("EntryForm", "Run a program / Open File"))},
}};

// Only this kind starts its text as a program; every other one, even a byte
// that no row has, is shown as its message, so the user can see it and deal with it.
constexpr bool runsProgram(TaskKind kind) {
    return kind == TaskKind::Run;
}
