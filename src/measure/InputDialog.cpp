/*
 * Provides a modal text-input dialog built from an in-code template, plus helpers shared by the
 * calibration dialogs. Callers set the public fields before DoModal. OnInitDialog applies the
 * caption, the alignment, the X label and the length limit. OnCommand runs the digits-and-point
 * filter on each edit change when m_digitsOnly is set, and OnOK reads the text back and closes
 * only when it is not empty.
 */
#include "measure/InputDialog.h"

#include <algorithm>

#include "files/FileMessages.h"
#include "platform/controls/ControlDefs.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Icon.h"
#include "platform/res/Language.h"

namespace {

constexpr plat::UINT IDS_MODEL_NAME_EMPTY = 61245;

plat::DialogTemplate InputTemplate() {
    plat::DialogTemplate t = CalibrationDialogTemplate("Input Microscope Model", 158, 31);
    // The X label is created without WS_VISIBLE, so it stays hidden unless OnInitDialog shows it.
    t.items = {
        {"EDIT", "", CInputDialog::ID_TEXT, 7, 7, 78, 14,
         plat::WS_VISIBLE | plat::WS_BORDER | plat::WS_TABSTOP | plat::ES_AUTOHSCROLL},
        {"STATIC", "X", CInputDialog::ID_X_LABEL, 87, 11, 8, 8, plat::SS_LEFT},
        {"BUTTON", "OK", plat::IDOK, 101, 7, 50, 14, plat::WS_VISIBLE | plat::WS_TABSTOP | plat::BS_DEFPUSHBUTTON},
        {"BUTTON", "Cancel", plat::IDCANCEL, 101, 7, 50, 14, plat::WS_TABSTOP | plat::BS_PUSHBUTTON},
    };
    return t;
}

plat::Edit* EditOf(plat::HWND dialog, int id) {
    // Returns null when the item is missing or is not an Edit; callers check for that.
    return dynamic_cast<plat::Edit*>(plat::Window::FromHandle(plat::GetDlgItem(dialog, id)));
}

}  // namespace

plat::DialogTemplate CalibrationDialogTemplate(const char* caption, int cx, int cy) {
    plat::DialogTemplate t;
    t.caption = caption;
    t.style = plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU | plat::DS_MODALFRAME | plat::DS_SETFONT;
    t.cx = cx;
    t.cy = cy;
    t.fontFace = "System";
    t.pointSize = 10;
    return t;
}

void FilterDigitsAndPoint(plat::HWND dialog, int editId, std::string& lastAccepted) {
    plat::Edit* edit = EditOf(dialog, editId);
    if (!edit) return;
    const std::string text = edit->GetText();
    if (std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; })) {
        lastAccepted = text;
        return;
    }
    int start = 0, end = 0;
    edit->GetSel(&start, &end);
    // Example: with lastAccepted "12.5", typing "a" after "12" gives "12a.5" with the selection
    // end at 3; grown is 1, so the caret goes back to 2, right after "12".
    const int grown = int(text.size()) - int(lastAccepted.size());
    const int caret = std::clamp(end - grown, 0, int(lastAccepted.size()));
    // A copy is passed so the text stays valid should setting it lead back into this filter and
    // reassign lastAccepted.
    const std::string restored = lastAccepted;
    plat::SetWindowText(edit->GetSafeHwnd(), restored.c_str());
    plat::MessageBeep(plat::MB_OK);
    edit->SetSel(caret, caret);
}

CInputDialog::CInputDialog() : plat::Dialog(InputTemplate()) {}

bool CInputDialog::OnInitDialog() {
    const plat::HWND self = GetSafeHwnd();
    if (!m_title.empty()) plat::SetWindowText(self, m_title.c_str());
    if (m_showX) plat::ShowWindow(plat::GetDlgItem(self, ID_X_LABEL), plat::SW_SHOW);
    plat::Edit* edit = EditOf(self, ID_TEXT);
    if (edit) {
        if (m_alignment == ALIGN_CENTER) edit->ModifyStyle(0, plat::ES_CENTER);
        if (m_alignment == ALIGN_RIGHT) edit->ModifyStyle(0, plat::ES_RIGHT);
    }
    // Clamped to 1..MAX_TEXT before it limits the edit, so a caller's 0 or oversized value is
    // corrected.
    m_maxChars = std::clamp(m_maxChars, 1, MAX_TEXT);
    plat::DdxText(self, ID_TEXT, m_text, false, m_maxChars);
    if (edit) plat::SetFocus(edit->GetSafeHwnd());
    // Returns false because the focus has already been placed on the edit.
    return false;
}

void CInputDialog::OnCommand(plat::UINT id, plat::UINT code, plat::HWND control) {
    if (id == ID_TEXT && code == plat::EN_CHANGE) {
        if (m_digitsOnly) FilterDigitsAndPoint(GetSafeHwnd(), ID_TEXT, m_lastAccepted);
        return;
    }
    // Every other command, OK and Cancel included, goes to the base class.
    plat::Dialog::OnCommand(id, code, control);
}

void CInputDialog::OnOK() {
    plat::DdxText(GetSafeHwnd(), ID_TEXT, m_text, true, m_maxChars);
    // Returning without EndDialog keeps the dialog open for another try.
    if (m_text.empty()) {
        const std::string message =
            m_emptyMessage.empty() ? std::string(plat::res::LoadString(IDS_MODEL_NAME_EMPTY)) : m_emptyMessage;
        plat::MessageBox(GetSafeHwnd(), message.c_str(), APP_CAPTION, plat::MB_OK | plat::MB_ICONERROR);
        return;
    }
    EndDialog(plat::IDOK);
}
