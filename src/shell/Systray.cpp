#include "shell/Systray.h"

#include "platform/TrayPresence.h"

#include <QMenu>

Systray::Systray(TrayPresence& presence, QObject* parent) : QObject(parent) {
    presence.whenAvailable([self = QPointer<Systray>(this)] {
        if (self)
            self->makeIcon();
    });
}

void Systray::makeIcon() {
    if (icon_)
        return;
    icon_ = new QSystemTrayIcon(this);
    icon_->setObjectName(QStringLiteral("TrayIcon"));
    connect(icon_, &QSystemTrayIcon::activated, this, &Systray::TrayWindowProc);
    if (menu_)
        icon_->setContextMenu(menu_);
    icon_->setIcon(image_);
    icon_->setToolTip(tip_);
    if (shown_)
        icon_->show();
}

void Systray::AddTrayIcon(const QIcon& icon, const QString& tip) {
    image_ = icon;
    tip_ = tip;
    shown_ = true;
    if (!icon_)
        return;
    icon_->setIcon(icon);
    icon_->setToolTip(tip);
    icon_->show();
}

void Systray::RemoveTrayIcon() {
    shown_ = false;
    if (icon_)
        icon_->hide();
}

void Systray::SetTrayMenu(QMenu* menu) {
    menu_ = menu;
    if (icon_)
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
