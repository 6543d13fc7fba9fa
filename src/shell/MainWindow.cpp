#include "shell/MainWindow.h"

#include "editor/EntryForm.h"
#include "platform/AlertNotifier.h"
#include "platform/AppFiles.h"
#include "platform/BellnoteError.h"
#include "platform/ConfigKeys.h"
#include "platform/MachineSerial.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "shell/BellIcon.h"
#include "settings/SoundFileCopy.h"
#include "shell/StartupSettings.h"
#include "store/LineCodec.h"
#include "store/ScheduleConversion.h"
#include "store/ScheduleStore.h"

#include <QCoreApplication>

QString MainWindow::firstRunText() {
    return tr("This Software is being run for the first time on this machine hence, "
              "Kindly configure the settings of Bellnote");
}

MainWindow::MainWindow(Services& services, ScheduleStore& store, QObject* parent)
    : QObject(parent), services_(services), store_(store),
      sight_(services.cover, services.notifier,
             {.id = [this] { return quintptr(window_.winId()); },
              .putOnTop = [this] { window_.putOnTopAgain(); }}),
      alerts_(services, store, *this), menu_(services, store, window_) {
    connect(&window_, &AlertWindow::okClicked, this, [this] { alerts_.OkCmd_Click(); });
    connect(&window_, &AlertWindow::delayClicked, this,
            [this](const QString& minutes) { alerts_.delaycmd_Click(minutes); });
    connect(&timer_, &SecondTimer::timeout, this, &MainWindow::tick);
    timer_.start();
}

void MainWindow::runStartupStep(const std::function<void()>& step) {
    // A failed step is reported, and start-up goes on, so every start ends
    // with the icon in the notification area.
    try {
        step();
    } catch (const BellnoteError& error) {
        services_.boxes.show(error.numberedText(), MsgIcon::Critical, MsgButtons::Ok);
    }
}

void MainWindow::Form_Load() {
    runStartupStep([this] {
        const BatterySettings battery = readBatterySettings(services_.settings);
        alerts_.setBatteryAlarm(battery.enabled, battery.threshold);
    });
    runStartupStep([this] { Registry_Reader(); });
    runStartupStep([this] {
        store_.removeStaleTemporaries();
        // This copy holds the folder now: no other sound copy is at work.
        removeInterruptedCopies(services_.appFolder + u'/' + AppFiles::Sound);
    });
    // A schedule written under another machine's key is offered for conversion first.
    runStartupStep([this] {
        ScheduleConversion::offerAtStart(store_, services_.boxes,
                                         LineCodec::keyFor(services_.serial.serial()));
    });
    runStartupStep([this] { store_.LoadSchedule(); });
    runStartupStep([this] { store_.FindNextDue(); });
    runStartupStep(
        [this] { menu_.systray().HookTrayWindow([this] { menu_.SysTrayMouseEventHandler(); }); });
    runStartupStep([this] { menu_.systray().AddTrayIcon(programIcon(), TrayMenu::tipText()); });
    window_.buildAlertControls();
    window_.hide();
}

void MainWindow::Registry_Reader() {
    try {
        services_.settings.RegRead(ConfigKeys::Startup);
        return;
    } catch (const BellnoteError&) {
    }
    services_.boxes.show(firstRunText(), MsgIcon::Information, MsgButtons::Ok);
    menu_.runFirstSettings();
}

void MainWindow::tick() {
    alerts_.BellnoteTimer_Timer();
    if (window_.isVisible())
        sight_.look();
}

void MainWindow::setAlertText(const QString& text) {
    alertText_ = text;
    window_.setAlertText(text);
}

void MainWindow::showAlert() {
    window_.buildAlertControls();
    // Also when the alert already shows: its text may have changed.
    sight_.shown(alertText_);
    window_.showAlert();
}

void MainWindow::hideAlert() {
    sight_.gone();
    window_.hideAlert();
}

void MainWindow::refreshEditor(int batteryPercent) {
    if (EntryForm* editor = menu_.editorWindow())
        editor->refreshDisplays(batteryPercent);
}

void MainWindow::processPendingEvents() {
    QCoreApplication::processEvents();
}
