// Brushes are small values, copied into the DC when selected.
#pragma once

#include "platform/Types.h"

namespace plat {

struct Brush {
    bool hollow = false;
    COLORREF color = RGB(255, 255, 255);

    Brush() = default;
    explicit Brush(COLORREF color_) : hollow(false), color(color_) {}

    // NULL_BRUSH / HOLLOW_BRUSH: shapes keep their inside.
    static Brush Hollow() {
        Brush b;
        b.hollow = true;
        return b;
    }
    bool operator==(const Brush&) const = default;
};

}  // namespace plat
