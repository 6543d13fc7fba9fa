#pragma once

#include "platform/linux/sound/PulseConnection.h"

#include <pulse/def.h>
#include <pulse/sample.h>

#include <cstddef>

struct pa_stream;

// One playback stream on a connection, listed by desktop volume controls as
// Bellnote's alarm (media role "event"). Every wait is cut short when
// `stop` says so; any failure simply ends the stream. When it goes, the
// server has stopped it: the connection may serve the next one.
class PulseStream {
public:
    PulseStream(PulseConnection& connection, const PauseOrStop& stop);
    ~PulseStream();
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    // Opens the stream; false when the server refuses it, the connection
    // failed or playback must stop.
    bool open(const pa_sample_spec& spec, const pa_buffer_attr& attr);
    // Waits until the server takes more, then tells how many bytes it takes
    // now; 0 when playback must stop or the stream failed.
    size_t waitWritable();
    bool write(const void* data, size_t bytes);
    // Waits until everything written has been played.
    void drain();

private:
    PulseConnection& connection_;
    const PauseOrStop& stop_;
    pa_stream* stream_ = nullptr;
};
