#include "platform/SystemServices.h"

#include "platform/Clock.h"
#include "platform/NotifyingProgramEnd.h"
#include "platform/common/IniSettings.h"
#include "platform/linux/DesktopNotifier.h"
#include "platform/linux/SysfsBattery.h"
#include "platform/linux/SystemMachineSerial.h"
#include "platform/linux/XdgAutostart.h"
#include "platform/linux/sound/PulseSound.h"
#include "platform/qt/DesktopLauncher.h"
#include "platform/qt/ImmediateProgramEnd.h"
#include "platform/qt/QtFileDialogs.h"
#include "platform/qt/WidgetMessageBoxes.h"

#include <QGuiApplication>

namespace {

// Natively on Wayland the alert cannot keep itself in sight: a desktop
// notification goes with it.
std::unique_ptr<AlertNotifier> makeNotifier() {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return std::make_unique<DesktopNotifier>();
    return std::make_unique<NoAlertNotifier>();
}

class LinuxServices : public SystemServices {
public:
    explicit LinuxServices(const SystemPlaces& places)
        : settings_(places.settings), autostart_(places.autostart), notifier_(makeNotifier()),
          end_(immediateEnd_, *notifier_), services_{.appFolder = places.appFolder,
                                                     .exeFolder = places.exeFolder,
                                                     .settings = settings_,
                                                     .autostart = autostart_,
                                                     .clock = clock_,
                                                     .boxes = boxes_,
                                                     .dialogs = dialogs_,
                                                     .end = end_,
                                                     .serial = serial_,
                                                     .battery = battery_,
                                                     .sound = sound_,
                                                     .launcher = launcher_,
                                                     .notifier = *notifier_} {}

    Services& services() override { return services_; }

private:
    IniSettings settings_;
    XdgAutostart autostart_;
    SystemClock clock_;
    WidgetMessageBoxes boxes_;
    QtFileDialogs dialogs_;
    std::unique_ptr<AlertNotifier> notifier_;
    ImmediateProgramEnd immediateEnd_;
    NotifyingProgramEnd end_;
    SystemMachineSerial serial_;
    SysfsBattery battery_;
    PulseSound sound_;
    DesktopLauncher launcher_;
    Services services_;
};

} // namespace

SystemPlaces userPlaces(const QString& appFolder, const QString& exeFolder) {
    return {appFolder, exeFolder, IniSettings::defaultFile(), XdgAutostart::defaultDir()};
}

std::unique_ptr<SystemServices> makeSystemServices(const SystemPlaces& places) {
    return std::make_unique<LinuxServices>(places);
}
