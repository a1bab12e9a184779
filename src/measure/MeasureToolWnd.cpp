#include "measure/MeasureToolWnd.h"

#include "platform/gfx/Dc.h"
#include "platform/res/Language.h"

namespace {
constexpr plat::UINT IDS_MEASURE_TOOLS = 61242;
constexpr int WINDOW_X = 20;
constexpr int WINDOW_Y = 20;
constexpr int WINDOW_WIDTH = 144;
constexpr int WINDOW_HEIGHT = 486;
constexpr plat::COLORREF BACKGROUND = plat::RGB(223, 230, 242);
constexpr int PREVIEW_WIDTH = 640;
constexpr int PREVIEW_HEIGHT = 480;
}  // namespace

bool CMeasureToolWnd::Create(const char* className, plat::HWND owner) {
    return CreateEx(0, className, plat::res::LoadString(IDS_MEASURE_TOOLS).data(), plat::WS_POPUP | plat::WS_CAPTION,
                    WINDOW_X, WINDOW_Y, WINDOW_WIDTH, WINDOW_HEIGHT, owner, 0);
}

void CMeasureToolWnd::SetTool(int kind) {
    m_tool = kind;
    m_clickCount = 0;
}

void CMeasureToolWnd::HandleClick(int x, int y) {
    if (x < 0 || x >= PREVIEW_WIDTH || y < 0 || y >= PREVIEW_HEIGHT) return;
    ++m_clickCount;
    m_lastClick = plat::POINT{x, y};
}

bool CMeasureToolWnd::OnEraseBkgnd(plat::Dc& dc) {
    plat::RECT client;
    plat::GetClientRect(GetSafeHwnd(), &client);
    dc.FillSolidRect(client, BACKGROUND);
    return true;
}
