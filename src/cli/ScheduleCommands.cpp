#include "cli/ScheduleCommands.h"

#include "cli/CalendarExport.h"
#include "cli/CalendarImport.h"
#include "cli/EntryText.h"
#include "cli/IsoTime.h"
#include "platform/BellnoteError.h"
#include "platform/Clock.h"
#include "platform/FileAccess.h"
#include "platform/MachineSerial.h"
#include "store/EntryLine.h"
#include "store/LineCodec.h"
#include "store/ScheduleConversion.h"
#include "store/ScheduleEdit.h"
#include "store/ScheduleStore.h"
#include "store/WrittenEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <optional>

namespace {

CommandOutcome failed(const BellnoteError& error) {
    return CommandOutcome::refused(error.numberedText() +
                                   QStringLiteral("; the schedule was not changed."));
}

bool sameEntry(const Entry& a, const Entry& b) {
    return a.due == b.due && a.recurrence == b.recurrence && a.kind == b.kind && a.text == b.text;
}

} // namespace

ScheduleCommands::ScheduleCommands(ScheduleStore& store, MachineSerial& serial, Clock& clock)
    : store_(store), serial_(serial), clock_(clock) {}

CommandOutcome ScheduleCommands::run(const CommandRequest& request) {
    switch (request.action) {
    case CommandRequest::Action::Add:
        return add(request);
    case CommandRequest::Action::List:
        return list(request);
    case CommandRequest::Action::Remove:
        return remove(request);
    case CommandRequest::Action::ImportSchedule:
        return importSchedule(request);
    case CommandRequest::Action::Export:
        return exportCalendar(request);
    case CommandRequest::Action::Import:
        return importCalendar(request);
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

CommandOutcome ScheduleCommands::addAll(const QList<Addition>& additions,
                                        const QStringList& notes) {
    try {
        ScheduleEdit edit(store_);
        QList<Entry> present;
        present.reserve(edit.count() + additions.size());
        for (qsizetype i = 0; i < edit.count(); ++i) {
            if (const std::optional<Entry> entry = edit.entry(i))
                present << *entry;
        }
        QString added;
        QString already;
        for (const Addition& addition : additions) {
            const bool known =
                std::any_of(present.cbegin(), present.cend(),
                            [&addition](const Entry& e) { return sameEntry(e, addition.entry); });
            if (known) {
                already += QStringLiteral("Already in the schedule, not added: ") +
                           EntryText::fields(addition.entry) + u'\n';
                continue;
            }
            edit.append(EntryLine::compose(addition.entry));
            present << addition.entry;
            added +=
                QStringLiteral("Added: ") + EntryText::row(edit.count(), addition.entry) + u'\n';
            if (!addition.note.isEmpty())
                added += QStringLiteral("  ") + addition.note + u'\n';
        }
        edit.commit();
        CommandOutcome outcome;
        for (const QString& note : notes)
            outcome.out += note + u'\n';
        outcome.out += added + already;
        if (added.isEmpty())
            outcome.out += QStringLiteral("Nothing was added.\n");
        return outcome;
    } catch (const BellnoteError& error) {
        return failed(error);
    }
}

namespace {

// The file a command reads from; the refusal when it cannot be read.
std::optional<CommandOutcome> readInput(const QString& path, QByteArray& text) {
    try {
        text = FileAccess::readAll(path);
    } catch (const BellnoteError& error) {
        return CommandOutcome::refused(
            QStringLiteral("Cannot read %1: %2")
                .arg(QDir::toNativeSeparators(path), error.numberedText()));
    }
    return std::nullopt;
}

} // namespace

CommandOutcome ScheduleCommands::importSchedule(const CommandRequest& request) {
    const QString shown = QDir::toNativeSeparators(request.path);
    QByteArray text;
    if (std::optional<CommandOutcome> unread = readInput(request.path, text))
        return *unread;
    using Reading = ScheduleConversion::Reading;
    const ScheduleConversion::Analysis analysis =
        ScheduleConversion::analyse(text, LineCodec::keyFor(serial_.serial()), false);
    switch (analysis.reading) {
    case Reading::Empty:
        return addAll({}, {QStringLiteral("%1 holds no entries.").arg(shown)});
    case Reading::Unreadable:
        return CommandOutcome::refused(
            QStringLiteral("%1 is not a schedule Bellnote can read: with no key does every line "
                           "read as an entry. Nothing was added.")
                .arg(shown));
    case Reading::Ambiguous:
        return CommandOutcome::refused(
            QStringLiteral("%1 has too few entries to tell which computer's key wrote it. "
                           "Nothing was added.")
                .arg(shown));
    case Reading::Unwritable:
        return CommandOutcome::refused(
            QStringLiteral("An entry of %1 holds a character that this computer's key cannot "
                           "store. Nothing was added.")
                .arg(shown));
    case Reading::Own:
    case Reading::Foreign:
        break;
    }
    QList<Addition> additions;
    for (const QByteArray& plain : analysis.plain)
        additions.append({*WrittenEntry::read(plain), {}});
    const QString origin = analysis.reading == Reading::Own
                               ? QStringLiteral("%1 was written on this computer.").arg(shown)
                               : QStringLiteral("%1 was written on another computer; its %2 "
                                                "entries are converted for this one.")
                                     .arg(shown)
                                     .arg(analysis.plain.size());
    return addAll(additions, {origin});
}

CommandOutcome ScheduleCommands::exportCalendar(const CommandRequest& request) {
    CommandOutcome outcome;
    QList<Entry> entries;
    try {
        const ScheduleEdit edit(store_);
        for (qsizetype i = 0; i < edit.count(); ++i) {
            if (const std::optional<Entry> entry = edit.entry(i))
                entries << *entry;
            else
                outcome.addError(
                    QStringLiteral("entry %1 is damaged and is not exported.").arg(i + 1));
        }
    } catch (const BellnoteError& error) {
        return CommandOutcome::refused(error.numberedText());
    }
    const QByteArray calendar = CalendarExport::write(entries, clock_.now());
    if (request.path == u"-") {
        outcome.out = QString::fromUtf8(calendar);
        return outcome;
    }
    const QString shown = QDir::toNativeSeparators(request.path);
    try {
        FileAccess::replaceAtomically(request.path, calendar);
    } catch (const BellnoteError& error) {
        return CommandOutcome::refused(
            QStringLiteral("Cannot write %1: %2").arg(shown, error.numberedText()));
    }
    outcome.out = QStringLiteral("Wrote %1 entries to %2.\n").arg(entries.size()).arg(shown);
    return outcome;
}

CommandOutcome ScheduleCommands::importCalendar(const CommandRequest& request) {
    const QString shown = QDir::toNativeSeparators(request.path);
    QByteArray text;
    if (std::optional<CommandOutcome> unread = readInput(request.path, text))
        return *unread;
    const CalendarImport::Result calendar = CalendarImport::read(text, clock_.now());
    if (!calendar.broken.isEmpty())
        return CommandOutcome::refused(
            QStringLiteral("%1 is broken at %2. Nothing was added.").arg(shown, calendar.broken));
    QList<Addition> additions;
    for (const CalendarImport::Item& item : calendar.items)
        additions.append({item.entry, item.note});
    return addAll(additions, calendar.passed);
}
