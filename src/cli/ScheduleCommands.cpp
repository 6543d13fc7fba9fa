#include "cli/ScheduleCommands.h"

#include "cli/EntryText.h"
#include "cli/IsoTime.h"
#include "platform/BellnoteError.h"
#include "store/EntryLine.h"
#include "store/ScheduleEdit.h"
#include "store/ScheduleStore.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

CommandOutcome failed(const BellnoteError& error) {
    return CommandOutcome::refused(error.numberedText() +
                                   QStringLiteral("; the schedule was not changed."));
}

} // namespace

ScheduleCommands::ScheduleCommands(ScheduleStore& store, Clock& clock)
    : store_(store), clock_(clock) {}

CommandOutcome ScheduleCommands::run(const CommandRequest& request) {
    switch (request.action) {
    case CommandRequest::Action::Add:
        return add(request);
    case CommandRequest::Action::List:
        return list(request);
    case CommandRequest::Action::Remove:
        return remove(request);
    case CommandRequest::Action::Export:
    case CommandRequest::Action::Import:
    case CommandRequest::Action::ImportSchedule:
        break;
    }
    return CommandOutcome::refused(QStringLiteral("This command is not known here."));
}

QString ScheduleCommands::refusalOf(const CommandRequest& request) {
    // The entry form's words for the checks it makes.
    if (request.text.isEmpty())
        return QStringLiteral("Task cannot be empty");
    for (const QChar c : request.text) {
        if (c.unicode() < 32)
            return QStringLiteral("Task cannot contain control characters");
    }
    if (runsProgram(request.kind) && !QFileInfo::exists(request.text))
        return QStringLiteral("Invalid File address to execute !");
    if (!request.due.inFileRange())
        return QStringLiteral("The time %1 lies outside what the schedule can hold, "
                              "%2 to %3.")
            .arg(IsoTime::format(request.due), IsoTime::format(DateTime::fileRangeFirst()),
                 IsoTime::format(DateTime::fileRangeLast()));
    return {};
}

CommandOutcome ScheduleCommands::add(const CommandRequest& request) {
    if (const QString refusal = refusalOf(request); !refusal.isEmpty())
        return CommandOutcome::refused(refusal);
    Entry entry;
    entry.due = request.due;
    entry.recurrence = request.recurrence;
    entry.kind = request.kind;
    entry.text = request.text.toUtf8();
    try {
        ScheduleEdit edit(store_);
        edit.append(EntryLine::compose(entry));
        edit.commit();
        CommandOutcome outcome;
        outcome.out = QStringLiteral("Added: ") + EntryText::row(edit.count(), entry) + u'\n';
        return outcome;
    } catch (const BellnoteError& error) {
        return failed(error);
    }
}

CommandOutcome ScheduleCommands::list(const CommandRequest& request) {
    try {
        const ScheduleEdit edit(store_);
        CommandOutcome outcome;
        if (request.json) {
            QJsonArray entries;
            for (qsizetype i = 0; i < edit.count(); ++i)
                entries.append(EntryText::object(i + 1, edit.entry(i)));
            outcome.out = QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Indented));
            return outcome;
        }
        for (qsizetype i = 0; i < edit.count(); ++i) {
            outcome.out += EntryText::row(i + 1, edit.entry(i));
            outcome.out += u'\n';
        }
        return outcome;
    } catch (const BellnoteError& error) {
        return CommandOutcome::refused(error.numberedText());
    }
}

CommandOutcome ScheduleCommands::remove(const CommandRequest& request) {
    try {
        ScheduleEdit edit(store_);
        if (request.number > edit.count())
            return CommandOutcome::refused(
                QStringLiteral("There is no entry %1: the schedule has %2 entries.")
                    .arg(request.number)
                    .arg(edit.count()));
        const qsizetype index = request.number - 1;
        const std::optional<Entry> entry = edit.entry(index);
        if (request.expectedText &&
            (!entry || EntryLine::toDisplay(entry->text) != *request.expectedText))
            return CommandOutcome::refused(
                QStringLiteral("Entry %1 does not have the text \"%2\" (any more); nothing was "
                               "removed. Bellnote --list shows the entries as they are now.")
                    .arg(request.number)
                    .arg(EntryText::printable(*request.expectedText)));
        edit.remove(index);
        edit.commit();
        CommandOutcome outcome;
        outcome.out = QStringLiteral("Removed: ") + EntryText::row(request.number, entry) + u'\n';
        return outcome;
    } catch (const BellnoteError& error) {
        return failed(error);
    }
}
