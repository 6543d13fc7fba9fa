#include "FakeNotificationServer.h"

#include "NotificationsAdaptor.h"

#include <QDBusConnection>

FakeNotificationServer::FakeNotificationServer(const QString& busAddress)
    : busAddress_(busAddress) {
    new NotificationsAdaptor(this);
}

QList<NotifyCall> FakeNotificationServer::notifyCalls() const {
    QMutexLocker lock(&mutex_);
    return notifies_;
}

QList<uint> FakeNotificationServer::closeCalls() const {
    QMutexLocker lock(&mutex_);
    return closes_;
}

uint FakeNotificationServer::Notify(const QString& appName, uint replacesId, const QString& appIcon,
                                    const QString& summary, const QString& body,
                                    const QStringList& actions, const QVariantMap& hints,
                                    int expireTimeout) {
    {
        QMutexLocker lock(&mutex_);
        notifies_ << NotifyCall{appName, replacesId, appIcon, summary,
                                body,    actions,    hints,   expireTimeout};
    }
    if (holdReplies) {
        setDelayedReply(true);
        held_ << Held{message(), replacesId};
        return 0;
    }
    return take(replacesId);
}

// A notification still shown is replaced under its id; one that has gone
// comes back as a new one.
uint FakeNotificationServer::take(uint replacesId) {
    const uint id = shown_.contains(replacesId) ? replacesId : nextId_++;
    shown_.insert(id);
    return id;
}

void FakeNotificationServer::CloseNotification(uint id) {
    {
        QMutexLocker lock(&mutex_);
        closes_ << id;
    }
    if (shown_.contains(id))
        closeFromServer(id, 3);
}

QString FakeNotificationServer::GetServerInformation(QString& vendor, QString& version,
                                                     QString& specVersion) {
    vendor = QStringLiteral("Bellnote tests");
    version = QStringLiteral("1.0");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake");
}

void FakeNotificationServer::releaseReplies() {
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress_, QStringLiteral("server"));
    for (const Held& held : std::as_const(held_))
        bus.send(held.call.createReply(QVariant::fromValue(take(held.replacesId))));
    held_.clear();
}

void FakeNotificationServer::closeFromServer(uint id, uint reason) {
    shown_.remove(id);
    emit NotificationClosed(id, reason);
}
