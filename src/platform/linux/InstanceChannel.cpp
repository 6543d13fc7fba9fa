#include "platform/InstanceChannel.h"
#include "platform/InstanceAsking.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <optional>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
namespace Error = InstanceProtocol::Error;
using Reply = InstanceProtocol::Reply;

constexpr int Backlog = 16;
// Accepting yields to the event loop after this many, so a flood of
// connections cannot hold the tick up.
constexpr int AcceptsPerWake = 64;
// After an accept that failed for want of a descriptor, the next try waits
// this long; the connection stays queued meanwhile.
constexpr auto AcceptRetry = 250ms;
// How often the socket file is checked to be there and still ours while
// its folder cannot be watched; with the watch, only as a safety net.
constexpr auto SocketCheck = 2s;
constexpr auto WatchedSocketCheck = 60s;

bool toAddress(const QString& path, sockaddr_un& address) {
    const QByteArray name = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    if (name.isEmpty() || name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> idOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// A listening socket at `path`. It is bound under a name of its own, closed
// to others, and then renamed over `path`: the path never lacks a socket
// while an old one is replaced, and never offers an open one.
int listenAt(const QString& path, FileId& id) {
    sockaddr_un final{};
    sockaddr_un temp{};
    if (!toAddress(path, final) ||
        !toAddress(path + QStringLiteral(".%1.new").arg(::getpid()), temp)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    ::unlink(temp.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&temp), sizeof temp) != 0 ||
        ::chmod(temp.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, Backlog) != 0 ||
        ::rename(temp.sun_path, final.sun_path) != 0) {
        const int error = errno;
        ::unlink(temp.sun_path);
        ::close(fd);
        errno = error;
        return -1;
    }
    const std::optional<FileId> bound = idOf(path);
    id = bound.value_or(FileId{});
    return fd;
}

bool fromThisUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == ::geteuid();
}

} // namespace

// One accepted connection: its descriptor, watched for reading and, while
// a reply is on its way out, for writing.
class PeerSocket {
public:
    explicit PeerSocket(int fd) : fd_(fd) {}
    ~PeerSocket() {
        // Notifiers go before the descriptor: a new socket may get its number.
        for (QSocketNotifier* notifier : {reader_, writer_}) {
            if (notifier) {
                notifier->setEnabled(false);
                notifier->deleteLater(); // it may be the one whose signal runs now
            }
        }
        ::close(fd_);
    }
    PeerSocket(const PeerSocket&) = delete;
    PeerSocket& operator=(const PeerSocket&) = delete;

    int fd() const { return fd_; }
    QSocketNotifier*& reader() { return reader_; }
    QSocketNotifier*& writer() { return writer_; }

private:
    int fd_;
    QSocketNotifier* reader_ = nullptr;
    QSocketNotifier* writer_ = nullptr;
};

// The listening side: the socket, its connections and their limits.
class InstanceChannel::Server {
public:
    Server(const QString& path, const InstanceLock& lock, const Limits& limits,
           const std::map<Request, Handler>& handlers)
        : path_(path), lock_(lock), limits_(limits), handlers_(handlers) {
        checkTimer_.setInterval(SocketCheck);
        QObject::connect(&checkTimer_, &QTimer::timeout, &context_, [this] { checkSocketFile(); });
        retryTimer_.setSingleShot(true);
        retryTimer_.setInterval(AcceptRetry);
        QObject::connect(&retryTimer_, &QTimer::timeout, &context_, [this] {
            if (notifier_)
                notifier_->setEnabled(true);
            acceptPending();
        });
    }

    ~Server() {
        connections_.clear();
        stopListening();
        watchNotifier_.reset();
        if (watchFd_ >= 0)
            ::close(watchFd_);
    }

    bool start() {
        watchFolder();
        checkTimer_.start();
        return listenAgain();
    }

    bool listening() const { return fd_ >= 0; }
    int connectionCount() const { return int(connections_.size()); }

private:
    struct Connection {
        explicit Connection(int fd) : socket(fd) {}
        PeerSocket socket;
        QByteArray buffer;
        QByteArray unsent; // the rest of the reply
        bool answered = false;
        bool untilExit = false;
    };
    using Id = quint64; // never reused, unlike a descriptor

    bool listenAgain() {
        FileId id;
        const int fd = listenAt(path_, id);
        if (fd < 0)
            return false;
        stopListening();
        fd_ = fd;
        id_ = id;
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, &context_,
                         [this] { acceptPending(); });
        return true;
    }

    void stopListening() {
        notifier_.reset();
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    // The socket file may go (a cleaner, a user) or be replaced: while this
    // copy holds the folder, the path is its to take back.
    void checkSocketFile() {
        if (watch_ < 0)
            watchFolder();
        if (!lock_.isHeld())
            return;
        if (fd_ >= 0 && idOf(path_) == std::optional<FileId>(id_))
            return;
        listenAgain();
    }

    // The socket's folder watched, so a socket file that goes or is replaced
    // is seen when it happens, without a wakeup of its own every few seconds
    // while idle. Where the folder cannot be watched the check runs often.
    void watchFolder() {
        if (watchFd_ < 0) {
            watchFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (watchFd_ >= 0) {
                watchNotifier_ = std::make_unique<QSocketNotifier>(watchFd_, QSocketNotifier::Read);
                QObject::connect(watchNotifier_.get(), &QSocketNotifier::activated, &context_,
                                 [this] { onFolderChanged(); });
            }
        }
        if (watchFd_ >= 0) {
            const QByteArray folder = QFile::encodeName(QFileInfo(path_).absolutePath());
            watch_ =
                ::inotify_add_watch(watchFd_, folder.constData(),
                                    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                        IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
        }
        checkTimer_.setInterval(watch_ >= 0 ? WatchedSocketCheck : SocketCheck);
    }

    void onFolderChanged() {
        alignas(inotify_event) char events[4096];
        bool lost = false;
        for (;;) {
            const ssize_t got = ::read(watchFd_, events, sizeof events);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                // The folder went, or moved and is no longer the socket's. Only
                // the current watch counts: removing a watch reports it again.
                if (event->wd == watch_ && (event->mask & (IN_IGNORED | IN_MOVE_SELF)))
                    lost = true;
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        if (lost) {
            ::inotify_rm_watch(watchFd_, watch_);
            watch_ = -1;
            checkTimer_.setInterval(SocketCheck);
        }
        checkSocketFile();
    }

    void acceptPending() {
        for (int i = 0; i < AcceptsPerWake && fd_ >= 0; ++i) {
            const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                    continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return;
                // No descriptor or memory left (EMFILE, ENFILE, ENOBUFS): the
                // socket stays open and the connection queued, and since the
                // socket keeps reporting it, accepting pauses until the retry.
                notifier_->setEnabled(false);
                retryTimer_.start();
                return;
            }
            if (!fromThisUser(fd)) {
                ::close(fd);
                continue;
            }
            if (connectionCount() >= limits_.connections) {
                const QByteArray busy = InstanceProtocol::encodeReply(
                    Reply::failure(Error::Busy, QStringLiteral("too many connections")));
                [[maybe_unused]] const ssize_t sent =
                    ::send(fd, busy.constData(), size_t(busy.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
                ::close(fd);
                continue;
            }
            adopt(fd);
        }
    }

    void adopt(int fd) {
        const Id id = nextId_++;
        auto& connection = connections_[id];
        connection = std::make_unique<Connection>(fd);
        auto* reader = new QSocketNotifier(fd, QSocketNotifier::Read);
        connection->socket.reader() = reader;
        QObject::connect(reader, &QSocketNotifier::activated, &context_,
                         [this, id] { readFrom(id); });
        QTimer::singleShot(limits_.idle, &context_, [this, id] { expire(id); });
        readFrom(id);
    }

    Connection* find(Id id) {
        const auto found = connections_.find(id);
        return found == connections_.end() ? nullptr : found->second.get();
    }

    void expire(Id id) {
        Connection* connection = find(id);
        if (!connection || connection->untilExit)
            return;
        if (!connection->answered)
            answer(id, Reply::failure(Error::Timeout, QStringLiteral("no whole request in time")));
        // A client that does not take its reply loses it.
        drop(id);
    }

    void drop(Id id) { connections_.erase(id); }

    void readFrom(Id id) {
        Connection* connection = find(id);
        if (!connection)
            return;
        if (connection->answered) {
            // Only the end of the connection matters now; whatever else comes is dropped.
            char scrap[4096];
            const ssize_t got = ::recv(connection->socket.fd(), scrap, sizeof scrap, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                drop(id);
            return;
        }
        const qsizetype limit = limits_.requestBytes;
        // Past the limit the rest of an oversized request stays in the kernel.
        while (connection->buffer.size() <= limit) {
            char chunk[16384];
            const size_t room = size_t(std::min<qsizetype>(qsizetype(sizeof chunk),
                                                           limit + 1 - connection->buffer.size()));
            const ssize_t got = ::recv(connection->socket.fd(), chunk, room, MSG_DONTWAIT);
            if (got > 0) {
                connection->buffer.append(chunk, got);
                if (connection->buffer.indexOf('\n', connection->buffer.size() - got) >= 0)
                    break;
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            drop(id); // closed before its request was whole, or failed
            return;
        }
        const qsizetype end = connection->buffer.indexOf('\n');
        if (end < 0 ? connection->buffer.size() >= limit : end + 1 > limit) {
            answer(id, Reply::failure(Error::TooLarge,
                                      QStringLiteral("a request has at most %1 bytes").arg(limit)));
            return;
        }
        if (end < 0)
            return;
        Reply failure;
        const std::optional<InstanceProtocol::Incoming> incoming =
            InstanceProtocol::decodeRequest(QByteArrayView(connection->buffer).first(end), failure);
        connection->buffer.clear();
        // The handler may end the program or destroy this object only by
        // queueing that, so the connection is still there after it.
        answer(id, incoming ? run(*incoming) : failure);
    }

    Reply run(const InstanceProtocol::Incoming& incoming) {
        const auto handler = handlers_.find(incoming.request);
        if (handler == handlers_.end() || !handler->second)
            return Reply::failure(Error::UnknownRequest,
                                  QStringLiteral("this copy does not take \"%1\"")
                                      .arg(InstanceProtocol::nameOf(incoming.request)));
        try {
            return handler->second(incoming.args);
        } catch (const std::exception& error) {
            return Reply::failure(Error::Failed, QString::fromLocal8Bit(error.what()));
        }
    }

    void answer(Id id, const Reply& reply) {
        Connection* connection = find(id);
        if (!connection)
            return;
        connection->answered = true;
        connection->untilExit = reply.untilExit;
        connection->unsent = InstanceProtocol::encodeReply(reply);
        // Until the reply is out, nothing more is read: what the client
        // sends after its request is of no use.
        if (!reply.untilExit)
            connection->socket.reader()->setEnabled(false);
        sendRest(id);
    }

    // Sends what the kernel takes of the reply, then waits to send more;
    // closes once all of it is out, except where the connection stays.
    void sendRest(Id id) {
        Connection* connection = find(id);
        if (!connection)
            return;
        QByteArray& unsent = connection->unsent;
        while (!unsent.isEmpty()) {
            const ssize_t sent = ::send(connection->socket.fd(), unsent.constData(),
                                        size_t(unsent.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) {
                unsent.remove(0, sent);
            } else if (sent < 0 && errno == EINTR) {
                continue;
            } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // expire() ends a client that does not take it.
                QSocketNotifier*& writer = connection->socket.writer();
                if (!writer) {
                    writer = new QSocketNotifier(connection->socket.fd(), QSocketNotifier::Write);
                    QObject::connect(writer, &QSocketNotifier::activated, &context_,
                                     [this, id] { sendRest(id); });
                }
                writer->setEnabled(true);
                return;
            } else {
                drop(id); // the client went
                return;
            }
        }
        if (connection->socket.writer())
            connection->socket.writer()->setEnabled(false);
        if (!connection->untilExit)
            drop(id);
    }

    QString path_;
    const InstanceLock& lock_;
    Limits limits_;
    const std::map<Request, Handler>& handlers_;
    std::map<Id, std::unique_ptr<Connection>> connections_;
    Id nextId_ = 1;
    int fd_ = -1;
    FileId id_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer checkTimer_;
    QTimer retryTimer_;
    int watchFd_ = -1;
    int watch_ = -1;
    std::unique_ptr<QSocketNotifier> watchNotifier_;
    QObject context_; // first to go: no handler outlives the state above
};

namespace {

// The asking side's connection: every wait ends at one deadline, and no
// event loop is needed.
class AskingSocket {
public:
    enum class Connected { Yes, NotRunning, TimedOut };

    explicit AskingSocket(QDeadlineTimer deadline) : deadline_(deadline) {}
    ~AskingSocket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    AskingSocket(const AskingSocket&) = delete;
    AskingSocket& operator=(const AskingSocket&) = delete;

    Connected connectTo(const QString& path) {
        sockaddr_un address{};
        if (!toAddress(path, address))
            return Connected::NotRunning;
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd_ < 0)
            return Connected::NotRunning;
        while (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            if (errno == EINTR)
                continue;
            if (errno == EINPROGRESS)
                return waitFor(POLLOUT) && socketError() == 0 ? Connected::Yes
                                                              : Connected::TimedOut;
            // A full queue: the copy runs but takes no one just now.
            if (errno != EAGAIN)
                return Connected::NotRunning;
            if (deadline_.hasExpired())
                return Connected::TimedOut;
            const timespec pause{0, 10 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
        return Connected::Yes;
    }

    // As much of `bytes` as the other side takes before it closes or the deadline.
    void sendAll(const QByteArray& bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t sent =
                ::send(fd_, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (sent >= 0)
                done += sent;
            else if (errno != EINTR && (errno != EAGAIN || !waitFor(POLLOUT)))
                return;
        }
    }

    // One line without its newline; none when the connection closed first
    // (`closed`), at the deadline or past MaxReplyBytes.
    std::optional<QByteArray> readLine(bool& closed) {
        closed = false;
        while (true) {
            const qsizetype end = pending_.indexOf('\n');
            if (end >= 0) {
                QByteArray line = pending_.left(end);
                pending_.remove(0, end + 1);
                return line;
            }
            if (pending_.size() > InstanceProtocol::MaxReplyBytes)
                return std::nullopt;
            const int got = readSome();
            if (got == 0) {
                closed = true;
                return std::nullopt;
            }
            if (got < 0)
                return std::nullopt;
        }
    }

    // True when the other side closed the connection before the deadline.
    bool waitClosed() {
        while (true) {
            pending_.clear();
            const int got = readSome();
            if (got == 0)
                return true;
            if (got < 0)
                return false;
        }
    }

private:
    // Bytes read (> 0), 0 at the end of the connection, -1 at the deadline.
    int readSome() {
        while (true) {
            char buffer[16384];
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got > 0) {
                pending_.append(buffer, got);
                return int(got);
            }
            if (got == 0 || errno == ECONNRESET)
                return 0;
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN || !waitFor(POLLIN))
                return -1;
        }
    }

    bool waitFor(short events) {
        while (true) {
            pollfd watched{fd_, events, 0};
            const int ready = ::poll(&watched, 1, int(deadline_.remainingTime()));
            if (ready > 0)
                return true;
            if (ready == 0 || errno != EINTR)
                return false;
        }
    }

    int socketError() const {
        int error = 0;
        socklen_t length = sizeof error;
        return ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 ? error : errno;
    }

    QDeadlineTimer deadline_;
    int fd_ = -1;
    QByteArray pending_;
};

// The request's reply on `socket`; `closed` tells a connection that ended
// without one from one that stayed silent.
Reply exchangeOnce(AskingSocket& socket, const QString& path, InstanceProtocol::Request request,
                   const QJsonObject& args, bool& closed) {
    closed = false;
    switch (socket.connectTo(path)) {
    case AskingSocket::Connected::NotRunning:
        return Reply::failure(Error::NotRunning, QStringLiteral("no copy listens"));
    case AskingSocket::Connected::TimedOut:
        return Reply::failure(Error::NoReply, QStringLiteral("no connection in time"));
    case AskingSocket::Connected::Yes:
        break;
    }
    // A copy that turns the connection away ("busy") may have answered and
    // closed before the request is out: its answer is read all the same.
    socket.sendAll(InstanceProtocol::encodeRequest(request, args));
    const std::optional<QByteArray> line = socket.readLine(closed);
    if (!line)
        return Reply::failure(Error::NoReply, closed ? QStringLiteral("closed without a reply")
                                                     : QStringLiteral("no reply in time"));
    return InstanceProtocol::decodeReply(*line);
}

// As exchangeOnce, asking again while the copy is busy with other
// connections, until the deadline. `socket` is the last connection's.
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
    if (path_.isEmpty())
        return false;
    // A socket that is there belongs to a copy that died, but only the
    // folder's lock tells so.
    if (::access(QFile::encodeName(path_).constData(), F_OK) == 0 && !lock.isHeld())
        return false;
    server_ = std::make_unique<Server>(path_, lock, limits, handlers_);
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
