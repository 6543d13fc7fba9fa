#include "platform/InstanceProtocol.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QMetaEnum>

namespace InstanceProtocol {

namespace {

// Constant, so a message made during another file's static start-up has its keys.
constexpr QLatin1String VersionKey("v");
constexpr QLatin1String RequestKey("request");
constexpr QLatin1String ArgsKey("args");
constexpr QLatin1String OkKey("ok");
constexpr QLatin1String ResultKey("result");
constexpr QLatin1String ErrorKey("error");
constexpr QLatin1String MessageKey("message");

QByteArray line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QJsonObject> objectIn(QByteArrayView text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

QString nameOf(Request request) {
    const QMetaEnum names = QMetaEnum::fromType<Request>();
    return QString::fromLatin1(names.valueToKey(int(request))).toLower();
}

std::optional<Request> requestNamed(const QString& name) {
    const QMetaEnum names = QMetaEnum::fromType<Request>();
    for (int i = 0; i < names.keyCount(); ++i) {
        const auto request = Request(names.value(i));
        if (nameOf(request) == name)
            return request;
    }
    return std::nullopt;
}

QByteArray encodeRequest(Request request, const QJsonObject& args) {
    QJsonObject object{{VersionKey, Version}, {RequestKey, nameOf(request)}};
    if (!args.isEmpty())
        object.insert(ArgsKey, args);
    return line(object);
}

QByteArray encodeReply(const Reply& reply) {
    QJsonObject object{{VersionKey, Version}, {OkKey, reply.ok()}};
    if (reply.ok()) {
        if (!reply.result.isEmpty())
            object.insert(ResultKey, reply.result);
    } else {
        object.insert(ErrorKey, reply.error);
        object.insert(MessageKey, reply.message);
    }
    return line(object);
}

std::optional<Incoming> decodeRequest(QByteArrayView text, Reply& failure) {
    const std::optional<QJsonObject> object = objectIn(text);
    if (!object) {
        failure = Reply::failure(Error::BadRequest, QStringLiteral("not a JSON object"));
        return std::nullopt;
    }
    // The version first: another version may lay its requests out otherwise.
    if ((*object)[VersionKey].toDouble(-1) != Version) {
        failure = Reply::failure(Error::Version,
                                 QStringLiteral("this copy speaks version %1").arg(Version));
        return std::nullopt;
    }
    const QJsonValue args = (*object)[ArgsKey];
    if (!(*object)[RequestKey].isString() || !(args.isUndefined() || args.isObject())) {
        failure = Reply::failure(Error::BadRequest, QStringLiteral("not a request"));
        return std::nullopt;
    }
    const QString name = (*object)[RequestKey].toString();
    const std::optional<Request> request = requestNamed(name);
    if (!request) {
        failure = Reply::failure(Error::UnknownRequest,
                                 QStringLiteral("no request \"%1\"").arg(name.left(64)));
        return std::nullopt;
    }
    return Incoming{*request, (*object)[ArgsKey].toObject()};
}

Reply decodeReply(QByteArrayView text) {
    const std::optional<QJsonObject> object = objectIn(text);
    if (!object || (*object)[VersionKey].toDouble(-1) != Version || !(*object)[OkKey].isBool())
        return Reply::failure(Error::BadReply, QStringLiteral("not a reply"));
    if ((*object)[OkKey].toBool())
        return Reply::done((*object)[ResultKey].toObject());
    const QString error = (*object)[ErrorKey].toString();
    return Reply::failure(error.isEmpty() ? Error::BadReply : error,
                          (*object)[MessageKey].toString());
}

} // namespace InstanceProtocol
