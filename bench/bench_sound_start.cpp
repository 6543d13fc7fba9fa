// From a start of the alarm to its first audible sample, with the player
// readied ahead (prepare) and without: both on a private PulseAudio server
// with a null sink, recorded from its monitor. Prints the figures of each
// way in ms (median, spread) and how much sooner the readied start is. The
// null sink renders a little ahead of the wall clock, so figures within a
// millisecond or so of zero mean "at once".
//
//   bin/bench_sound_start [starts per way, default 15]
#include "PulseHarness.h"
#include "WavFixture.h"
#include "platform/linux/sound/PulseSound.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Rate = 16000;
constexpr double Early = 20.0; // ms

// The monitor's samples, and when each chunk of them arrived: sample i was
// played no later than the earliest arrival less the samples after it.
class StampedRecording {
public:
    explicit StampedRecording(const PulseServer& server) {
        parec_.setProcessEnvironment(server.environment());
        parec_.start("parec", {"-d", "bn.monitor", "--raw", "--format=s16le", "--channels=1",
                               "--rate=" + QString::number(Rate), "--latency-msec=2",
                               "--client-name=bench"});
        parec_.waitForStarted(5000);
        // An idle null sink renders long blocks until its clock restarts.
        for (int i = 0; i < 20 && samples_.size() < Rate / 5; ++i) {
            for (const char* state : {"1", "0"})
                QProcess::execute("pactl", {"suspend-sink", "bn", state});
            pumpFor(std::chrono::milliseconds(200));
        }
        // What came in long blocks before says nothing of the times now.
        flowing_ = samples_.size() >= Rate / 5;
        samples_.clear();
        started_ = false;
        pumpFor(std::chrono::milliseconds(300));
    }
    ~StampedRecording() {
        parec_.kill();
        parec_.waitForFinished(3000);
    }
    size_t size() const { return samples_.size(); }
    double secondsAt(Clock::time_point at) const {
        return std::chrono::duration<double>(at - zero_).count();
    }
    bool flowing() const { return flowing_; }

    void pumpFor(std::chrono::milliseconds span) {
        const auto end = Clock::now() + span;
        while (Clock::now() < end) {
            parec_.waitForReadyRead(2);
            const QByteArray chunk = parec_.readAllStandardOutput();
            if (chunk.isEmpty())
                continue;
            const Clock::time_point now = Clock::now();
            const auto* s = reinterpret_cast<const qint16*>(chunk.constData());
            samples_.insert(samples_.end(), s, s + chunk.size() / 2);
            const auto ahead = std::chrono::duration<double>(double(samples_.size()) / Rate);
            const Clock::time_point zero = now - std::chrono::duration_cast<Clock::duration>(ahead);
            if (!started_ || zero < zero_)
                zero_ = zero;
            started_ = true;
        }
    }

    // ms from `at` to the first sample above silence from `Early` ms before
    // it on (the null sink renders a little ahead of the wall clock, so a
    // prompt start can show as slightly early); below -Early if none.
    double firstSoundAfter(Clock::time_point at) const {
        const double from = std::chrono::duration<double>(at - zero_).count();
        const double search = from - Early / 1000.0;
        for (size_t i = size_t(std::max(0.0, search * Rate)); i < samples_.size(); ++i) {
            if (std::abs(samples_[i]) >= 64)
                return (double(i) / Rate - from) * 1000.0;
        }
        return -2 * Early;
    }

private:
    QProcess parec_;
    std::vector<qint16> samples_;
    Clock::time_point zero_;
    bool started_ = false;
    bool flowing_ = false;
};

struct Figures {
    double median, low, high;
};

Figures figuresOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int starts = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    QTemporaryDir dir;
    PulseServer server(dir.filePath("pulse"));
    const QProcessEnvironment env = server.environment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH",
                             "PULSE_STATE_PATH", "PULSE_COOKIE", "PULSE_SERVER"})
        qputenv(name, env.value(name).toLocal8Bit());
    QString why;
    if (!server.start(&why)) {
        std::fprintf(stderr, "no sound server: %s\n", qPrintable(why));
        return 1;
    }
    WavFixture::Sine sine;
    sine.seconds = 0.3;
    const QString file = dir.filePath("tone.wav");
    WavFixture::write(file, sine);

    StampedRecording recording(server);
    if (!recording.flowing()) {
        std::fprintf(stderr, "the monitor delivers no samples\n");
        return 1;
    }
    std::vector<double> results[2];
    // Alternating, so drifts of a shared machine hit both alike.
    PulseSound unprepared;
    PulseSound prepared;
    prepared.prepare(file);
    std::vector<std::pair<int, Clock::time_point>> playedAt;
    for (int i = 0; i < starts; ++i) {
        for (int way = 0; way < 2; ++way) {
            recording.pumpFor(std::chrono::milliseconds(300));
            const Clock::time_point at = Clock::now();
            (way == 0 ? unprepared : prepared).play(file);
            playedAt.emplace_back(way, at);
            recording.pumpFor(std::chrono::milliseconds(500));
        }
    }
    recording.pumpFor(std::chrono::milliseconds(300));
    for (const auto& [way, at] : playedAt) {
        const double ms = recording.firstSoundAfter(at);
        if (ms < -Early) {
            std::fprintf(stderr, "a start was not heard (%zu samples, at %.3f s)\n",
                         recording.size(), recording.secondsAt(at));
            return 1;
        }
        results[way].push_back(ms);
    }
    const char* names[2] = {"connecting at the start", "readied ahead"};
    for (int way = 0; way < 2; ++way) {
        const Figures f = figuresOf(results[way]);
        std::printf("%-24s start -> first sample: median %.2f ms (%.2f .. %.2f), %d starts\n",
                    names[way], f.median, f.low, f.high, int(results[way].size()));
    }
    std::printf("readied ahead starts %.2f ms sooner (medians)\n",
                figuresOf(results[0]).median - figuresOf(results[1]).median);
    return 0;
}
