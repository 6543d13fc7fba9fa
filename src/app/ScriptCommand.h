#pragma once

#include <QString>

#include <chrono>

class Clock;
class InstanceChannel;
class MachineSerial;
class QTextStream;
class ScheduleStore;
struct CommandRequest;

// How long a scripting command waits for the running copy's answer.
constexpr std::chrono::seconds ScriptWait{30};

// A scripting command of the command line (--add, --list, ...) on the
// schedule of `appFolder`. A change goes to the copy that runs on that
// folder, through `channel`, so its table, its next alert and an open
// status list follow at once; when none runs, and for what only reads, it
// is made here on the file under the schedule lock. Prints the outcome on
// `out` and `err` and gives the exit status the same either way: 0 done,
// 1 refused or failed.
int runScriptCommand(const CommandRequest& request, const InstanceChannel& channel,
                     const QString& appFolder, MachineSerial& serial, Clock& clock,
                     QTextStream& out, QTextStream& err,
                     std::chrono::milliseconds wait = ScriptWait);

// The running copy's side: answers the channel's Schedule requests with the
// same commands on `store`, then reloads it (after the reply is out), as
// the entry form and the status list do after their changes. No box opens
// for a change made this way.
void serveScriptCommands(InstanceChannel& channel, ScheduleStore& store, MachineSerial& serial,
                         Clock& clock);
