// Reading what an X server shows, through a test's own connection, as any
// other client would see it.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "support/X11TestDisplay.h"

// Installs the test server as the display, presenting through MIT-SHM or
// through XPutImage (ZX_X11_NO_SHM=1), and opens a connection of the test's
// own to read back what it shows. Null, with `name` empty, when the test is
// skipped.
inline ::Display* UseX11TestDisplayPresenting(bool shm, std::string& name) {
    if (shm) unsetenv("ZX_X11_NO_SHM");
    else setenv("ZX_X11_NO_SHM", "1", 1);
    UseX11TestDisplay(name);
    return name.empty() ? nullptr : XOpenDisplay(name.c_str());
}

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
