#include "platform/linux/sound/PulseConnection.h"

#include "BellnoteConfig.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// Longest sleep of the loop: how soon a stop is seen while we wait.
constexpr int RoundUsec = 10000;

} // namespace

PulseConnection::PulseConnection() = default;

PulseConnection::~PulseConnection() {
    // Closing the connection ends its streams at the server at once.
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (loop_)
        pa_mainloop_free(loop_);
}

bool PulseConnection::ready() const {
    return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY;
}

bool PulseConnection::round() {
    return pa_mainloop_prepare(loop_, RoundUsec) >= 0 && pa_mainloop_poll(loop_) >= 0 &&
           pa_mainloop_dispatch(loop_) >= 0;
}

bool PulseConnection::iterate(const PauseOrStop& stop) {
    return round() && !stop(0ms);
}

bool PulseConnection::connect(const PauseOrStop& stop) {
    if (loop_)
        return ready();
    loop_ = pa_mainloop_new();
    if (!loop_)
        return false;
    pa_proplist* app = pa_proplist_new();
    pa_proplist_sets(app, PA_PROP_APPLICATION_NAME, "Bellnote");
    pa_proplist_sets(app, PA_PROP_APPLICATION_ID, BELLNOTE_APP_ID);
    pa_proplist_sets(app, PA_PROP_APPLICATION_ICON_NAME, BELLNOTE_APP_ID);
    context_ = pa_context_new_with_proplist(pa_mainloop_get_api(loop_), "Bellnote", app);
    pa_proplist_free(app);
    if (!context_ || pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
        return false;
    while (!ready()) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) || !iterate(stop))
            return false;
    }
    return true;
}

bool PulseConnection::alive() {
    if (!ready())
        return false;
    // Without blocking: a hang-up is ready to read at once.
    for (int round = 0; round < 4; ++round) {
        const int handled = pa_mainloop_iterate(loop_, 0, nullptr);
        if (handled < 0)
            return false;
        if (handled == 0)
            break;
    }
    return ready();
}

void PulseConnection::flush(std::chrono::milliseconds wait) {
    if (!ready())
        return;
    pa_operation* op = pa_context_drain(context_, nullptr, nullptr);
    if (!op)
        return; // nothing outstanding
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING && ready() &&
           std::chrono::steady_clock::now() < deadline) {
        if (!round())
            break;
    }
    pa_operation_unref(op);
}
