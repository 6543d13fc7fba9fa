#include "shell/TrayMenu.h"

#include "about/AboutBox.h"
#include "editor/EntryForm.h"
#include "platform/BellnoteError.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "settings/SettingsDialog.h"
#include "shell/ChoicesWindow.h"
#include "status/StatusList.h"
#include "store/ScheduleStore.h"
#include "ui/ScreenCentre.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMenu>

namespace {

// Creates the window when it is not there; otherwise only brings it forward,
// clear of an alert that is up.
template <class Window, class Make>
Window* showSingle(QPointer<Window>& slot, const QWidget& alert, Make make) {
    if (!slot)
        slot = make();
    if (alert.isVisible())
        moveClearOf(*slot, alert);
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

} // namespace

QString TrayMenu::closeText() {
    return tr("If you close Bellnote Now, It will not be able to alert you for this "
              "current session !") +
           QStringLiteral("\r\n") + tr("Press Ok button to continue with Bellnote ") +
           QStringLiteral("\r\n") + tr("Press Cancel to Close Bellnote");
}

TrayMenu::TrayMenu(Services& services, ScheduleStore& store, const QWidget& alert, QObject* parent)
    : QObject(parent), services_(services), store_(store), alert_(alert), systray_(services.tray),
      menu_(std::make_unique<QMenu>(QStringLiteral("RTMenu"))) {
    menu_->setObjectName(QStringLiteral("RTMenu"));
    const struct {
        const char* name;
        QString caption;
        void (TrayMenu::*click)();
    } items[] = {
        {"AboutBellnote_RTMenu", tr("A&bout Bellnote"), &TrayMenu::AboutBellnote_RTMenu_Click},
        {"AddNew_RTMenu", tr("&Add New Bellnote"), &TrayMenu::AddNew_RTMenu_Click},
        {"DisplayStatus_RTMenu", tr("&Display Status"), &TrayMenu::DisplayStatus_RTMenu_Click},
        {"Settings_RTMenu", tr("&Settings"), &TrayMenu::Settings_RTMenu_Click},
        {"CloseBellnote_RTMenu", tr("&Close Bellnote"), &TrayMenu::CloseBellnote_RTMenu_Click},
    };
    for (const auto& item : items) {
        QAction* action = menu_->addAction(item.caption);
        action->setObjectName(QString::fromLatin1(item.name));
        const auto click = item.click;
        connect(action, &QAction::triggered, this, [this, click] { (this->*click)(); });
    }
    systray_.SetTrayMenu(menu_.get());
}

TrayMenu::~TrayMenu() {
    for (QWidget* w : std::initializer_list<QWidget*>{aboutWindow_, editorWindow_, statusWindow_,
                                                      settingsWindow_, choicesWindow_})
        delete w;
}

AboutBox* TrayMenu::aboutWindow() const {
    return aboutWindow_;
}
EntryForm* TrayMenu::editorWindow() const {
    return editorWindow_;
}
StatusList* TrayMenu::statusWindow() const {
    return statusWindow_;
}
SettingsDialog* TrayMenu::settingsWindow() const {
    return settingsWindow_;
}
ChoicesWindow* TrayMenu::choicesWindow() const {
    return choicesWindow_;
}

void TrayMenu::showChoices() {
    showSingle(choicesWindow_, alert_, [this] {
        auto* window = new ChoicesWindow(*menu_);
        centreOnScreen(*window);
        return window;
    });
}

void TrayMenu::SysTrayMouseEventHandler() {
    // Never a modal loop here: this runs inside a StatusNotifierItem host's
    // ContextMenu call too. An XEmbed tray has popped the menu already.
    if (!menu_->isVisible())
        menu_->popup(QCursor::pos());
}

void TrayMenu::AboutBellnote_RTMenu_Click() {
    showSingle(aboutWindow_, alert_, [] { return new AboutBox(); });
}

void TrayMenu::AddNew_RTMenu_Click() {
    showSingle(editorWindow_, alert_, [this] { return new EntryForm(services_, store_); });
}

void TrayMenu::DisplayStatus_RTMenu_Click() {
    showSingle(statusWindow_, alert_, [this] { return new StatusList(services_, store_); });
}

void TrayMenu::Settings_RTMenu_Click() {
    showSingle(settingsWindow_, alert_, [this] { return new SettingsDialog(services_); });
}

void TrayMenu::runFirstSettings() {
    auto* dialog = new SettingsDialog(services_);
    settingsWindow_ = dialog;
    if (alert_.isVisible())
        moveClearOf(*dialog, alert_);
    dialog->exec();
}

void TrayMenu::CloseBellnote_RTMenu_Click() {
    try {
        const MsgAnswer answer =
            services_.boxes.show(closeText(), MsgIcon::Warning, MsgButtons::OkCancel);
        if (answer == MsgAnswer::Ok)
            return;
    } catch (const BellnoteError&) {
        services_.end.endNow();
        return;
    }
    endProgram();
}

void TrayMenu::endProgram() {
    try {
        systray_.UnhookTrayWindow();
        systray_.RemoveTrayIcon();
        QCoreApplication::processEvents();
    } catch (const BellnoteError&) {
    }
    services_.end.endNow();
}
