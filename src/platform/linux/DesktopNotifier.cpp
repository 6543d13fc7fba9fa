#include "platform/linux/DesktopNotifier.h"

#include "BellnoteConfig.h"
#include "NotificationsProxy.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QThread>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
constexpr uchar CriticalUrgency = 2;
constexpr int NeverExpires = 0;
// How long the program's end waits for the notification server.
constexpr int EndingWaitMs = 1000;

} // namespace

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus) {
    settle_.setSingleShot(true);
    settle_.setInterval(0);
    connect(&settle_, &QTimer::timeout, this, &DesktopNotifier::update);
}

// Most runs never notify: the proxy and its signal's match on the bus, each
// a round trip, wait until the first call.
NotificationsProxy& DesktopNotifier::server() {
    if (!server_) {
        server_ = new NotificationsProxy(Service, Path, bus_, this);
        // Whatever the reason (dismissed, expired, closed by us), the id is gone.
        connect(server_, &NotificationsProxy::NotificationClosed, this,
                [this](uint id, uint) { notificationClosed(id); });
    }
    return *server_;
}

DesktopNotifier::~DesktopNotifier() {
    programEnding();
}

QString DesktopNotifier::body(const QString& text, bool serverReadsMarkup) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!serverReadsMarkup)
        return plain;
    // The markup the servers read knows these three entities.
    plain.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    plain.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    plain.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return plain;
}

void DesktopNotifier::alertShown(const QString& text) {
    wanted_ = text;
    settle_.start();
}

void DesktopNotifier::alertGone() {
    wanted_.reset();
    settle_.start();
}

// Brings the server to the wanted state, one call at a time.
void DesktopNotifier::update() {
    if (inFlight_ || !bus_.isConnected())
        return;
    if (wanted_) {
        if (!markup_)
            askCapabilities();
        else if (sent_ != wanted_)
            sendNotify(*wanted_);
        return;
    }
    sent_.reset();
    if (id_ != 0) {
        sendClose(id_);
        id_ = 0;
    }
}

void DesktopNotifier::askCapabilities() {
    inFlightCall_ = Call::Capabilities;
    await(new QDBusPendingCallWatcher(server().GetCapabilities(), this));
}

void DesktopNotifier::sendNotify(const QString& text) {
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(CriticalUrgency));
    sent_ = text;
    inFlightCall_ = Call::Notify;
    await(new QDBusPendingCallWatcher(
        server().Notify(QStringLiteral("Bellnote"), id_, QStringLiteral(BELLNOTE_APP_ID),
                        QStringLiteral("Bellnote"), body(text, *markup_), QStringList(), hints,
                        NeverExpires),
        this));
}

QDBusPendingCall DesktopNotifier::sendClose(uint id, int timeoutMs) {
    // The answer does not matter: a notification already gone is no fault.
    NotificationsProxy& proxy = server();
    proxy.setTimeout(timeoutMs);
    QDBusPendingCall close = proxy.CloseNotification(id);
    proxy.setTimeout(-1);
    return close;
}

void DesktopNotifier::await(QDBusPendingCallWatcher* watcher) {
    inFlight_ = watcher;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        if (inFlight_ == watcher) {
            takeReply(watcher);
            update();
        }
    });
}

void DesktopNotifier::takeReply(QDBusPendingCallWatcher* watcher) {
    inFlight_ = nullptr;
    watcher->deleteLater();
    if (inFlightCall_ == Call::Capabilities) {
        const QDBusPendingReply<QStringList> reply = *watcher;
        // No server, or one that does not answer this: plain text it is.
        markup_ = reply.isValid() && reply.value().contains(QStringLiteral("body-markup"));
        return;
    }
    const QDBusPendingReply<uint> reply = *watcher;
    // A refused Notify is not sent again for the same text (sent_ stays).
    id_ = reply.isValid() ? reply.value() : 0;
}

// A close for an id not ours (another program's, or one we closed before) is
// none of our business. One that comes while a Notify is in flight left the
// server before that Notify's reply, which then has the last word on the id.
void DesktopNotifier::notificationClosed(uint id) {
    if (id != 0 && id == id_)
        id_ = 0;
}

void DesktopNotifier::programEnding() {
    wanted_.reset();
    settle_.stop();
    if (inFlight_) {
        // The reply comes in on Qt's D-Bus thread; the event loop is not needed.
        const QDeadlineTimer deadline(EndingWaitMs);
        while (!inFlight_->isFinished() && !deadline.hasExpired())
            QThread::msleep(5);
        QDBusPendingCallWatcher* watcher = inFlight_;
        if (watcher->isFinished())
            takeReply(watcher);
        else
            inFlight_ = nullptr;
    }
    sent_.reset();
    if (id_ == 0 || !bus_.isConnected())
        return;
    const uint id = id_;
    id_ = 0;
    // Waiting for the answer makes sure the call has left before the process ends.
    sendClose(id, EndingWaitMs).waitForFinished();
}
