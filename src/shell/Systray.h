#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>

class QMenu;
class TrayPresence;

// The notification-area icon and the hook that routes its mouse notifications
// to the main window. The icon is a child object named "TrayIcon", made once
// `presence` finds a notification area: the toolkit picks the kind of
// notification area (StatusNotifierItem or XEmbed) for good when it makes the
// first icon. Until then what is asked of the icon is kept for it.
class Systray : public QObject {
    Q_OBJECT
public:
    explicit Systray(TrayPresence& presence, QObject* parent = nullptr);

    void AddTrayIcon(const QIcon& icon, const QString& tip);
    void RemoveTrayIcon();
    // The icon's own menu: Qt pops it on the right button over an XEmbed
    // tray and exports it over D-Bus to StatusNotifierItem hosts.
    void SetTrayMenu(QMenu* menu);
    // A second hook changes nothing.
    void HookTrayWindow(std::function<void()> rightButtonHandler);
    // Without a hook this does nothing.
    void UnhookTrayWindow();
    // Only the right button over the icon reaches the handler.
    void TrayWindowProc(QSystemTrayIcon::ActivationReason reason);

    // Null until there is a notification area.
    QSystemTrayIcon* icon() const { return icon_; }

private:
    void makeIcon();

    QSystemTrayIcon* icon_ = nullptr;
    QIcon image_;
    QString tip_;
    bool shown_ = false;
    QPointer<QMenu> menu_;
    std::function<void()> handler_;
    bool hooked_ = false;
};
