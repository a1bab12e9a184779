/*
 * Draws a number box from its enabled or disabled picture into an off-screen bitmap the picture's
 * size, then copies that to the window in one step. With IES_EDIT, OnCreate adds an inner edit
 * that OnEnable shows or hides, and the box draws the text itself only when there is no inner edit
 * or it is hidden. Text set on the box with WM_SETTEXT or SetValue is passed on to the inner edit
 * when there is one, and GetValue reads whichever text is shown.
 */
#include "ui/ImageEdit.h"

#include <cctype>
#include <climits>
#include <cstdio>

#include "platform/controls/Control.h"
#include "platform/gfx/Dc.h"
#include "ui/SkinControl.h"

using namespace plat;

CImageEdit::CImageEdit() : m_font(GetIconTitleLogFont()) {}

bool CImageEdit::Create(int x, int y, HWND parent, const char* enabledPicture, const char* disabledPicture, UINT id,
                        UINT flags) {
    if (!LoadSkinPictures({{enabledPicture, &m_enabled}, {disabledPicture, &m_disabled}})) return false;
    // The buffer exists before the window, so OnEraseBkgnd always has it.
    if (!m_buffer.Create(m_enabled.GetWidth(), m_enabled.GetHeight())) return false;
    m_flags = flags;
    return CreateEx(0, nullptr, IMAGE_EDIT_TEXT, WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, m_enabled.GetWidth(),
                    m_enabled.GetHeight(), parent, id);
}

bool CImageEdit::CreateDefault(int x, int y, HWND parent, UINT id, UINT flags) {
    return Create(x, y, parent, "Interface\\Panel1Edit.png", "Interface\\Panel1EditDisable.png", id, flags);
}

bool CImageEdit::OnCreate(const CREATESTRUCT& cs) {
    if (!Window::OnCreate(cs)) return false;
    if (m_flags & IES_EDIT) {
        // Inset 2 pixels: a 60 by 20 box gives a 56 by 16 edit at 2,2.
        m_edit = CreateControl(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL | ES_NUMBER, 2, 2,
                               cs.cx - 4, cs.cy - 4, GetSafeHwnd(), IMAGE_EDIT_INNER_ID);
    }
    return true;
}

// False when there is no inner edit.
bool CImageEdit::InnerEditHidden() const { return m_edit && !(GetWindowStyle(m_edit) & WS_VISIBLE); }

// The inner edit's text when there is one, else the box's own.
std::string CImageEdit::ShownText() const { return GetWindowText(m_edit ? m_edit : GetSafeHwnd()); }

bool CImageEdit::OnEraseBkgnd(Dc& dc) {
    Dc memory;
    memory.SelectObject(&m_buffer);
    (IsShownEnabled(GetSafeHwnd()) ? m_enabled : m_disabled).Draw(&memory, 0, 0);
    if (!m_edit || InnerEditHidden()) {
        const std::string text = ShownText();
        if (!text.empty()) {
            memory.SelectObject(m_font);
            memory.SetBkMode(TRANSPARENT);
            // 3-pixel margins left and right, and 1 pixel from the top.
            RECT rc{3, 1, m_buffer.Width() - 3, m_buffer.Height()};
            memory.DrawText(text, &rc,
                            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((m_flags & IES_LEFT) ? DT_LEFT : DT_CENTER));
        }
    }
    dc.BitBlt(0, 0, m_buffer.Width(), m_buffer.Height(), &memory, 0, 0, SRCCOPY);
    return true;
}

void CImageEdit::OnEnable(bool enabled) {
    Default();
    // The inner edit is visible only while the box is enabled; the redraw then draws or drops the
    // box's own text.
    if (m_edit) ShowWindow(m_edit, enabled ? SW_SHOW : SW_HIDE);
    RedrawNow(GetSafeHwnd());
}

const Brush* CImageEdit::OnCtlColor(Dc& dc, HWND control, UINT message) {
    const Brush* brush = Window::OnCtlColor(dc, control, message);
    // The inner edit's text uses the box's font.
    dc.SelectObject(m_font);
    return brush;
}

LRESULT CImageEdit::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_SETTEXT) return Window::OnMessage(message, wParam, lParam);
    // Default stores the text on the box itself first.
    LRESULT result = Default();
    if (m_edit) {
        SetWindowText(m_edit, reinterpret_cast<const char*>(lParam));
        // A hidden inner edit's text is what the box draws.
        if (InnerEditHidden()) RedrawNow(GetSafeHwnd());
    } else {
        RedrawNow(GetSafeHwnd());
    }
    return result;
}

void CImageEdit::SetValue(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    if (!m_edit) {
        SetWindowText(GetSafeHwnd(), text);
        return;
    }
    SetWindowText(m_edit, text);
    // Only a hidden inner edit leaves the text for the box to draw.
    if (InnerEditHidden()) InvalidateControl(GetSafeHwnd());
}

int CImageEdit::GetValue() const {
    const std::string text = ShownText();
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // "-2147483648" reaches 2147483648, which is past INT_MAX, and returns INT_MIN, the exact
        // value.
        if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    // "12ab" gives 12, and text with no leading digits gives 0.
    return int(negative ? -value : value);
}
