/*
 * Implements the state, clipping, line, shape and single-pixel parts of Dc, drawing straight into
 * the surface with software rasterisers. Every drawing or clip query builds a short-lived Target
 * from the DC, which maps logical coordinates to surface pixels through X and Y and writes through
 * Plot, FillSpan and FillRect; when it is not Ready the call draws nothing and still reports
 * success. Drawing attributes live in m_state, and SaveDC pushes whole copies of it. The
 * surface-space clip is cached in m_deviceClip, and every change it depends on must call
 * InvalidateClip so the next query rebuilds it.
 */
#include "platform/gfx/Dc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/gfx/DcTarget.h"

namespace plat {

using detail::ToColorRef;
using detail::ToXrgb;

Dc::Dc() = default;

// m_clipDirty starts true, so the first clip query builds the device clip from this surface,
// origin and visible region.
Dc::Dc(Bitmap* surface, POINT origin, const Region& visible)
    : m_windowDc(true), m_surface(surface), m_origin(origin), m_visible(visible) {}

Dc::~Dc() = default;

void Dc::SetChangeHook(std::function<void(const RECT&)> hook) { m_hook = std::move(hook); }
void Dc::SetSurfaceLock(std::mutex* lock) { m_lock = lock; }

// The device clip holds the visible and selected regions shifted by the origin, so it has to be
// rebuilt.
void Dc::SetOrigin(POINT origin) {
    m_origin = origin;
    InvalidateClip();
}

void Dc::SetVisibleRegion(const Region& visible) {
    m_visible = visible;
    InvalidateClip();
}

// The cache is also rebuilt when the surface size differs from the cached one, because the owner
// can resize the surface without telling the DC. Example: origin (10, 20) and visible {0, 0, 100,
// 50} give surface clip {10, 20, 110, 70}, further cut to the surface bounds.
const std::vector<RECT>& Dc::DeviceClip() const {
    Bitmap* surface = Surface();
    int w = surface ? surface->Width() : 0;
    int h = surface ? surface->Height() : 0;
    if (!m_clipDirty && w == m_clipWidth && h == m_clipHeight) return m_deviceClip;
    Region clip(0, 0, w, h);
    // A memory DC has no origin; its logical coordinates are bitmap pixels.
    POINT o = m_windowDc ? m_origin : POINT{};
    if (m_windowDc) {
        Region visible = m_visible;
        visible.Offset(o.x, o.y);
        clip.Combine(visible, RGN_AND);
    }
    if (m_state.hasClip) {
        Region selected = m_state.clip;
        selected.Offset(o.x, o.y);
        clip.Combine(selected, RGN_AND);
    }
    m_deviceClip = clip.Rects();
    m_clipWidth = w;
    m_clipHeight = h;
    m_clipDirty = false;
    return m_deviceClip;
}

// --- objects ---------------------------------------------------------------

Bitmap* Dc::SelectObject(Bitmap* bitmap) {
    // A window DC's surface belongs to its owner, so selecting a bitmap is refused and null comes
    // back.
    if (m_windowDc) return nullptr;
    Bitmap* old = m_state.bitmap;
    m_state.bitmap = bitmap;
    // The clip starts from the surface bounds, which change with the bitmap.
    InvalidateClip();
    return old;
}

// std::exchange hands back the previously selected object, as SelectObject does on Windows.
Pen Dc::SelectObject(const Pen& pen) { return std::exchange(m_state.pen, pen); }
Brush Dc::SelectObject(const Brush& brush) { return std::exchange(m_state.brush, brush); }
Font Dc::SelectObject(const Font& font) { return std::exchange(m_state.font, font); }

Bitmap* Dc::GetCurrentBitmap() const { return Surface(); }

// --- state -------------------------------------------------------------------

int Dc::SaveDC() {
    // The whole State is copied, clip region and bitmap pointer included, so restoring can also
    // swap the selected bitmap back.
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

// Example with three saves: level -1 gives target 3, restores the newest copy and leaves 2 saved;
// level 2 restores the second copy and leaves 1. Level 0, or any target outside 1..depth, fails
// and changes nothing.
bool Dc::RestoreDC(int level) {
    int depth = int(m_saved.size());
    int target = level < 0 ? depth + level + 1 : level;
    if (level == 0 || target < 1 || target > depth) return false;
    m_state = m_saved[size_t(target - 1)];
    m_saved.resize(size_t(target - 1));
    // The restored state may carry another clip or bitmap.
    InvalidateClip();
    return true;
}

COLORREF Dc::SetTextColor(COLORREF color) { return std::exchange(m_state.textColor, color); }
COLORREF Dc::SetBkColor(COLORREF color) { return std::exchange(m_state.bkColor, color); }

int Dc::SetBkMode(int mode) {
    // Any other value is rejected with 0 and the mode stays as it was.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return std::exchange(m_state.bkMode, mode);
}

UINT Dc::SetTextAlign(UINT align) { return std::exchange(m_state.textAlign, align); }

int Dc::SetStretchBltMode(int mode) {
    // Values outside BLACKONWHITE..HALFTONE are rejected with 0 and the mode stays as it was.
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return std::exchange(m_state.stretchMode, mode);
}

int Dc::GetDeviceCaps(int index) const {
    Bitmap* surface = Surface();
    switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return surface ? surface->Width() : 0;
    case VERTRES: return surface ? surface->Height() : 0;
    // Without a surface the depth is still reported as 32, the format every device bitmap uses.
    case BITSPIXEL: return surface ? surface->BitsPerPixel() : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return 0;
    case LOGPIXELSX:
    case LOGPIXELSY: return SCREEN_DPI;
    default: return 0;
    }
}

// --- clipping ----------------------------------------------------------------

namespace {

int KindOf(const std::vector<RECT>& rects) {
    if (rects.empty()) return NULLREGION;
    return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

// The clip depends on the surface's size, which the owner may change under
// its lock; so clip queries take the lock like drawing does.
int Dc::ClipKind() const {
    // Building a Target also brings the cached clip up to date with the current surface size.
    Target t(*this);
    return t.Ready() ? KindOf(t.Clip()) : NULLREGION;
}

int Dc::SelectClipRgn(const Region* region) {
    if (region) {
        m_state.clip = *region;
        m_state.hasClip = true;
    } else {
        m_state.clip.SetEmpty();
        m_state.hasClip = false;
    }
    InvalidateClip();
    // The result reflects the full device clip, so a region lying outside the surface or visible
    // region still gives NULLREGION.
    return ClipKind();
}

int Dc::ExtSelectClipRgn(const Region* region, int mode) {
    if (mode == RGN_COPY) return SelectClipRgn(region);
    // RGN_COPY is handled first because a null region with it removes the clip; every other mode
    // needs a region.
    if (!region || mode < RGN_AND || mode > RGN_DIFF) return RGN_ERROR;
    if (!m_state.hasClip) {
        // Without a clip region the whole surface is the clip.
        constexpr int32_t far = 1 << 28;
        m_state.clip = Region(-far, -far, far, far);
        m_state.hasClip = true;
    }
    m_state.clip.Combine(*region, mode);
    InvalidateClip();
    return ClipKind();
}

int Dc::IntersectClipRect(int left, int top, int right, int bottom) {
    Region r(RECT{left, top, right, bottom});
    return ExtSelectClipRgn(&r, RGN_AND);
}

int Dc::ExcludeClipRect(int left, int top, int right, int bottom) {
    Region r(RECT{left, top, right, bottom});
    return ExtSelectClipRgn(&r, RGN_DIFF);
}

int Dc::GetClipBox(RECT* box) const {
    Target t(*this);
    RECT b{};
    if (t.Ready()) {
        // The box is built in surface pixels, then shifted back by the surface position of logical
        // (0, 0). Example: origin (10, 20) and clip {10, 20, 110, 70} give {0, 0, 100, 50}.
        for (const RECT& c : t.Clip()) b = UnionRect(b, c);
        b = RECT{b.left - t.X(0), b.top - t.Y(0), b.right - t.X(0), b.bottom - t.Y(0)};
    }
    if (box) *box = b;
    return t.Ready() ? KindOf(t.Clip()) : NULLREGION;
}

bool Dc::GetClipRgn(Region* out) const {
    // This is the selected region in logical coordinates, not the device clip, so a DC without one
    // returns false even though the surface still clips.
    if (!m_state.hasClip) return false;
    if (out) *out = m_state.clip;
    return true;
}

bool Dc::PtVisible(int x, int y) const {
    Target t(*this);
    return t.Ready() && t.Visible(t.X(x), t.Y(y));
}

// --- lines -------------------------------------------------------------------

namespace {

// Pixels of a disc of diameter w around a pixel, as row spans [dx0, dx1].
struct Stamp {
    // The width is clamped to 1..64 so that rows[][] is always large enough.
    int width = 1;
    int lo = 0;  // first offset
    int rows[64][2];
    explicit Stamp(int w) : width(std::clamp(w, 1, 64)) {
        lo = -(width / 2);
        // Example for width 4: lo is -2, so the offsets run -2..1 around centre -0.5; row 0 gets
        // span [-1, 0] and row 1 gets [-2, 1]. The 1e-9 lets pixels lying exactly on the circle
        // count.
        double c = lo + (width - 1) / 2.0;  // centre in offset space
        double r2 = (width / 2.0) * (width / 2.0) + 1e-9;
        for (int j = 0; j < width; ++j) {
            double dy = (lo + j) - c;
            int first = width, last = -1;
            for (int i = 0; i < width; ++i) {
                double dx = (lo + i) - c;
                if (dx * dx + dy * dy <= r2) {
                    first = std::min(first, i);
                    last = std::max(last, i);
                }
            }
            rows[j][0] = lo + first;
            rows[j][1] = lo + last;
        }
    }
};

template <typename Fn>
void Bresenham(int x0, int y0, int x1, int y1, bool includeEnd, Fn&& plot) {
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int steps = std::max(dx, dy);
    if (!includeEnd && steps == 0) return;
    int err = (dx > dy ? dx : -dy) / 2;
    int x = x0, y = y0;
    for (int i = 0; i < steps + (includeEnd ? 1 : 0); ++i) {
        plot(x, y);
        int e = err;
        if (e > -dx) {
            err -= dy;
            x += sx;
        }
        if (e < dy) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace

// The previous position is returned, as MoveToEx reports it.
POINT Dc::MoveTo(int x, int y) { return std::exchange(m_state.pos, POINT{x, y}); }

bool Dc::LineTo(int x, int y) {
    // The position moves even when the null pen or a missing target stops the line from being
    // drawn.
    POINT from = m_state.pos;
    m_state.pos = POINT{x, y};
    const Pen& pen = m_state.pen;
    if (pen.IsNull()) return true;
    Target t(*this);
    if (!t.Ready()) return true;
    uint32_t color = ToXrgb(pen.color);
    int width = std::max(1, pen.width);
    int x0 = t.X(from.x), y0 = t.Y(from.y), x1 = t.X(x), y1 = t.Y(y);
    int reach = width / 2 + 1;
    // Lines whose rows, widened by the pen's reach, lie wholly above or below the target are
    // skipped before any stamping.
    if (std::max(y0, y1) + reach < t.Top() || std::min(y0, y1) - reach >= t.Bottom()) return true;
    if (width == 1) {
        Bresenham(x0, y0, x1, y1, false, [&](int px, int py) { t.Plot(px, py, color); });
    } else {
        // Wide pens have round ends, so both end points are covered.
        Stamp stamp(width);
        Bresenham(x0, y0, x1, y1, true, [&](int px, int py) {
            for (int j = 0; j < stamp.width; ++j)
                t.FillSpan(py + stamp.lo + j, px + stamp.rows[j][0], px + stamp.rows[j][1] + 1, color);
        });
    }
    return true;
}

bool Dc::Polyline(const POINT* points, int count) {
    // Each segment is drawn with LineTo, so with a 1-pixel pen the last point is not drawn. The
    // caller's current position is put back afterwards, as Polyline leaves it unchanged.
    if (!points || count < 2) return false;
    POINT saved = m_state.pos;
    m_state.pos = points[0];
    for (int i = 1; i < count; ++i) LineTo(points[i].x, points[i].y);
    m_state.pos = saved;
    return true;
}

// --- shapes ------------------------------------------------------------------

namespace {

RECT Normalized(int left, int top, int right, int bottom) {
    // Clamping to the target's limit keeps the later coordinate arithmetic from overflowing;
    // swapping makes reversed corners draw the same box.
    auto limit = [](int v) { return std::clamp(v, -Dc::Target::LIMIT, Dc::Target::LIMIT); };
    left = limit(left);
    top = limit(top);
    right = limit(right);
    bottom = limit(bottom);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return RECT{left, top, right, bottom};
}

// Inclusive column range of the filled ellipse inscribed in `box` on row y;
// pixel centres on or inside the ellipse count. Empty: first > last.
void EllipseRow(const RECT& box, int y, int& first, int& last) {
    // Rows are sampled at pixel centres (y + 0.5). Example box {0, 0, 4, 4}: row 0 gives columns
    // 1..2 and row 1 gives 0..3.
    double a = box.Width() / 2.0, b = box.Height() / 2.0;
    double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    first = 1;
    last = 0;
    if (a <= 0 || b <= 0 || y < box.top || y >= box.bottom) return;
    double dy = (y + 0.5 - cy) / b;
    double q = 1.0 - dy * dy;
    if (q < -1e-12) return;
    double half = a * std::sqrt(std::max(0.0, q));
    first = int(std::ceil(cx - 0.5 - half - 1e-9));
    first = std::max(first, box.left);
    // Only the left edge is computed; mirroring it around the box centre makes both halves
    // identical despite rounding.
    last = box.left + box.right - 1 - first;  // mirror keeps it symmetric
}

}  // namespace

bool Dc::Rectangle(int left, int top, int right, int bottom) {
    RECT box = Normalized(left, top, right, bottom);
    Target t(*this);
    if (!t.Ready()) return true;
    const Pen& pen = m_state.pen;
    const Brush& brush = m_state.brush;
    RECT d{t.X(box.left), t.Y(box.top), t.X(box.right), t.Y(box.bottom)};
    if (pen.IsNull()) {
        // As on Windows, without a pen the filled area loses its last row and column.
        if (!brush.hollow) t.FillRect(RECT{d.left, d.top, d.right - 1, d.bottom - 1}, ToXrgb(brush.color));
        return true;
    }
    int w = std::max(1, pen.width);
    uint32_t pc = ToXrgb(pen.color);
    // The outline stays inside the box. Example: box {0, 0, 10, 6} with width 2 gives inner {2, 2,
    // 8, 4}; the bands are rows 0-1 and 4-5, then columns 0-1 and 8-9 on rows 2-3.
    RECT inner{d.left + w, d.top + w, d.right - w, d.bottom - w};
    if (!brush.hollow && !inner.IsEmpty()) t.FillRect(inner, ToXrgb(brush.color));
    // When the pen is wider than half the box, the whole box is pen colour.
    if (inner.IsEmpty()) {
        t.FillRect(d, pc);
        return true;
    }
    t.FillRect(RECT{d.left, d.top, d.right, inner.top}, pc);
    t.FillRect(RECT{d.left, inner.bottom, d.right, d.bottom}, pc);
    t.FillRect(RECT{d.left, inner.top, inner.left, inner.bottom}, pc);
    t.FillRect(RECT{inner.right, inner.top, d.right, inner.bottom}, pc);
    return true;
}

bool Dc::Ellipse(int left, int top, int right, int bottom) {
    RECT box = Normalized(left, top, right, bottom);
    Target t(*this);
    if (!t.Ready()) return true;
    const Pen& pen = m_state.pen;
    const Brush& brush = m_state.brush;
    int ox = t.X(0), oy = t.Y(0);
    if (pen.IsNull()) {
        if (brush.hollow) return true;
        RECT smaller{box.left, box.top, box.right - 1, box.bottom - 1};
        // The loop runs only over target rows, converted back to logical rows through oy.
        for (int y = std::max(smaller.top, t.Top() - oy); y < std::min(smaller.bottom, t.Bottom() - oy); ++y) {
            int f, l;
            EllipseRow(smaller, y, f, l);
            t.FillSpan(y + oy, f + ox, l + 1 + ox, ToXrgb(brush.color));
        }
        return true;
    }
    int w = std::max(1, pen.width);
    uint32_t pc = ToXrgb(pen.color);
    uint32_t bc = ToXrgb(brush.color);
    RECT innerBox{box.left + w, box.top + w, box.right - w, box.bottom - w};
    for (int y = std::max(box.top, t.Top() - oy); y < std::min(box.bottom, t.Bottom() - oy); ++y) {
        int f, l;
        EllipseRow(box, y, f, l);
        if (f > l) continue;
        // Inside = columns not on the outline. A 1-pixel outline is the set's
        // edge: pixels with a 4-neighbour outside; wider outlines are the
        // ring between the box and the box shrunk by the width.
        int inF, inL;
        if (w == 1) {
            int fa, la, fb, lb;
            EllipseRow(box, y - 1, fa, la);
            EllipseRow(box, y + 1, fb, lb);
            // A column is interior only if the rows above and below also cover it, so the row's
            // ends and any step in the outline stay pen-coloured.
            inF = std::max({f + 1, fa, fb});
            inL = std::min({l - 1, la, lb});
            // A row next to an empty row, such as the top or bottom of the ellipse, is all
            // outline.
            if (fa > la || fb > lb) inF = 1, inL = 0;
        } else {
            EllipseRow(innerBox, y, inF, inL);
        }
        // A row with no interior is drawn wholly in the pen colour.
        if (inF > inL) {
            t.FillSpan(y + oy, f + ox, l + 1 + ox, pc);
            continue;
        }
        t.FillSpan(y + oy, f + ox, inF + ox, pc);
        t.FillSpan(y + oy, inL + 1 + ox, l + 1 + ox, pc);
        if (!brush.hollow) t.FillSpan(y + oy, inF + ox, inL + 1 + ox, bc);
    }
    return true;
}

bool Dc::FillRect(const RECT& rect, const Brush& brush) {
    // A hollow brush fills nothing, and the call still succeeds.
    if (brush.hollow) return true;
    Target t(*this);
    if (!t.Ready()) return true;
    t.FillRect(RECT{t.X(rect.left), t.Y(rect.top), t.X(rect.right), t.Y(rect.bottom)},
               ToXrgb(brush.color));
    return true;
}

void Dc::FillSolidRect(const RECT& rect, COLORREF color) { FillRect(rect, Brush(color)); }

void Dc::FillSolidRect(int x, int y, int width, int height, COLORREF color) {
    FillRect(RECT{x, y, x + width, y + height}, Brush(color));
}

bool Dc::FrameRect(const RECT& rect, const Brush& brush) {
    if (brush.hollow || rect.IsEmpty()) return true;
    Target t(*this);
    if (!t.Ready()) return true;
    RECT d{t.X(rect.left), t.Y(rect.top), t.X(rect.right), t.Y(rect.bottom)};
    uint32_t c = ToXrgb(brush.color);
    // The top and bottom bands span the full width; the side bands leave out those two rows.
    t.FillRect(RECT{d.left, d.top, d.right, d.top + 1}, c);
    t.FillRect(RECT{d.left, d.bottom - 1, d.right, d.bottom}, c);
    t.FillRect(RECT{d.left, d.top + 1, d.left + 1, d.bottom - 1}, c);
    t.FillRect(RECT{d.right - 1, d.top + 1, d.right, d.bottom - 1}, c);
    return true;
}

bool Dc::DrawEdge(RECT* rect, UINT edge, UINT flags) {
    if (!rect) return false;
    RECT r = *rect;
    COLORREF outerTL = 0, outerBR = 0, innerTL = 0, innerBR = 0;
    bool outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    bool inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
    // Raised bits take precedence when both raised and sunken bits are given for the same ring.
    if (edge & BDR_RAISEDOUTER) {
        outerTL = GetSysColor(COLOR_3DLIGHT);
        outerBR = GetSysColor(COLOR_3DDKSHADOW);
    } else if (edge & BDR_SUNKENOUTER) {
        outerTL = GetSysColor(COLOR_3DSHADOW);
        outerBR = GetSysColor(COLOR_3DHILIGHT);
    }
    if (edge & BDR_RAISEDINNER) {
        innerTL = GetSysColor(COLOR_3DHILIGHT);
        innerBR = GetSysColor(COLOR_3DSHADOW);
    } else if (edge & BDR_SUNKENINNER) {
        innerTL = GetSysColor(COLOR_3DDKSHADOW);
        innerBR = GetSysColor(COLOR_3DLIGHT);
    }
    // BF_FLAT and BF_MONO replace the 3-D colours chosen above for both rings.
    if (flags & BF_FLAT) {
        outerTL = outerBR = GetSysColor(COLOR_3DSHADOW);
        innerTL = innerBR = GetSysColor(COLOR_3DFACE);
    } else if (flags & BF_MONO) {
        outerTL = outerBR = GetSysColor(COLOR_WINDOWFRAME);
        innerTL = innerBR = GetSysColor(COLOR_WINDOW);
    }
    // The bottom and right lines run the full length, so the top-right and
    // bottom-left corners take the bottom-right colour.
    auto ring = [&](COLORREF tl, COLORREF br) {
        if (r.IsEmpty()) return;
        int rightEnd = r.right - ((flags & BF_RIGHT) ? 1 : 0);
        int bottomEnd = r.bottom - ((flags & BF_BOTTOM) ? 1 : 0);
        if (flags & BF_TOP) FillSolidRect(RECT{r.left, r.top, rightEnd, r.top + 1}, tl);
        if (flags & BF_LEFT) FillSolidRect(RECT{r.left, r.top, r.left + 1, bottomEnd}, tl);
        if (flags & BF_BOTTOM) FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
        if (flags & BF_RIGHT) FillSolidRect(RECT{r.right - 1, r.top, r.right, r.bottom}, br);
        // After each ring the rectangle shrinks on the drawn sides, so the inner ring lies inside
        // the outer one. Example: {0, 0, 10, 10} with both rings on all four sides ends as {2, 2,
        // 8, 8}.
        if (flags & BF_LEFT) ++r.left;
        if (flags & BF_TOP) ++r.top;
        if (flags & BF_RIGHT) --r.right;
        if (flags & BF_BOTTOM) --r.bottom;
    };
    if (outer) ring(outerTL, outerBR);
    if (inner) ring(innerTL, innerBR);
    if ((flags & BF_MIDDLE) && !r.IsEmpty()) FillSolidRect(r, GetSysColor(COLOR_3DFACE));
    // Only with BF_ADJUST does the caller see the shrunken rectangle.
    if (flags & BF_ADJUST) *rect = r;
    return true;
}

bool Dc::InvertRect(const RECT& rect) {
    // The rectangle is inverted through PatBlt's DSTINVERT path.
    return PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), DSTINVERT);
}

bool Dc::DrawFocusRect(const RECT& rect) {
    if (rect.IsEmpty()) return true;
    Target t(*this);
    if (!t.Ready()) return true;
    auto invert = [&](int x, int y) {
        int sx = t.X(x), sy = t.Y(y);
        // Only pixels with an even sum of logical coordinates are inverted, giving the dotted
        // pattern; the result keeps the low 24 bits inverted and the top byte cleared.
        if (((x + y) & 1) == 0 && t.Visible(sx, sy)) t.Plot(sx, sy, ~t.Read(sx, sy) & 0x00FFFFFF);
    };
    for (int x = rect.left; x < rect.right; ++x) {
        invert(x, rect.top);
        // The guard keeps a one-row rectangle from inverting its only row twice, which would undo
        // it.
        if (rect.bottom - 1 > rect.top) invert(x, rect.bottom - 1);
    }
    // The sides leave out the top and bottom rows, so no corner pixel is inverted twice.
    for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
        invert(rect.left, y);
        if (rect.right - 1 > rect.left) invert(rect.right - 1, y);
    }
    return true;
}

COLORREF Dc::SetPixel(int x, int y, COLORREF color) {
    Target t(*this);
    if (!t.Ready()) return CLR_INVALID;
    int sx = t.X(x), sy = t.Y(y);
    if (!t.Visible(sx, sy)) return CLR_INVALID;
    t.Plot(sx, sy, ToXrgb(color));
    // The value read back from the surface is returned, which is the colour that was actually
    // stored.
    return ToColorRef(t.Read(sx, sy));
}

COLORREF Dc::GetPixel(int x, int y) const {
    Target t(*this);
    if (!t.Ready()) return CLR_INVALID;
    int sx = t.X(x), sy = t.Y(y);
    if (!t.Visible(sx, sy)) return CLR_INVALID;
    return ToColorRef(t.Read(sx, sy));
}

}  // namespace plat
