#pragma once

#include "platform/Sound.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// Plays WAV files on a worker thread through the PulseAudio protocol
// (PulseAudio itself or PipeWire's pulse server). Each start connects anew,
// so a server that came up or restarted after us is still reached.
class PulseSound : public Sound {
public:
    PulseSound();
    ~PulseSound() override;
    PulseSound(const PulseSound&) = delete;
    PulseSound& operator=(const PulseSound&) = delete;

    void play(const QString& wavFile) override;

private:
    void run();
    bool superseded(std::uint64_t request) const;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;       // file of the latest start
    std::uint64_t request_ = 0; // counts starts; a newer one stops the current sound
    std::uint64_t taken_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};
