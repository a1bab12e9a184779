// Pens are small values: selecting one copies it into the DC, so a pen may
// go out of scope while it is selected.
#pragma once

#include "platform/Types.h"
#include "platform/gfx/GfxDefs.h"

namespace plat {

struct Pen {
    int style = PS_SOLID;  // PS_SOLID, PS_NULL, PS_INSIDEFRAME (drawn solid)
    int width = 1;         // 0 draws as 1
    COLORREF color = RGB(0, 0, 0);

    Pen() = default;
    Pen(int style_, int width_, COLORREF color_) : style(style_), width(width_), color(color_) {}

    static Pen Null() { return Pen(PS_NULL, 0, 0); }
    bool IsNull() const { return style == PS_NULL; }
    bool operator==(const Pen&) const = default;
};

}  // namespace plat
