#include "shell/Systray.h"

Systray::Systray(QObject* parent) : QObject(parent), icon_(new QSystemTrayIcon(this)) {
    icon_->setObjectName(QStringLiteral("TrayIcon"));
    connect(icon_, &QSystemTrayIcon::activated, this, &Systray::TrayWindowProc);
}

void Systray::AddTrayIcon(QWidget* window, const QIcon& icon, const QString& tip) {
    Q_UNUSED(window);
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

void Systray::HookTrayWindow(QWidget* window, std::function<void()> rightButtonHandler) {
    // The icon's signal reaches this object whatever the window; nothing of
    // the window needs replacing.
    Q_UNUSED(window);
    if (TrayHooked != 0)
        return;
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
