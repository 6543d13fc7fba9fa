#pragma once

#include "store/DateTime.h"
#include "store/Recurrence.h"
#include "store/TaskKind.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One scripting command, resolved: times absolute, paths absolute. It is
// what the command line hands to the running copy, so it carries nothing
// that depends on the asking process (its working folder, its clock).
struct CommandRequest {
    enum class Action { Add, List, Remove, Export, Import, ImportSchedule };
    Action action = Action::List;

    // Add
    DateTime due;
    Recurrence recurrence = Recurrence::Once;
    TaskKind kind = TaskKind::Message;
    QString text;
    // List
    bool json = false;
    // Remove: the 1-based number of --list, and the text it must still have
    qint64 number = 0;
    std::optional<QString> expectedText;
    // Export ("-" for standard output), Import, ImportSchedule
    QString path;

    // Whether the running copy should make it, so its table follows.
    bool changesSchedule() const;

    QJsonObject toJson() const;
    // nullopt for an object that is no request.
    static std::optional<CommandRequest> fromJson(const QJsonObject& object);
};

// What a command gives back, whichever process ran it.
struct CommandOutcome {
    static constexpr int Done = 0;
    static constexpr int Refused = 1;
    static constexpr int BadUsage = 2;

    int code = Done;
    QString out; // for standard output
    QString err; // for standard error, each line already prefixed "Bellnote: "

    static CommandOutcome refused(const QString& message);
    void addError(const QString& message);

    QJsonObject toJson() const;
    static std::optional<CommandOutcome> fromJson(const QJsonObject& object);
};
