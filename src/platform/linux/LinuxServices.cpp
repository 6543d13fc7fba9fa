#include "platform/SystemServices.h"

#include "platform/AlertCover.h"
#include "platform/Clock.h"
#include "platform/NotifyingProgramEnd.h"
#include "platform/common/IniSettings.h"
#include "platform/linux/DesktopNotifier.h"
#include "platform/linux/LinuxTrayPresence.h"
#include "platform/linux/SysfsBattery.h"
#include "platform/linux/SystemMachineSerial.h"
#include "platform/linux/XdgAutostart.h"
#include "platform/linux/sound/ModuleSound.h"
#include "platform/linux/x11/X11AlertCover.h"
#include "platform/linux/x11/X11Session.h"
#include "platform/qt/DesktopLauncher.h"
#include "platform/qt/ImmediateProgramEnd.h"
#include "platform/qt/QtFileDialogs.h"
#include "platform/qt/WidgetMessageBoxes.h"

#include <QGuiApplication>

#include <optional>

namespace {

// On X11 the alert can be told covered by a full-screen window; natively on
// Wayland it cannot keep itself in sight at all, so a desktop notification
// always goes with it.
std::unique_ptr<AlertCover> makeCover(std::optional<X11Session>& x11) {
    if (x11)
        return std::make_unique<X11AlertCover>(*x11);
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return std::make_unique<UnkeptAlertCover>();
    return std::make_unique<NoAlertCover>();
}

LinuxTrayPresence::Check trayManagerCheck(std::optional<X11Session>& x11) {
    if (!x11)
        return {};
    return [&x11] { return x11->trayManagerRunning(); };
}

class LinuxServices : public SystemServices {
public:
    explicit LinuxServices(const SystemPlaces& places)
        : settings_(places.settings), autostart_(places.autostart),
          x11_(X11Session::ofApplication()), cover_(makeCover(x11_)),
          tray_(QDBusConnection::sessionBus(), trayManagerCheck(x11_)),
          end_(immediateEnd_, notifier_), services_{.appFolder = places.appFolder,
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
                                                    .notifier = notifier_,
                                                    .cover = *cover_,
                                                    .tray = tray_} {}

    Services& services() override { return services_; }

private:
    IniSettings settings_;
    XdgAutostart autostart_;
    SystemClock clock_;
    WidgetMessageBoxes boxes_;
    QtFileDialogs dialogs_;
    std::optional<X11Session> x11_;
    DesktopNotifier notifier_;
    std::unique_ptr<AlertCover> cover_;
    LinuxTrayPresence tray_;
    ImmediateProgramEnd immediateEnd_;
    NotifyingProgramEnd end_;
    SystemMachineSerial serial_;
    SysfsBattery battery_;
    ModuleSound sound_;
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
