// PlaySound: a sound file played for a click. The backend that makes it
// heard is replaceable; the one built in is silent.
#pragma once

#include <functional>

#include "platform/Types.h"

namespace plat::media {

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;      // return at once
constexpr DWORD SND_NODEFAULT = 0x0002;  // no default sound when the file is missing
constexpr DWORD SND_FILENAME = 0x00020000;

// Tells the test seam, then hands the sound to the backend; its result.
bool PlaySound(const char* sound, DWORD flags);

using SoundBackend = std::function<bool(const char* sound, DWORD flags)>;
// Null restores the silent backend, which plays nothing and succeeds.
void SetSoundBackend(SoundBackend backend);

}  // namespace plat::media
