#include "platform/linux/sound/PulseStream.h"

#include <pulse/operation.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>

namespace {

using namespace std::chrono_literals;

// How long a stopped stream's removal may take to reach the server.
constexpr auto RemovalWait = 200ms;

} // namespace

PulseStream::PulseStream(PulseConnection& connection, const PauseOrStop& stop)
    : connection_(connection), stop_(stop) {}

PulseStream::~PulseStream() {
    if (!stream_)
        return;
    // The connection outlives the stream: the server must hear of its end
    // now, or it would go on playing what it holds.
    if (pa_stream_get_state(stream_) == PA_STREAM_READY ||
        pa_stream_get_state(stream_) == PA_STREAM_CREATING)
        pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    connection_.flush(RemovalWait);
}

bool PulseStream::open(const pa_sample_spec& spec, const pa_buffer_attr& attr) {
    pa_proplist* alarm = pa_proplist_new();
    pa_proplist_sets(alarm, PA_PROP_MEDIA_ROLE, "event");
    pa_proplist_sets(alarm, PA_PROP_MEDIA_NAME, "Alarm");
    stream_ = pa_stream_new_with_proplist(connection_.context(), "Alarm", &spec, nullptr, alarm);
    pa_proplist_free(alarm);
    if (!stream_ || pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY,
                                               nullptr, nullptr) < 0)
        return false;
    while (pa_stream_get_state(stream_) != PA_STREAM_READY) {
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)) || !connection_.iterate(stop_))
            return false;
    }
    return true;
}

size_t PulseStream::waitWritable() {
    for (;;) {
        const size_t bytes = pa_stream_writable_size(stream_);
        if (bytes == static_cast<size_t>(-1))
            return 0;
        if (bytes > 0)
            return bytes;
        if (!connection_.iterate(stop_))
            return 0;
    }
}

bool PulseStream::write(const void* data, size_t bytes) {
    return pa_stream_write(stream_, data, bytes, nullptr, 0, PA_SEEK_RELATIVE) == 0;
}

void PulseStream::drain() {
    // Also starts a stream too short to have reached its start threshold.
    pa_operation* op = pa_stream_drain(stream_, nullptr, nullptr);
    if (!op)
        return;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING &&
           pa_stream_get_state(stream_) == PA_STREAM_READY && connection_.iterate(stop_)) {
    }
    pa_operation_unref(op);
}
