// Device context: software drawing into a Bitmap with the Windows pixel rules.
//
// Implements:
// - memory DCs (SelectObject of a Bitmap) and window DCs (a surface shared
//   with other windows, a device origin and a visible region given by the
//   owner, a change hook reporting drawn rectangles, an optional lock);
// - pens (solid, any width; width 1 without anti-aliasing; null), brushes
//   (solid, hollow), fonts, text colour, background colour and mode, text
//   alignment, SaveDC/RestoreDC (and DcStateSaver);
// - MoveTo/LineTo, Polyline, Rectangle, Ellipse, FillRect, FillSolidRect,
//   FrameRect, DrawEdge, DrawFocusRect, InvertRect, SetPixel/GetPixel;
// - TextOut, DrawText (word break, prefix, left/centre/right, vertical
//   centre/bottom, single line, calc rect, no clip), text extents, metrics;
// - BitBlt, PatBlt and StretchBlt (SRCCOPY, SRCAND, SRCPAINT, SRCINVERT,
//   NOTSRCCOPY, DSTINVERT, PATCOPY, BLACKNESS, WHITENESS), SetDIBitsToDevice
//   and StretchDIBits from 1/4/8/16/24/32-bit DIBs, bottom-up or top-down;
// - clipping by region (select, combine with AND/OR/XOR/DIFF/COPY, intersect
//   and exclude rectangles, clip box).
//
// Pixel rules: right and bottom edges are exclusive; LineTo leaves out its
// end point (wide pens have round ends and cover it); Ellipse stays inside
// its box, and so do wide outlines of Rectangle and Ellipse; without a pen
// both fill one pixel less to the right and bottom; a text cell's top-left
// is at the given point; the opaque background fills exactly the text cell.
//
// Coordinates are logical (the DC's own, limited to +-2^27); a window DC adds
// its origin to reach surface pixels. A DC is used by one thread at a time; with a surface
// lock set, every drawing call holds it, so the owner can present or resize
// the surface safely while another thread draws through a window DC.
#pragma once

#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/Types.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/GfxDefs.h"
#include "platform/gfx/Pen.h"
#include "platform/gfx/Region.h"

namespace plat {

class Dc {
public:
    // A memory DC: it draws nothing until a bitmap is selected.
    Dc();
    // A window DC on `surface`: logical (0, 0) is surface pixel `origin`;
    // drawing never leaves `visible` (logical coordinates) nor the surface.
    Dc(Bitmap* surface, POINT origin, const Region& visible);
    ~Dc();
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    // --- for the owner of a window DC ---------------------------------
    // Called after each drawing call with the changed rectangle in surface
    // coordinates (already clipped), outside the surface lock.
    void SetChangeHook(std::function<void(const RECT& surfaceRect)> hook);
    // Held around every access to the pixels. Not owned.
    void SetSurfaceLock(std::mutex* lock);
    void SetOrigin(POINT origin);
    void SetVisibleRegion(const Region& visible);
    POINT Origin() const { return m_origin; }
    bool IsWindowDc() const { return m_windowDc; }

    // --- objects -------------------------------------------------------
    // Memory DCs only: selects the bitmap the DC draws into and returns the
    // one selected before (null at first). On a window DC returns null and
    // changes nothing. The bitmap must outlive its selection.
    Bitmap* SelectObject(Bitmap* bitmap);
    Pen SelectObject(const Pen& pen);
    Brush SelectObject(const Brush& brush);
    Font SelectObject(const Font& font);
    // The surface this DC draws into (the selected bitmap of a memory DC).
    Bitmap* GetCurrentBitmap() const;
    const Pen& GetCurrentPen() const { return m_state.pen; }
    const Brush& GetCurrentBrush() const { return m_state.brush; }
    const Font& GetCurrentFont() const { return m_state.font; }

    // --- state ---------------------------------------------------------
    // Pushes pen, brush, font, colours, modes, alignment, position, clip and
    // the selected bitmap; returns the new depth (1 for the first save).
    int SaveDC();
    // Negative: that many saves back; positive: back to that depth. False
    // when there is no such saved state.
    bool RestoreDC(int level);

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    // TRANSPARENT or OPAQUE; returns the previous mode, 0 for another value.
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const { return m_state.textAlign; }
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_state.stretchMode; }

    // --- clipping (logical coordinates) --------------------------------
    // A copy of the region becomes the clip; null removes it. Returns the
    // kind of the resulting visible clip (NULLREGION...).
    int SelectClipRgn(const Region* region);
    int ExtSelectClipRgn(const Region* region, int mode);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(int left, int top, int right, int bottom);
    // Box of the area drawing can reach; returns its kind.
    int GetClipBox(RECT* box) const;
    // The selected clip region; false (and `out` untouched) when none.
    bool GetClipRgn(Region* out) const;
    bool PtVisible(int x, int y) const;

    // --- lines and shapes ----------------------------------------------
    POINT MoveTo(int x, int y);
    POINT GetCurrentPosition() const { return m_state.pos; }
    bool LineTo(int x, int y);
    bool Polyline(const POINT* points, int count);
    bool Rectangle(int left, int top, int right, int bottom);
    bool Ellipse(int left, int top, int right, int bottom);
    bool FillRect(const RECT& rect, const Brush& brush);
    void FillSolidRect(const RECT& rect, COLORREF color);
    void FillSolidRect(int x, int y, int width, int height, COLORREF color);
    // A 1-pixel frame inside the rectangle.
    bool FrameRect(const RECT& rect, const Brush& brush);
    // Windows' 3-D edges in the system colours; with BF_ADJUST the rectangle
    // shrinks by the edge drawn.
    bool DrawEdge(RECT* rect, UINT edge, UINT flags);
    // The keyboard focus frame: every other pixel of a 1-pixel frame
    // inverted, so drawing it twice removes it.
    bool DrawFocusRect(const RECT& rect);
    bool InvertRect(const RECT& rect);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;

    // --- text ------------------------------------------------------------
    bool TextOut(int x, int y, std::string_view text);
    // Returns the height of the text drawn (or measured with DT_CALCRECT,
    // which sets rect's right and bottom instead of drawing); 0 on failure.
    int DrawText(std::string_view text, RECT* rect, UINT format);
    SIZE GetTextExtent(std::string_view text) const;
    bool GetTextExtentPoint32(std::string_view text, SIZE* size) const;
    bool GetTextMetrics(TEXTMETRIC* metrics) const;

    // --- blits -----------------------------------------------------------
    // Source coordinates are the source DC's logical ones; pixels outside
    // the source bitmap leave the destination untouched. False for an
    // unknown raster operation.
    bool BitBlt(int x, int y, int width, int height, const Dc* src, int xSrc, int ySrc,
                DWORD rop);
    // A raster operation without source: PATCOPY (the brush), DSTINVERT,
    // BLACKNESS, WHITENESS.
    bool PatBlt(int x, int y, int width, int height, DWORD rop);
    bool StretchBlt(int x, int y, int width, int height, const Dc* src, int xSrc, int ySrc,
                    int srcWidth, int srcHeight, DWORD rop);
    // Source rectangle in DIB coordinates: for a bottom-up DIB ySrc counts
    // from the bottom row. `bits` holds `scanLines` rows from `startScan`.
    // Returns the rows set, 0 on failure.
    int SetDIBitsToDevice(int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                          UINT startScan, UINT scanLines, const void* bits,
                          const BITMAPINFO* info, UINT usage);
    // Nearest-pixel stretch; a negative destination size mirrors. Returns the
    // rows copied (the source height), 0 on failure.
    int StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                      int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                      UINT usage, DWORD rop);

    int GetDeviceCaps(int index) const;

    // Internal: state and pixel access, public only for the renderer's helpers.
    class Target;
    struct State {
        Pen pen;
        Brush brush;
        Font font;
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        UINT textAlign = TA_LEFT | TA_TOP;
        int stretchMode = BLACKONWHITE;
        POINT pos;
        bool hasClip = false;
        Region clip;
        Bitmap* bitmap = nullptr;
    };

private:
    friend class Target;

    Bitmap* Surface() const { return m_windowDc ? m_surface : m_state.bitmap; }
    void InvalidateClip() { m_clipDirty = true; }
    const std::vector<RECT>& DeviceClip() const;
    int ClipKind() const;
    void Changed(const RECT& surfaceRect);

    State m_state;
    std::vector<State> m_saved;
    bool m_windowDc = false;
    Bitmap* m_surface = nullptr;
    POINT m_origin;
    Region m_visible;
    std::function<void(const RECT&)> m_hook;
    std::mutex* m_lock = nullptr;

    // Clip in surface coordinates, rebuilt when something it depends on changes.
    mutable bool m_clipDirty = true;
    mutable std::vector<RECT> m_deviceClip;
    mutable int m_clipWidth = -1;
    mutable int m_clipHeight = -1;
};

// Restores the DC's state when leaving a scope.
class DcStateSaver {
public:
    explicit DcStateSaver(Dc& dc) : m_dc(dc), m_level(dc.SaveDC()) {}
    ~DcStateSaver() {
        if (m_level > 0) m_dc.RestoreDC(m_level);
    }
    DcStateSaver(const DcStateSaver&) = delete;
    DcStateSaver& operator=(const DcStateSaver&) = delete;

private:
    Dc& m_dc;
    int m_level;
};

}  // namespace plat
