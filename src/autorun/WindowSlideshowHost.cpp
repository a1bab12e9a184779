#include "autorun/WindowSlideshowHost.h"

#include "platform/gfx/Dc.h"
#include "platform/window/MessageLoop.h"

bool CWindowSlideshowHost::SetTimer(plat::UINT id, plat::UINT milliseconds) {
    return plat::SetTimer(m_hwnd, id, milliseconds) != 0;
}

void CWindowSlideshowHost::KillTimer(plat::UINT id) {
    plat::KillTimer(m_hwnd, id);
}

void CWindowSlideshowHost::DrawEffect(const CRasterImage& image, int x, int y) {
    // A DC of a surface the window no longer has is made anew.
    if (!m_dc || !plat::RefreshDC(m_hwnd, m_dc.get())) m_dc = plat::GetDC(m_hwnd);
    if (m_dc) image.DrawUnscaled(*m_dc, x, y, image.Width(), image.Height(), 0, 0);
}
