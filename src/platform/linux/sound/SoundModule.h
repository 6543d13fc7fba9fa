#pragma once

class Sound;

// The one entry of the sound module: a new player, owned by the caller. The
// name carries the version of the Sound interface both sides were built with.
#define BELLNOTE_SOUND_FACTORY "bellnoteMakeSoundV1"
extern "C" {
using BellnoteSoundFactory = Sound* (*)();
}
