#include "app/ScriptCommand.h"

#include "cli/CommandRequest.h"
#include "cli/ConsoleBoxes.h"
#include "cli/ScheduleCommands.h"
#include "platform/BellnoteError.h"
#include "platform/InstanceChannel.h"
#include "store/ScheduleStore.h"

#include <QDir>
#include <QTextStream>

namespace {

using InstanceProtocol::Reply;

CommandOutcome runHere(const CommandRequest& request, const QString& appFolder,
                       MachineSerial& serial, Clock& clock) {
    ConsoleBoxes boxes;
    ConsoleEnd end;
    ScheduleStore store(appFolder, serial, boxes, end);
    return ScheduleCommands(store, serial, clock).run(request);
}

CommandOutcome askRunningCopy(const CommandRequest& request, const InstanceChannel& channel,
                              const QString& appFolder, MachineSerial& serial, Clock& clock,
                              std::chrono::milliseconds wait) {
    const Reply reply = channel.ask(InstanceChannel::Request::Schedule, request.toJson(), wait);
    if (reply.error == InstanceProtocol::Error::NotRunning)
        return runHere(request, appFolder, serial, clock);
    const QString folder = QDir::toNativeSeparators(appFolder);
    if (!reply.ok())
        return CommandOutcome::refused(
            QStringLiteral("the Bellnote running on the folder %1 did not make the change (%2%3); "
                           "the schedule was not changed by this command.")
                .arg(folder, reply.error,
                     reply.message.isEmpty() ? QString() : QStringLiteral(": ") + reply.message));
    const std::optional<CommandOutcome> outcome = CommandOutcome::fromJson(reply.result);
    if (!outcome)
        return CommandOutcome::refused(
            QStringLiteral("the Bellnote running on the folder %1 gave an answer that is none.")
                .arg(folder));
    return *outcome;
}

void reloadAfterChange(ScheduleStore& store, bool removed) {
    // As after a deletion in the status list: nothing is pending until the
    // scan finds an entry again.
    if (removed)
        store.clearPending();
    try {
        store.reload();
    } catch (const BellnoteError& error) {
        qWarning("Bellnote: the schedule changed by a command does not load: %s",
                 qPrintable(error.numberedText()));
    }
}

} // namespace

int runScriptCommand(const CommandRequest& request, const InstanceChannel& channel,
                     const QString& appFolder, MachineSerial& serial, Clock& clock,
                     QTextStream& out, QTextStream& err, std::chrono::milliseconds wait) {
    const CommandOutcome outcome =
        request.changesSchedule() ? askRunningCopy(request, channel, appFolder, serial, clock, wait)
                                  : runHere(request, appFolder, serial, clock);
    out << outcome.out;
    err << outcome.err;
    out.flush();
    err.flush();
    return outcome.code;
}

void serveScriptCommands(InstanceChannel& channel, ScheduleStore& store, MachineSerial& serial,
                         Clock& clock) {
    channel.handle(
        InstanceChannel::Request::Schedule, [&store, &serial, &clock](const QJsonObject& args) {
            const std::optional<CommandRequest> request = CommandRequest::fromJson(args);
            if (!request || !request->changesSchedule())
                return Reply::failure(InstanceProtocol::Error::BadRequest,
                                      QStringLiteral("not a command that changes the schedule"));
            const CommandOutcome outcome = ScheduleCommands(store, serial, clock).run(*request);
            if (outcome.code == CommandOutcome::Done) {
                const bool removed = request->action == CommandRequest::Action::Remove;
                QMetaObject::invokeMethod(
                    &store, [&store, removed] { reloadAfterChange(store, removed); },
                    Qt::QueuedConnection);
            }
            return Reply::done(outcome.toJson());
        });
}
