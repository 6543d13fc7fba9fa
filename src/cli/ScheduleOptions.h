#pragma once

#include "cli/CommandRequest.h"

#include <QCommandLineOption>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class QCommandLineParser;

// The scripting options of the command line (--add, --list, --remove,
// --export, --import, --import-schedule and their companions), added to the
// program's parser and read back as one resolved request.
class ScheduleOptions {
public:
    ScheduleOptions();
    void addTo(QCommandLineParser& parser) const;

    // Whether any of these options is on the command line.
    bool anySet(const QCommandLineParser& parser) const;

    struct Reading {
        std::optional<CommandRequest> request; // set when it reads
        QString usageError;                    // otherwise why not
    };
    // Reads the options and the positional arguments. `now` resolves "+N"
    // times; relative paths are taken from `workingFolder`.
    Reading read(const QCommandLineParser& parser, const QDateTime& now,
                 const QString& workingFolder) const;

    // "YYYY-MM-DD HH:MM[:SS]" in local time, or "+N" with s, m, h or d after
    // it, from `now`; nullopt when it is neither or names no real time.
    static std::optional<DateTime> parseWhen(const QString& when, const QDateTime& now);
    // "day", "week", "fortnight", "month", "year"; nullopt otherwise.
    static std::optional<Recurrence> parseEvery(const QString& word);

private:
    QCommandLineOption add_;
    QCommandLineOption every_;
    QCommandLineOption run_;
    QCommandLineOption list_;
    QCommandLineOption json_;
    QCommandLineOption remove_;
    QCommandLineOption text_;
    QCommandLineOption export_;
    QCommandLineOption import_;
    QCommandLineOption importSchedule_;
};
