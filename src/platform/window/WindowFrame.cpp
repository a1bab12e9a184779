// The non-client frame: its size for a style (insets, AdjustWindowRectEx,
// the system metrics), drawing it (borders, the caption where no window
// manager draws one) and hit-testing it.
#include "platform/window/Window.h"

#include "platform/gfx/GfxDefs.h"
#include "platform/window/WindowImpl.h"

namespace plat {

namespace detail {

// Copies the style, text and active state under the lock, then draws with the lock released.
// Nothing is drawn when all the insets are zero.
void DrawFrame(HWND hwnd) {
    DWORD style;
    DWORD exStyle;
    std::string title;
    bool active;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (!ws) return;
        style = ws->style;
        exStyle = ws->exStyle;
        title = ws->text;
        active = ActiveSlot() == hwnd;
    }
    RECT in = GetFrameInsets(style, exStyle);
    if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
    DcPtr dc = GetWindowDC(hwnd);
    if (!dc) return;
    RECT r;
    GetWindowRect(hwnd, &r);
    // Coordinates are relative to the window DC, so the box starts at 0,0 and has the window's
    // size.
    RECT box{0, 0, r.Width(), r.Height()};
    // A caption is drawn only when the insets reserve room for it. GetFrameInsets gives it no room
    // when the display draws captions.
    const bool caption = (style & WS_CAPTION) == WS_CAPTION && in.top >= CAPTION_HEIGHT;
    if (style & WS_DLGFRAME) {
        // BF_ADJUST shrinks box past the raised edge. The face ring and the 1-pixel shrink that
        // follow bring the frame to the 3 pixels that GetFrameInsets reserves.
        dc->DrawEdge(&box, EDGE_RAISED, BF_RECT | BF_ADJUST);
        Brush face(GetSysColor(COLOR_BTNFACE));
        RECT inner = box;
        // The third pixel of a dialog frame is plain face colour.
        dc->FrameRect(inner, face);
        box = RECT{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
    } else if (style & WS_BORDER) {
        dc->FrameRect(box, Brush(GetSysColor(COLOR_WINDOWFRAME)));
        box = RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    }
    if (caption) {
        RECT bar{box.left, box.top, box.right, box.top + CAPTION_HEIGHT};
        dc->FillSolidRect(bar, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        DcStateSaver saver(*dc);
        dc->SelectObject(Font("System", 14, FW_BOLD));
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT text{bar.left + 4, bar.top, bar.right - 4, bar.bottom};
        dc->DrawText(title, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // box moves below the bar so that the client edge is drawn inside it, which matches the
        // extra 2 on each side in the insets.
        box.top += CAPTION_HEIGHT;
    }
    if (exStyle & WS_EX_CLIENTEDGE) dc->DrawEdge(&box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
}

LRESULT HitTest(HWND hwnd, POINT screen) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    if (!ws) return HTNOWHERE;
    // Converts the screen point to surface coordinates using the top-level's screen origin, the
    // same coordinates the window and client rectangles use.
    POINT so = ScreenOriginOfSurface(*ws);
    RECT wr = WindowRectInSurface(*ws);
    POINT p{screen.x - so.x, screen.y - so.y};
    if (!wr.Contains(p)) return HTNOWHERE;
    POINT co = ClientOriginInSurface(*ws);
    RECT c = ClientRectOf(*ws);
    if (RECT{co.x, co.y, co.x + c.right, co.y + c.bottom}.Contains(p)) return HTCLIENT;
    RECT in = GetFrameInsets(ws->style, ws->exStyle);
    // The caption band is the CAPTION_HEIGHT pixels above the client origin, plus 2 more for a
    // client edge. Example: a 1-pixel border, a caption and a client edge give co.y = 21, so y
    // from 1 to 20 is HTCAPTION and y = 0 is HTBORDER.
    if ((ws->style & WS_CAPTION) == WS_CAPTION && in.top >= CAPTION_HEIGHT && p.y < co.y &&
        p.y >= co.y - CAPTION_HEIGHT - ((ws->exStyle & WS_EX_CLIENTEDGE) ? 2 : 0))
        return HTCAPTION;
    // Everything else inside the window but outside its client area is frame.
    return HTBORDER;
}

}  // namespace detail

using detail::CAPTION_HEIGHT;

RECT GetFrameInsets(DWORD style, DWORD exStyle) {
    RECT in;
    // The frame is 3 pixels for WS_DLGFRAME, 1 for WS_BORDER and 0 otherwise. When the display
    // draws captions, a captioned style gets neither frame nor caption insets here; only a client
    // edge still counts.
    int frame = 0;
    bool caption = (style & WS_CAPTION) == WS_CAPTION;
    if (caption && CurrentDisplay().DrawsCaptions()) {
        caption = false;  // the window manager frames it
    } else if (style & WS_DLGFRAME) {
        frame = 3;
    } else if (style & WS_BORDER) {
        frame = 1;
    }
    in.left = in.top = in.right = in.bottom = frame;
    // Example: a dialog frame with a caption and a client edge, where the display draws no
    // captions, gives insets of 5 on the left, right and bottom and 23 on top (3 + 18 + 2).
    if (caption) in.top += CAPTION_HEIGHT;
    if (exStyle & WS_EX_CLIENTEDGE) {
        in.left += 2;
        in.top += 2;
        in.right += 2;
        in.bottom += 2;
    }
    return in;
}

// The unnamed bool is ignored. The rect grows outward by the insets, so a client rectangle becomes
// the window rectangle that holds it. Returns false only for a null rect.
bool AdjustWindowRectEx(RECT* rect, DWORD style, bool, DWORD exStyle) {
    if (!rect) return false;
    RECT in = GetFrameInsets(style, exStyle);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return true;
}

int GetSystemMetrics(int index) {
    // The sizes match the constants in GetFrameInsets; any index not listed returns 0.
    switch (index) {
    case SM_CXSCREEN: return CurrentDisplay().ScreenSize().cx;
    case SM_CYSCREEN: return CurrentDisplay().ScreenSize().cy;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CYCAPTION: return CAPTION_HEIGHT;
    default: return 0;
    }
}


}  // namespace plat
