/*
 * Draws a drop-down combo box's closed face from a skin picture, with the selected item's text on
 * top in the icon title font. SetPicture must run before creation, because OnCreate resizes the
 * window to the picture only when it has loaded.
 */
#include "ui/ImageComboBox.h"

#include "platform/gfx/Dc.h"
#include "ui/SkinControl.h"

using namespace plat;

CImageComboBox::CImageComboBox() : m_font(GetIconTitleLogFont()) {}

bool CImageComboBox::SetPicture(const char* name) {
    m_hasPicture = LoadSkinPictures({{name, &m_picture}});
    return m_hasPicture;
}

bool CImageComboBox::OnCreate(const CREATESTRUCT& cs) {
    if (!ComboBox::OnCreate(cs)) return false;
    if (m_hasPicture)
        SetWindowPos(GetSafeHwnd(), 0, 0, 0, m_picture.GetWidth(), m_picture.GetHeight(),
                     SWP_NOMOVE | SWP_NOZORDER);
    return true;
}

void CImageComboBox::PaintControl(Dc& dc) {
    DcStateSaver saver(dc);
    m_picture.Draw(&dc, 0, 1);
    const int sel = GetCurSel();
    // With no selection only the picture is drawn.
    if (sel < 0) return;
    dc.SelectObject(m_font);
    dc.SetBkMode(TRANSPARENT);
    // Grey also when only the panel is disabled, as every skinned control.
    dc.SetTextColor(GetSysColor(IsShownEnabled(GetSafeHwnd()) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    dc.TextOut(4, 4, GetLBText(sel));
}

void CImageComboBox::OnKillFocus(HWND gaining) {
    ComboBox::OnKillFocus(gaining);
    // Repaints so the face drops its focus look.
    RedrawNow(GetSafeHwnd());
}

bool CImageComboBox::ReflectNotify(UINT code) {
    // Closing the list repaints the face so the new selection shows.
    if (code == CBN_CLOSEUP) RedrawNow(GetSafeHwnd());
    // The parent hears every notification as well.
    return false;
}
