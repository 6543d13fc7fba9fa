#pragma once

#include <chrono>
#include <functional>
#include <string>

// Waits up to the given time and tells whether playback must stop now;
// called with zero it only asks.
using PauseOrStop = std::function<bool(std::chrono::milliseconds)>;

// Plays one WAV file to its end through a fresh connection to the sound
// server, unless told to stop. Every failure simply ends the playback.
void playWavFile(const std::string& path, const PauseOrStop& pauseOrStop);
