#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>

class QMenu;

// The notification-area icon and the hook that routes its mouse notifications
// to the main window. The icon is a child object named "TrayIcon".
class Systray : public QObject {
    Q_OBJECT
public:
    explicit Systray(QObject* parent = nullptr);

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

private:
    QSystemTrayIcon* icon_;
    std::function<void()> handler_;
    bool hooked_ = false;
};
