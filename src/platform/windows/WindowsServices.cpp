#include "platform/SystemServices.h"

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
#include "platform/windows/VolumeSerial.h"
#include "platform/windows/WinMmSound.h"

namespace {

// Windows keeps the alert window on top by itself: no notification goes with it.
class WindowsServices : public SystemServices {
public:
    WindowsServices(const QString& appFolder, const QString& exeFolder)
        : end_(immediateEnd_, notifier_),
          services_{appFolder, exeFolder, settings_, autostart_, clock_,    boxes_,   dialogs_,
                    end_,      serial_,   battery_,  sound_,     launcher_, notifier_} {
        // Settings an earlier copy left for the whole machine become this user's.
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
    ImmediateProgramEnd immediateEnd_;
    NotifyingProgramEnd end_;
    VolumeSerial serial_;
    PowerStatusBattery battery_;
    WinMmSound sound_;
    ShellLauncher launcher_;
    Services services_;
};

} // namespace

std::unique_ptr<SystemServices> makeSystemServices(const QString& appFolder,
                                                   const QString& exeFolder) {
    return std::make_unique<WindowsServices>(appFolder, exeFolder);
}
