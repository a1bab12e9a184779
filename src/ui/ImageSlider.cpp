/*
 * A horizontal slider drawn from skin pictures. Create loads four pictures, then sizes an
 * off-screen buffer and the window from the background. Mouse drags and the arrow and page keys
 * keep m_pos and the thumb's left offset in step. Both convert each way over SLIDER_TRAVEL pixels
 * with 64-bit truncating arithmetic. OnEraseBkgnd does all the painting: it draws the background
 * and thumb into the buffer, then copies the buffer once. Changes made by the user post a
 * notification to the parent, while SetPos changes the slider silently. m_buttonDown, m_dragging
 * and m_captured track a press, a thumb drag and mouse capture.
 */
#include "ui/ImageSlider.h"

#include <algorithm>
#include <cstdint>

#include "platform/gfx/Dc.h"
#include "platform/window/MessageLoop.h"
#include "ui/SkinControl.h"

using namespace plat;

namespace {

// The arithmetic runs in 64 bits so that wide ranges cannot overflow.
int Clamp(int64_t value, int min, int max) { return int(std::clamp<int64_t>(value, min, max)); }

}  // namespace

bool CImageSlider::Create(int x, int y, HWND parent, UINT id, const char* background,
                          const char* backgroundDisabled, const char* thumb, const char* thumbDisabled) {
    // Any missing picture fails before a buffer or window exists.
    if (!LoadSkinPictures({{background, &m_background},
                           {backgroundDisabled, &m_backgroundDisabled},
                           {thumb, &m_thumbPicture},
                           {thumbDisabled, &m_thumbDisabled}}))
        return false;
    // The thumb rectangle spans the thumb picture's full height from y 0, so a press must hit that
    // height as well as its width.
    m_thumb = RECT{0, 0, m_thumbPicture.GetWidth(), m_thumbPicture.GetHeight()};
    // The buffer matches the background, which OnEraseBkgnd copies out whole.
    if (!m_buffer.Create(m_background.GetWidth(), m_background.GetHeight())) return false;
    return CreateEx(0, nullptr, IMAGE_SLIDER_TEXT, WS_CHILD | WS_VISIBLE, x, y, m_background.GetWidth(),
                    m_background.GetHeight(), parent, id);
}

bool CImageSlider::CreateDefault(int x, int y, HWND parent, UINT id) {
    return Create(x, y - 4, parent, id, "Interface\\SliderBk.png", "Interface\\SliderBkDisable.png",
                  "Interface\\SliderThumb.png", "Interface\\SliderThumbDisable.png");
}

void CImageSlider::SetRange(int min, int max, bool redraw) {
    m_min = min;
    // Example: SetRange(5, 3) stores 5..6.
    m_max = max > min ? max : Clamp(int64_t(min) + 1, INT32_MIN, INT32_MAX);
    // min == INT_MAX leaves no room above it: the range then ends one below.
    if (m_max == m_min) m_min = m_max - 1;
    // The thumb is not moved here.
    if (m_pos < m_min) m_pos = m_min;
    if (redraw) RedrawNow(GetSafeHwnd());
}

int CImageSlider::SetPageSize(int pageSize) {
    int previous = m_pageSize;
    m_pageSize = pageSize;
    return previous;
}

void CImageSlider::SetPos(int pos) {
    m_pos = std::clamp(pos, m_min, m_max);
    ThumbFromPos();
    RedrawNow(GetSafeHwnd());
}

void CImageSlider::PlaceThumb(int left) {
    m_thumb.left = left;
    m_thumb.right = left + m_thumbPicture.GetWidth();
}

void CImageSlider::ThumbFromPos() {
    // SetRange keeps m_max above m_min, so the divisor is at least 1. Example: range 0..200 at
    // position 150 gives 150 * 100 / 200 = 75.
    PlaceThumb(int((int64_t(m_pos) - m_min) * SLIDER_TRAVEL / (int64_t(m_max) - m_min)));
}

void CImageSlider::Notify() {
    HWND self = GetSafeHwnd();
    PostMessage(GetParent(self), WM_SLIDER_CHANGED, WPARAM(GetDlgCtrlID(self)), LPARAM(m_pos));
}

bool CImageSlider::OnEraseBkgnd(Dc& dc) {
    // Drawn off screen and copied in one go, so dragging does not flicker.
    const bool enabled = IsShownEnabled(GetSafeHwnd());
    Dc memory;
    memory.SelectObject(&m_buffer);
    (enabled ? m_background : m_backgroundDisabled).Draw(&memory, 0, 0);
    (enabled ? m_thumbPicture : m_thumbDisabled).Draw(&memory, m_thumb.left, 0);
    dc.BitBlt(0, 0, m_buffer.Width(), m_buffer.Height(), &memory, 0, 0, SRCCOPY);
    return true;
}

void CImageSlider::OnLButtonDown(POINT pt, UINT) {
    HWND self = GetSafeHwnd();
    SetFocus(self);
    m_buttonDown = true;
    // Only the thumb can be dragged: a press on the track pages nothing.
    if (m_thumb.Contains(pt)) {
        m_dragging = true;
        m_pressPoint = pt;
        // Keeps the grab point under the pointer. Example: thumb at 40, press at x 47, offset -7;
        // moving to x 60 puts the thumb at 53.
        m_grabOffset = m_thumb.left - pt.x;
        if (!m_captured) {
            SetCapture(self);
            m_captured = true;
        }
    }
    // The base handling still sees every press, on the thumb or not.
    Default();
}

void CImageSlider::OnMouseMove(POINT pt, UINT) {
    if (!m_dragging) {
        Default();
        return;
    }
    // The thumb follows the pointer pixel by pixel; the position follows it.
    PlaceThumb(std::clamp(pt.x + m_grabOffset, 0, SLIDER_TRAVEL));
    // Inverse of ThumbFromPos. Example: range 0..200 with the thumb at 40 gives position 80.
    m_pos = Clamp(m_min + int64_t(m_thumb.left) * (int64_t(m_max) - m_min) / SLIDER_TRAVEL, m_min, m_max);
    InvalidateControl(GetSafeHwnd());
    // Posts on every move, even when the position did not change.
    Notify();
}

void CImageSlider::OnLButtonUp(POINT, UINT) {
    m_buttonDown = false;
    m_dragging = false;
    if (m_captured) {
        ReleaseCapture();
        m_captured = false;
    }
}

void CImageSlider::OnCaptureChanged(HWND) {
    // A drag whose capture was taken away has ended.
    if (!m_captured) return;
    m_captured = false;
    m_dragging = false;
    m_buttonDown = false;
}

void CImageSlider::OnKeyDown(UINT vk, UINT) {
    // Widened to 64 bits so that adding the page size cannot overflow before the clamp. Example:
    // 95 + 10 on 0..100 gives 105, clamped to 100.
    int64_t pos = m_pos;
    switch (vk) {
    case VK_PRIOR: pos -= m_pageSize; break;
    case VK_NEXT: pos += m_pageSize; break;
    case VK_LEFT:
    case VK_UP: pos -= 1; break;
    case VK_RIGHT:
    case VK_DOWN: pos += 1; break;
    default: Default(); return;
    }
    m_pos = Clamp(pos, m_min, m_max);
    ThumbFromPos();
    InvalidateControl(GetSafeHwnd());
    Notify();
}

void CImageSlider::OnEnable(bool) {
    Default();
    // Repaints at once so the disabled or enabled pictures show.
    RedrawNow(GetSafeHwnd());
}
