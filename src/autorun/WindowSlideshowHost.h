// A slideshow's host on a real window: the window's timer, and drawing
// straight onto its client area, without a repaint, through one window DC
// kept for the host's life and brought up to date before each draw.
#pragma once

#include "autorun/Slideshow.h"
#include "platform/Types.h"
#include "platform/window/Window.h"

class CWindowSlideshowHost : public ISlideshowHost {
public:
    explicit CWindowSlideshowHost(plat::HWND hwnd) : m_hwnd(hwnd) {}

    bool SetTimer(plat::UINT id, plat::UINT milliseconds) override;
    void KillTimer(plat::UINT id) override;
    void DrawEffect(const CRasterImage& image, int x, int y) override;

private:
    plat::HWND m_hwnd;
    plat::DcPtr m_dc;
};
