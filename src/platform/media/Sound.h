// PlaySound: a sound file played for a click. The backend plays it through
// GStreamer (to a fake sink that keeps real time on the headless display);
// a test may put another in its place.
#pragma once

#include <functional>

#include "platform/Types.h"

namespace plat::media {

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;      // return at once
constexpr DWORD SND_NODEFAULT = 0x0002;  // no default sound when the file is missing
constexpr DWORD SND_FILENAME = 0x00020000;

// How long a synchronous sound may hold its caller; the rest of a longer
// one plays on while the caller goes on.
constexpr unsigned kSyncSoundLimitMs = 5000;

// Tells the test seam, then hands the sound to the backend; its result.
// A new sound stops the one playing; a null sound only stops it. A missing
// or undecodable file plays nothing and gives false (one stderr line).
bool PlaySound(const char* sound, DWORD flags);

using SoundBackend = std::function<bool(const char* sound, DWORD flags)>;
// Null restores the GStreamer backend.
void SetSoundBackend(SoundBackend backend);

}  // namespace plat::media
