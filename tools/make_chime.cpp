// Writes the default alarm sound, a short bell chime, unless a file of that
// name is already there: a sound the user chose must survive a rebuild.
//   make_chime <output.wav>

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr double Seconds = 1.0;
constexpr double Fundamental = 880.0;

struct Partial {
    double ratio; // to the fundamental; bells are slightly inharmonic
    double amplitude;
    double decay; // seconds to fall to 1/e
};

constexpr Partial Partials[] = {
    {0.5, 0.30, 0.80}, {1.0, 0.50, 0.55},   {1.183, 0.35, 0.40}, {1.506, 0.20, 0.30},
    {2.0, 0.45, 0.25}, {2.514, 0.15, 0.18}, {2.662, 0.10, 0.15}, {3.011, 0.08, 0.12},
};

std::vector<double> chime() {
    const int frames = static_cast<int>(Rate * Seconds);
    const int attack = Rate / 250; // 4 ms: no click at the strike
    const int release = Rate / 20; // 50 ms fade so the end is not cut
    std::vector<double> out(static_cast<size_t>(frames));
    double peak = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / Rate;
        double v = 0.0;
        for (const Partial& p : Partials)
            v += p.amplitude * std::exp(-t / p.decay) *
                 std::sin(2.0 * std::numbers::pi * Fundamental * p.ratio * t);
        if (i < attack)
            v *= static_cast<double>(i) / attack;
        if (i >= frames - release)
            v *= static_cast<double>(frames - i) / release;
        out[static_cast<size_t>(i)] = v;
        peak = std::max(peak, std::abs(v));
    }
    for (double& v : out)
        v *= 0.7 / peak;
    return out;
}

bool writeWav(const std::string& path, const std::vector<double>& samples) {
    SF_INFO info{};
    info.samplerate = Rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f)
        return false;
    const auto frames = static_cast<sf_count_t>(samples.size());
    const bool ok = sf_writef_double(f, samples.data(), frames) == frames;
    return sf_close(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_chime <output.wav>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path target(argv[1]);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec)))
        return 0;
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);

    // Written aside and renamed, so an interrupted build leaves no half file
    // that a later build would take for the user's own.
    const fs::path temp = target.string() + ".part" + std::to_string(::getpid());
    if (!writeWav(temp.string(), chime())) {
        std::fprintf(stderr, "make_chime: cannot write %s\n", temp.c_str());
        fs::remove(temp, ec);
        return 1;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        std::fprintf(stderr, "make_chime: cannot create %s: %s\n", target.c_str(),
                     ec.message().c_str());
        fs::remove(temp, ec);
        return 1;
    }
    return 0;
}
