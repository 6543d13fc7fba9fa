#pragma once

#include <QString>

class Clock;
class MachineSerial;
class QTextStream;
struct CommandRequest;

// A scripting command of the command line (--add, --list, ...) on the
// schedule of `appFolder`: made in this process on the file under the
// schedule lock, its outcome printed on `out` and `err`. Gives the exit
// status: 0 done, 1 refused or failed.
int runScriptCommand(const CommandRequest& request, const QString& appFolder, MachineSerial& serial,
                     Clock& clock, QTextStream& out, QTextStream& err);
