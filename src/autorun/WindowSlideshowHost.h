// A slideshow's host on a real window: the window's timer, and drawing
// straight onto its client area through a window DC, without a repaint.
#pragma once

#include "autorun/Slideshow.h"
#include "platform/Types.h"

class CWindowSlideshowHost : public ISlideshowHost {
public:
    explicit CWindowSlideshowHost(plat::HWND hwnd) : m_hwnd(hwnd) {}

    bool SetTimer(plat::UINT id, plat::UINT milliseconds) override;
    void KillTimer(plat::UINT id) override;
    void DrawEffect(const CRasterImage& image, int x, int y) override;

private:
    plat::HWND m_hwnd;
};
