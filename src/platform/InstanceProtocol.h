#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

// The messages of the instance channel, through which other processes of
// the user (a second start, "Bellnote --quit", the command line) reach the
// copy that runs on an application folder.
//
// Framing: every message is one line, a JSON object in its compact form
// followed by "\n". JSON escapes every line break inside a string, so a
// line never holds a raw one. A connection carries one request and then one
// reply; the server closes it after the reply, except where the reply says
// otherwise (quit: it closes when the process ends).
//
//   request  {"v":1,"request":"quit"}                  "args":{...} where the request has any
//   reply    {"v":1,"ok":true}                         "result":{...} where it gives any
//            {"v":1,"ok":false,"error":"unknown-request","message":"..."}
//
// "v" is the version of this layout; a server answers a request of a
// version it does not speak with the error "version". A request's name is
// its Request value's name in lower case.
//
// Limits: a request line is at most MaxRequestBytes with its newline, a
// reply at most MaxReplyBytes; the server also limits how many connections
// it keeps and how long one may take (InstanceChannel::Limits).
namespace InstanceProtocol {
Q_NAMESPACE

constexpr int Version = 1;
constexpr qsizetype MaxRequestBytes = 64 * 1024;
constexpr qsizetype MaxReplyBytes = 16 * 1024 * 1024;

// A new request is a value here and a handler that the running copy
// registers for it (InstanceChannel::handle).
enum class Request {
    Quit, // end as the tray menu's close does, without asking
    Show, // come forward: the tray menu's choices in a window (a second start)
    // A scripting command that changes the schedule (--add, --remove,
    // --import, --import-schedule): the command in args, what it printed
    // and its exit status in the result.
    Schedule,
};
Q_ENUM_NS(Request)

// What "error" holds in a failed reply.
namespace Error {
inline const QString BadRequest = QStringLiteral("bad-request"); // not a request at all
inline const QString Version = QStringLiteral("version");        // a version not spoken
inline const QString UnknownRequest = QStringLiteral("unknown-request");
inline const QString TooLarge = QStringLiteral("too-large"); // over MaxRequestBytes
inline const QString Timeout = QStringLiteral("timeout");    // no whole request in time
inline const QString Busy = QStringLiteral("busy");          // too many connections
inline const QString Failed = QStringLiteral("failed");      // the handler failed
// Only on the asking side, never sent:
inline const QString NotRunning = QStringLiteral("not-running"); // nobody listens
inline const QString NoReply = QStringLiteral("no-reply");   // closed, or silent until the deadline
inline const QString BadReply = QStringLiteral("bad-reply"); // an answer that is no reply
} // namespace Error

struct Reply {
    QString error; // empty: the request was done
    QString message;
    QJsonObject result;
    // The connection stays open until this process ends: the asker's sign
    // that it has. Not sent.
    bool untilExit = false;

    bool ok() const { return error.isEmpty(); }
    static Reply done(const QJsonObject& result = {}) { return Reply{{}, {}, result, false}; }
    // Done, and the end of this process will close the connection.
    static Reply doneUntilExit() { return Reply{{}, {}, {}, true}; }
    static Reply failure(const QString& error, const QString& message) {
        return Reply{error, message, {}, false};
    }
};

// A request as the server reads it: which one, and its arguments.
struct Incoming {
    Request request = Request::Quit;
    QJsonObject args;
};

QString nameOf(Request request);
std::optional<Request> requestNamed(const QString& name);

// Each ends with the newline.
QByteArray encodeRequest(Request request, const QJsonObject& args = {});
QByteArray encodeReply(const Reply& reply);

// `line` without its newline. A line that is no request of this version
// gives the failure to answer with.
std::optional<Incoming> decodeRequest(QByteArrayView line, Reply& failure);
// `line` without its newline; anything but a reply of this version is the
// failure BadReply.
Reply decodeReply(QByteArrayView line);

} // namespace InstanceProtocol
