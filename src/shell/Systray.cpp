#include "shell/Systray.h"

Systray::Systray(QObject* parent) : QObject(parent) {
    connect(&icon_, &QSystemTrayIcon::activated, this, &Systray::TrayWindowProc);
}

void Systray::AddTrayIcon(QWidget* window, const QIcon& icon, const QString& tip) {
    Q_UNUSED(window);
    icon_.setIcon(icon);
    icon_.setToolTip(tip);
    icon_.show();
}

void Systray::RemoveTrayIcon() {
    icon_.hide();
}

void Systray::HookTrayWindow(QWidget* window, std::function<void()> rightButtonHandler) {
    if (TrayHooked != 0)
        return;
    HookedWindow = window;
    handler_ = std::move(rightButtonHandler);
    TrayHooked = -1;
}

void Systray::UnhookTrayWindow() {
    if (TrayHooked != -1)
        return;
    handler_ = nullptr;
    TrayHooked = 0;
}

void Systray::TrayWindowProc(QSystemTrayIcon::ActivationReason reason) {
    if (TrayHooked != -1)
        return;
    if (reason == QSystemTrayIcon::Context && handler_)
        handler_();
}
