#pragma once

#include "platform/InstanceLock.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QLocalServer;

// How "Bellnote --quit" reaches the copy that runs on the same application
// folder: that copy listens on a local socket private to the user, named
// after the folder as its lock is, in the lock's folder. A request there
// takes the same way to the end as the tray menu's close does.
class QuitChannel {
public:
    enum class Request {
        Ended,        // the copy took the request and is gone
        NotRunning,   // no copy listens on this folder
        StillRunning, // the copy took the request but did not end in time
    };

    explicit QuitChannel(const QString& appFolder,
                         const QString& socketDir = InstanceLock::defaultDir());
    QuitChannel(const QuitChannel&) = delete;
    QuitChannel& operator=(const QuitChannel&) = delete;
    ~QuitChannel();

    // The running copy: listens until this object goes; onQuit runs on each
    // request. A socket left behind by a copy that died is removed, and only
    // while `lock` is held: then no other copy can be listening on it.
    // False when nothing listens.
    bool listen(const InstanceLock& lock, std::function<void()> onQuit);

    // The asking side: sends the request and waits up to `wait` for the copy
    // to end (its end closes the connection). Blocking; needs no event loop.
    Request requestQuit(std::chrono::milliseconds wait) const;

    QString socketPath() const { return path_; }
    // InstanceLock::keyFor() + ".quit"
    static QString fileNameFor(const QString& appFolder);

private:
    void takeConnection();

    QString path_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> onQuit_;
};
