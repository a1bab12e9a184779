#include "ui/ViewPanel.h"

#include "device/VendorChannel.h"
#include "files/SkinArchive.h"
#include "files/StateFile.h"

namespace {
constexpr char PANEL_TEXT[] = "Panel 3";
}  // namespace

bool CViewPanel::Create(int x, int y, plat::HWND parent, plat::UINT id) {
    if (!GetSkinPicture("Interface\\Panel3Bk.png", m_background) ||
        !GetSkinPicture("Interface\\ChannelBk.png", m_channelBackground) ||
        !GetSkinPicture("Interface\\SeparateBar.png", m_separator) ||
        !GetSkinPicture("Interface\\CrossLineBk.png", m_crossLineBackground))
        return false;
    return CreateEx(0, nullptr, PANEL_TEXT, plat::WS_CHILD | plat::WS_VISIBLE, x, y, m_background.GetWidth(),
                    m_background.GetHeight(), parent, id);
}

void CViewPanel::ResetResolution() {
    GetStateBlock().resolution = RESET_RESOLUTION_INDEX;
    CVendorChannel::Instance().SetResolution(RESET_RESOLUTION_INDEX);
}

void CViewPanel::ResetQuality() {
    GetStateBlock().quality = RESET_QUALITY_INDEX;
    CVendorChannel::Instance().SetQuality(RESET_QUALITY_INDEX);
}

void CViewPanel::LockFormat(bool lock) {
    if (lock) {
        ResetResolution();
        ResetQuality();
    }
    m_formatLocked = lock;
}

bool CViewPanel::OnEraseBkgnd(plat::Dc& dc) {
    // Main-window positions less the panel's origin (0, 532).
    m_background.Draw(&dc, 0, 0);
    m_channelBackground.Draw(&dc, 95, 25);
    m_separator.Draw(&dc, 601, 16);
    m_crossLineBackground.Draw(&dc, 206, 25);
    return true;
}

void CViewPanel::OnEnable(bool) {
    Default();
    plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
}
