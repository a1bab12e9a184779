#include "capture/CapturePanel.h"

#include "files/SkinArchive.h"

namespace {
constexpr char PANEL_TEXT[] = "Capture Panel";
}  // namespace

bool CCapturePanel::Create(int x, int y, plat::HWND parent, plat::UINT id) {
    if (!GetSkinPicture("Interface\\Panel2Bk.png", m_background)) return false;
    return CreateEx(0, nullptr, PANEL_TEXT, plat::WS_CHILD | plat::WS_VISIBLE, x, y, m_background.GetWidth(),
                    m_background.GetHeight(), parent, id);
}

bool CCapturePanel::OnEraseBkgnd(plat::Dc& dc) {
    m_background.Draw(&dc, 0, 0);
    return true;
}
