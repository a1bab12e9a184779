#include "autorun/WindowSlideshowHost.h"

#include "platform/gfx/Dc.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"

bool CWindowSlideshowHost::SetTimer(plat::UINT id, plat::UINT milliseconds) {
    return plat::SetTimer(m_hwnd, id, milliseconds) != 0;
}

void CWindowSlideshowHost::KillTimer(plat::UINT id) {
    plat::KillTimer(m_hwnd, id);
}

void CWindowSlideshowHost::DrawEffect(const CRasterImage& image, int x, int y) {
    plat::DcPtr dc = plat::GetDC(m_hwnd);
    if (dc) image.DrawUnscaled(*dc, x, y, image.Width(), image.Height(), 0, 0);
}
