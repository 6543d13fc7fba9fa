#pragma once

#include "platform/ConfigKeys.h"
#include "shell/MainWindow.h"
#include "store/ScheduleStore.h"
#include "support/Controls.h"
#include "support/FakeServices.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

// Notes that a menu was shown and closes it again from its own loop.
class MenuWatch : public QObject {
public:
    explicit MenuWatch(QMenu* menu) : menu_(menu) { menu_->installEventFilter(this); }
    ~MenuWatch() override { menu_->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == menu_ && event->type() == QEvent::Show) {
            opened = true;
            QTimer::singleShot(0, menu_, [menu = menu_] { menu->close(); });
        }
        return QObject::eventFilter(watched, event);
    }

    bool opened = false;

private:
    QMenu* menu_;
};

// A main window over fakes, a temporary application folder and registry.
struct ShellFixture : FakeServices {
    // `withControls`: the alert window's controls built at once, as start-up
    // would, for tests that look at the window without starting up.
    explicit ShellFixture(qint32 serialValue = 10, bool withControls = true)
        : FakeServices(serialValue), store(folder.path(), serial, boxes, end),
          form(services, store), window(form.alertWindow()), menu(form.trayMenu()) {
        if (withControls)
            window.buildAlertControls();
    }

    // Settings as after an earlier run: no first-run box, the battery alarm off.
    void configured() {
        set(ConfigKeys::BatAlrm, QStringLiteral("0"));
        set(ConfigKeys::Startup, QStringLiteral("0"));
    }
    // One message entry "x" due 6 Dec 2026 10:00:00 with this recurrence code.
    void writeOneEntry(char recurrence) {
        folder.write("Bellnote.rsf", QByteArray("12/6/26 10:00:00\x01") + recurrence +
                                         "\x01x\x01"
                                         "0\r\n");
    }

    // Runs start-up; a modal dialog that opens is closed right away and its
    // caption recorded.
    void start() {
        closeModalSoon();
        form.Form_Load();
    }
    void closeModalSoon() {
        QTimer::singleShot(0, &window, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modalCaptions << modal->windowTitle();
                modal->close();
            } else if (!window.isVisible() && waitedForModal++ < 50) {
                closeModalSoon();
            }
        });
    }

    QSystemTrayIcon* trayIcon() { return child<QSystemTrayIcon>(&menu.systray(), "TrayIcon"); }

    // Presses the right button over the icon and tells whether that opened the
    // tray menu, which is closed again at once: true exactly while the tray is hooked.
    bool rightClickOpensTheMenu() {
        MenuWatch watch(menu.RTMenu());
        emit trayIcon()->activated(QSystemTrayIcon::Context);
        // The menu pops without a loop of its own; it is still open here.
        menu.RTMenu()->close();
        return watch.opened;
    }

    ScheduleStore store;
    MainWindow form;
    AlertWindow& window;
    TrayMenu& menu;
    QStringList modalCaptions;
    int waitedForModal = 0;
};
