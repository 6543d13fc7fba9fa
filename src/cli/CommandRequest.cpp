#include "cli/CommandRequest.h"

#include "cli/IsoTime.h"

#include <QJsonValue>

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<CommandRequest::Action, const char*>, 6> ActionNames{{
    {CommandRequest::Action::Add, "add"},
    {CommandRequest::Action::List, "list"},
    {CommandRequest::Action::Remove, "remove"},
    {CommandRequest::Action::Export, "export"},
    {CommandRequest::Action::Import, "import"},
    {CommandRequest::Action::ImportSchedule, "import-schedule"},
}};

} // namespace

bool CommandRequest::changesSchedule() const {
    return action == Action::Add || action == Action::Remove || action == Action::Import ||
           action == Action::ImportSchedule;
}

QJsonObject CommandRequest::toJson() const {
    QJsonObject object;
    for (const auto& [value, name] : ActionNames) {
        if (value == action)
            object[QStringLiteral("action")] = QString::fromLatin1(name);
    }
    switch (action) {
    case Action::Add:
        object[QStringLiteral("due")] = IsoTime::format(due);
        object[QStringLiteral("recurrence")] = static_cast<int>(recurrence);
        object[QStringLiteral("kind")] = static_cast<int>(static_cast<unsigned char>(kind));
        object[QStringLiteral("text")] = text;
        break;
    case Action::List:
        object[QStringLiteral("json")] = json;
        break;
    case Action::Remove:
        object[QStringLiteral("number")] = number;
        if (expectedText)
            object[QStringLiteral("text")] = *expectedText;
        break;
    case Action::Export:
    case Action::Import:
    case Action::ImportSchedule:
        object[QStringLiteral("path")] = path;
        break;
    }
    return object;
}

std::optional<CommandRequest> CommandRequest::fromJson(const QJsonObject& object) {
    CommandRequest request;
    const QString name = object.value(QStringLiteral("action")).toString();
    bool known = false;
    for (const auto& [value, actionName] : ActionNames) {
        if (name == QLatin1String(actionName)) {
            request.action = value;
            known = true;
        }
    }
    if (!known)
        return std::nullopt;
    switch (request.action) {
    case Action::Add: {
        const std::optional<DateTime> due =
            IsoTime::parse(object.value(QStringLiteral("due")).toString());
        const int recurrence = object.value(QStringLiteral("recurrence")).toInt(-1);
        const int kind = object.value(QStringLiteral("kind")).toInt(-1);
        if (!due || !rowOf(static_cast<Recurrence>(recurrence)) || (kind != '0' && kind != '1') ||
            !object.value(QStringLiteral("text")).isString())
            return std::nullopt;
        request.due = *due;
        request.recurrence = static_cast<Recurrence>(recurrence);
        request.kind = static_cast<TaskKind>(kind);
        request.text = object.value(QStringLiteral("text")).toString();
        break;
    }
    case Action::List:
        request.json = object.value(QStringLiteral("json")).toBool();
        break;
    case Action::Remove: {
        const QJsonValue number = object.value(QStringLiteral("number"));
        if (!number.isDouble())
            return std::nullopt;
        request.number = number.toInteger();
        if (object.contains(QStringLiteral("text")))
            request.expectedText = object.value(QStringLiteral("text")).toString();
        break;
    }
    case Action::Export:
    case Action::Import:
    case Action::ImportSchedule:
        request.path = object.value(QStringLiteral("path")).toString();
        if (request.path.isEmpty())
            return std::nullopt;
        break;
    }
    return request;
}

CommandOutcome CommandOutcome::refused(const QString& message) {
    CommandOutcome outcome;
    outcome.code = Refused;
    outcome.addError(message);
    return outcome;
}

void CommandOutcome::addError(const QString& message) {
    err += QStringLiteral("Bellnote: ") + message + QLatin1Char('\n');
}

QJsonObject CommandOutcome::toJson() const {
    return {
        {QStringLiteral("code"), code}, {QStringLiteral("out"), out}, {QStringLiteral("err"), err}};
}

std::optional<CommandOutcome> CommandOutcome::fromJson(const QJsonObject& object) {
    const QJsonValue code = object.value(QStringLiteral("code"));
    if (!code.isDouble())
        return std::nullopt;
    CommandOutcome outcome;
    outcome.code = code.toInt();
    outcome.out = object.value(QStringLiteral("out")).toString();
    outcome.err = object.value(QStringLiteral("err")).toString();
    return outcome;
}
