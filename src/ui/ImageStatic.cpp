/*
 * A skinned picture label. Create loads the enabled and disabled pictures and takes its size from
 * the enabled one. Painting picks a picture through IsShownEnabled, and a change of enabled state
 * repaints at once.
 */
#include "ui/ImageStatic.h"

#include "ui/SkinControl.h"

using namespace plat;

bool CImageStatic::Create(int x, int y, HWND parent, const char* enabledPicture, const char* disabledPicture,
                          UINT id) {
    if (!LoadSkinPictures({{enabledPicture, &m_enabled}, {disabledPicture, &m_disabled}})) return false;
    return CreateEx(0, nullptr, IMAGE_STATIC_TEXT, WS_CHILD | WS_VISIBLE, x, y, m_enabled.GetWidth(),
                    m_enabled.GetHeight(), parent, id);
}

bool CImageStatic::OnEraseBkgnd(Dc& dc) {
    (IsShownEnabled(GetSafeHwnd()) ? m_enabled : m_disabled).Draw(&dc, 0, 0);
    return true;
}

void CImageStatic::OnEnable(bool) {
    Default();
    RedrawNow(GetSafeHwnd());
}
