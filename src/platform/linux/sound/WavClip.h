#pragma once

#include <pulse/sample.h>

#include <sndfile.h>
#include <sys/types.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

// A WAV file opened and its first seconds decoded, so it can start again and
// again without touching the disk; the rest is read from the file as it
// plays. Knows whether the file on disk is still the one it opened.
class WavClip {
public:
    // The clip of a regular, readable sound file; none otherwise.
    static std::unique_ptr<WavClip> open(const std::string& path);
    ~WavClip();
    WavClip(const WavClip&) = delete;
    WavClip& operator=(const WavClip&) = delete;

    const std::string& path() const { return path_; }
    const pa_sample_spec& spec() const { return spec_; }
    // Still the file at `path` as it was opened: not replaced or rewritten.
    bool isCurrent(const std::string& path) const;

    // From the first frame again.
    void rewind() { position_ = 0; }
    // Up to `frames` frames of 16-bit samples into `out`; 0 at the end.
    sf_count_t read(short* out, sf_count_t frames);

private:
    struct Identity {
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        timespec mtime{};
        bool operator==(const Identity& o) const;
    };

    WavClip() = default;

    std::string path_;
    Identity identity_;
    SNDFILE* file_ = nullptr;
    pa_sample_spec spec_{};
    std::vector<short> head_; // the first frames, decoded
    sf_count_t headFrames_ = 0;
    sf_count_t position_ = 0;
    bool fileAtPosition_ = false; // the file's own position is position_
};
