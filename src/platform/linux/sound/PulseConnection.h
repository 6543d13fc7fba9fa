#pragma once

#include <chrono>
#include <functional>

struct pa_mainloop;
struct pa_context;

// Waits up to the given time and tells whether the current work must stop
// now; called with zero it only asks.
using PauseOrStop = std::function<bool(std::chrono::milliseconds)>;

// A connection of Bellnote's own to the sound server, with the loop that
// serves it, run from the calling thread. Desktop volume controls list its
// streams under Bellnote's name and icon.
class PulseConnection {
public:
    PulseConnection();
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Connects; false when there is no server, it refuses or `stop` says so.
    bool connect(const PauseOrStop& stop);
    // Still connected: takes in what the server sent meanwhile, so a server
    // that went away is noticed here, without waiting.
    bool alive();
    // Runs the loop for one round of at most a few ms; false when `stop`
    // says so or the loop failed.
    bool iterate(const PauseOrStop& stop);
    // Waits, up to `wait`, until everything sent has reached the server and
    // been answered.
    void flush(std::chrono::milliseconds wait);

    pa_context* context() const { return context_; }

private:
    bool ready() const;
    bool round();

    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};
