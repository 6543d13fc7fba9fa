#include "platform/InstanceChannel.h"
#include "platform/InstanceAsking.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <optional>

// On Windows the channel is a named pipe (QLocalServer), open to this user
// alone. A pipe goes with the process that made it, so none is ever left
// behind; the folder's lock decides who may make it.

namespace {

namespace Error = InstanceProtocol::Error;
using Reply = InstanceProtocol::Reply;

void answer(QLocalSocket* socket, const Reply& reply) {
    socket->write(InstanceProtocol::encodeReply(reply));
    socket->flush();
}

// How long an answered connection is kept for the asker to read the answer.
// Closing a pipe at once throws away what the other side has not read yet
// (a "busy" answer to a client still sending its request, say); the asker
// closes first as soon as it has the line.
constexpr int ReadGraceMs = 1000;

// Answers, then closes once the asker has had time to read it.
void answerAndClose(QLocalSocket* socket, const Reply& reply) {
    answer(socket, reply);
    QTimer::singleShot(ReadGraceMs, socket, [socket] { socket->disconnectFromServer(); });
}

} // namespace

class InstanceChannel::Server {
public:
    Server(const QString& path, const Limits& limits, const std::map<Request, Handler>& handlers)
        : path_(path), limits_(limits), handlers_(handlers) {}

    bool start() {
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        if (!server_.listen(path_))
            return false;
        QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] { take(); });
        return true;
    }
    bool listening() const { return server_.isListening(); }
    int connectionCount() const { return open_; }

private:
    void take() {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            ++open_;
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QObject::destroyed, &server_, [this] { --open_; });
            if (open_ > limits_.connections) {
                answerAndClose(socket, Reply::failure(Error::Busy, QStringLiteral("too many")));
                continue;
            }
            // The whole request, and taking the reply, within the idle time.
            auto* idle = new QTimer(socket);
            idle->setSingleShot(true);
            QObject::connect(idle, &QTimer::timeout, socket, [socket] {
                if (socket->property("bellnoteAnswered").toBool())
                    socket->disconnectFromServer();
                else
                    answerAndClose(socket, Reply::failure(Error::Timeout,
                                                          QStringLiteral("no request in time")));
            });
            idle->start(limits_.idle);
            QObject::connect(socket, &QLocalSocket::readyRead, socket,
                             [this, socket] { read(socket); });
            if (socket->bytesAvailable() > 0)
                read(socket);
        }
    }

    void read(QLocalSocket* socket) {
        if (socket->property("bellnoteAnswered").toBool()) {
            socket->readAll(); // one request per connection
            return;
        }
        QByteArray pending = socket->property("bellnotePending").toByteArray() + socket->readAll();
        const qsizetype end = pending.indexOf('\n');
        if (end < 0) {
            if (pending.size() >= limits_.requestBytes) {
                socket->setProperty("bellnoteAnswered", true);
                answerAndClose(
                    socket, Reply::failure(Error::TooLarge, QStringLiteral("request too large")));
                return;
            }
            socket->setProperty("bellnotePending", pending);
            return;
        }
        socket->setProperty("bellnoteAnswered", true);
        socket->setProperty("bellnotePending", QByteArray());
        if (end + 1 > limits_.requestBytes) {
            answerAndClose(socket,
                           Reply::failure(Error::TooLarge, QStringLiteral("request too large")));
            return;
        }
        Reply reply;
        const std::optional<InstanceProtocol::Incoming> incoming =
            InstanceProtocol::decodeRequest(QByteArrayView(pending.constData(), end), reply);
        if (incoming) {
            const auto handler = handlers_.find(incoming->request);
            if (handler == handlers_.end()) {
                reply = Reply::failure(Error::UnknownRequest,
                                       InstanceProtocol::nameOf(incoming->request));
            } else {
                try {
                    reply = handler->second(incoming->args);
                } catch (const std::exception& e) {
                    reply = Reply::failure(Error::Failed, QString::fromLocal8Bit(e.what()));
                }
            }
        }
        if (reply.untilExit) {
            // Open until this process ends: the asker's sign that it has.
            answer(socket, reply);
            if (auto* idle = socket->findChild<QTimer*>())
                idle->stop();
            return;
        }
        answerAndClose(socket, reply);
    }

    QString path_;
    Limits limits_;
    const std::map<Request, Handler>& handlers_;
    QLocalServer server_;
    int open_ = 0;
};

namespace {

// The asking side: every wait ends at one deadline; no event loop is needed.
class AskingSocket {
public:
    explicit AskingSocket(QDeadlineTimer deadline) : deadline_(deadline) {}

    bool connectTo(const QString& path) {
        socket_.connectToServer(path);
        return socket_.waitForConnected(int(qMax<qint64>(deadline_.remainingTime(), 0)));
    }
    void sendAll(const QByteArray& bytes) {
        socket_.write(bytes);
        while (socket_.bytesToWrite() > 0 &&
               socket_.waitForBytesWritten(int(qMax<qint64>(deadline_.remainingTime(), 0)))) {
        }
    }
    // One line without its newline; none when the connection closed first
    // (`closed`), at the deadline or past MaxReplyBytes.
    std::optional<QByteArray> readLine(bool& closed) {
        closed = false;
        while (true) {
            pending_ += socket_.readAll();
            const qsizetype end = pending_.indexOf('\n');
            if (end >= 0) {
                QByteArray line = pending_.left(end);
                pending_.remove(0, end + 1);
                return line;
            }
            if (pending_.size() > InstanceProtocol::MaxReplyBytes)
                return std::nullopt;
            if (socket_.state() != QLocalSocket::ConnectedState) {
                closed = true;
                return std::nullopt;
            }
            if (deadline_.hasExpired())
                return std::nullopt;
            if (!socket_.waitForReadyRead(int(qMax<qint64>(deadline_.remainingTime(), 1))) &&
                socket_.state() != QLocalSocket::ConnectedState && socket_.bytesAvailable() == 0) {
                closed = true;
                pending_ += socket_.readAll();
                if (pending_.indexOf('\n') < 0)
                    return std::nullopt;
            }
        }
    }
    // True when the other side closed the connection before the deadline.
    bool waitClosed() {
        while (socket_.state() == QLocalSocket::ConnectedState) {
            if (deadline_.hasExpired())
                return false;
            socket_.waitForDisconnected(int(qMax<qint64>(deadline_.remainingTime(), 1)));
            socket_.readAll();
        }
        return true;
    }

private:
    QDeadlineTimer deadline_;
    QLocalSocket socket_;
    QByteArray pending_;
};

Reply exchangeOnce(AskingSocket& socket, const QString& path, InstanceProtocol::Request request,
                   const QJsonObject& args, bool& closed) {
    closed = false;
    if (!socket.connectTo(path))
        return Reply::failure(Error::NotRunning, QStringLiteral("no copy listens"));
    socket.sendAll(InstanceProtocol::encodeRequest(request, args));
    const std::optional<QByteArray> line = socket.readLine(closed);
    if (!line)
        return Reply::failure(Error::NoReply, closed ? QStringLiteral("closed without a reply")
                                                     : QStringLiteral("no reply in time"));
    return InstanceProtocol::decodeReply(*line);
}

Reply exchange(std::unique_ptr<AskingSocket>& socket, QDeadlineTimer deadline, const QString& path,
               InstanceProtocol::Request request, const QJsonObject& args, bool& closed) {
    return InstanceAsking::untilAnswered(deadline, closed, [&] {
        socket = std::make_unique<AskingSocket>(deadline);
        return exchangeOnce(*socket, path, request, args, closed);
    });
}

} // namespace

InstanceChannel::InstanceChannel(const QString& appFolder, const QString& socketDir)
    : path_(socketDir.isEmpty() ? QString() : QDir(socketDir).filePath(fileNameFor(appFolder))) {}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::fileNameFor(const QString& appFolder) {
    return InstanceLock::keyFor(appFolder) + QStringLiteral(".socket");
}

void InstanceChannel::handle(Request request, Handler handler) {
    handlers_[request] = std::move(handler);
}

bool InstanceChannel::listen(const InstanceLock& lock, const Limits& limits) {
    // Windows lets several servers share one pipe name: only the holder of
    // the folder's lock may make it.
    if (path_.isEmpty() || !lock.isHeld())
        return false;
    server_ = std::make_unique<Server>(path_, limits, handlers_);
    if (server_->start())
        return true;
    server_.reset();
    return false;
}

bool InstanceChannel::listen(const InstanceLock& lock) {
    return listen(lock, Limits{});
}

bool InstanceChannel::isListening() const {
    return server_ && server_->listening();
}

int InstanceChannel::connectionCount() const {
    return server_ ? server_->connectionCount() : 0;
}

InstanceChannel::Reply InstanceChannel::ask(Request request, const QJsonObject& args,
                                            std::chrono::milliseconds wait) const {
    std::unique_ptr<AskingSocket> socket;
    bool closed = false;
    return exchange(socket, QDeadlineTimer(wait), path_, request, args, closed);
}

InstanceChannel::QuitResult InstanceChannel::requestQuit(std::chrono::milliseconds wait,
                                                         QString* why) const {
    std::unique_ptr<AskingSocket> socket;
    bool closed = false;
    const Reply reply = exchange(socket, QDeadlineTimer(wait), path_, Request::Quit, {}, closed);
    return InstanceAsking::quitResult(
        reply, closed, [&] { return socket->waitClosed(); }, why);
}
