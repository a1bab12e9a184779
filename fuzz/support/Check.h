// A property a fuzz target checks: a broken one ends the run as a crash, so
// that libFuzzer keeps the input that broke it.
#pragma once

#include <cstdlib>

namespace fuzzing {

inline void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace fuzzing
