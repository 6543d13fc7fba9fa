#pragma once

#include <QString>

// Fire-and-forget playback: returns at once; a new start stops the sound that
// is playing. Nothing is reported when the file or the sound server is missing.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void play(const QString& wavFile) = 0;
    // A start of this file may come soon: get ready for it, so it is heard
    // at once. Holds what that takes until release(); a start works without.
    virtual void prepare(const QString& wavFile) { (void)wavFile; }
    // Nothing is due soon: give up what prepare() holds, once the sound that
    // plays has ended.
    virtual void release() {}
};
