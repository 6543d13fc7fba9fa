#pragma once

#include "platform/TrayPresence.h"

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <vector>

class QDBusServiceWatcher;

// A notification area on a Linux desktop: a StatusNotifierItem host that the
// session bus's org.kde.StatusNotifierWatcher has registered (KDE Plasma,
// Xfce's panel, LXQt, GNOME's AppIndicator extension), or an XEmbed tray
// manager, which `xembedTray` looks for (none off X11). The host is watched
// on the bus; the tray manager is looked for once a second while there is
// none. The toolkit prefers a host only when it is there as the icon is made,
// so a tray manager that comes while a watcher on the bus has no host yet (a
// panel that hosts both kinds, starting) is taken only after a few more
// looks. Once either is found, all watching stops.
class LinuxTrayPresence : public QObject, public TrayPresence {
    Q_OBJECT
public:
    using Check = std::function<bool()>;
    static constexpr std::chrono::seconds PollInterval{1};
    // Looks that a tray manager waits for a host a watcher is about to have.
    static constexpr int HostWaitLooks = 3;

    // Looks once at once, waiting at most a moment for the bus's answer.
    explicit LinuxTrayPresence(const QDBusConnection& bus, Check xembedTray = {},
                               QObject* parent = nullptr);
    ~LinuxTrayPresence() override;

    bool available() const override { return found_; }
    void whenAvailable(std::function<void()> appeared) override;

private slots:
    void hostRegistered();

private:
    bool askHost();
    void askHostLater();
    void lookForTrayManager();
    bool watcherWithoutHost();
    void found();
    void stopWatching();

    QDBusConnection bus_;
    Check xembedTray_;
    QDBusServiceWatcher* watcher_ = nullptr;
    bool listening_ = false;
    QTimer poll_;
    int hostWaits_ = 0;
    bool found_ = false;
    std::vector<std::function<void()>> waiting_;
};
