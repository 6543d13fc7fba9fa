// Memory over many alerts: each alert comes up through the due check, is
// acknowledged with Ok and goes, as in a long run; every `step` alerts the
// resident memory and the heap in use are printed as one JSON line.
//
//   bench_alert_memory [alerts=5000] [step=500] [--boxes]
//
// With --boxes the entries recur weekly, so each Ok writes the entry back
// and answers a real "Bellnote updated" box.
//
// Run it on a real display (xcb) with the accessibility bridge on
// (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 and an AT-SPI bus) and without, to see
// what an alert costs that stays: bench/alert_memory.py does both.
#include "platform/AlertNotifier.h"
#include "platform/ConfigKeys.h"
#include "platform/FileAccess.h"
#include "platform/qt/WidgetMessageBoxes.h"
#include "shell/MainWindow.h"
#include "store/EntryLine.h"
#include "store/ScheduleStore.h"
#include "support/FakeServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

namespace {

qint64 residentKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) / 1024 : -1;
}

qint64 heapInUseKb() {
    return static_cast<qint64>(::mallinfo2().uordblks / 1024);
}

// Lets the window system and the accessibility bridge catch up.
void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int alerts = args.size() > 1 ? args[1].toInt() : 5000;
    const int step = args.size() > 2 ? args[2].toInt() : 500;
    const bool boxes = args.contains(QStringLiteral("--boxes"));

    FakeServices fake;
    fake.set(ConfigKeys::Startup, QStringLiteral("0"));
    fake.set(ConfigKeys::Sound, QStringLiteral("0"));
    fake.set(ConfigKeys::BatAlrm, QStringLiteral("0"));
    // Nothing of the bench itself may grow with the alerts: no recorded
    // notifications, and the schedule written without the "updated" box.
    NoAlertNotifier notifier;
    WidgetMessageBoxes realBoxes;
    MessageBoxes& shownBoxes = boxes ? static_cast<MessageBoxes&>(realBoxes) : fake.boxes;
    int answered = 0;
    // Each box is answered once it has been on screen for a while, so it is
    // painted as a user sees it.
    QTimer answer;
    answer.setInterval(10);
    QPointer<QMessageBox> seen;
    QElapsedTimer shownFor;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (box != seen) {
            seen = box;
            shownFor.start();
        } else if (shownFor.elapsed() >= 50) {
            box->button(QMessageBox::Ok)->click();
            ++answered;
        }
    });
    if (boxes)
        answer.start();
    Services services{.appFolder = fake.services.appFolder,
                      .exeFolder = fake.services.exeFolder,
                      .settings = fake.settings,
                      .autostart = fake.autostart,
                      .clock = fake.clock,
                      .boxes = shownBoxes,
                      .dialogs = fake.dialogs,
                      .end = fake.end,
                      .serial = fake.serial,
                      .battery = fake.battery,
                      .sound = fake.sound,
                      .launcher = fake.launcher,
                      .notifier = notifier,
                      .cover = fake.cover,
                      .tray = fake.tray};
    ScheduleStore store(services.appFolder, fake.serial, shownBoxes, fake.end);
    MainWindow form(services, store);
    form.alertWindow().buildAlertControls();
    auto* ok = form.alertWindow().findChild<QPushButton*>(QStringLiteral("OkCmd"));
    const DateTime due = DateTime::fromQDateTime(fake.clock.now());

    QTextStream out(stdout);
    const auto report = [&](int done) {
        malloc_trim(0);
        out << QStringLiteral("{\"alerts\": %1, \"rss_kb\": %2, \"heap_kb\": %3}")
                   .arg(done)
                   .arg(residentKb())
                   .arg(heapInUseKb())
            << Qt::endl;
    };
    for (int done = 0; done <= alerts; ++done) {
        if (done % step == 0)
            report(done);
        if (done == alerts)
            break;
        // A text of its own each time, as real alerts have.
        const QByteArray text = "Alert number " + QByteArray::number(done);
        FileAccess::replaceAtomically(
            store.schedulePath(),
            EntryLine::compose(
                {due, boxes ? Recurrence::Weekly : Recurrence::Once, TaskKind::Message, text}) +
                "\r\n");
        store.reload();
        form.alerts().BellnoteTimer_Timer();
        settle();
        if (!form.alertWindow().isVisible()) {
            out << "the alert did not come up" << Qt::endl;
            return 1;
        }
        ok->click();
        settle();
        if (form.alertWindow().isVisible() || !fake.boxes.shown.isEmpty() ||
            answered != (boxes ? done + 1 : 0)) {
            out << "Ok did not take the alert away" << Qt::endl;
            return 1;
        }
    }
    return 0;
}
