#include "ui/AdjustPanel.h"

#include <algorithm>

#include "device/VendorChannel.h"
#include "files/SkinArchive.h"

namespace {
constexpr char PANEL_TEXT[] = "Panel 1";
// The separators' tops, panel coordinates.
constexpr int SEPARATOR_X = 6;
constexpr int SEPARATOR_Y[] = {67, 104, 141, 180};
}  // namespace

bool CAdjustPanel::Create(int x, int y, plat::HWND parent, plat::UINT id) {
    if (!GetSkinPicture("Interface\\Panel1Bk.png", m_background) ||
        !GetSkinPicture("Interface\\Panel1BkDisable.png", m_disabledBackground) ||
        !GetSkinPicture("Interface\\Panel1SeparateBar.png", m_separator))
        return false;
    return CreateEx(0, nullptr, PANEL_TEXT, plat::WS_CHILD | plat::WS_VISIBLE, x, y, m_background.GetWidth(),
                    m_background.GetHeight(), parent, id);
}

void CAdjustPanel::SetZoom(int percent) {
    m_zoom = std::clamp(percent, ZOOM_MIN, ZOOM_MAX);
    CVendorChannel::Instance().SetZoom(m_zoom);
}

bool CAdjustPanel::OnEraseBkgnd(plat::Dc& dc) {
    // The disabled look comes from the children; the background stays.
    m_background.Draw(&dc, 0, 0);
    for (int y : SEPARATOR_Y) m_separator.Draw(&dc, SEPARATOR_X, y);
    return true;
}

void CAdjustPanel::OnEnable(bool) {
    Default();
    plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
}
