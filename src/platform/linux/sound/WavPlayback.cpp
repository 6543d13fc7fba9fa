#include "platform/linux/sound/WavPlayback.h"

#include "platform/linux/sound/PulseStream.h"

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
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

// Chunks and refills of 20 ms; 200 ms queued rides out a busy machine.
constexpr pa_usec_t ChunkUsec = 20000;
constexpr pa_usec_t QueueUsec = 200000;

pa_buffer_attr bufferAttr(const pa_sample_spec& spec) {
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(QueueUsec, &spec));
    attr.minreq = static_cast<uint32_t>(pa_usec_to_bytes(ChunkUsec, &spec));
    // A small start threshold lets any sound start at once.
    attr.prebuf = attr.minreq;
    attr.fragsize = static_cast<uint32_t>(-1);
    return attr;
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

    PulseStream stream(pauseOrStop);
    if (!stream.open(spec, bufferAttr(spec)))
        return;

    const size_t frameBytes = pa_frame_size(&spec);
    const sf_count_t chunkFrames =
        static_cast<sf_count_t>(pa_usec_to_bytes(ChunkUsec, &spec) / frameBytes);
    std::vector<short> samples(static_cast<size_t>(chunkFrames * info.channels));
    for (;;) {
        const size_t room = stream.waitWritable();
        if (room == 0)
            return;
        const sf_count_t wanted =
            std::clamp(static_cast<sf_count_t>(room / frameBytes), sf_count_t{1}, chunkFrames);
        const sf_count_t frames = sf_readf_short(file.get(), samples.data(), wanted);
        if (frames <= 0)
            break;
        if (!stream.write(samples.data(), static_cast<size_t>(frames) * frameBytes))
            return;
    }
    stream.drain();
}
