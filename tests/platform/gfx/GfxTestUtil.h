// Small helpers for drawing tests: a memory DC on a filled 32-bit bitmap and
// a way to list the pixels of one colour.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gfx/Dc.h"

namespace plat::testing {

struct Canvas {
    Bitmap bitmap;
    Dc dc;
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : bitmap(width, height) {
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(RECT{0, 0, width, height}, fill);
    }
    COLORREF At(int x, int y) const { return bitmap.GetPixel(x, y); }
    // Rows of '#' (pixel of `color`) and '.', top row first.
    std::string Picture(COLORREF color) const {
        std::string out;
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (int x = 0; x < bitmap.Width(); ++x) out += bitmap.GetPixel(x, y) == color ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    // Bounding box of the pixels that differ from `background`.
    RECT Ink(COLORREF background) const {
        RECT box{};
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                if (bitmap.GetPixel(x, y) != background) box = UnionRect(box, RECT{x, y, x + 1, y + 1});
        return box;
    }
};

inline std::string Rows(std::initializer_list<const char*> rows) {
    std::string out;
    for (const char* r : rows) {
        out += r;
        out += '\n';
    }
    return out;
}

}  // namespace plat::testing
