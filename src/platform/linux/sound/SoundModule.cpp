#include "platform/linux/sound/SoundModule.h"

#include "platform/linux/sound/PulseSound.h"

extern "C" __attribute__((visibility("default"))) Sound* bellnoteMakeSoundV1() {
    return new PulseSound;
}
