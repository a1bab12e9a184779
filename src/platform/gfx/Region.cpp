/*
 * Implements region set operations as a sweep over horizontal bands. Combine gathers every top and
 * bottom edge of both operands as breakpoints and takes each operand's spans in each band. It
 * merges the two span lists edge by edge under the mode, then emits one rectangle per resulting
 * span, stretching the previous band downward instead when the spans repeat. The output therefore
 * keeps the sorted banded form that Contains and Intersects rely on when they stop scanning early.
 */
#include "platform/gfx/Region.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

struct Span {
    int32_t left;
    int32_t right;
    bool operator==(const Span&) const = default;
};

// The spans of a banded rectangle list over the band [y0, y1), where y0 and
// y1 are consecutive breakpoints, so a rectangle either covers the band or
// misses it. `cursor` only moves forward as the bands go down.
void BandSpans(const std::vector<RECT>& rects, size_t& cursor, int32_t y0,
               std::vector<Span>& out) {
    out.clear();
    while (cursor < rects.size() && rects[cursor].bottom <= y0) ++cursor;
    // The rectangles of the band covering y0 start at or above it. The first one starting below y0
    // begins a later band, so the scan ends there, and spans come out ordered by left.
    for (size_t i = cursor; i < rects.size() && rects[i].top <= y0; ++i) {
        out.push_back({rects[i].left, rects[i].right});
    }
}

bool Apply(int mode, bool a, bool b) {
    switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
    }
}

// Combines two sorted, disjoint span lists.
void CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode,
                  std::vector<Span>& out) {
    out.clear();
    size_t ia = 0;
    size_t ib = 0;
    bool inA = false;
    bool inB = false;
    int32_t openAt = 0;
    bool open = false;
    // An exhausted list yields INT32_MAX, so the other list's edges keep being taken until both
    // run out.
    while (ia < a.size() * 2 || ib < b.size() * 2) {
        // Next edge: span i contributes edges 2i (left) and 2i+1 (right).
        int32_t xa = ia < a.size() * 2 ? (ia % 2 ? a[ia / 2].right : a[ia / 2].left) : INT32_MAX;
        int32_t xb = ib < b.size() * 2 ? (ib % 2 ? b[ib / 2].right : b[ib / 2].left) : INT32_MAX;
        int32_t x = std::min(xa, xb);
        // At equal x both lists advance together, so inA and inB change at once. For XOR of
        // a=[0,10) and b=[5,15), this opens at 0, closes [0,5) at 5, opens at 10 and closes
        // [10,15) at 15.
        if (xa == x) {
            inA = !(ia % 2);
            ++ia;
        }
        if (xb == x) {
            inB = !(ib % 2);
            ++ib;
        }
        bool now = Apply(mode, inA, inB);
        if (now && !open) {
            openAt = x;
            open = true;
        } else if (!now && open) {
            // A span opening exactly where the last one ended is joined to it, and an empty span
            // is never stored.
            if (!out.empty() && out.back().right == openAt) {
                out.back().right = x;
            } else if (x > openAt) {
                out.push_back({openAt, x});
            }
            open = false;
        }
    }
}

}  // namespace

Region::Region(const RECT& rect) {
    RECT r = rect;
    // Flipped corners are put in order, so {10,0,0,5} becomes {0,0,10,5}. A rectangle still empty
    // after that gives an empty region.
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    if (!r.IsEmpty()) m_rects.push_back(r);
}

int Region::Combine(const Region& a, const Region& b, int mode) {
    // Any mode outside RGN_AND..RGN_COPY leaves the rectangles untouched.
    if (mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
    if (mode == RGN_COPY) {
        if (this != &a) m_rects = a.m_rects;
        return Kind();
    }
    std::vector<int32_t> ys;
    ys.reserve((a.m_rects.size() + b.m_rects.size()) * 2);
    for (const RECT& r : a.m_rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    for (const RECT& r : b.m_rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    // No rectangle edge falls strictly between two consecutive sorted unique breakpoints, so each
    // rectangle covers a band wholly or not at all. With no rectangles at all, the loop never runs
    // and the result is empty.
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    std::vector<RECT> result;
    std::vector<Span> sa, sb, sr, previous;
    size_t ca = 0;
    size_t cb = 0;
    size_t previousStart = 0;
    int32_t previousBottom = INT32_MIN;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        int32_t y0 = ys[i];
        int32_t y1 = ys[i + 1];
        BandSpans(a.m_rects, ca, y0, sa);
        BandSpans(b.m_rects, cb, y0, sb);
        CombineSpans(sa, sb, mode, sr);
        // An empty band leaves previousBottom behind, so the next band cannot be merged across the
        // gap.
        if (sr.empty()) continue;
        // A band repeating the previous band's spans directly below it only lowers those
        // rectangles' bottoms. For example, {0,0,10,10} OR {0,5,10,20} gives the single rectangle
        // {0,0,10,20}.
        if (previousBottom == y0 && sr == previous) {
            for (size_t k = previousStart; k < result.size(); ++k) result[k].bottom = y1;
        } else {
            previousStart = result.size();
            for (const Span& s : sr) result.push_back({s.left, y0, s.right, y1});
            previous = sr;
        }
        previousBottom = y1;
    }
    m_rects = std::move(result);
    return Kind();
}

void Region::Offset(int dx, int dy) {
    for (RECT& r : m_rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

int Region::Kind() const {
    if (m_rects.empty()) return NULLREGION;
    return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::Contains(POINT p) const {
    for (const RECT& r : m_rects) {
        // Rectangles are sorted by top, so none after one starting below p.y can hold the point.
        if (r.top > p.y) break;
        if (r.Contains(p)) return true;
    }
    return false;
}

bool Region::Intersects(const RECT& rect) const {
    if (rect.IsEmpty()) return false;
    for (const RECT& r : m_rects) {
        if (r.top >= rect.bottom) break;
        if (r.left < rect.right && r.right > rect.left && r.top < rect.bottom &&
            r.bottom > rect.top) {
            return true;
        }
    }
    return false;
}

RECT Region::Box() const {
    // Starts from an all-zero rectangle, which is what an empty region returns.
    RECT box{};
    for (const RECT& r : m_rects) box = UnionRect(box, r);
    return box;
}

bool Region::operator==(const Region& other) const {
    // Comparing rectangle lists in order is enough, because equal pixel sets are held as equal
    // lists.
    if (m_rects.size() != other.m_rects.size()) return false;
    for (size_t i = 0; i < m_rects.size(); ++i) {
        const RECT& a = m_rects[i];
        const RECT& b = other.m_rects[i];
        if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) {
            return false;
        }
    }
    return true;
}

Region Region::Ring(int size, int hole) {
    Region shape;
    // The centre sits between pixel centres, so for size 5 it is c = 2 and the radius is 2. A
    // pixel counts when its centre's distance d satisfies hole <= d <= c.
    const double c = (size - 1) / 2.0;
    for (int row = 0; row < size; ++row) {
        int start = -1;
        // col runs one past the last column, so a run reaching the right edge is still closed and
        // added.
        for (int col = 0; col <= size; ++col) {
            double d = std::hypot(col - c, row - c);
            bool in = col < size && d <= c && d >= hole;
            if (in && start < 0) start = col;
            if (!in && start >= 0) {
                shape.Union(RECT{start, row, col, row + 1});
                start = -1;
            }
        }
    }
    return shape;
}

}  // namespace plat
