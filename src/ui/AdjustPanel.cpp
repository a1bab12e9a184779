/*
 * Builds and runs the camera adjustment panel. Create loads the panel's pictures and sizes the
 * window, then OnCreate lays out labels, sliders, value boxes, white-balance radios and the save
 * and load buttons. Their positions are given in main-window coordinates and moved into the panel
 * by the stored origin. Slider moves arrive as WM_SLIDER_CHANGED and go through ApplyControlValue,
 * which keeps a member copy, writes the state block, sends to the camera unless told not to, and
 * prints the value in its box. Button commands go to SetAutoExposure, SelectWhiteBalance,
 * SaveWhiteBalance and LoadWhiteBalance, and RestoreStoredSettings replays the state block once
 * the controls exist.
 */
#include "ui/AdjustPanel.h"

#include <algorithm>

#include "device/VendorChannel.h"
#include "files/ColorSettings.h"
#include "files/FileMessages.h"
#include "files/SkinArchive.h"
#include "files/StateFile.h"
#include "platform/controls/ToolTip.h"
#include "ui/ColorFileDialog.h"
#include "ui/PanelLayout.h"

using plat::POINT;

namespace {

constexpr char PANEL_TEXT[] = "Panel 1";
constexpr plat::UINT VALUE_BOX_FLAGS = 1;

// Main-window positions of the separators.
constexpr POINT SEPARATORS[] = {{661, 110}, {661, 147}, {661, 184}, {661, 223}};

// Each entry is one picture label. Its point is in main-window coordinates, and id is its tool tip
// string or NO_TOOLTIP_ID.
struct LabelSpec {
    POINT at;
    plat::UINT id;
    const char* picture;
};
// CreateControls creates labels by index, so the order matters. Entries 10..14 must follow the
// white-balance rows top to bottom (y 229, 246, 264, 282, 300), and 15..17 the red, green and blue
// gain rows.
constexpr LabelSpec LABELS[] = {
    {{655, 43}, NO_TOOLTIP_ID, "Interface\\Panel1Label.png"},
    {{661, 74}, 160, "Interface\\ExposureIcon.png"},
    {{833, 75}, NO_TOOLTIP_ID, "Interface\\ExposureAutoLabel.png"},
    {{661, 111}, 162, "Interface\\BrightnessIcon.png"},
    {{700, 115}, NO_TOOLTIP_ID, "Interface\\BriConSliderTick.png"},
    {{661, 148}, 163, "Interface\\ContrastIcon.png"},
    {{700, 152}, NO_TOOLTIP_ID, "Interface\\BriConSliderTick.png"},
    {{661, 185}, 161, "Interface\\ZoomIcon.png"},
    {{700, 189}, NO_TOOLTIP_ID, "Interface\\ZoomSliderTick.png"},
    {{661, 224}, 164, "Interface\\WbIcon.png"},
    {{735, 229}, NO_TOOLTIP_ID, "Interface\\WbAutoLabel.png"},
    {{735, 246}, NO_TOOLTIP_ID, "Interface\\WbUserDefineLabel.png"},
    {{735, 264}, NO_TOOLTIP_ID, "Interface\\WbFluorescentLabel.png"},
    {{735, 282}, NO_TOOLTIP_ID, "Interface\\WbTungstenLabel.png"},
    {{735, 300}, NO_TOOLTIP_ID, "Interface\\WbManualLabel.png"},
    {{655, 317}, NO_TOOLTIP_ID, "Interface\\RGainLabel.png"},
    {{655, 339}, NO_TOOLTIP_ID, "Interface\\GGainLabel.png"},
    {{655, 361}, NO_TOOLTIP_ID, "Interface\\BGainLabel.png"},
};
// Keeps the table the same length as m_labels, which CreateControls indexes with the same numbers.
static_assert(std::size(LABELS) == 18);

// min..max is the slider's range and page its page size. valueAt places the value box that shows
// the slider's value.
struct SliderPlace {
    POINT at;
    plat::UINT id;
    int min, max, page;
    POINT valueAt;
};
// These are slider positions, not exposure values. ApplyControlValue turns position p into
// exposure 120 - p.
constexpr SliderPlace EXPOSURE_SLIDER{{706, 94}, CAdjustPanel::ID_EXPOSURE, 1, 120, 5, {831, 90}};
constexpr SliderPlace BRIGHTNESS_SLIDER{{706, 131}, CAdjustPanel::ID_BRIGHTNESS, 0, 100, 5, {831, 127}};
// Contrast 16..48 is shown as a percentage around 32, so the ends read -50 and 50.
constexpr SliderPlace CONTRAST_SLIDER{{706, 167}, CAdjustPanel::ID_CONTRAST, 16, 48, 2, {831, 164}};
// Zoom positions are tenths of the zoom percent: position 10..40 becomes 100..400 in SetZoom.
constexpr SliderPlace ZOOM_SLIDER{{706, 203}, CAdjustPanel::ID_ZOOM, 10, 40, 5, {831, 202}};
// The gain ranges match GAIN_MIN..GAIN_MAX, in red, green, blue order, the same order as
// m_gainSliders, m_gainBoxes and m_gains.
constexpr SliderPlace GAIN_SLIDERS[] = {
    {{715, 320}, CAdjustPanel::ID_RED_GAIN, 32, 144, 5, {833, 317}},
    {{715, 342}, CAdjustPanel::ID_GREEN_GAIN, 32, 144, 5, {833, 339}},
    {{715, 363}, CAdjustPanel::ID_BLUE_GAIN, 32, 144, 5, {833, 361}},
};

// The white-balance radio buttons, in mode order (0 automatic .. 4 user-defined).
struct RadioSpec {
    POINT at;
    plat::UINT id;
};
// Indexed by the WB_ mode constants, so the vertical order on screen differs from this order:
// user-defined sits second from the top.
constexpr RadioSpec WB_RADIOS[] = {
    {{718, 229}, CAdjustPanel::ID_WB_AUTO},     {{718, 264}, CAdjustPanel::ID_WB_FLUORESCENT},
    {{718, 282}, CAdjustPanel::ID_WB_TUNGSTEN}, {{718, 300}, CAdjustPanel::ID_WB_MANUAL},
    {{718, 246}, CAdjustPanel::ID_WB_USER},
};
constexpr POINT AUTO_EXPOSURE_AT{814, 76};
constexpr POINT SAVE_AT{718, 381};
constexpr POINT LOAD_AT{779, 381};

// A mode outside 0..4 is tungsten with these gains, not the preset table's.
constexpr int FALLBACK_TUNGSTEN[3] = {70, 64, 82};

// Where each mode's gains lie in the preset table.
int PresetOffset(int mode) {
    // The preset table holds three gains per mode. Fluorescent is at 0..2, user-defined at 3..5,
    // and tungsten at 6..8. Only fluorescent, tungsten and user-defined reach this function.
    switch (mode) {
    case CAdjustPanel::WB_FLUORESCENT: return 0;
    case CAdjustPanel::WB_USER: return 3;
    default: return 6;  // tungsten
    }
}

// Takes long long so that unsigned camera replies and int32 stored gains both clamp without
// wrapping. For example, 200 becomes 144 and -5 becomes 32.
int ClampGain(long long gain) {
    return int(std::clamp<long long>(gain, CAdjustPanel::GAIN_MIN, CAdjustPanel::GAIN_MAX));
}
// Forces a value into 1..119: 0 becomes 1 and 150 becomes 119.
int ClampExposure(long long value) {
    return int(std::clamp<long long>(value, CAdjustPanel::EXPOSURE_MIN, CAdjustPanel::EXPOSURE_MAX));
}

// Returns a reference, so writes go straight into the state block. Channel 0 is wbGain7, channel 1
// is wbGain8, and any other channel is wbGain9.
int32_t& StoredGain(size_t channel) {
    StateBlock& state = GetStateBlock();
    return channel == 0 ? state.wbGain7 : channel == 1 ? state.wbGain8 : state.wbGain9;
}

// Splits only on '/'. For example, "a/b/c.dat" gives "c.dat", but a path without '/' is returned
// whole.
std::string FileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// OnCtlColor selects this font for the child controls.
CAdjustPanel::CAdjustPanel() : m_font(plat::GetIconTitleLogFont()) {}

bool CAdjustPanel::Create(int x, int y, plat::HWND parent, plat::UINT id) {
    // All three panel pictures must load before any window exists. The background's size becomes
    // the window's size.
    if (!GetSkinPicture("Interface\\Panel1Bk.png", m_background) ||
        !GetSkinPicture("Interface\\Panel1BkDisable.png", m_disabledBackground) ||
        !GetSkinPicture("Interface\\Panel1SeparateBar.png", m_separator))
        return false;
    // CreateControls converts every position with m_origin, so the origin must be set before the
    // window and its controls are created.
    m_origin = POINT{x, y};
    return CreateEx(0, nullptr, PANEL_TEXT, plat::WS_CHILD | plat::WS_VISIBLE, x, y, m_background.GetWidth(),
                    m_background.GetHeight(), parent, id);
}

// The colour file dialog is installed on the top-level window, which LoadWhiteBalance later passes
// to ChooseColorFile.
bool CAdjustPanel::OnCreate(const plat::CREATESTRUCT& cs) {
    if (!Window::OnCreate(cs)) return false;
    CreateControls();
    InstallColorFileDialog(plat::GetTopLevel(GetSafeHwnd()));
    plat::EnableToolTips(GetSafeHwnd());
    return true;
}

void CAdjustPanel::CreateControls() {
    // A missing picture leaves that control out; the panel still works.
    const plat::HWND self = GetSafeHwnd();
    // Turns a main-window point into a point inside this panel.
    auto at = [this](POINT p) { return InPanel(p, m_origin); };
    auto label = [&](size_t i) { CreateLabel(m_labels[i], at(LABELS[i].at), self, LABELS[i].picture, LABELS[i].id); };
    // With skinDefault set, the slider gets the default skin; otherwise it uses the zoom pictures.
    // Every slider also gets its range, page size and a value box without a tool tip.
    auto slider = [&](CImageSlider& s, CImageEdit& box, const SliderPlace& place, bool skinDefault) {
        const POINT p = at(place.at);
        if (skinDefault)
            s.CreateDefault(p.x, p.y, self, place.id);
        else
            s.Create(p.x, p.y, self, place.id, "Interface\\ZoomSliderBk.png", "Interface\\ZoomSliderBkDisable.png",
                     "Interface\\SliderThumb.png", "Interface\\SliderThumbDisable.png");
        s.SetRange(place.min, place.max, false);
        s.SetPageSize(place.page);
        const POINT v = at(place.valueAt);
        box.CreateDefault(v.x, v.y, self, NO_TOOLTIP_ID, VALUE_BOX_FLAGS);
    };

    label(0);
    label(1);
    label(2);
    const POINT check = at(AUTO_EXPOSURE_AT);
    m_autoExposureBox.CreateCheckBox(check.x, check.y, self, ID_AUTO_EXPOSURE);
    // Starts checked with the exposure slider disabled, matching m_autoExposure's initial true.
    m_autoExposureBox.SetCheck(true);
    slider(m_exposureSlider, m_exposureBox, EXPOSURE_SLIDER, true);
    EnableControl(m_exposureSlider, false);
    label(3);
    label(4);
    slider(m_brightnessSlider, m_brightnessBox, BRIGHTNESS_SLIDER, true);
    label(5);
    label(6);
    slider(m_contrastSlider, m_contrastBox, CONTRAST_SLIDER, true);
    label(7);
    label(8);
    slider(m_zoomSlider, m_zoomBox, ZOOM_SLIDER, false);
    label(9);
    // A row picks the radio through MODE_OF_ROW and the label at 10 + row, so each label lands
    // beside its button. For example, row 1 is WB_USER with its radio at y 246 and label 11 at y
    // 246.
    for (int row = 0; row < WB_MODES; ++row) {
        // Table rows: automatic, user-defined, fluorescent, tungsten, manual.
        static constexpr int MODE_OF_ROW[] = {WB_AUTO, WB_USER, WB_FLUORESCENT, WB_TUNGSTEN, WB_MANUAL};
        const int mode = MODE_OF_ROW[row];
        const POINT p = at(WB_RADIOS[mode].at);
        m_wbRadios[size_t(mode)].Create(p.x, p.y, self, WB_RADIOS[mode].id, "Interface\\RoundCheckButton.png",
                                        "Interface\\RoundCheckButtonDisable.png",
                                        "Interface\\RoundCheckButtonSelect.png", "Interface\\RoundCheckButton.png",
                                        IBS_TOGGLE);
        label(size_t(10 + row));
    }
    // Channel c pairs gain label 15 + c with gain slider and box c.
    for (size_t c = 0; c < 3; ++c) {
        label(15 + c);
        slider(m_gainSliders[c], m_gainBoxes[c], GAIN_SLIDERS[c], true);
    }
    // Both buttons are enabled or disabled only through EnableGainControls, which allows them in
    // manual mode.
    CreateStateButton(m_saveButton, at(SAVE_AT), self, ID_WB_SAVE, "Interface\\WbSaveButton.png", IBS_HOVER);
    CreateStateButton(m_loadButton, at(LOAD_AT), self, ID_WB_LOAD, "Interface\\WbLoadButton.png", IBS_HOVER);
}

// White balance comes first and uses the stored manual gains. Then brightness and contrast, then
// the exposure mode with the exposure read from the camera, and finally zoom 100.
void CAdjustPanel::RestoreStoredSettings() {
    const StateBlock& state = GetStateBlock();
    SelectWhiteBalance(state.wbMode, REASON_RESTORE_WB);
    SetBrightnessContrast(state.brightness, state.contrast);
    SetAutoExposure(GetStateBlock().autoExposure != 0, REASON_RESTORE_EXPOSURE);
    // This sends zoom 100 and shows 1.0, but does not move the zoom slider.
    SetZoom(ZOOM_MIN);
}

void CAdjustPanel::ApplyControlValue(plat::UINT id, int value, bool noSend) {
    CVendorChannel& camera = CVendorChannel::Instance();
    StateBlock& state = GetStateBlock();
    switch (id) {
    case ID_RED_GAIN: ApplyGain(0, value, noSend); return;
    case ID_GREEN_GAIN: ApplyGain(1, value, noSend); return;
    case ID_BLUE_GAIN: ApplyGain(2, value, noSend); return;
    // The box shows (value / 32 - 1) * 100. For example, 16 gives -50, 32 gives 0 and 40 gives 25.
    case ID_CONTRAST:
        state.contrast = value;
        m_contrast = value;
        if (!noSend) camera.SetContrast(value);
        ShowFormatted(m_contrastBox.GetSafeHwnd(), "%.0f", (value * 0.03125 - 1) * 100);
        return;
    case ID_EXPOSURE: {
        // Position p from 1 to 119 gives exposure 120 - p, and 120 or above gives 1. For example,
        // position 80 gives exposure 40. The box shows the position, not the exposure.
        const int exposure = value < EXPOSURE_SLIDER_MAX ? EXPOSURE_SLIDER_MAX - value : EXPOSURE_MIN;
        m_exposure = exposure;
        state.exposure = exposure;
        ShowFormatted(m_exposureBox.GetSafeHwnd(), "%d", value);
        // While the automatic loop runs, it calls this, so the slider follows its values.
        if (state.autoExposure == 1) m_exposureSlider.SetPos(value);
        if (!noSend) camera.SetExposure(exposure);
        return;
    }
    case ID_BRIGHTNESS:
        state.brightness = value;
        // The camera and the box get the offset from 50. For example, slider 75 sends and shows
        // 25.
        m_brightnessOffset = value - BRIGHTNESS_MIDDLE;
        if (!noSend) camera.SetBrightness(m_brightnessOffset);
        ShowFormatted(m_brightnessBox.GetSafeHwnd(), "%d", m_brightnessOffset);
        return;
    // noSend does not reach here: SetZoom always sends. Position 25 becomes 250 percent and shows
    // as 2.5.
    case ID_ZOOM: SetZoom(value * 10); return;
    default: return;
    }
}

// Stores the gain in the member and the state block and shows it in units of 1/64 (96 shows 1.50).
// It does not move the slider; MoveGainSliders does that.
void CAdjustPanel::ApplyGain(size_t channel, int value, bool noSend) {
    m_gains[channel] = unsigned(value);
    StoredGain(channel) = value;
    if (!noSend) CVendorChannel::Instance().SetWhiteBalanceValue(int(channel), value);
    ShowFormatted(m_gainBoxes[channel].GetSafeHwnd(), "%.2f", value * 0.015625);
}

void CAdjustPanel::ApplyGains(const int (&gains)[3], bool noSend) {
    for (size_t c = 0; c < 3; ++c) ApplyControlValue(GAIN_SLIDERS[c].id, gains[c], noSend);
}

void CAdjustPanel::MoveGainSliders() {
    for (size_t c = 0; c < 3; ++c) m_gainSliders[c].SetPos(int(m_gains[c]));
}

// The values are applied and sent first, then the sliders are moved to match.
void CAdjustPanel::SetBrightnessContrast(int brightness, int contrast) {
    if (unsigned(brightness) > unsigned(BRIGHTNESS_MAX)) brightness = BRIGHTNESS_MAX;
    contrast = std::clamp(contrast, CONTRAST_MIN, CONTRAST_MAX);
    ApplyControlValue(ID_BRIGHTNESS, brightness, false);
    ApplyControlValue(ID_CONTRAST, contrast, false);
    m_brightnessSlider.SetPos(brightness);
    m_contrastSlider.SetPos(contrast);
}

// A value outside 100..400 is clamped: 50 becomes 100 and shows 1.0.
void CAdjustPanel::SetZoom(int percent) {
    m_zoom = std::clamp(percent, ZOOM_MIN, ZOOM_MAX);
    ShowFormatted(m_zoomBox.GetSafeHwnd(), "%.1f", m_zoom * 0.01);
    CVendorChannel::Instance().SetZoom(m_zoom);
}

void CAdjustPanel::EnableZoom(bool enable) { EnableControl(m_zoomSlider, enable); }

// A zoom slider that was never created counts as disabled.
bool CAdjustPanel::IsZoomEnabled() const {
    const plat::HWND slider = m_zoomSlider.GetSafeHwnd();
    return slider && plat::IsWindowEnabled(slider);
}

void CAdjustPanel::SetAutoExposure(bool on, int reason) {
    StateBlock& state = GetStateBlock();
    // A reply or a stored value out of range would leave the slider and the
    // camera apart; both are kept within the exposure values.
    if (reason == REASON_RESTORE_EXPOSURE) m_exposure = ClampExposure(CVendorChannel::Instance().ReadExposure());
    // In automatic mode the exposure box is cleared and disabled, but the ApplyControlValue call
    // below writes the position into it again.
    if (on) {
        plat::SetWindowText(m_exposureBox.GetSafeHwnd(), "");
        EnableControl(m_exposureBox, false);
        m_autoExposure = true;
        state.autoExposure = 1;
        m_autoExposureBox.SetCheck(true);
        EnableControl(m_exposureSlider, false);
    } else {
        m_autoExposure = false;
        state.autoExposure = 0;
        m_autoExposureBox.SetCheck(false);
        // Manual mode takes the stored exposure, clamped into 1..119.
        m_exposure = ClampExposure(state.exposure);
        EnableControl(m_exposureSlider, true);
        EnableControl(m_exposureBox, true);
    }
    // Converts the exposure back to a slider position. For example, exposure 40 gives position 80,
    // which ApplyControlValue turns back into 40 and sends.
    const int position = m_exposure >= EXPOSURE_SLIDER_MAX ? 1 : EXPOSURE_SLIDER_MAX - m_exposure;
    ApplyControlValue(ID_EXPOSURE, position, false);
    m_exposureSlider.SetPos(position);
}

int CAdjustPanel::SelectWhiteBalance(int mode, int reason) {
    CVendorChannel& camera = CVendorChannel::Instance();
    if (mode == WB_AUTO) {
        CheckWhiteBalanceRadio(WB_AUTO, true);
        camera.SetWhiteBalanceMode(true);
        CheckWhiteBalanceRadio(WB_USER, false);
    } else {
        // Only modes 1..4 are known here. Any other value becomes tungsten with FALLBACK_TUNGSTEN
        // instead of the preset table.
        const bool known = mode > WB_AUTO && mode < WB_MODES;
        if (!known) mode = WB_TUNGSTEN;
        CheckWhiteBalanceRadio(mode, true);
        constexpr unsigned FALLBACK = CVendorChannel::FALLBACK_GAIN;
        // Starts each gain at FALLBACK_GAIN, then passes pointers so the camera call can write its
        // gains into them.
        unsigned reported[3] = {FALLBACK, FALLBACK, FALLBACK};
        camera.SetWhiteBalanceMode(false, &reported[0], &reported[1], &reported[2]);
        if (!known) {
            ApplyGains(FALLBACK_TUNGSTEN, false);
        } else if (mode == WB_MANUAL) {
            int gains[3];
            for (size_t c = 0; c < 3; ++c)
                gains[c] = ClampGain(reason == REASON_RESTORE_WB ? StoredGain(c) : reported[c]);
            // Gains that came from the camera are not sent back to it; restored gains are sent.
            ApplyGains(gains, reason != REASON_RESTORE_WB);
            EnableGainControls(true);
        } else {
            // For example, user-defined reads preset entries 3, 4 and 5.
            const int* preset = GetWhiteBalancePresets() + PresetOffset(mode);
            const int gains[3] = {ClampGain(preset[0]), ClampGain(preset[1]), ClampGain(preset[2])};
            ApplyGains(gains, false);
        }
        CheckWhiteBalanceRadio(WB_AUTO, false);
        if (mode != WB_USER) CheckWhiteBalanceRadio(WB_USER, false);
    }
    // Together with the calls above, this leaves exactly the chosen mode's radio checked on every
    // path.
    for (int other : {WB_FLUORESCENT, WB_TUNGSTEN, WB_MANUAL})
        if (other != mode) CheckWhiteBalanceRadio(other, false);
    // In automatic mode m_gains is unchanged, so the sliders show the last applied gains.
    MoveGainSliders();
    if (mode != WB_MANUAL) EnableGainControls(false);
    m_wbMode = mode;
    // A mode that fell back to tungsten is stored as tungsten.
    GetStateBlock().wbMode = mode;
    return mode;
}

// SetCheck is called only when the state actually changes. mode must be 0..4, since it indexes
// m_wbRadios.
void CAdjustPanel::CheckWhiteBalanceRadio(int mode, bool checked) {
    CImageButton& radio = m_wbRadios[size_t(mode)];
    if (radio.GetCheck() != checked) radio.SetCheck(checked);
}

void CAdjustPanel::EnableGainControls(bool enable) {
    for (size_t c = 0; c < 3; ++c) {
        EnableControl(m_gainSliders[c], enable);
        EnableControl(m_gainBoxes[c], enable);
    }
    m_saveButton.SetEnabled(enable);
    m_loadButton.SetEnabled(enable);
}

bool CAdjustPanel::SaveWhiteBalance() {
    return SaveUserColorSetting(int(m_gains[0]), int(m_gains[1]), int(m_gains[2]));
}

// Returns false, with nothing applied, when the dialog returns false, the file fails to load, or
// any gain lies outside 32..144.
bool CAdjustPanel::LoadWhiteBalance() {
    std::string path;
    if (!ChooseColorFile(plat::GetTopLevel(GetSafeHwnd()), false, path)) return false;
    int gains[3];
    if (!LoadUserColorSetting(&gains[0], &gains[1], &gains[2], path.c_str())) return false;
    // A file that passes its CRC may still not be a user's colour setting
    // (the system file renamed, another program's file): its gains decide.
    for (int gain : gains)
        if (gain < GAIN_MIN || gain > GAIN_MAX) {
            ShowFileMessage("The file " + FileName(path) + " may be corrupted.", true);
            return false;
        }
    // The loaded gains are sent and stored, but the white-balance mode stays as it is.
    ApplyGains(gains, false);
    MoveGainSliders();
    return true;
}

plat::HWND CAdjustPanel::GetValueBox(plat::UINT sliderId) const {
    switch (sliderId) {
    case ID_EXPOSURE: return m_exposureBox.GetSafeHwnd();
    case ID_BRIGHTNESS: return m_brightnessBox.GetSafeHwnd();
    case ID_CONTRAST: return m_contrastBox.GetSafeHwnd();
    case ID_ZOOM: return m_zoomBox.GetSafeHwnd();
    case ID_RED_GAIN: return m_gainBoxes[0].GetSafeHwnd();
    case ID_GREEN_GAIN: return m_gainBoxes[1].GetSafeHwnd();
    case ID_BLUE_GAIN: return m_gainBoxes[2].GetSafeHwnd();
    default: return 0;
    }
}

// Returning true marks the background as erased.
bool CAdjustPanel::OnEraseBkgnd(plat::Dc& dc) {
    // The disabled look comes from the children; the background stays.
    m_background.Draw(&dc, 0, 0);
    for (POINT s : SEPARATORS) {
        const POINT p = InPanel(s, m_origin);
        m_separator.Draw(&dc, p.x, p.y);
    }
    return true;
}

// Invalidates the whole panel with erase, so the background and separators are redrawn after the
// change.
void CAdjustPanel::OnEnable(bool) {
    Default();
    plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
}

void CAdjustPanel::OnCommand(plat::UINT id, plat::UINT code, plat::HWND control) {
    switch (id) {
    // The box toggles from m_autoExposure rather than from reading the check box.
    case ID_AUTO_EXPOSURE: SetAutoExposure(!m_autoExposure, REASON_USER); return;
    case ID_WB_AUTO: SelectWhiteBalance(WB_AUTO, REASON_USER); return;
    case ID_WB_USER: SelectWhiteBalance(WB_USER, REASON_USER); return;
    case ID_WB_FLUORESCENT: SelectWhiteBalance(WB_FLUORESCENT, REASON_USER); return;
    case ID_WB_TUNGSTEN: SelectWhiteBalance(WB_TUNGSTEN, REASON_USER); return;
    case ID_WB_MANUAL: SelectWhiteBalance(WB_MANUAL, REASON_USER); return;
    case ID_WB_SAVE: SaveWhiteBalance(); return;
    case ID_WB_LOAD: LoadWhiteBalance(); return;
    default: Window::OnCommand(id, code, control); return;
    }
}

// Keeps the base class's brush and only changes the font the child controls draw with.
const plat::Brush* CAdjustPanel::OnCtlColor(plat::Dc& dc, plat::HWND control, plat::UINT message) {
    const plat::Brush* brush = Window::OnCtlColor(dc, control, message);
    dc.SelectObject(m_font);
    return brush;
}

// For WM_SLIDER_CHANGED, wParam is the slider's id and lParam its new position. The value is
// always sent to the camera and 1 is returned; other messages go to the base class.
plat::LRESULT CAdjustPanel::OnMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
    if (message != WM_SLIDER_CHANGED) return Window::OnMessage(message, wParam, lParam);
    ApplyControlValue(plat::UINT(wParam), int(lParam), false);
    return 1;
}
