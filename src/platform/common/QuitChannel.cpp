#include "platform/QuitChannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

constexpr char QuitLine[] = "quit\n";
constexpr int ConnectMs = 2000;

} // namespace

QuitChannel::QuitChannel(const QString& appFolder, const QString& socketDir)
    : path_(QDir(socketDir).filePath(fileNameFor(appFolder))) {}

QuitChannel::~QuitChannel() = default;

QString QuitChannel::fileNameFor(const QString& appFolder) {
    return InstanceLock::keyFor(appFolder) + QStringLiteral(".quit");
}

bool QuitChannel::listen(const InstanceLock& lock, std::function<void()> onQuit) {
    // A socket that is there belongs to a copy that died, but only the
    // folder's lock tells so. (With access options Qt binds elsewhere and
    // renames over the path, so listen() alone would take a live one.)
    if (QFileInfo(path_).exists()) {
        if (!lock.isHeld())
            return false;
        QLocalServer::removeServer(path_);
    }
    onQuit_ = std::move(onQuit);
    server_ = std::make_unique<QLocalServer>();
    // Only this user may connect, wherever the socket lies.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path_)) {
        server_.reset();
        return false;
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(),
                     [this] { takeConnection(); });
    return true;
}

void QuitChannel::takeConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine())
                return;
            // Anything but the one request is dropped. After it the
            // connection stays open: the asker sees it close when this
            // process has ended.
            if (socket->readLine(64) != QuitLine) {
                socket->disconnectFromServer();
                return;
            }
            if (onQuit_)
                onQuit_();
        });
    }
}

QuitChannel::Request QuitChannel::requestQuit(std::chrono::milliseconds wait) const {
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(ConnectMs))
        return Request::NotRunning;
    const QDeadlineTimer deadline(wait);
    socket.write(QuitLine);
    socket.waitForBytesWritten(int(deadline.remainingTime()));
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(int(deadline.remainingTime()));
    return socket.state() == QLocalSocket::UnconnectedState ? Request::Ended
                                                            : Request::StillRunning;
}
