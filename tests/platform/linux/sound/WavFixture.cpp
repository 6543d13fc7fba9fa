#include "WavFixture.h"

#include <QFile>

#include <sndfile.h>

#include <cmath>
#include <numbers>

namespace WavFixture {

bool write(const QString& path, const Sine& sine) {
    SF_INFO info{};
    info.samplerate = sine.rate;
    info.channels = sine.channels;
    info.format = SF_FORMAT_WAV | (sine.bits == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16);
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const auto frames = static_cast<sf_count_t>(std::lround(sine.seconds * sine.rate));
    std::vector<double> samples(static_cast<size_t>(frames * sine.channels));
    for (sf_count_t i = 0; i < frames; ++i) {
        const double v = sine.amplitude *
                         std::sin(2.0 * std::numbers::pi * sine.frequency * double(i) / sine.rate);
        for (int c = 0; c < sine.channels; ++c)
            samples[static_cast<size_t>(i * sine.channels + c)] = v;
    }
    const bool ok = sf_writef_double(f, samples.data(), frames) == frames;
    return sf_close(f) == 0 && ok;
}

Contents read(const QString& path) {
    Contents c;
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return c;
    std::vector<double> all(static_cast<size_t>(info.frames * info.channels));
    const sf_count_t got = sf_readf_double(f, all.data(), info.frames);
    sf_close(f);
    c.rate = info.samplerate;
    c.channels = info.channels;
    c.format = info.format;
    for (sf_count_t i = 0; i < got; ++i)
        c.mono.push_back(all[static_cast<size_t>(i * info.channels)]);
    c.valid = got == info.frames;
    return c;
}

} // namespace WavFixture
