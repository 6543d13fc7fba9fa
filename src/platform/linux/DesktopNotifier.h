#pragma once

#include "platform/AlertNotifier.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>
#include <QTimer>

#include <optional>

class NotificationsProxy;
class QDBusPendingCallWatcher;

// The alert as a desktop notification (org.freedesktop.Notifications): sent
// when the alert shows, replaced when its text changes, closed when it goes.
// Every call is asynchronous; while one is in flight the wanted state is only
// noted, and the reply brings the server up to date, so a close asked for
// before the id of the notification is known still reaches it. Changes within
// one pass of the event loop count as one: a tick that sets the entry's text
// and then the battery's sends only the last. Once the server says our
// notification has closed (the user dismissed it, it expired), its id is
// forgotten: the next text goes out as a new notification, and nothing closes
// it again. Without a notification server nothing fails and nothing is shown.
class DesktopNotifier : public QObject, public AlertNotifier {
    Q_OBJECT
public:
    explicit DesktopNotifier(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                             QObject* parent = nullptr);
    ~DesktopNotifier() override;

    void alertShown(const QString& text) override;
    void alertGone() override;
    // Waits a bounded moment for a reply still due, then closes the
    // notification and waits (bounded) until the close has gone out.
    void programEnding() override;

    // The alert's text as the notification's body, shown as plain text by a
    // server that reads markup too.
    static QString body(const QString& text, bool serverReadsMarkup);

private:
    void update();
    void askCapabilities();
    void sendNotify(const QString& text);
    QDBusPendingCall sendClose(uint id, int timeoutMs = -1);
    void await(QDBusPendingCallWatcher* watcher);
    void takeReply(QDBusPendingCallWatcher* watcher);
    void notificationClosed(uint id);
    NotificationsProxy& server();

    QDBusConnection bus_;
    NotificationsProxy* server_ = nullptr; // made at the first call: not at start
    std::optional<QString> wanted_;        // the text to show; none: no notification wanted
    std::optional<QString> sent_;          // the text of the last Notify, answered or not
    uint id_ = 0;                          // the server's id of our notification; 0: none
    std::optional<bool> markup_;           // the server reads markup in the body
    QDBusPendingCallWatcher* inFlight_ = nullptr;
    QTimer settle_; // the end of this pass of the event loop
    enum class Call { Capabilities, Notify } inFlightCall_ = Call::Capabilities;
};
