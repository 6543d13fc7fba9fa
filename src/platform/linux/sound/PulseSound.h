#pragma once

#include "platform/Sound.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class PulseConnection;
class WavClip;

// Plays WAV files on a worker thread through the PulseAudio protocol
// (PulseAudio itself or PipeWire's pulse server).
//
// Between prepare() and release() the worker keeps a connection to the
// server and the prepared file decoded, so a start is heard at once. Outside
// that time it holds neither: each start connects anew, as it does when the
// kept connection turns out dead (a server that restarted meanwhile).
class PulseSound : public Sound {
public:
    PulseSound();
    ~PulseSound() override;
    PulseSound(const PulseSound&) = delete;
    PulseSound& operator=(const PulseSound&) = delete;

    void play(const QString& wavFile) override;
    void prepare(const QString& wavFile) override;
    void release() override;

private:
    void run();
    // What the worker keeps, brought in line with the latest prepare or release.
    void keepPrepared(const std::string& file);
    void playNow(const std::string& file, std::uint64_t request);
    void playOn(WavClip& clip, const std::function<bool(std::chrono::milliseconds)>& stop);
    bool superseded(std::uint64_t request) const;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;       // file of the latest start
    std::uint64_t request_ = 0; // counts starts; a newer one stops the current sound
    std::uint64_t taken_ = 0;
    std::string prepared_; // file to keep ready; empty: keep nothing
    std::string kept_;     // what the worker keeps now
    bool stopping_ = false;

    // The worker's alone.
    std::unique_ptr<PulseConnection> connection_;
    std::unique_ptr<WavClip> clip_;

    std::thread worker_;
};
