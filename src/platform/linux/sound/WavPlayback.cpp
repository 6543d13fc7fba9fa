#include "platform/linux/sound/WavPlayback.h"

#include "platform/linux/sound/PulseStream.h"
#include "platform/linux/sound/WavClip.h"

#include <algorithm>
#include <vector>

namespace {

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

Playback playClip(WavClip& clip, PulseConnection& connection, const PauseOrStop& stop) {
    const pa_sample_spec& spec = clip.spec();
    PulseStream stream(connection, stop);
    if (!stream.open(spec, bufferAttr(spec)))
        return stop(std::chrono::milliseconds(0)) ? Playback::Played : Playback::NoStream;

    clip.rewind();
    const size_t frameBytes = pa_frame_size(&spec);
    const auto chunkFrames =
        static_cast<sf_count_t>(pa_usec_to_bytes(ChunkUsec, &spec) / frameBytes);
    std::vector<short> samples(static_cast<size_t>(chunkFrames * spec.channels));
    for (;;) {
        const size_t room = stream.waitWritable();
        if (room == 0)
            return Playback::Played;
        const sf_count_t wanted =
            std::clamp(static_cast<sf_count_t>(room / frameBytes), sf_count_t{1}, chunkFrames);
        const sf_count_t frames = clip.read(samples.data(), wanted);
        if (frames <= 0)
            break;
        if (!stream.write(samples.data(), static_cast<size_t>(frames) * frameBytes))
            return Playback::Played;
    }
    stream.drain();
    return Playback::Played;
}
