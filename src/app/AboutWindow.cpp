/*
 * Builds the pop-up about window from a PNG in the tool archive. Create decodes the picture,
 * centres a window of the picture's size on the screen, and clips the window to the region ShapeOf
 * returns. OnEraseBkgnd paints the picture as the whole window, the cursor over it is a hand, and
 * a left-button release hides the window.
 */
#include "app/AboutWindow.h"

#include <cstdint>

#include "files/SkinArchive.h"
#include "platform/window/Cursor.h"

namespace {
constexpr char ABOUT_PICTURE[] = "Interface\\InfoV30.png";
constexpr char ABOUT_TITLE[] = "About Zephyrix";
constexpr plat::UINT ABOUT_ID = 183;

bool IsMagenta(const plat::RGBQUAD& c) { return c.rgbRed == 255 && c.rgbGreen == 0 && c.rgbBlue == 255; }
}  // namespace

// Decoding must succeed before anything else, because the size and the shape both come from
// m_picture. For centring, a 400-pixel-wide picture on a 1920-pixel screen gives x = (1920 - 400)
// / 2 = 760.
bool CAboutWindow::Create(const char* className, plat::HWND owner) {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!FindToolPicture(ABOUT_PICTURE, &data, &size) || !m_picture.Decode(data, size, IMAGE_TYPE_PNG)) return false;
    const int width = m_picture.GetWidth();
    const int height = m_picture.GetHeight();
    const int x = (plat::GetSystemMetrics(plat::SM_CXSCREEN) - width) / 2;
    const int y = (plat::GetSystemMetrics(plat::SM_CYSCREEN) - height) / 2;
    if (!CreateEx(0, className, ABOUT_TITLE, plat::WS_POPUP, x, y, width, height, owner, ABOUT_ID)) return false;
    const plat::Region shape = ShapeOf(m_picture);
    plat::SetWindowRgn(GetSafeHwnd(), &shape, true);
    return true;
}

// Each row is scanned from left to right, and start marks where the current non-magenta run began.
// For a width of 5 with pixels N M N N M, x=1 adds [0,1) and sets start to 2, and x=4 adds [2,4)
// and sets start to 5. That equals the width, so nothing is added after the loop. A fully magenta
// row adds nothing.
plat::Region CAboutWindow::ShapeOf(const CDibImage& picture) {
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    plat::Region shape;
    for (int y = 0; y < height; ++y) {
        const int row = height - 1 - y;  // the picture is stored bottom-up
        int start = 0;
        for (int x = 0; x < width; ++x) {
            if (!IsMagenta(picture.GetPixelColor(x, row))) continue;
            if (start != x) shape.Union(plat::RECT{start, y, x, y + 1});
            start = x + 1;
        }
        if (start != width) shape.Union(plat::RECT{start, y, width, y + 1});
    }
    return shape;
}

bool CAboutWindow::OnEraseBkgnd(plat::Dc& dc) {
    if (m_picture.IsValid()) m_picture.Draw(&dc, 0, 0);
    return true;
}

bool CAboutWindow::OnSetCursor(plat::HWND window, int hitTest, plat::UINT mouseMessage) {
    if (plat::HCURSOR hand = plat::LoadCursor(plat::IDC_HAND)) {
        plat::SetCursor(hand);
        return true;
    }
    return Window::OnSetCursor(window, hitTest, mouseMessage);
}

void CAboutWindow::OnLButtonUp(plat::POINT, plat::UINT) {
    plat::ShowWindow(GetSafeHwnd(), plat::SW_HIDE);
    Default();
}
