// An area of pixels made of rectangles, for clipping and shaped windows.
// Kept as y-x bands: rectangles sorted by top then left, never overlapping,
// the rectangles of one band sharing top and bottom, so two regions covering
// the same pixels hold the same rectangles.
#pragma once

#include <vector>

#include "platform/Types.h"
#include "platform/gfx/GfxDefs.h"

namespace plat {

class Region {
public:
    Region() = default;
    explicit Region(const RECT& rect);
    Region(int left, int top, int right, int bottom) : Region(RECT{left, top, right, bottom}) {}
    // The pixels of a size x size square inside the circle touching its sides
    // and at least `hole` away from its centre: a ring-shaped window's shape.
    static Region Ring(int size, int hole);

    // Sets this region to `a` <mode> `b` (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF,
    // or RGN_COPY of `a`). Returns NULLREGION, SIMPLEREGION, COMPLEXREGION or
    // RGN_ERROR for an unknown mode (the region is then unchanged).
    int Combine(const Region& a, const Region& b, int mode);
    // Shorthands: this = this <mode> other.
    int Combine(const Region& other, int mode) { return Combine(*this, other, mode); }
    void Union(const RECT& rect) { Combine(Region(rect), RGN_OR); }

    void Offset(int dx, int dy);
    void SetEmpty() { m_rects.clear(); }
    void SetRect(const RECT& rect) { *this = Region(rect); }

    bool IsEmpty() const { return m_rects.empty(); }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Kind() const;
    bool Contains(POINT p) const;
    bool Contains(int x, int y) const { return Contains(POINT{x, y}); }
    // True when any pixel of the rectangle is in the region.
    bool Intersects(const RECT& rect) const;
    // Smallest rectangle around the region (all zero when empty).
    RECT Box() const;
    const std::vector<RECT>& Rects() const { return m_rects; }

    bool operator==(const Region& other) const;

private:
    std::vector<RECT> m_rects;
};

}  // namespace plat
