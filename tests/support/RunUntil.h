// A bounded wait on the calling thread's message loop (timers fire), for
// what real time brings about: a clip's end, a sound's.
#pragma once

#include <chrono>
#include <functional>

#include "platform/test/Driver.h"

// Runs the loop until `done` or `ms` have passed; whether it was done.
inline bool RunUntil(const std::function<bool()>& done, unsigned ms = 8000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        plat::test::RunFor(20);
    }
    return true;
}
