#pragma once

#include "store/DateTime.h"
#include "store/Recurrence.h"
#include "store/TaskKind.h"

#include <QByteArray>

// One schedule entry as its line holds it.
struct Entry {
    DateTime due;
    Recurrence recurrence = Recurrence::Once;
    TaskKind kind = TaskKind::Message;
    QByteArray text; // the message, or the path of what to start
};
