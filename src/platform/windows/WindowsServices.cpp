#include "platform/SystemServices.h"

#include "platform/AlertCover.h"
#include "platform/AlertNotifier.h"
#include "platform/Clock.h"
#include "platform/NotifyingProgramEnd.h"
#include "platform/qt/ImmediateProgramEnd.h"
#include "platform/qt/QtFileDialogs.h"
#include "platform/qt/WidgetMessageBoxes.h"
#include "platform/windows/PowerStatusBattery.h"
#include "platform/windows/RegistrySettings.h"
#include "platform/windows/RunKeyAutostart.h"
#include "platform/windows/ShellLauncher.h"
#include "platform/windows/ShellTrayPresence.h"
#include "platform/windows/VolumeSerial.h"
#include "platform/windows/WinMmSound.h"

namespace {

// Windows keeps the alert window on top by itself: no notification goes with
// it, and nothing covers it.
class WindowsServices : public SystemServices {
public:
    explicit WindowsServices(const SystemPlaces& places)
        : settings_(places.settings), autostart_(places.autostart),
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
                                                    .cover = cover_,
                                                    .tray = tray_} {
        // What an earlier copy kept for the whole machine becomes this user's.
        settings_.importOnFirstStart();
    }

    Services& services() override { return services_; }

private:
    RegistrySettings settings_;
    RunKeyAutostart autostart_;
    SystemClock clock_;
    WidgetMessageBoxes boxes_;
    QtFileDialogs dialogs_;
    NoAlertNotifier notifier_;
    // A window kept on top stays on top on Windows.
    NoAlertCover cover_;
    ShellTrayPresence tray_;
    ImmediateProgramEnd immediateEnd_;
    NotifyingProgramEnd end_;
    VolumeSerial serial_;
    PowerStatusBattery battery_;
    WinMmSound sound_;
    ShellLauncher launcher_;
    Services services_;
};

} // namespace

// The registry paths' root stands for HKEY_CURRENT_USER; start at logon is
// the user's own Run key.
SystemPlaces userPlaces(const QString& appFolder, const QString& exeFolder) {
    return {appFolder, exeFolder, QStringLiteral("HKEY_CURRENT_USER"),
            RunKeyAutostart::defaultKey()};
}

std::unique_ptr<SystemServices> makeSystemServices(const SystemPlaces& places) {
    return std::make_unique<WindowsServices>(places);
}
