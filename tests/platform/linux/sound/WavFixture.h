#pragma once

#include <QString>

#include <vector>

// Test WAV files made and read with libsndfile.
namespace WavFixture {

struct Sine {
    int rate = 44100;
    int channels = 1;
    int bits = 16; // 8 (unsigned, as WAV stores it) or 16
    double seconds = 0.5;
    double amplitude = 0.5;
    double frequency = 440.0;
};

// A steady sine from the first sample to the last, on every channel.
bool write(const QString& path, const Sine& sine);

struct Contents {
    int rate = 0;
    int channels = 0;
    int format = 0;           // libsndfile's SF_FORMAT_* bits
    std::vector<double> mono; // first channel, -1..1
    bool valid = false;
};
Contents read(const QString& path);

} // namespace WavFixture
