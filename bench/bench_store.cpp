// Speed of the schedule store on realistic schedule files, beside a baseline
// that only reads the same file and splits it into lines.
#include "platform/FileAccess.h"
#include "platform/MachineSerial.h"
#include "platform/MessageBoxes.h"
#include "store/DateTime.h"
#include "store/EntryLine.h"
#include "store/LineCodec.h"
#include "store/ScheduleStore.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr qint32 Serial = 1234567890; // key "234567890"
const QByteArray CrLf("\r\n");

class BenchSerial : public MachineSerial {
public:
    qint32 serial() override { return Serial; }
};

class SilentBoxes : public MessageBoxes {
public:
    MsgAnswer show(const QString&, MsgIcon, MsgButtons, const QString&) override {
        return MsgAnswer::Ok;
    }
};

class AbortingEnd : public ProgramEnd {
public:
    [[noreturn]] void endNow() override { std::abort(); } // a corrupt fixture
};

// Entries as the editor writes them: due times over two years, every
// recurrence, messages of varied length and some programs to start.
QByteArray plainLine(std::mt19937& random) {
    static const QByteArray messages[] = {
        "Call the office",
        "Dentist at 10:30, bring the insurance card",
        "Pay the electricity bill",
        "Team meeting, room 4.12 - agenda: budget, hiring, Q3 plan",
        "Water the plants",
        "Pick up the children from school, then groceries: milk, bread, eggs",
        "Backup",
        "Birthday of Anna - order flowers the day before!",
    };
    static const QByteArray programs[] = {
        "/usr/bin/gnome-calculator",
        "/home/user/Documents/Reports/Quarterly report 2026.pdf",
        "/home/user/bin/backup-photos.sh",
    };
    std::uniform_int_distribution<int> day(0, 729), minute(0, 1439), recurrence(0, 5), kind(0, 9),
        message(0, 7), program(0, 2);
    const DateTime due(QDate(2026, 1, 1).addDays(day(random)),
                       QTime::fromMSecsSinceStartOfDay(minute(random) * 60000));
    const bool runs = kind(random) < 2;
    return EntryLine::compose({due, static_cast<Recurrence>(recurrence(random)),
                               runs ? TaskKind::Run : TaskKind::Message,
                               runs ? programs[program(random)] : messages[message(random)]});
}

// The stored bytes of a schedule file of `entries` entries, made once per size.
const QByteArray& scheduleFile(int entries) {
    static QMap<int, QByteArray> files;
    auto it = files.find(entries);
    if (it == files.end()) {
        std::mt19937 random(20260307);
        const QByteArray key = LineCodec::keyFor(Serial);
        QByteArray text;
        for (int i = 0; i < entries; ++i)
            text += LineCodec::encode(plainLine(random), key) + CrLf;
        it = files.insert(entries, text);
    }
    return *it;
}

struct Fixture {
    explicit Fixture(int entries)
        : mod(dir.path(), serial, boxes, end), bytes(scheduleFile(entries)) {
        if (!dir.isValid())
            std::abort();
        reset();
    }
    void reset() const { FileAccess::replaceAtomically(mod.schedulePath(), bytes); }

    QTemporaryDir dir;
    BenchSerial serial;
    SilentBoxes boxes;
    AbortingEnd end;
    ScheduleStore mod;
    const QByteArray& bytes;
};

void perEntry(benchmark::State& state, int entries) {
    state.counters["entries"] = entries;
    state.counters["file_bytes"] = static_cast<double>(scheduleFile(entries).size());
    state.counters["per_entry"] = benchmark::Counter(
        entries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ReadAndSplitBaseline(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    const QString path = f.mod.schedulePath();
    for (auto _ : state) {
        const QByteArray text = FileAccess::readAll(path);
        QList<QByteArray> lines;
        qsizetype start = 0;
        for (qsizetype pos; (pos = text.indexOf(CrLf, start)) >= 0; start = pos + 2)
            lines.append(text.mid(start, pos - start));
        if (lines.size() != entries)
            state.SkipWithError("fixture mismatch");
        benchmark::DoNotOptimize(lines.data());
    }
    perEntry(state, entries);
}

// The physical floor: the bytes read and every CR LF found with memchr into
// a reused offset buffer, nothing decoded.
void BM_ReadAndMemchrFloor(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    const QString path = f.mod.schedulePath();
    std::vector<qsizetype> ends;
    for (auto _ : state) {
        const QByteArray text = FileAccess::readAll(path);
        ends.clear();
        const char* const begin = text.constData();
        const char* const end = begin + text.size();
        for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', end - p)));
             ++p) {
            if (p > begin && p[-1] == '\r')
                ends.push_back(p - begin);
        }
        if (qsizetype(ends.size()) != entries)
            state.SkipWithError("fixture mismatch");
        benchmark::DoNotOptimize(ends.data());
    }
    perEntry(state, entries);
}

void BM_LoadScheduleFindNextDue(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    for (auto _ : state) {
        f.mod.LoadSchedule();
        f.mod.FindNextDue();
        benchmark::DoNotOptimize(f.mod.nextDueIndex());
    }
    if (f.mod.entryCount() != entries)
        state.SkipWithError("fixture mismatch");
    perEntry(state, entries);
}

// A load and scan by a store that has not seen the file yet, as at start-up
// or after another program changed it: the bytes read and every line parsed.
void BM_LoadScheduleFindNextDue_Fresh(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    for (auto _ : state) {
        ScheduleStore fresh(f.dir.path(), f.serial, f.boxes, f.end);
        fresh.LoadSchedule();
        fresh.FindNextDue();
        benchmark::DoNotOptimize(fresh.nextDueIndex());
        if (fresh.entryCount() != entries)
            state.SkipWithError("fixture mismatch");
    }
    perEntry(state, entries);
}

// The two halves of the above, for a profile at a glance.
void BM_LoadSchedule(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    for (auto _ : state) {
        f.mod.LoadSchedule();
        benchmark::DoNotOptimize(f.mod.entryCount());
    }
    perEntry(state, entries);
}

// Heap bytes that a loaded and scanned table holds beyond the file's own bytes.
double heapBytesPerEntry(int entries) {
    Fixture f(entries);
    const auto heap = [] {
        const struct mallinfo2 info = mallinfo2();
        return double(info.uordblks + info.hblkhd);
    };
    const double before = heap();
    f.mod.LoadSchedule();
    f.mod.FindNextDue();
    return (heap() - before - double(f.bytes.size())) / entries;
}

void BM_LoadSchedule_Memory(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    double perEntryBytes = 0;
    for (auto _ : state)
        perEntryBytes = heapBytesPerEntry(entries);
    state.counters["heap_B_per_entry_beyond_file"] = perEntryBytes;
}

void BM_FindNextDue(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    f.mod.LoadSchedule();
    for (auto _ : state) {
        f.mod.FindNextDue();
        benchmark::DoNotOptimize(f.mod.nextDueIndex());
    }
    perEntry(state, entries);
}

void BM_AppendEntry(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    std::mt19937 random(1);
    const QByteArray line = plainLine(random);
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        f.mod.AppendEntry(line);
    }
    if (FileAccess::size(f.mod.schedulePath()) <= f.bytes.size())
        state.SkipWithError("nothing appended");
    perEntry(state, entries);
}

// range(1): 0 the first entry, 1 the middle one, 2 the last one.
void BM_RemoveEntry(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const qint32 index = state.range(1) == 0   ? 0
                         : state.range(1) == 1 ? entries / 2 - 1
                                               : entries - 1;
    Fixture f(entries);
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        f.mod.LoadSchedule();
        state.ResumeTiming();
        if (!f.mod.RemoveEntry(index))
            state.SkipWithError("nothing removed");
    }
    perEntry(state, entries);
}

// The write floor: the same bytes written to a fresh file beside the
// schedule and synced, which is what any rewrite of the file costs at least.
void BM_WriteFsyncFloor(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    const QByteArray name = QFile::encodeName(f.mod.schedulePath() + QStringLiteral(".floor"));
    for (auto _ : state) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            state.SkipWithError("cannot create the floor's file");
            break;
        }
        const char* data = f.bytes.constData();
        qsizetype left = f.bytes.size();
        while (left > 0) {
            const ssize_t done = ::write(fd, data, static_cast<size_t>(left));
            if (done <= 0)
                break;
            data += done;
            left -= done;
        }
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        state.PauseTiming();
        ::unlink(name.constData());
        state.ResumeTiming();
        if (left != 0 || !synced)
            state.SkipWithError("the floor's write failed");
    }
    perEntry(state, entries);
}

// What a user waits for after Save, Ok or Delete: the rewrite of the file,
// then the reload and the scan the callers run. A table loaded and scanned
// before, as it is in the running program. The two halves are counters.
enum class Change { Append, Remove, Move };

void changeThenReload(benchmark::State& state, Change change) {
    using Clock = std::chrono::steady_clock;
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    std::mt19937 random(2);
    const QByteArray line = plainLine(random);
    const qint32 middle = entries / 2;
    double writeSeconds = 0;
    double reloadSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        f.mod.LoadSchedule();
        f.mod.FindNextDue();
        state.ResumeTiming();
        const auto start = Clock::now();
        bool done = true;
        switch (change) {
        case Change::Append:
            f.mod.AppendEntry(line);
            break;
        case Change::Remove:
            done = f.mod.RemoveEntry(middle);
            break;
        case Change::Move:
            done = f.mod.MoveEntry(middle, line);
            break;
        }
        const auto written = Clock::now();
        f.mod.LoadSchedule();
        f.mod.FindNextDue();
        const auto reloaded = Clock::now();
        writeSeconds += std::chrono::duration<double>(written - start).count();
        reloadSeconds += std::chrono::duration<double>(reloaded - written).count();
        if (!done)
            state.SkipWithError("nothing removed");
        const qsizetype expected = entries + (change == Change::Append   ? 1
                                              : change == Change::Remove ? -1
                                                                         : 0);
        if (f.mod.entryCount() != expected)
            state.SkipWithError("table does not follow the change");
    }
    state.counters["write_ms"] =
        benchmark::Counter(writeSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["reload_scan_ms"] =
        benchmark::Counter(reloadSeconds * 1000, benchmark::Counter::kAvgIterations);
    perEntry(state, entries);
}

void BM_AppendEntryReload(benchmark::State& state) {
    changeThenReload(state, Change::Append);
}
void BM_RemoveEntryReload(benchmark::State& state) {
    changeThenReload(state, Change::Remove);
}
void BM_MoveEntryReload(benchmark::State& state) {
    changeThenReload(state, Change::Move);
}

} // namespace

// Wall-clock time: the file system's share counts too.
void overSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)
        ->Arg(10000)
        ->Arg(100000)
        ->Arg(1000000)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
}

BENCHMARK(BM_ReadAndMemchrFloor)->Apply(overSizes);
BENCHMARK(BM_ReadAndSplitBaseline)->Apply(overSizes);
BENCHMARK(BM_LoadScheduleFindNextDue)->Apply(overSizes);
BENCHMARK(BM_LoadScheduleFindNextDue_Fresh)->Apply(overSizes);
BENCHMARK(BM_LoadSchedule)->Apply(overSizes);
BENCHMARK(BM_FindNextDue)->Apply(overSizes);
BENCHMARK(BM_LoadSchedule_Memory)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendEntry)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RemoveEntry)
    ->ArgNames({"entries", "at"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Rewrites at the sizes where a pause is felt, each beside the write floor.
void largeRewrites(benchmark::internal::Benchmark* b) {
    b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_WriteFsyncFloor)->Apply(largeRewrites);
BENCHMARK(BM_AppendEntryReload)->Apply(largeRewrites);
BENCHMARK(BM_RemoveEntryReload)->Apply(largeRewrites);
BENCHMARK(BM_MoveEntryReload)->Apply(largeRewrites);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Every speed figure against the plain read and memchr split.
    RatioReporter reporter([](const std::string& family) {
        // A rewrite and its reload against the write floor.
        if (family.find("Reload") != std::string::npos)
            return std::string("BM_WriteFsyncFloor");
        const bool measured = family != "BM_ReadAndMemchrFloor" && family != "BM_WriteFsyncFloor" &&
                              family.find("Memory") == std::string::npos;
        return measured ? std::string("BM_ReadAndMemchrFloor") : std::string();
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
