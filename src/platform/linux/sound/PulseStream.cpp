#include "platform/linux/sound/PulseStream.h"

#include "BellnoteConfig.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace {

using namespace std::chrono_literals;

// Longest sleep of the loop: how soon a stop is seen while we wait.
constexpr int RoundUsec = 10000;

struct ProplistFree {
    void operator()(pa_proplist* p) const { pa_proplist_free(p); }
};
using Proplist = std::unique_ptr<pa_proplist, ProplistFree>;

Proplist proplist(std::initializer_list<std::pair<const char*, const char*>> entries) {
    Proplist props(pa_proplist_new());
    for (const auto& [key, value] : entries)
        pa_proplist_sets(props.get(), key, value);
    return props;
}

} // namespace

PulseStream::PulseStream(const PauseOrStop& pauseOrStop) : pauseOrStop_(pauseOrStop) {}

PulseStream::~PulseStream() {
    // Closing the connection ends the stream at the server at once.
    if (stream_)
        pa_stream_unref(stream_);
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (loop_)
        pa_mainloop_free(loop_);
}

bool PulseStream::iterate() {
    if (pa_mainloop_prepare(loop_, RoundUsec) < 0 || pa_mainloop_poll(loop_) < 0 ||
        pa_mainloop_dispatch(loop_) < 0)
        return false;
    return !pauseOrStop_(0ms);
}

bool PulseStream::open(const pa_sample_spec& spec, const pa_buffer_attr& attr) {
    loop_ = pa_mainloop_new();
    if (!loop_)
        return false;
    const Proplist app = proplist({{PA_PROP_APPLICATION_NAME, "Bellnote"},
                                   {PA_PROP_APPLICATION_ID, BELLNOTE_APP_ID},
                                   {PA_PROP_APPLICATION_ICON_NAME, BELLNOTE_APP_ID}});
    context_ = pa_context_new_with_proplist(pa_mainloop_get_api(loop_), "Bellnote", app.get());
    if (!context_ || pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
        return false;
    while (pa_context_get_state(context_) != PA_CONTEXT_READY) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) || !iterate())
            return false;
    }

    const Proplist alarm = proplist({{PA_PROP_MEDIA_ROLE, "event"}, {PA_PROP_MEDIA_NAME, "Alarm"}});
    stream_ = pa_stream_new_with_proplist(context_, "Alarm", &spec, nullptr, alarm.get());
    if (!stream_ || pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY,
                                               nullptr, nullptr) < 0)
        return false;
    while (pa_stream_get_state(stream_) != PA_STREAM_READY) {
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)) || !iterate())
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
        if (!iterate())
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
           pa_stream_get_state(stream_) == PA_STREAM_READY && iterate()) {
    }
    pa_operation_unref(op);
}
