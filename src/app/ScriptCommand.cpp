#include "app/ScriptCommand.h"

#include "cli/CommandRequest.h"
#include "cli/ConsoleBoxes.h"
#include "cli/ScheduleCommands.h"
#include "store/ScheduleStore.h"

#include <QTextStream>

int runScriptCommand(const CommandRequest& request, const QString& appFolder, MachineSerial& serial,
                     Clock& clock, QTextStream& out, QTextStream& err) {
    ConsoleBoxes boxes;
    ConsoleEnd end;
    ScheduleStore store(appFolder, serial, boxes, end);
    const CommandOutcome outcome = ScheduleCommands(store, serial, clock).run(request);
    out << outcome.out;
    err << outcome.err;
    out.flush();
    err.flush();
    return outcome.code;
}
