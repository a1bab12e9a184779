#include "platform/media/Sound.h"

#include <mutex>
#include <utility>

#include "platform/TestHooks.h"

namespace plat::media {

namespace {

std::mutex g_lock;
SoundBackend g_backend;

}  // namespace

bool PlaySound(const char* sound, DWORD flags) {
    if (TestHooks* hooks = GetTestHooks()) hooks->SoundPlayed(sound, flags);
    SoundBackend backend;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        backend = g_backend;
    }
    return backend ? backend(sound, flags) : true;
}

void SetSoundBackend(SoundBackend backend) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_backend = std::move(backend);
}

}  // namespace plat::media
