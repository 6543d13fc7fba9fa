// Cost of one idle tick of the alert engine: battery read from sysfs, the two
// event-loop passes, and the due check of an entry that is not yet due.
#include "alerts/AlertEngine.h"
#include "alerts/AlertView.h"
#include "platform/AlertCover.h"
#include "platform/AlertNotifier.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Launcher.h"
#include "platform/MachineSerial.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "platform/SystemServices.h"
#include "store/EntryLine.h"
#include "store/ScheduleStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct QuietWindow : AlertView {
    void setAlertText(const QString&) override {}
    void showAlert() override {}
    void hideAlert() override {}
    void refreshEditor(int) override {}
    void processPendingEvents() override { QCoreApplication::processEvents(); }
};
struct NoBoxes : MessageBoxes {
    MsgAnswer show(const QString&, MsgIcon, MsgButtons, const QString&) override {
        return MsgAnswer::Ok;
    }
};
struct NoEnd : ProgramEnd {
    [[noreturn]] void endNow() override { std::abort(); }
};
struct NoDialogs : FileDialogs {
    QString getOpenFileName(const OpenFileRequest&) override { return {}; }
};
struct NoSound : Sound {
    void play(const QString&) override {}
};
struct NoLauncher : Launcher {
    void start(const QString&) override {}
};
struct Serial : MachineSerial {
    qint32 serial() override { return 1234567890; }
};

void BM_IdleTick(benchmark::State& state) {
    QTemporaryDir dir;
    // The system's settings and battery, the rest quiet.
    const std::unique_ptr<SystemServices> system = makeSystemServices(
        {dir.path(), dir.path(), dir.filePath("registry.ini"), dir.filePath("autostart")});
    Services& real = system->services();
    SystemClock clock;
    NoBoxes boxes;
    NoDialogs dialogs;
    NoEnd end;
    Serial serial;
    NoSound sound;
    NoLauncher launcher;
    NoAlertNotifier notifier;
    NoAlertCover cover;
    Services services{.appFolder = dir.path(),
                      .exeFolder = dir.path(),
                      .settings = real.settings,
                      .autostart = real.autostart,
                      .clock = clock,
                      .boxes = boxes,
                      .dialogs = dialogs,
                      .end = end,
                      .serial = serial,
                      .battery = real.battery,
                      .sound = sound,
                      .launcher = launcher,
                      .notifier = notifier,
                      .cover = cover,
                      .tray = real.tray};
    ScheduleStore store(dir.path(), serial, boxes, end);
    store.AppendEntry(
        EntryLine::join("12/31/99 23:59:59", Recurrence::Daily, "not yet", TaskKind::Message));
    store.LoadSchedule();
    store.FindNextDue();
    QuietWindow window;
    AlertEngine engine(services, store, window);
    for (auto _ : state)
        engine.BellnoteTimer_Timer();
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
