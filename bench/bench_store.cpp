// Speed of the schedule store on realistic schedule files, each figure beside
// a floor that does the least work of the same kind in the same state:
//  - loads beside reading the same file and finding every CR LF, into a fresh
//    buffer while the previous one is still held, as a load replaces a table;
//  - the scan beside one pass over the held bytes;
//  - writes beside write + fsync of the schedule's bytes to a new file in the
//    same folder, after the same reset of the file and the same load.
// By default the run is pinned to one CPU (--cpu=N, otherwise the one it
// started on), repeated in interleaved rounds, and with --cold_caches every
// timed iteration, floors too, starts after the caches were overwritten.
#include "platform/FileAccess.h"
#include "platform/MachineSerial.h"
#include "platform/MessageBoxes.h"
#include "store/DateTime.h"
#include "store/EntryLine.h"
#include "store/LineCodec.h"
#include "store/ScheduleStore.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

// --cold_caches: every timed iteration starts with the data caches overwritten
// (twice the last-level cache here), floors and figures alike; otherwise each
// runs in the state its own previous iteration left, as repeated calls do.
bool coldCaches = false;

void evictCaches() {
    static std::vector<char> sweep(64 << 20);
    static char round = 0;
    ++round;
    for (std::size_t i = 0; i < sweep.size(); i += 64)
        sweep[i] = round;
    benchmark::ClobberMemory();
}

// Untimed, before the timed part of an iteration.
void settle(benchmark::State& state) {
    if (!coldCaches)
        return;
    state.PauseTiming();
    evictCaches();
    state.ResumeTiming();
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
    f.mod.LoadSchedule();
    for (auto _ : state) {
        settle(state);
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

// The physical floor of a load: the bytes read and every CR LF found with
// memchr, nothing decoded. Like a load, it reads into a fresh buffer and
// fresh line ends while the last ones are still held, and keeps the new ones:
// so both touch as much memory, and at 1M entries both fault in new pages.
void BM_ReadAndMemchrFloor(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    const QString path = f.mod.schedulePath();
    f.mod.LoadSchedule(); // the table a load replaces, held as in the other figures
    QByteArray heldText;
    std::vector<qsizetype> heldEnds;
    for (auto _ : state) {
        settle(state);
        QByteArray text = FileAccess::readAll(path);
        std::vector<qsizetype> ends;
        ends.reserve(text.size() / 32 + 1);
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
        heldText = std::move(text);
        heldEnds = std::move(ends);
    }
    perEntry(state, entries);
}

// The floor of a scan: every CR LF of the loaded table's bytes found with
// memchr, once over the held bytes, nothing decoded.
void BM_ScanFloor(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    f.mod.LoadSchedule();
    const QByteArray text = FileAccess::readAll(f.mod.schedulePath());
    for (auto _ : state) {
        settle(state);
        const char* const begin = text.constData();
        const char* const end = begin + text.size();
        qsizetype lines = 0;
        for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', end - p)));
             ++p)
            lines += p > begin && p[-1] == '\r';
        if (lines != entries)
            state.SkipWithError("fixture mismatch");
        benchmark::DoNotOptimize(lines);
    }
    perEntry(state, entries);
}

void BM_LoadScheduleFindNextDue(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    f.mod.LoadSchedule();
    for (auto _ : state) {
        settle(state);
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
    f.mod.LoadSchedule();
    for (auto _ : state) {
        settle(state);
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
        settle(state);
        f.mod.FindNextDue();
        benchmark::DoNotOptimize(f.mod.nextDueIndex());
    }
    perEntry(state, entries);
}

// Untimed: the schedule file as the fixture wrote it, loaded, as the windows
// have it when a change is asked for; then the caches as settle leaves them.
void resetAndLoad(benchmark::State& state, Fixture& f, const QByteArray& alsoRemove = {}) {
    state.PauseTiming();
    if (!alsoRemove.isEmpty())
        ::unlink(alsoRemove.constData());
    f.reset();
    f.mod.LoadSchedule();
    if (coldCaches)
        evictCaches();
    state.ResumeTiming();
}

// The floor of a write: the schedule's bytes written to a new file in the same
// folder and synced, after the same reset and load as the store's writes. The
// store's result differs from these bytes by one entry.
void BM_WriteFloor(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    const QByteArray path = QFile::encodeName(f.dir.filePath(QStringLiteral("floor.rsf")));
    for (auto _ : state) {
        resetAndLoad(state, f, path);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const char* data = f.bytes.constData();
        qsizetype left = f.bytes.size();
        while (fd >= 0 && left > 0) {
            const ssize_t done = ::write(fd, data, static_cast<size_t>(left));
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                break;
            data += done;
            left -= done;
        }
        if (fd < 0 || left != 0 || ::fsync(fd) != 0 || ::close(fd) != 0)
            state.SkipWithError("floor write failed");
    }
    perEntry(state, entries);
}

void BM_AppendEntry(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    std::mt19937 random(1);
    const QByteArray line = plainLine(random);
    for (auto _ : state) {
        resetAndLoad(state, f);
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
        resetAndLoad(state, f);
        if (!f.mod.RemoveEntry(index))
            state.SkipWithError("nothing removed");
    }
    perEntry(state, entries);
}

// The middle entry moved to a new time: cut out and written at the end.
void BM_MoveEntry(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    std::mt19937 random(2);
    const QByteArray line = plainLine(random);
    for (auto _ : state) {
        resetAndLoad(state, f);
        if (!f.mod.MoveEntry(entries / 2 - 1, line))
            state.SkipWithError("nothing moved");
    }
    if (FileAccess::readAll(f.mod.schedulePath()) == f.bytes)
        state.SkipWithError("the file did not change");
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
    Spread::add(b);
}

void writeSizes(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
    Spread::add(b);
}

BENCHMARK(BM_ReadAndMemchrFloor)->Apply(overSizes);
BENCHMARK(BM_ReadAndSplitBaseline)->Apply(overSizes);
BENCHMARK(BM_LoadScheduleFindNextDue)->Apply(overSizes);
BENCHMARK(BM_LoadScheduleFindNextDue_Fresh)->Apply(overSizes);
BENCHMARK(BM_LoadSchedule)->Apply(overSizes);
BENCHMARK(BM_ScanFloor)->Apply(overSizes);
BENCHMARK(BM_FindNextDue)->Apply(overSizes);
BENCHMARK(BM_LoadSchedule_Memory)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFloor)->Apply(writeSizes);
BENCHMARK(BM_AppendEntry)->Apply(writeSizes);
BENCHMARK(BM_RemoveEntry)
    ->ArgNames({"entries", "at"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Apply(Spread::add);
BENCHMARK(BM_MoveEntry)->Apply(writeSizes);
// A rewrite with the reload and scan the windows run after it.
BENCHMARK(BM_AppendEntryReload)->Apply(writeSizes);
BENCHMARK(BM_RemoveEntryReload)->Apply(writeSizes);
BENCHMARK(BM_MoveEntryReload)->Apply(writeSizes);

namespace {

// Takes "--flag" or "--flag=value" out of argv; true when it was there.
bool takeFlag(int& argc, char** argv, const char* flag, std::string* value = nullptr) {
    const std::size_t length = std::strlen(flag);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, length) != 0 ||
            (argv[i][length] != '\0' && argv[i][length] != '='))
            continue;
        if (value != nullptr && argv[i][length] == '=')
            *value = argv[i] + length + 1;
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        return true;
    }
    return false;
}

bool given(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            return true;
    return false;
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::string fileSystemOf(const QString& folder) {
    struct statfs info {};
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return "unknown";
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53:
        return "ext2/3/4";
    case 0x01021994:
        return "tmpfs";
    case 0x9123683E:
        return "btrfs";
    case 0x58465342:
        return "xfs";
    default: {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(info.f_type));
        return hex;
    }
    }
}

} // namespace


int main(int argc, char** argv) {
    std::string cpuText;
    const bool cpuGiven = takeFlag(argc, argv, "--cpu", &cpuText);
    coldCaches = takeFlag(argc, argv, "--cold_caches");
    // One CPU for the whole run, so no figure pays for a move to another core.
    const int cpu = cpuGiven ? std::atoi(cpuText.c_str()) : sched_getcpu();
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
        std::perror("sched_setaffinity");
        return 1;
    }
    // Interleaved rounds unless told otherwise: a drift of the machine then
    // reaches a figure and its floor alike.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    // Overwriting the caches takes milliseconds, untimed: a short timed share
    // per round keeps the small sizes from running for minutes.
    std::string minTime = "--benchmark_min_time=0.005";
    if (coldCaches && !given(argc, argv, "--benchmark_min_time"))
        args.push_back(minTime.data());
    if (!given(argc, argv, "--benchmark_repetitions"))
        args.push_back(repetitions.data());
    if (!given(argc, argv, "--benchmark_enable_random_interleaving"))
        args.push_back(interleaving.data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    std::printf("Pinned to CPU %d; caches %s; schedule folder on %s; load average %s\n", cpu,
                coldCaches ? "overwritten before every timed iteration"
                           : "as each figure's previous iteration left them",
                fileSystemOf(QDir::tempPath()).c_str(), loadAverage().c_str());
    std::fflush(stdout);
    RatioReporter reporter([](const RatioReporter::Name& name) -> RatioReporter::Name {
        const std::string& family = name.first;
        if (family.find("Floor") != std::string::npos || family.find("Memory") != std::string::npos)
            return {};
        if (family == "BM_FindNextDue")
            return {"BM_ScanFloor", name.second};
        if (family == "BM_AppendEntry" || family == "BM_MoveEntry" ||
            family.find("Reload") != std::string::npos)
            return {"BM_WriteFloor", name.second};
        if (family == "BM_RemoveEntry") {
            // "entries:N/at:K": the floor of N entries
            const auto colon = name.second.find(':');
            const auto slash = name.second.find('/');
            return {"BM_WriteFloor", name.second.substr(colon + 1, slash - colon - 1)};
        }
        return {"BM_ReadAndMemchrFloor", name.second};
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("Load average at the end: %s\n", loadAverage().c_str());
    benchmark::Shutdown();
    return 0;
}
