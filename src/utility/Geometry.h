// Constants shared by the geometry objects (not exported).
#pragma once

namespace kelvara {

// The value the measurement results have always been computed with.
constexpr double PI = 3.14159265358979;

}  // namespace kelvara
