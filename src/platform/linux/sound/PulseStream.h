#pragma once

#include "platform/linux/sound/WavPlayback.h"

#include <pulse/def.h>
#include <pulse/sample.h>

#include <cstddef>

struct pa_mainloop;
struct pa_context;
struct pa_stream;

// One playback stream on a connection of its own to the sound server, run
// from the calling thread. Desktop volume controls list it as Bellnote's
// alarm (application name, icon, media role "event"). Every wait is cut
// short when pauseOrStop says so; any failure simply ends the stream.
class PulseStream {
public:
    explicit PulseStream(const PauseOrStop& pauseOrStop);
    ~PulseStream();
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    // Connects and opens the stream; false when there is no server, it
    // refuses or playback must stop.
    bool open(const pa_sample_spec& spec, const pa_buffer_attr& attr);
    // Waits until the server takes more, then tells how many bytes it takes
    // now; 0 when playback must stop or the stream failed.
    size_t waitWritable();
    bool write(const void* data, size_t bytes);
    // Waits until everything written has been played.
    void drain();

private:
    // Runs the loop for one round of at most a few ms; false when playback
    // must stop or the loop failed.
    bool iterate();

    const PauseOrStop& pauseOrStop_;
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
};
