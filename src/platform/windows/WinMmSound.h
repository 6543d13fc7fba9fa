#pragma once

#include "platform/Sound.h"

// PlaySoundW: plays in the background and cuts off the sound before it.
class WinMmSound : public Sound {
public:
    void play(const QString& wavFile) override;
};
