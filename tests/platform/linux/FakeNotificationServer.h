#pragma once

#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <atomic>

struct NotifyCall {
    QString appName;
    uint replacesId;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout;
};

// A notification server of the tests' own. Its D-Bus side is the adaptor
// generated from the interface file the program's proxy comes from, so both
// ends speak the same contract. It records every call; with `holdReplies` it
// takes a Notify only when told to (releaseReplies), as a busy server would.
// Lives on a thread of its own; the lists are read from the test's thread.
class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    explicit FakeNotificationServer(const QString& busAddress);

    QStringList capabilities{QStringLiteral("body")};
    std::atomic<bool> holdReplies = false;

    QList<NotifyCall> notifyCalls() const;
    QList<uint> closeCalls() const;

    // The org.freedesktop.Notifications methods, called by the adaptor.
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

    // Takes the Notify calls held back so far, in order, and answers them.
    void releaseReplies();
    // The notification has gone for `reason` (1 expired, 2 dismissed by the
    // user, 3 closed by a call): the server says so on the bus.
    void closeFromServer(uint id, uint reason);

signals:
    void NotificationClosed(uint id, uint reason);

private:
    uint take(uint replacesId);

    QString busAddress_;
    mutable QMutex mutex_;
    QList<NotifyCall> notifies_;
    QList<uint> closes_;
    QSet<uint> shown_;
    uint nextId_ = 7;
    struct Held {
        QDBusMessage call;
        uint replacesId;
    };
    QList<Held> held_;
};
