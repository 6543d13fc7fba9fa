#include "platform/linux/sound/WavPlayback.h"

#include <pulse/simple.h>
#include <sndfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
struct PulseCloser {
    void operator()(pa_simple* s) const { pa_simple_free(s); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;
using PulsePtr = std::unique_ptr<pa_simple, PulseCloser>;

// Chunks and refills of 20 ms keep a stop prompt: a blocked write returns
// after one refill at most. 200 ms queued rides out a busy machine.
constexpr pa_usec_t ChunkUsec = 20000;
constexpr pa_usec_t QueueUsec = 200000;
// Left to the final drain, which cannot be interrupted.
constexpr pa_usec_t DrainUsec = 30000;

PulsePtr connect(const pa_sample_spec& spec) {
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(QueueUsec, &spec));
    attr.minreq = static_cast<uint32_t>(pa_usec_to_bytes(ChunkUsec, &spec));
    // A small start threshold lets any sound start at once and lets the
    // queued amount fall to zero at the end, so the tail can be waited out.
    attr.prebuf = attr.minreq;
    attr.fragsize = static_cast<uint32_t>(-1);
    int error = 0;
    return PulsePtr(pa_simple_new(nullptr, "Bellnote", PA_STREAM_PLAYBACK, nullptr, "Alarm", &spec,
                                  nullptr, &attr, &error));
}

// Waits until little is left queued, in steps that a stop can cut short;
// then drains the rest so the last part is heard.
void finish(pa_simple* stream, const PauseOrStop& pauseOrStop) {
    pa_usec_t lowest = static_cast<pa_usec_t>(-1);
    int stalled = 0;
    for (;;) {
        int error = 0;
        const pa_usec_t left = pa_simple_get_latency(stream, &error);
        if (left == static_cast<pa_usec_t>(-1) || left <= DrainUsec)
            break;
        // Not moving for a while (a stream waiting to be triggered): the
        // drain below starts it.
        stalled = left < lowest ? 0 : stalled + 1;
        lowest = std::min(lowest, left);
        if (stalled >= 10)
            break;
        if (pauseOrStop(10ms))
            return;
    }
    int error = 0;
    pa_simple_drain(stream, &error);
}

} // namespace

void playWavFile(const std::string& path, const PauseOrStop& pauseOrStop) {
    // Only a regular file is played: a FIFO or a device in its place would
    // block the player for ever, so it counts as a missing sound.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    SF_INFO info{};
    SndFilePtr file(sf_open_fd(fd, SFM_READ, &info, SF_TRUE));
    if (!file || info.channels < 1 || info.channels > static_cast<int>(PA_CHANNELS_MAX) ||
        info.samplerate < 1)
        return;

    pa_sample_spec spec;
    spec.format = PA_SAMPLE_S16NE;
    spec.rate = static_cast<uint32_t>(info.samplerate);
    spec.channels = static_cast<uint8_t>(info.channels);
    if (!pa_sample_spec_valid(&spec) || pauseOrStop(0ms))
        return;

    PulsePtr stream = connect(spec);
    if (!stream)
        return;

    const sf_count_t chunkFrames =
        static_cast<sf_count_t>(pa_usec_to_bytes(ChunkUsec, &spec) / pa_frame_size(&spec));
    std::vector<short> samples(static_cast<size_t>(chunkFrames * info.channels));
    for (;;) {
        if (pauseOrStop(0ms))
            return;
        const sf_count_t frames = sf_readf_short(file.get(), samples.data(), chunkFrames);
        if (frames <= 0)
            break;
        int error = 0;
        const size_t bytes = static_cast<size_t>(frames) * pa_frame_size(&spec);
        if (pa_simple_write(stream.get(), samples.data(), bytes, &error) < 0)
            return;
    }
    finish(stream.get(), pauseOrStop);
}
