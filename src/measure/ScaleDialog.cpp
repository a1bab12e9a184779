/*
 * Builds the Define Scale dialog from an in-memory template and checks what the user enters: a
 * description, a value and a unit out of mm, um and nm. OnInitDialog fills the fields and, when
 * the description is read-only, moves focus to the value; OnOK reads them back and ends the dialog
 * only when every check passes.
 */
#include "measure/ScaleDialog.h"

#include "files/FileMessages.h"
#include "measure/InputDialog.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ControlDefs.h"
#include "platform/controls/Edit.h"
#include "platform/res/Language.h"

namespace {

constexpr plat::UINT IDS_SCALE_ZERO = 61243;
constexpr plat::UINT IDS_SCALE_TOO_LARGE = 61244;
constexpr plat::UINT IDS_DESCRIPTION_EMPTY = 61247;

plat::DialogTemplate ScaleTemplate() {
    plat::DialogTemplate t = CalibrationDialogTemplate("Define Scale", 149, 35);
    // Coordinates are dialog units; Cancel sits on OK's spot without WS_VISIBLE, so it is never
    // shown.
    t.items = {
        {"STATIC", "Description :", plat::IDC_STATIC, 4, 4, 42, 8, plat::WS_VISIBLE | plat::SS_LEFT},
        {"EDIT", "", CScaleDialog::ID_DESCRIPTION, 50, 4, 43, 12,
         plat::WS_VISIBLE | plat::WS_BORDER | plat::WS_TABSTOP | plat::ES_CENTER | plat::ES_AUTOHSCROLL},
        {"EDIT", "", CScaleDialog::ID_VALUE, 4, 19, 40, 12,
         plat::WS_VISIBLE | plat::WS_BORDER | plat::WS_TABSTOP | plat::ES_RIGHT | plat::ES_AUTOHSCROLL},
        {"COMBOBOX", "", CScaleDialog::ID_UNIT, 53, 19, 40, 41,
         plat::WS_VISIBLE | plat::WS_TABSTOP | plat::WS_VSCROLL | plat::CBS_DROPDOWNLIST,
         0,
         {"mm", "um", "nm"}},
        {"BUTTON", "OK", plat::IDOK, 102, 19, 40, 12, plat::WS_VISIBLE | plat::WS_TABSTOP | plat::BS_DEFPUSHBUTTON},
        {"BUTTON", "Cancel", plat::IDCANCEL, 102, 19, 40, 12, plat::WS_TABSTOP | plat::BS_PUSHBUTTON},
    };
    return t;
}

plat::ComboBox* UnitBox(plat::HWND dialog) {
    // Null when the control is missing or not a ComboBox; callers check.
    return dynamic_cast<plat::ComboBox*>(plat::Window::FromHandle(plat::GetDlgItem(dialog, CScaleDialog::ID_UNIT)));
}

}  // namespace

CScaleDialog::CScaleDialog() : plat::Dialog(ScaleTemplate()) {}

bool CScaleDialog::OnInitDialog() {
    const plat::HWND self = GetSafeHwnd();
    // The value starts at 1 each time the dialog opens.
    m_value = 1.0f;
    // m_filling keeps the EN_UPDATE filter out while the description is filled; m_lastAccepted
    // starts as that text and is passed to the filter on each later edit.
    m_filling = true;
    plat::DdxText(self, ID_DESCRIPTION, m_description, false);
    m_filling = false;
    m_lastAccepted = m_description;
    plat::DdxFloat(self, ID_VALUE, m_value, false);
    if (plat::ComboBox* unit = UnitBox(self)) unit->SetCurSel(0);
    if (m_descriptionReadOnly) {
        if (auto* edit = dynamic_cast<plat::Edit*>(plat::Window::FromHandle(plat::GetDlgItem(self, ID_DESCRIPTION))))
            edit->SetReadOnly(true);
        // The value is what the user has to type.
        plat::HWND value = plat::GetDlgItem(self, ID_VALUE);
        GotoDlgCtrl(value);
        // False tells the dialog manager that focus was set here.
        return false;
    }
    return true;
}

void CScaleDialog::OnCommand(plat::UINT id, plat::UINT code, plat::HWND control) {
    if (id == ID_DESCRIPTION && code == plat::EN_UPDATE) {
        if (!m_filling) FilterDigitsAndPoint(GetSafeHwnd(), ID_DESCRIPTION, m_lastAccepted);
        return;
    }
    plat::Dialog::OnCommand(id, code, control);
}

void CScaleDialog::OnOK() {
    const plat::HWND self = GetSafeHwnd();
    plat::DdxText(self, ID_DESCRIPTION, m_description, true);
    // An unreadable value keeps the dialog open.
    if (!plat::DdxFloat(self, ID_VALUE, m_value, true)) return;
    const plat::ComboBox* unit = UnitBox(self);
    // No selection counts as index 0, mm.
    m_unitIndex = unit && unit->GetCurSel() >= 0 ? unit->GetCurSel() : 0;
    plat::UINT refusal = 0;
    // Checks run in this order, so an empty description is reported before a zero or too-large
    // value; a refusal shows an error box and keeps the dialog open.
    if (m_description.empty())
        refusal = IDS_DESCRIPTION_EMPTY;
    else if (m_value == 0)
        refusal = IDS_SCALE_ZERO;
    else if (m_value > MAX_VALUE)
        refusal = IDS_SCALE_TOO_LARGE;
    if (refusal) {
        plat::MessageBox(self, plat::res::LoadString(refusal).data(), APP_CAPTION, plat::MB_OK | plat::MB_ICONERROR);
        return;
    }
    EndDialog(plat::IDOK);
}
