#pragma once

#include "platform/InstanceLock.h"
#include "platform/InstanceProtocol.h"

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

// How other processes of the user reach the copy that runs on the same
// application folder: that copy listens on a local socket beside its lock,
// named after the folder as the lock is, open to this user alone. The
// messages are InstanceProtocol's.
//
// The listening side lives on the thread of the event loop and never waits
// there: a client that is slow, silent, floods it or holds many connections
// costs a bounded number of descriptors and bytes (Limits), never the
// program's tick. When accepting fails (no descriptor left) it pauses and
// tries again, and a socket file that went away is made again.
class InstanceChannel {
public:
    using Request = InstanceProtocol::Request;
    using Reply = InstanceProtocol::Reply;
    using Handler = std::function<Reply(const QJsonObject& args)>;

    struct Limits {
        int connections = 8; // more at once are answered "busy" and closed
        qsizetype requestBytes = InstanceProtocol::MaxRequestBytes;
        // From the connection on, for the whole request and for taking the
        // reply; a connection still at it then is closed.
        std::chrono::milliseconds idle{5000};
    };

    enum class QuitResult {
        Ended,        // the copy took the request and is gone
        NotRunning,   // no copy listens on this folder
        StillRunning, // the copy took the request but did not end in time
        Refused,      // the copy answered with an error
    };

    explicit InstanceChannel(const QString& appFolder,
                             const QString& socketDir = InstanceLock::defaultDir());
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;
    ~InstanceChannel();

    // The running copy's answer to `request`; one without a handler is
    // answered "unknown-request". Handlers run on the event loop's thread
    // and must be quick; one that ends the program or destroys this object
    // queues that, so its reply goes out first.
    void handle(Request request, Handler handler);
    // The running copy: listens until this object goes. A socket left
    // behind by a copy that died is replaced, and only while `lock` is held
    // (it must outlive this object): then no other copy can be listening on
    // it. False when nothing listens.
    bool listen(const InstanceLock& lock, const Limits& limits);
    bool listen(const InstanceLock& lock);
    bool isListening() const;
    // Connections the running copy holds now.
    int connectionCount() const;

    // The asking side: blocking, with a deadline, needs no event loop.
    // The reply, or a failure that says why there is none
    // (InstanceProtocol::Error: NotRunning, NoReply, BadReply).
    Reply ask(Request request, const QJsonObject& args, std::chrono::milliseconds wait) const;
    // Sends quit and waits up to `wait` for the copy to end (its end closes
    // the connection). `why`, when given, gets a refusal's message.
    QuitResult requestQuit(std::chrono::milliseconds wait, QString* why = nullptr) const;

    QString socketPath() const { return path_; }
    // InstanceLock::keyFor() + ".socket"
    static QString fileNameFor(const QString& appFolder);

private:
    class Server;

    QString path_;
    std::map<Request, Handler> handlers_;
    std::unique_ptr<Server> server_;
};
