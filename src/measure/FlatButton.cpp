/*
 * Implements a flat, owner-drawn button with a face of its own colour. Create records the edge
 * style and face colour and creates the control as owner-drawn, so the platform calls DrawItem for
 * every paint. SetFace and SetLatched only store state and invalidate, leaving the whole look to
 * DrawItem. SetPicture decodes a PNG from the tool archive and resizes the button around it.
 */
#include "measure/FlatButton.h"

#include "files/SkinArchive.h"
#include "platform/controls/ControlDefs.h"
#include "platform/gfx/Dc.h"

namespace {
constexpr int PICTURE_MARGIN = 5;
constexpr int PICTURE_AT = 2;
}  // namespace

bool CFlatButton::Create(const char* text, const plat::RECT& rect, plat::HWND parent, plat::UINT id, int edgeStyle,
                         plat::COLORREF face) {
    m_edgeStyle = edgeStyle;
    m_face = face;
    return plat::Control::Create(plat::WS_CHILD | plat::WS_VISIBLE | plat::BS_OWNERDRAW, rect, parent, id, text);
}

bool CFlatButton::SetPicture(const char* name) {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!FindToolPicture(name, &data, &size) || !m_picture.Decode(data, size, IMAGE_TYPE_PNG)) return false;
    plat::RECT rect;
    const plat::HWND self = GetSafeHwnd();
    // The window rect comes in screen coordinates and is converted to the parent's client
    // coordinates, which MoveWindow expects for a child, so only the size changes.
    plat::GetWindowRect(self, &rect);
    plat::POINT topLeft{rect.left, rect.top};
    plat::ScreenToClient(plat::GetParent(self), &topLeft);
    plat::MoveWindow(self, topLeft.x, topLeft.y, m_picture.GetWidth() + PICTURE_MARGIN,
                     m_picture.GetHeight() + PICTURE_MARGIN, true);
    return true;
}

void CFlatButton::SetFace(plat::COLORREF face) {
    m_face = face;
    plat::InvalidateRect(GetSafeHwnd(), nullptr, false);
}

void CFlatButton::SetLatched(bool latched) {
    if (latched == m_latched) return;
    m_latched = latched;
    plat::InvalidateRect(GetSafeHwnd(), nullptr, false);
}

void CFlatButton::DrawItem(const plat::DRAWITEMSTRUCT& dis) {
    plat::Dc& dc = *dis.hDC;
    plat::RECT rc = dis.rcItem;
    // A latch-style button that is latched draws exactly like one held down.
    const bool down = (dis.itemState & plat::ODS_SELECTED) || (m_edgeStyle == EDGE_STYLE_LATCH && m_latched);
    dc.FillSolidRect(rc, m_face);
    plat::RECT edge = rc;
    if (down)
        dc.DrawEdge(&edge, plat::EDGE_SUNKEN, plat::BF_RECT);
    else if (m_edgeStyle == EDGE_STYLE_ETCHED)
        dc.DrawEdge(&edge, plat::EDGE_ETCHED, plat::BF_RECT);
    else
        dc.DrawEdge(&edge, plat::EDGE_RAISED, plat::BF_RECT);

    // While down, the picture or text moves one pixel right and down, giving the pressed look.
    const int shift = down ? 1 : 0;
    if (m_picture.IsValid()) {
        // The picture is drawn at (2, 2); with the 5-pixel margin from SetPicture, that leaves 3
        // pixels on the right and bottom.
        m_picture.Draw(&dc, PICTURE_AT + shift, PICTURE_AT + shift);
    } else {
        const std::string text = plat::GetWindowText(GetSafeHwnd());
        if (!text.empty()) {
            // The whole rectangle is shifted, so the centred text moves with it.
            plat::RECT textRect{rc.left + shift, rc.top + shift, rc.right + shift, rc.bottom + shift};
            const bool enabled = !(dis.itemState & plat::ODS_DISABLED);
            dc.SetBkMode(plat::TRANSPARENT);
            const plat::UINT format = plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE;
            if (enabled) {
                dc.SetTextColor(plat::GetSysColor(plat::COLOR_BTNTEXT));
                dc.DrawText(text, &textRect, format);
            } else {
                plat::DrawDisabledText(dc, text, textRect, format);
            }
        }
    }
    if (dis.itemState & plat::ODS_FOCUS) {
        // The focus rectangle sits 3 pixels inside the edge.
        plat::RECT focus{rc.left + 3, rc.top + 3, rc.right - 3, rc.bottom - 3};
        dc.DrawFocusRect(focus);
    }
}
