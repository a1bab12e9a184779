// Reading what an X server shows, through a test's own connection, as any
// other client would see it.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/gfx/Bitmap.h"

// A pixel of the root window; CLR_INVALID when it cannot be read.
inline plat::COLORREF RootPixel(::Display* x, int px, int py) {
    XImage* img = XGetImage(x, DefaultRootWindow(x), px, py, 1, 1, AllPlanes, ZPixmap);
    if (!img) return plat::CLR_INVALID;
    unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return plat::RGB(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
}

// A screen rectangle of the root window (black where it cannot be read).
inline plat::Bitmap GrabRoot(::Display* x, const plat::RECT& r) {
    XSync(x, False);
    plat::Bitmap out(r.Width(), r.Height());
    XImage* img = XGetImage(x, DefaultRootWindow(x), r.left, r.top, unsigned(r.Width()), unsigned(r.Height()),
                            AllPlanes, ZPixmap);
    if (!img) return out;
    for (int y = 0; y < r.Height(); ++y)
        for (int px = 0; px < r.Width(); ++px) {
            unsigned long p = XGetPixel(img, px, y);
            out.SetPixel(px, y, plat::RGB(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)));
        }
    XDestroyImage(img);
    return out;
}
