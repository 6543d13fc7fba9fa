#pragma once

#include "cli/CommandRequest.h"

class Clock;
class ScheduleStore;

// The scripting commands on a schedule store's file. The same code runs in
// the asking process when no copy runs, and in the running copy when the
// request comes over its instance channel. It reads and writes the file
// only under the schedule lock, each change in one atomic rewrite, and
// shows nothing: everything it says is in the outcome.
class ScheduleCommands {
public:
    ScheduleCommands(ScheduleStore& store, Clock& clock);

    CommandOutcome run(const CommandRequest& request);

    // What the entry form refuses too, with the same words: empty text,
    // control characters; also a program to start that does not exist, and
    // a time that the file cannot hold. Empty when the entry may be added.
    static QString refusalOf(const CommandRequest& request);

private:
    CommandOutcome add(const CommandRequest& request);
    CommandOutcome list(const CommandRequest& request);
    CommandOutcome remove(const CommandRequest& request);

    ScheduleStore& store_;
    Clock& clock_;
};
