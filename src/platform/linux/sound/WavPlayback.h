#pragma once

#include "platform/linux/sound/PulseConnection.h"

class WavClip;

enum class Playback {
    Played,   // to its end, or stopped as asked
    NoStream, // the server took no stream: the connection is no good
};

// Plays the clip from its start to its end on the connection, unless told
// to stop. Any failure after the stream opened simply ends the playback.
Playback playClip(WavClip& clip, PulseConnection& connection, const PauseOrStop& stop);
