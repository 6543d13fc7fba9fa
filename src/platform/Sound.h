#pragma once

#include <QString>

// Fire-and-forget playback: returns at once; a new start stops the sound that
// is playing. Nothing is reported when the file or the sound server is missing.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void play(const QString& wavFile) = 0;
};
