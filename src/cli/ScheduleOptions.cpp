#include "cli/ScheduleOptions.h"

#include "cli/EntryText.h"

#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>

namespace {

QString absolute(const QString& path, const QString& workingFolder) {
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path));
}

} // namespace

ScheduleOptions::ScheduleOptions()
    : add_(QStringLiteral("add"),
           QStringLiteral("Add an entry due at WHEN: \"YYYY-MM-DD HH:MM[:SS]\" in local time, "
                          "or +N followed by s, m, h or d (seconds, minutes, hours, days from "
                          "now). TEXT, the one argument after the options, is the message "
                          "(after -- when it starts with a dash)."),
           QStringLiteral("WHEN")),
      every_(QStringLiteral("every"),
             QStringLiteral("With --add: repeat the entry every day, week, fortnight (fifteen "
                            "days, as Bellnote counts a fortnight), month or year."),
             QStringLiteral("PERIOD")),
      run_(QStringLiteral("run"),
           QStringLiteral("With --add: TEXT is a program or file to start, which must exist.")),
      list_(QStringLiteral("list"),
            QStringLiteral("Print the entries in file order: number, due time, recurrence, "
                           "kind, text, separated by tabs.")),
      json_(QStringLiteral("json"), QStringLiteral("With --list: print a JSON array instead.")),
      remove_(QStringLiteral("remove"),
              QStringLiteral("Remove entry N, numbered as --list numbers them."),
              QStringLiteral("N")),
      text_(QStringLiteral("text"),
            QStringLiteral("With --remove: remove it only when its text is still TEXT."),
            QStringLiteral("TEXT")),
      export_(QStringLiteral("export"),
              QStringLiteral("Write every entry to the iCalendar file FILE (- for standard "
                             "output)."),
              QStringLiteral("FILE")),
      import_(QStringLiteral("import"),
              QStringLiteral("Add the events and to-dos of the iCalendar file FILE."),
              QStringLiteral("FILE")),
      importSchedule_(QStringLiteral("import-schedule"),
                      QStringLiteral("Add the entries of a schedule file FILE copied from "
                                     "another computer."),
                      QStringLiteral("FILE")) {}

void ScheduleOptions::addTo(QCommandLineParser& parser) const {
    parser.addOptions(
        {add_, every_, run_, list_, json_, remove_, text_, export_, import_, importSchedule_});
    // TEXT is described with --add; the usage line stays "[options]".
}

bool ScheduleOptions::anySet(const QCommandLineParser& parser) const {
    for (const QCommandLineOption* option : {&add_, &every_, &run_, &list_, &json_, &remove_,
                                             &text_, &export_, &import_, &importSchedule_}) {
        if (parser.isSet(*option))
            return true;
    }
    return false;
}

std::optional<DateTime> ScheduleOptions::parseWhen(const QString& when, const QDateTime& now) {
    static const QRegularExpression relative(QStringLiteral("^\\+(\\d{1,9})([smhd])$"));
    const QRegularExpressionMatch offset = relative.match(when);
    if (offset.hasMatch()) {
        qint64 seconds = offset.captured(1).toLongLong();
        switch (offset.captured(2).at(0).toLatin1()) {
        case 'd':
            seconds *= 24;
            [[fallthrough]];
        case 'h':
            seconds *= 60;
            [[fallthrough]];
        case 'm':
            seconds *= 60;
            break;
        default:
            break;
        }
        // Seconds of real time: across a daylight-saving change the wall
        // clock moves by more or less.
        return DateTime::fromQDateTime(now.addSecs(seconds));
    }
    static const QRegularExpression absolute(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch at = absolute.match(when.trimmed());
    if (!at.hasMatch())
        return std::nullopt;
    const QDate date(at.captured(1).toInt(), at.captured(2).toInt(), at.captured(3).toInt());
    const QTime time(at.captured(4).toInt(), at.captured(5).toInt(),
                     at.captured(6).isEmpty() ? 0 : at.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return DateTime(date, time);
}

std::optional<Recurrence> ScheduleOptions::parseEvery(const QString& word) {
    for (const Recurrence recurrence :
         {Recurrence::Daily, Recurrence::Weekly, Recurrence::Fortnightly, Recurrence::Monthly,
          Recurrence::Yearly}) {
        if (word == EntryText::recurrenceName(recurrence))
            return recurrence;
    }
    return std::nullopt;
}

ScheduleOptions::Reading ScheduleOptions::read(const QCommandLineParser& parser,
                                               const QDateTime& now,
                                               const QString& workingFolder) const {
    Reading reading;
    const auto usage = [&reading](const QString& message) {
        reading.usageError = message;
        return reading;
    };
    QList<const QCommandLineOption*> actions;
    for (const QCommandLineOption* option :
         {&add_, &list_, &remove_, &export_, &import_, &importSchedule_}) {
        if (parser.isSet(*option))
            actions << option;
    }
    if (actions.size() > 1)
        return usage(QStringLiteral("--%1 and --%2 cannot be used together.")
                         .arg(actions[0]->names().first(), actions[1]->names().first()));
    if (actions.isEmpty())
        return usage(QStringLiteral("--every, --run, --json and --text go with --add, --list "
                                    "or --remove."));
    const QCommandLineOption& action = *actions.first();
    const auto onlyWith = [&](const QCommandLineOption& option, const QCommandLineOption& owner) {
        return !parser.isSet(option) || &action == &owner;
    };
    if (!onlyWith(every_, add_) || !onlyWith(run_, add_))
        return usage(QStringLiteral("--every and --run go with --add."));
    if (!onlyWith(json_, list_))
        return usage(QStringLiteral("--json goes with --list."));
    if (!onlyWith(text_, remove_))
        return usage(QStringLiteral("--text goes with --remove."));
    const QStringList positional = parser.positionalArguments();
    if (&action != &add_ && !positional.isEmpty())
        return usage(QStringLiteral("Unexpected argument '%1'.").arg(positional.first()));

    CommandRequest request;
    if (&action == &add_) {
        request.action = CommandRequest::Action::Add;
        if (positional.size() != 1)
            return usage(positional.isEmpty()
                             ? QStringLiteral("--add needs the entry's TEXT after WHEN.")
                             : QStringLiteral("--add takes one TEXT; quote a text with blanks "
                                              "(unexpected '%1').")
                                   .arg(positional.at(1)));
        const std::optional<DateTime> due = parseWhen(parser.value(add_), now);
        if (!due)
            return usage(QStringLiteral("WHEN must be \"YYYY-MM-DD HH:MM[:SS]\" or +N followed "
                                        "by s, m, h or d, not '%1'.")
                             .arg(parser.value(add_)));
        request.due = *due;
        if (parser.isSet(every_)) {
            const std::optional<Recurrence> every = parseEvery(parser.value(every_));
            if (!every)
                return usage(QStringLiteral("--every takes day, week, fortnight, month or year, "
                                            "not '%1'.")
                                 .arg(parser.value(every_)));
            request.recurrence = *every;
        }
        request.text = positional.first();
        if (parser.isSet(run_)) {
            request.kind = TaskKind::Run;
            // The running copy starts it from another folder.
            if (!request.text.isEmpty())
                request.text = absolute(request.text, workingFolder);
        }
    } else if (&action == &list_) {
        request.action = CommandRequest::Action::List;
        request.json = parser.isSet(json_);
    } else if (&action == &remove_) {
        request.action = CommandRequest::Action::Remove;
        bool ok = false;
        request.number = parser.value(remove_).toLongLong(&ok);
        if (!ok || request.number < 1)
            return usage(QStringLiteral("--remove takes an entry number from --list, not '%1'.")
                             .arg(parser.value(remove_)));
        if (parser.isSet(text_))
            request.expectedText = parser.value(text_);
    } else {
        request.action = &action == &export_   ? CommandRequest::Action::Export
                         : &action == &import_ ? CommandRequest::Action::Import
                                               : CommandRequest::Action::ImportSchedule;
        const QString path = parser.value(action);
        if (path.isEmpty())
            return usage(QStringLiteral("--%1 needs a file name.").arg(action.names().first()));
        request.path = request.action == CommandRequest::Action::Export && path == u"-"
                           ? path
                           : absolute(path, workingFolder);
    }
    reading.request = request;
    return reading;
}
