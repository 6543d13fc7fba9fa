// Opening the status list and deleting from it, at schedule sizes from 1k to
// 1M entries, beside a floor: a bare table view of as many rows whose model
// hands out one fixed text. Each figure is also printed as a ratio to its floor.
#include "platform/FileAccess.h"
#include "status/StatusGrid.h"
#include "status/StatusList.h"
#include "store/EntryLine.h"
#include "store/ScheduleStore.h"
#include "support/FakeServices.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMap>
#include <QTableView>

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Plain lines (the fake serial's key is "0"), due one minute apart.
const QByteArray& scheduleFile(int entries) {
    static QMap<int, QByteArray> files;
    auto it = files.find(entries);
    if (it == files.end()) {
        QByteArray text;
        const DateTime first(QDate(2027, 1, 1), QTime(9, 0, 0));
        for (int i = 0; i < entries; ++i)
            text += EntryLine::compose({first.addMinutes(i), Recurrence::Once, TaskKind::Message,
                                        "Team meeting, room 4.12 - agenda: budget, hiring"}) +
                    "\r\n";
        it = files.insert(entries, text);
    }
    return *it;
}

struct Fixture {
    explicit Fixture(int entries) : bytes(scheduleFile(entries)) { reset(); }
    void reset() {
        FileAccess::replaceAtomically(store.schedulePath(), bytes);
        store.LoadSchedule();
    }
    FakeServices fake;
    ScheduleStore store{fake.folder.path(), fake.serial, fake.boxes, fake.end};
    const QByteArray& bytes;
};

class FixedTextModel : public QAbstractTableModel {
public:
    explicit FixedTextModel(int rows) : rows_(rows) {}
    int rowCount(const QModelIndex& = {}) const override { return rows_; }
    int columnCount(const QModelIndex& = {}) const override { return 3; }
    QVariant data(const QModelIndex&, int role) const override {
        return role == Qt::DisplayRole ? QVariant(text_) : QVariant();
    }

private:
    int rows_;
    QString text_ = QStringLiteral("01 Jan 2027 09:00:00 AM");
};

// The window drawn once, as the user first sees it.
void paint(QWidget& window) {
    benchmark::DoNotOptimize(window.grab());
}

void BM_StatusOpenFloor(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    FixedTextModel model(entries);
    for (auto _ : state) {
        QWidget window;
        window.resize(453, 255);
        auto* view = new QTableView(&window);
        view->setGeometry(8, 32, 441, 177);
        view->setModel(&model);
        window.show();
        paint(window);
    }
}

void BM_StatusOpen(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    for (auto _ : state) {
        auto* form = new StatusList(f.fake.services, f.store);
        form->show();
        paint(*form);
        delete form;
    }
}

// The file rewrite that a deletion costs on its own.
void BM_StatusDeleteFloor(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        if (!f.store.RemoveEntry(0))
            state.SkipWithError("nothing removed");
    }
}

void BM_StatusDelete(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    auto* form = new StatusList(f.fake.services, f.store);
    form->show();
    paint(*form);
    auto* grid = form->findChild<StatusGrid*>(QStringLiteral("BellnoteGrid"));
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        f.fake.boxes.shown.clear();
        f.fake.boxes.answers = {MsgAnswer::Ok};
        grid->selectionModel()->select(grid->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect |
                                           QItemSelectionModel::Rows);
        state.ResumeTiming();
        form->DelBellnote_RTClk_Click();
        paint(*form);
    }
    if (f.store.entryCount() != entries - 1)
        state.SkipWithError("nothing deleted");
    delete form;
}

} // namespace

void overSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)
        ->Arg(10000)
        ->Arg(100000)
        ->Arg(1000000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

BENCHMARK(BM_StatusOpenFloor)->Apply(overSizes);
BENCHMARK(BM_StatusOpen)->Apply(overSizes);
BENCHMARK(BM_StatusDeleteFloor)->Apply(overSizes);
BENCHMARK(BM_StatusDelete)->Apply(overSizes);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // "BM_XFloor" is the floor of "BM_X".
    RatioReporter reporter([](const std::string& family) {
        const bool isFloor =
            family.size() > 5 && family.compare(family.size() - 5, 5, "Floor") == 0;
        return isFloor ? std::string() : family + "Floor";
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
