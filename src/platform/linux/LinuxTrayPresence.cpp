#include "platform/linux/LinuxTrayPresence.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString WatcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString HostRegisteredSignal = QStringLiteral("StatusNotifierHostRegistered");
// A watcher that does not answer at once must not hold up the start.
constexpr int FirstAnswerWaitMs = 1000;

QDBusMessage hostQuestion() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        WatcherService, WatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << WatcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    // Asking must not start a watcher that the bus could activate.
    get.setAutoStartService(false);
    return get;
}

bool saysRegistered(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

} // namespace

LinuxTrayPresence::LinuxTrayPresence(const QDBusConnection& bus, Check xembedTray, QObject* parent)
    : QObject(parent), bus_(bus), xembedTray_(std::move(xembedTray)) {
    poll_.setInterval(PollInterval);
    connect(&poll_, &QTimer::timeout, this, &LinuxTrayPresence::lookForTrayManager);
    if (bus_.isConnected()) {
        // Listening first, so a host that comes while we ask is not missed.
        // From any sender: the watcher's name may change hands.
        listening_ = bus_.connect(QString(), WatcherPath, WatcherInterface, HostRegisteredSignal,
                                  this, SLOT(hostRegistered()));
        watcher_ = new QDBusServiceWatcher(WatcherService, bus_,
                                           QDBusServiceWatcher::WatchForRegistration, this);
        connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this,
                &LinuxTrayPresence::askHostLater);
        if (askHost()) {
            found();
            return;
        }
    }
    if (!xembedTray_)
        return;
    poll_.start();
    lookForTrayManager();
}

LinuxTrayPresence::~LinuxTrayPresence() {
    stopWatching();
}

void LinuxTrayPresence::whenAvailable(std::function<void()> appeared) {
    if (found_)
        appeared();
    else
        waiting_.push_back(std::move(appeared));
}

bool LinuxTrayPresence::askHost() {
    return saysRegistered(bus_.call(hostQuestion(), QDBus::Block, FirstAnswerWaitMs));
}

// A watcher that has just started may register its host a moment later; the
// signal tells then.
void LinuxTrayPresence::askHostLater() {
    auto* answer = new QDBusPendingCallWatcher(bus_.asyncCall(hostQuestion()), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, answer] {
        answer->deleteLater();
        if (saysRegistered(answer->reply()))
            found();
    });
}

void LinuxTrayPresence::hostRegistered() {
    found();
}

void LinuxTrayPresence::lookForTrayManager() {
    if (!xembedTray_()) {
        hostWaits_ = 0;
        return;
    }
    if (hostWaits_ < HostWaitLooks && watcherWithoutHost()) {
        ++hostWaits_;
        return;
    }
    found();
}

// With a host the watcher would have been found already.
bool LinuxTrayPresence::watcherWithoutHost() {
    return bus_.isConnected() && bus_.interface()->isServiceRegistered(WatcherService);
}

void LinuxTrayPresence::found() {
    if (found_)
        return;
    found_ = true;
    stopWatching();
    // What runs may ask again; it is answered at once now.
    for (const auto& appeared : std::exchange(waiting_, {}))
        appeared();
}

void LinuxTrayPresence::stopWatching() {
    poll_.stop();
    delete watcher_;
    watcher_ = nullptr;
    if (listening_) {
        bus_.disconnect(QString(), WatcherPath, WatcherInterface, HostRegisteredSignal, this,
                        SLOT(hostRegistered()));
        listening_ = false;
    }
}
