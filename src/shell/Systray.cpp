#include "shell/Systray.h"

Systray::Systray(QObject* parent) : QObject(parent), icon_(new QSystemTrayIcon(this)) {
    icon_->setObjectName(QStringLiteral("TrayIcon"));
    connect(icon_, &QSystemTrayIcon::activated, this, &Systray::TrayWindowProc);
}

void Systray::AddTrayIcon(const QIcon& icon, const QString& tip) {
    icon_->setIcon(icon);
    icon_->setToolTip(tip);
    icon_->show();
}

void Systray::RemoveTrayIcon() {
    icon_->hide();
}

void Systray::SetTrayMenu(QMenu* menu) {
    icon_->setContextMenu(menu);
}

void Systray::HookTrayWindow(std::function<void()> rightButtonHandler) {
    // The icon's signal reaches this object whatever the window; nothing of
    // a window needs replacing.
    if (hooked_)
        return;
    handler_ = std::move(rightButtonHandler);
    hooked_ = true;
}

void Systray::UnhookTrayWindow() {
    if (!hooked_)
        return;
    handler_ = nullptr;
    hooked_ = false;
}

void Systray::TrayWindowProc(QSystemTrayIcon::ActivationReason reason) {
    if (!hooked_)
        return;
    if (reason == QSystemTrayIcon::Context && handler_)
        handler_();
}
