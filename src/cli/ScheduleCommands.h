#pragma once

#include "cli/CommandRequest.h"

#include "store/Entry.h"

#include <QList>

class Clock;
class MachineSerial;
class ScheduleEdit;
class ScheduleStore;

// The scripting commands on a schedule store's file. The same code runs in
// the asking process when no copy runs, and in the running copy when the
// request comes over its instance channel. It reads and writes the file
// only under the schedule lock, each change in one atomic rewrite, and
// shows nothing: everything it says is in the outcome.
class ScheduleCommands {
public:
    ScheduleCommands(ScheduleStore& store, MachineSerial& serial, Clock& clock);

    CommandOutcome run(const CommandRequest& request);

    // What the entry form refuses too, with the same words: empty text,
    // control characters; also a program to start that does not exist, and
    // a time that the file cannot hold. Empty when the entry may be added.
    static QString refusalOf(const CommandRequest& request);

    // An entry to add from a file, with what is to be said about it.
    struct Addition {
        Entry entry;
        QString note; // printed after it, when not empty
    };
    // Adds every entry that is not in the schedule yet (time, recurrence,
    // kind and text alike) in one atomic rewrite, and says what it added
    // and what it left out. `notes` go first, as they are.
    CommandOutcome addAll(const QList<Addition>& additions, const QStringList& notes);

private:
    CommandOutcome add(const CommandRequest& request);
    CommandOutcome list(const CommandRequest& request);
    CommandOutcome remove(const CommandRequest& request);
    CommandOutcome importSchedule(const CommandRequest& request);
    CommandOutcome exportCalendar(const CommandRequest& request);
    CommandOutcome importCalendar(const CommandRequest& request);

    ScheduleStore& store_;
    MachineSerial& serial_;
    Clock& clock_;
};
