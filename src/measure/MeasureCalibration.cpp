// The tool window's calibration commands: choosing, adding and removing
// microscope models and lenses in the process-wide unit store, and defining
// a lens's scale from two clicked points and the Define Scale dialog.
#include <cstdio>

#include <kelvara/KelvaraLib.h>

#include "files/DataStores.h"
#include "files/FileMessages.h"
#include "measure/InputDialog.h"
#include "measure/MeasureState.h"
#include "measure/MeasureToolWnd.h"
#include "measure/ScaleDialog.h"
#include "platform/controls/MessageBox.h"
#include "platform/res/Language.h"

namespace {

// String resource IDs for the messages of these commands; IDS_REMOVE is a format string that takes
// the item's name.
constexpr plat::UINT IDS_SELECT_TWO_POINTS = 61238;
constexpr plat::UINT IDS_MUST_SELECT_POWER = 61246;
constexpr plat::UINT IDS_DESCRIPTION_EMPTY = 61247;
constexpr plat::UINT IDS_REMOVE = 61248;
constexpr plat::UINT IDS_LAST_MODEL = 61249;
constexpr plat::UINT IDS_ADD_LENS = 61250;

// A new lens measures 70 pixels as 1 um until its scale is defined.
constexpr float NEW_LENS_PIXELS = 70;
// The placeholder scale for a new model, 75 pixels as 1 um, applied in OnAddModel.
constexpr float NEW_MODEL_BAR_PIXELS = 75;
// The lens name with its "X" and terminator fits the store's 16 bytes.
constexpr int LENS_DIGITS = UNIT_UNIT_NAME_SIZE - 2;

// Shows a resource string as an error box with the application caption.
int ErrorBox(plat::HWND owner, plat::UINT text) {
    return plat::MessageBox(owner, plat::res::LoadString(text).data(), APP_CAPTION, plat::MB_OK | plat::MB_ICONERROR);
}

}  // namespace

// Rebuilds the model list from the store and selects the store's current model, or nothing when
// there are no models.
void CMeasureToolWnd::FillModels() {
    CUnitManager& units = GetUnitManager();
    m_models.ResetContent();
    char name[UNIT_MODEL_NAME_SIZE + 1];
    for (int i = 0; i < units.GetModelCount(); ++i) m_models.AddString(units.GetModelName(name, i));
    m_models.SetCurSel(units.GetModelCount() > 0 ? units.GetCurSelModel() : -1);
}

// The lens list is refilled from the store after the model changes; with no lenses, nothing is
// selected.
void CMeasureToolWnd::FillLenses() {
    CUnitManager& units = GetUnitManager();
    m_lenses.ResetContent();
    char name[UNIT_UNIT_NAME_SIZE + 1];
    for (int i = 0; i < units.GetUnitCount(); ++i) m_lenses.AddString(units.GetUnitName(name, i));
    if (units.GetUnitCount() > 0) m_lenses.SetCurSel(units.GetCurSelUnit());
}

// Pushes the store's current lens scale (pixels, value and unit type) into the tool window through
// ApplyUnit.
void CMeasureToolWnd::ApplyCurrentLens() {
    CUnitManager& units = GetUnitManager();
    ApplyUnit(units.GetUnitPixels(-1), units.GetUnitValue(-1), units.GetUnitType(-1));
}

void CMeasureToolWnd::SaveUnits() {
    // SaveData returns 0 on success; any other result shows the utility error message.
    if (GetUnitManager().SaveData(UnitFileType()) == 0) return;
    // A calibration lost without a word would give wrong lengths next time.
    plat::MessageBox(GetSafeHwnd(), GetUtilErrorMessage(), APP_CAPTION, plat::MB_OK | plat::MB_ICONERROR);
}

// The model choice changes the lens list, so the lenses are refilled before the lens is applied
// and the result redrawn.
void CMeasureToolWnd::OnSelectModel() {
    GetUnitManager().SetCurSelModel(m_models.GetCurSel());
    FillLenses();
    ApplyCurrentLens();
    RedrawResult();
}

void CMeasureToolWnd::OnSelectLens() {
    GetUnitManager().SetCurSelUnit(m_lenses.GetCurSel());
    ApplyCurrentLens();
    RedrawResult();
}

// The dialog's defaults ask for a model name. The new model is appended, so its index is the count
// minus one; its lens list starts empty, and the 75 px = 1 um placeholder is applied. Focus
// returns to the tool window either way.
void CMeasureToolWnd::OnAddModel() {
    CInputDialog dialog;
    if (dialog.DoModal(plat::GetParent(GetSafeHwnd())) == plat::IDOK) {
        CUnitManager& units = GetUnitManager();
        units.AddModel(dialog.m_text.c_str());
        units.SetCurSelModel(units.GetModelCount() - 1);
        m_models.SetCurSel(m_models.AddString(dialog.m_text));
        m_lenses.ResetContent();
        ApplyUnit(NEW_MODEL_BAR_PIXELS, 1, UNIT_UM);
    }
    plat::SetFocus(GetSafeHwnd());
}

// Formats the resource question with the name (cut at 160 bytes) and treats any answer but No as
// consent.
bool CMeasureToolWnd::AskRemove(const std::string& name) {
    plat::SetFocus(plat::GetParent(GetSafeHwnd()));
    char question[160];
    std::snprintf(question, sizeof question, plat::res::LoadString(IDS_REMOVE).data(), name.c_str());
    return plat::MessageBox(GetSafeHwnd(), question, APP_CAPTION, plat::MB_YESNO | plat::MB_ICONQUESTION) !=
           plat::IDNO;
}

// The last model cannot be removed, so at least one always remains. After the delete, the list
// selects the store's current model, and OnSelectModel refills the lenses and applies the lens.
void CMeasureToolWnd::OnRemoveModel() {
    CUnitManager& units = GetUnitManager();
    if (units.GetModelCount() == 0) return;
    if (units.GetModelCount() == 1) {
        ErrorBox(GetSafeHwnd(), IDS_LAST_MODEL);
        return;
    }
    const int selected = m_models.GetCurSel();
    if (!AskRemove(m_models.GetLBText(selected))) return;
    units.DelModel(selected);
    m_models.DeleteString(selected);
    if (units.GetModelCount() > 0) {
        m_models.SetCurSel(units.GetCurSelModel());
        OnSelectModel();
    } else {
        plat::InvalidateRect(m_models.GetSafeHwnd(), nullptr, true);
    }
}

// Sets the dialog up for a magnification: digits and a point only, centred, with the X label and
// at most LENS_DIGITS characters. "40" becomes the lens "40X", which measures 70 pixels as 1 um,
// with converter 1/70, until its scale is defined.
void CMeasureToolWnd::OnAddLens() {
    CInputDialog dialog;
    dialog.m_title = plat::res::LoadString(IDS_ADD_LENS);
    dialog.m_emptyMessage = plat::res::LoadString(IDS_DESCRIPTION_EMPTY);
    dialog.m_digitsOnly = 1;
    dialog.m_alignment = CInputDialog::ALIGN_CENTER;
    dialog.m_showX = 1;
    dialog.m_maxChars = LENS_DIGITS;
    if (dialog.DoModal(plat::GetParent(GetSafeHwnd())) == plat::IDOK) {
        CUnitManager& units = GetUnitManager();
        const std::string name = dialog.m_text + "X";
        units.AddUnit(name.c_str(), UNIT_UM, NEW_LENS_PIXELS, 1, 1 / NEW_LENS_PIXELS);
        m_lenses.AddString(name);
        // The first lens added to an empty list becomes selected, and the store's selection is
        // then synced to the list.
        if (m_lenses.GetCurSel() < 0) m_lenses.SetCurSel(0);
        units.SetCurSelUnit(m_lenses.GetCurSel());
    }
    plat::SetFocus(GetSafeHwnd());
}

void CMeasureToolWnd::OnRemoveLens() {
    CUnitManager& units = GetUnitManager();
    if (units.GetUnitCount() == 0) return;
    const int selected = m_lenses.GetCurSel();
    if (!AskRemove(m_lenses.GetLBText(selected))) return;
    units.DelUnit(selected);
    m_lenses.DeleteString(selected);
    if (units.GetUnitCount() > 0) {
        m_lenses.SetCurSel(units.GetCurSelUnit());
        ApplyCurrentLens();
        RedrawResult();
    } else {
        plat::InvalidateRect(m_lenses.GetSafeHwnd(), nullptr, true);
    }
    // Saved whether or not any lenses remain.
    SaveUnits();
}

// Toggles the scale tool: a second call while it is active turns it off. It needs a connected
// camera and at least one lens; once the tool is chosen, the user is told to click two points.
void CMeasureToolWnd::OnDefineScale() {
    if (!CameraConnected()) return;
    if (GetUnitManager().GetUnitCount() == 0) {
        ErrorBox(GetSafeHwnd(), IDS_MUST_SELECT_POWER);
        return;
    }
    if (GetTool() == TOOL_SCALE) {
        SetTool(TOOL_NONE);
        return;
    }
    SetTool(TOOL_SCALE);
    const plat::HWND owner = plat::GetParent(GetSafeHwnd());
    plat::SetFocus(owner);
    plat::MessageBox(owner, plat::res::LoadString(IDS_SELECT_TWO_POINTS).data(), APP_CAPTION, plat::MB_OK);
}

// Takes the pixel length of the clicked line and asks for its real length and unit. Cancelling
// clears the click count, the result and the scale line, and leaves the tool.
void CMeasureToolWnd::DefineScale(double pixels) {
    CUnitManager& units = GetUnitManager();
    CScaleDialog dialog;
    char lens[UNIT_UNIT_NAME_SIZE + 1];
    dialog.m_description = units.GetUnitName(lens, -1);
    dialog.m_descriptionReadOnly = 1;
    if (dialog.DoModal(plat::GetParent(GetSafeHwnd())) != plat::IDOK) {
        m_clickCount = 0;
        m_resultComplete = false;
        GetMeasureState().scaleLine.ResetPointData();
        SetTool(TOOL_NONE);
        return;
    }
    const float length = float(pixels);
    units.SetUnitPixels(length, -1);
    units.SetUnitValue(dialog.m_value, -1);
    units.SetUnitType(UNIT_TYPE(dialog.m_unitIndex), -1);
    // The converter is in units per pixel: 140 pixels defined as 10 um give 10 / 140 = 0.0714.
    units.SetUnitConverter(dialog.m_value / length, -1);
    // The new scale is saved and then applied, so it is both kept in the store and used for the
    // results shown.
    SaveUnits();
    ApplyCurrentLens();
    SetTool(TOOL_NONE);
    plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
}
