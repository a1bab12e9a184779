// Internal: the vertical scroll bar that lists draw inside their client area
// (the drop-down list of a combo box, the lists of the common dialogs).
#pragma once

#include <algorithm>

#include "platform/gfx/Dc.h"

namespace plat::detail {

constexpr int SCROLLBAR_WIDTH = 16;

enum class ScrollHit { None, Up, Down, PageUp, PageDown, Thumb };

struct ScrollBarPart {
    RECT rect;     // the bar, client coordinates
    int total = 0;  // rows in all
    int page = 1;   // rows shown
    int top = 0;    // first row shown

    int MaxTop() const { return std::max(0, total - page); }
    RECT Track() const {
        return RECT{rect.left, rect.top + rect.Width(), rect.right, rect.bottom - rect.Width()};
    }
    RECT Thumb() const {
        RECT t = Track();
        int len = t.Height();
        if (total <= page || len <= 0) return t;
        int th = std::max(8, len * page / total);
        int pos = MaxTop() ? (len - th) * top / MaxTop() : 0;
        return RECT{t.left, t.top + pos, t.right, t.top + pos + th};
    }
    ScrollHit Hit(POINT p) const {
        if (!rect.Contains(p)) return ScrollHit::None;
        if (p.y < rect.top + rect.Width()) return ScrollHit::Up;
        if (p.y >= rect.bottom - rect.Width()) return ScrollHit::Down;
        RECT th = Thumb();
        if (p.y < th.top) return ScrollHit::PageUp;
        if (p.y >= th.bottom) return ScrollHit::PageDown;
        return ScrollHit::Thumb;
    }
    // The first row after a click on `hit`.
    int Apply(ScrollHit hit) const {
        int t = top;
        switch (hit) {
        case ScrollHit::Up: --t; break;
        case ScrollHit::Down: ++t; break;
        case ScrollHit::PageUp: t -= page; break;
        case ScrollHit::PageDown: t += page; break;
        default: break;
        }
        return std::clamp(t, 0, MaxTop());
    }
    // The first row for the thumb dragged to put its top at `y`.
    int TopForThumbY(int y) const {
        RECT t = Track();
        RECT th = Thumb();
        int span = t.Height() - th.Height();
        if (span <= 0) return 0;
        return std::clamp((y - t.top) * MaxTop() / span, 0, MaxTop());
    }

    static void Arrow(Dc& dc, const RECT& box, bool up, COLORREF color) {
        int cx = box.left + box.Width() / 2;
        int cy = box.top + box.Height() / 2;
        for (int i = 0; i < 4; ++i) {
            int y = up ? cy - 2 + i : cy + 1 - i;
            dc.FillSolidRect(RECT{cx - i, y, cx + i + 1, y + 1}, color);
        }
    }

    void Paint(Dc& dc, bool enabled) const {
        RECT up{rect.left, rect.top, rect.right, rect.top + rect.Width()};
        RECT down{rect.left, rect.bottom - rect.Width(), rect.right, rect.bottom};
        RECT track = Track();
        // A checker of face and highlight, the classic track.
        for (int y = track.top; y < track.bottom; ++y)
            for (int x = track.left; x < track.right; ++x)
                dc.SetPixel(x, y, ((x + y) & 1) ? GetSysColor(COLOR_BTNHIGHLIGHT)
                                                : GetSysColor(COLOR_BTNFACE));
        COLORREF arrow = GetSysColor(enabled && total > page ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        for (RECT b : {up, down}) {
            dc.FillSolidRect(b, GetSysColor(COLOR_BTNFACE));
            RECT e = b;
            dc.DrawEdge(&e, EDGE_RAISED, BF_RECT);
        }
        Arrow(dc, up, true, arrow);
        Arrow(dc, down, false, arrow);
        if (total > page) {
            RECT th = Thumb();
            dc.FillSolidRect(th, GetSysColor(COLOR_BTNFACE));
            dc.DrawEdge(&th, EDGE_RAISED, BF_RECT);
        }
    }
};

}  // namespace plat::detail
