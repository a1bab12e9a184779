// The sample disc's sounds, written by code: the buttons' click and the
// first page's background music.
#pragma once

#include <string>

namespace discgen {

// 60 ms of a decaying 1 kHz tone, 8 kHz mono 16-bit PCM WAVE.
bool WriteClickSound(const std::string& path);
// A short tune as a standard MIDI file (format 0), piano and bass, about
// eight seconds, made to be played again from its start.
bool WriteTheme(const std::string& path);

}  // namespace discgen
