/*
 * Builds and runs the view panel. Its children sit at fixed main-window coordinates, translated by
 * the panel's origin. Create loads four background pictures and records the origin before the
 * window exists, so OnCreate can reset the view options and build the controls at the right
 * offsets. Commands reach OnCommand, which toggles flip bits or channel and focus flags in the
 * view options, changes the cross-line mode in the state block, or stores resolution and quality
 * and sends them to the camera channel. Without a connected camera, changes to the marks call the
 * host's redraw callback.
 */
#include "ui/ViewPanel.h"

#include "capture/ViewOptions.h"
#include "device/CameraConnection.h"
#include "device/VendorChannel.h"
#include "files/SkinArchive.h"
#include "files/StateFile.h"
#include "platform/controls/ControlDefs.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/ToolTip.h"
#include "platform/res/Language.h"
#include "ui/PanelLayout.h"

using plat::POINT;

namespace {

constexpr char PANEL_TEXT[] = "Panel 3";
constexpr char ERROR_CAPTION[] = "Error";
constexpr plat::UINT VALUE_BOX_FLAGS = 1;

// Nine fixed 16-byte fields, the 10M entry first.
constexpr char RESOLUTION_TEXTS[CViewPanel::RESOLUTIONS][16] = {
    "10M(3712x2784)", "8M(3264x2448)", "6M(2816x2112)", "5M(2592x1944)", "4M(2304x1728)",
    "3M(2048x1536)",  "2M(1600x1200)", "1M(1280x 960)", "VGA(640x480)",
};
// String resource ids loaded into the quality list in this order; the list index is what the state
// block stores.
constexpr plat::UINT QUALITY_STRINGS[CViewPanel::QUALITIES] = {61232, 61233, 61234};

// Main-window positions.
constexpr POINT CHANNEL_BK_AT{95, 557};
constexpr POINT SEPARATOR_AT{601, 548};
constexpr POINT CROSS_LINE_BK_AT{206, 557};
constexpr POINT CROSS_LINE_LABEL_AT{206, 543};
constexpr POINT BLACK_AT{209, 559};
constexpr POINT WHITE_AT{245, 559};
constexpr POINT CHANNEL_LABEL_AT{95, 543};
constexpr POINT CHANNEL_AT[3] = {{99, 561}, {131, 561}, {163, 561}};
constexpr POINT HFLIP_AT{526, 548};
constexpr POINT VFLIP_AT{561, 548};
constexpr POINT FULL_SCREEN_AT{606, 548};
constexpr POINT FOCUS_LABEL_AT{16, 543};
constexpr POINT FOCUS_BOX_AT{16, 561};
constexpr POINT FOCUS_VALUE_AT{33, 557};
constexpr POINT RESOLUTION_LABEL_AT{382, 543};
constexpr plat::RECT RESOLUTION_RECT{382, 556, 506, 641};
constexpr POINT QUALITY_LABEL_AT{298, 543};
constexpr plat::RECT QUALITY_RECT{298, 556, 422, 641};

constexpr const char* CHANNEL_PICTURES[3] = {"Interface\\RChannelButton.png", "Interface\\GChannelButton.png",
                                             "Interface\\BChannelButton.png"};
// Indexed like CHANNEL_PICTURES and m_channels.
constexpr plat::UINT CHANNEL_IDS[3] = {CViewPanel::ID_RED, CViewPanel::ID_GREEN, CViewPanel::ID_BLUE};

// Any index above 1 yields blue; callers pass only 0 to 2.
bool& ChannelFlag(size_t channel) {
    ViewOptions& view = GetViewOptions();
    return channel == 0 ? view.red : channel == 1 ? view.green : view.blue;
}

}  // namespace

// OnCtlColor selects this font into each child's device context.
CViewPanel::CViewPanel() : m_font(plat::GetIconTitleLogFont()) {}

bool CViewPanel::Create(int x, int y, plat::HWND parent, plat::UINT id) {
    if (!GetSkinPicture("Interface\\Panel3Bk.png", m_background) ||
        !GetSkinPicture("Interface\\ChannelBk.png", m_channelBackground) ||
        !GetSkinPicture("Interface\\SeparateBar.png", m_separator) ||
        !GetSkinPicture("Interface\\CrossLineBk.png", m_crossLineBackground))
        return false;
    // Set before CreateEx, because CreateEx calls OnCreate and CreateControls reads the origin to
    // place the children.
    m_origin = POINT{x, y};
    return CreateEx(0, nullptr, PANEL_TEXT, plat::WS_CHILD | plat::WS_VISIBLE, x, y, m_background.GetWidth(),
                    m_background.GetHeight(), parent, id);
}

bool CViewPanel::OnCreate(const plat::CREATESTRUCT& cs) {
    if (!Window::OnCreate(cs)) return false;
    // Flips, channels and the focus reference last for one run.
    ViewOptions& view = GetViewOptions();
    view = ViewOptions{};
    CreateControls();
    plat::EnableToolTips(GetSafeHwnd());
    return true;
}

void CViewPanel::CreateControls() {
    // A missing picture leaves that control out; the panel still works.
    const plat::HWND self = GetSafeHwnd();
    auto at = [this](POINT p) { return InPanel(p, m_origin); };
    StateBlock& state = GetStateBlock();

    CreateLabel(m_labels[0], at(CROSS_LINE_LABEL_AT), self, "Interface\\CrossLineLabel.png");
    CreateStateButton(m_blackCrossLine, at(BLACK_AT), self, ID_BLACK_CROSS_LINE, "Interface\\BlackCrossLineButton.png",
                      IBS_HOVER | IBS_TOGGLE);
    CreateStateButton(m_whiteCrossLine, at(WHITE_AT), self, ID_WHITE_CROSS_LINE, "Interface\\WhiteCrossLineButton.png",
                      IBS_HOVER | IBS_TOGGLE);
    // A stored mode that is neither black nor white becomes none and is written back, so at most
    // one cross-line button starts checked.
    if (state.crossLine != CROSS_LINE_BLACK && state.crossLine != CROSS_LINE_WHITE) state.crossLine = CROSS_LINE_NONE;
    m_blackCrossLine.SetCheck(state.crossLine == CROSS_LINE_BLACK);
    m_whiteCrossLine.SetCheck(state.crossLine == CROSS_LINE_WHITE);

    CreateLabel(m_labels[1], at(CHANNEL_LABEL_AT), self, "Interface\\ChannelLabel.png");
    for (size_t c = 0; c < 3; ++c) {
        const POINT p = at(CHANNEL_AT[c]);
        const char* picture = CHANNEL_PICTURES[c];
        // A checked channel shows its select picture; the hover slot repeats the normal one.
        m_channels[c].Create(p.x, p.y, self, CHANNEL_IDS[c], picture, SkinVariant(picture, "Disable").c_str(),
                             SkinVariant(picture, "Select").c_str(), picture, IBS_TOGGLE);
        m_channels[c].SetCheck(true);
    }

    CreateStateButton(m_horizontalFlip, at(HFLIP_AT), self, ID_HORIZONTAL_FLIP, "Interface\\HFlipButton.png",
                      IBS_HOVER);
    CreateStateButton(m_verticalFlip, at(VFLIP_AT), self, ID_VERTICAL_FLIP, "Interface\\VFlipButton.png", IBS_HOVER);
    CreateStateButton(m_fullScreen, at(FULL_SCREEN_AT), self, ID_FULL_SCREEN, "Interface\\FullScreenButton.png",
                      IBS_HOVER);

    CreateLabel(m_labels[2], at(FOCUS_LABEL_AT), self, "Interface\\FocusRefLabel.png");
    const POINT box = at(FOCUS_BOX_AT);
    m_focusBox.CreateCheckBox(box.x, box.y, self, ID_FOCUS);
    // Starts unchecked; ToggleFocusReference flips the flag and the box together.
    m_focusBox.SetCheck(false);
    const POINT value = at(FOCUS_VALUE_AT);
    m_focusValue.Create(value.x, value.y, self, "Interface\\FocusRefValue.png", "Interface\\FocusRefValueDisable.png",
                        NO_TOOLTIP_ID, VALUE_BOX_FLAGS);

    const plat::DWORD comboStyle = plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_VSCROLL | plat::CBS_DROPDOWNLIST;
    // Both corners are translated, so the combo keeps its size. Example: with origin (10, 540),
    // RESOLUTION_RECT becomes {372, 16, 496, 101}.
    auto combo = [&](CImageComboBox& box, const char* picture, plat::RECT rect, plat::UINT id) {
        const POINT topLeft = at(POINT{rect.left, rect.top});
        const POINT bottomRight = at(POINT{rect.right, rect.bottom});
        box.SetPicture(picture);
        box.Create(comboStyle, plat::RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}, self, id);
    };
    CreateLabel(m_labels[3], at(RESOLUTION_LABEL_AT), self, "Interface\\ResolutionLabel.png");
    combo(m_resolution, "Interface\\ResolutionComboBox.png", RESOLUTION_RECT, ID_RESOLUTION);
    // Added in array order, so a list index, a RESOLUTION_TEXTS index and the stored resolution
    // are the same number.
    for (const char* text : RESOLUTION_TEXTS) m_resolution.AddString(text);
    // A stored index outside 0..8, say 9 or -1, becomes 5 and is written back.
    if (state.resolution < 0 || state.resolution >= RESOLUTIONS) state.resolution = RESET_RESOLUTION_INDEX;
    m_resolution.SetCurSel(state.resolution);

    CreateLabel(m_labels[4], at(QUALITY_LABEL_AT), self, "Interface\\QualityLabel.png");
    combo(m_quality, "Interface\\QualityComboBox.png", QUALITY_RECT, ID_QUALITY);
    for (plat::UINT text : QUALITY_STRINGS) m_quality.AddString(plat::res::LoadString(text));
    // An out-of-range quality becomes index 1, not RESET_QUALITY_INDEX.
    if (state.quality < 0 || state.quality >= QUALITIES) state.quality = FALLBACK_QUALITY_INDEX;
    m_quality.SetCurSel(state.quality);
}

void CViewPanel::RestoreStoredFormat() {
    CVendorChannel& camera = CVendorChannel::Instance();
    // Sends the indices CreateControls left in the state block. If the camera answers
    // RESOLUTION_NO_CUSTOM_SIZE, the list, state and camera all go to index 5.
    if (camera.SetResolution(GetStateBlock().resolution) == CVendorChannel::RESOLUTION_NO_CUSTOM_SIZE)
        ResetResolution();
    // The quality is sent unchecked.
    camera.SetQuality(GetStateBlock().quality);
}

void CViewPanel::ResetResolution() {
    // The list, then the state block, then the camera, so all three agree.
    m_resolution.SetCurSel(RESET_RESOLUTION_INDEX);
    GetStateBlock().resolution = RESET_RESOLUTION_INDEX;
    CVendorChannel::Instance().SetResolution(RESET_RESOLUTION_INDEX);
}

void CViewPanel::ResetQuality() {
    m_quality.SetCurSel(RESET_QUALITY_INDEX);
    GetStateBlock().quality = RESET_QUALITY_INDEX;
    CVendorChannel::Instance().SetQuality(RESET_QUALITY_INDEX);
}

void CViewPanel::LockFormat(bool lock) {
    // Resetting comes before disabling, so the locked lists show the reset values. Unlocking
    // restores nothing; both selections stay at the reset indices.
    if (lock) {
        ResetResolution();
        ResetQuality();
    }
    EnableControl(m_resolution, !lock);
    EnableControl(m_quality, !lock);
    m_formatLocked = lock;
}

void CViewPanel::ShowFocusValue(float value) {
    // While off, the box keeps the empty text ToggleFocusReference set.
    if (!GetViewOptions().focusOn) return;
    ShowFormatted(m_focusValue.GetSafeHwnd(), "%.2f", double(value));
}

void CViewPanel::ToggleChannel(size_t channel) {
    bool& flag = ChannelFlag(channel);
    flag = !flag;
    // The check is set from the flag, not toggled, so the button mirrors the option.
    m_channels[channel].SetCheck(flag);
}

void CViewPanel::SelectCrossLine(plat::UINT id) {
    const bool black = id == ID_BLACK_CROSS_LINE;
    CImageButton& clicked = black ? m_blackCrossLine : m_whiteCrossLine;
    CImageButton& other = black ? m_whiteCrossLine : m_blackCrossLine;
    int& mode = GetStateBlock().crossLine;
    // The pair acts like radio buttons that can both be off. A checked button goes off and sets
    // mode none; otherwise it turns on and unchecks its partner.
    if (clicked.GetCheck()) {
        mode = CROSS_LINE_NONE;
        clicked.SetCheck(false);
    } else {
        mode = black ? CROSS_LINE_BLACK : CROSS_LINE_WHITE;
        clicked.SetCheck(true);
        if (other.GetCheck()) other.SetCheck(false);
    }
    // Off-line, no frame would show the new cross line.
    RedrawPreviewOffLine();
}

void CViewPanel::ToggleFocusReference() {
    bool& on = GetViewOptions().focusOn;
    on = !on;
    m_focusBox.SetCheck(on);
    // Clearing the text first keeps a stale value from showing in the greyed box.
    if (!on) plat::SetWindowText(m_focusValue.GetSafeHwnd(), "");
    EnableControl(m_focusValue, on);
    RedrawPreviewOffLine();
}

void CViewPanel::RedrawPreviewOffLine() {
    if (!CameraConnectedFlag().load() && m_redrawPreview) m_redrawPreview();
}

void CViewPanel::ChangeResolution() {
    const int index = m_resolution.GetCurSel();
    // The index is stored before the camera is asked, so a refusal is then overwritten by
    // ResetResolution.
    GetStateBlock().resolution = index;
    if (CVendorChannel::Instance().SetResolution(index) != CVendorChannel::RESOLUTION_NO_CUSTOM_SIZE) return;
    ResetResolution();
    // Example: the camera refuses index 0, so the list, state and camera go back to 5 and an error
    // box opens on the top-level window.
    plat::MessageBox(plat::GetTopLevel(GetSafeHwnd()), plat::res::LoadString(IDS_NO_10M).data(), ERROR_CAPTION,
                     plat::MB_OK | plat::MB_ICONERROR);
}

bool CViewPanel::OnEraseBkgnd(plat::Dc& dc) {
    // Drawn in order: the panel background first, then three overlays translated from main-window
    // positions.
    m_background.Draw(&dc, 0, 0);
    const POINT channel = InPanel(CHANNEL_BK_AT, m_origin);
    const POINT separator = InPanel(SEPARATOR_AT, m_origin);
    const POINT crossLine = InPanel(CROSS_LINE_BK_AT, m_origin);
    m_channelBackground.Draw(&dc, channel.x, channel.y);
    m_separator.Draw(&dc, separator.x, separator.y);
    m_crossLineBackground.Draw(&dc, crossLine.x, crossLine.y);
    return true;
}

void CViewPanel::OnEnable(bool) {
    Default();
    // Unlike the controls, this only invalidates; the panel repaints when the loop is idle.
    plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
}

void CViewPanel::OnCommand(plat::UINT id, plat::UINT code, plat::HWND control) {
    switch (id) {
    case ID_FULL_SCREEN:
        if (m_enterFullScreen) m_enterFullScreen();
        return;
    // XOR flips one bit and leaves the other, so both flips can be on together.
    case ID_VERTICAL_FLIP: GetViewOptions().flip ^= FLIP_UPSIDE_DOWN; return;
    case ID_HORIZONTAL_FLIP: GetViewOptions().flip ^= FLIP_MIRROR; return;
    case ID_RED: ToggleChannel(0); return;
    case ID_GREEN: ToggleChannel(1); return;
    case ID_BLUE: ToggleChannel(2); return;
    case ID_FOCUS: ToggleFocusReference(); return;
    case ID_BLACK_CROSS_LINE:
    case ID_WHITE_CROSS_LINE: SelectCrossLine(id); return;
    case ID_RESOLUTION:
        // Other combo notifications are ignored.
        if (code == plat::CBN_SELCHANGE) ChangeResolution();
        return;
    case ID_QUALITY:
        if (code == plat::CBN_SELCHANGE) {
            // Unlike resolution, quality is stored and sent without checking the camera's answer.
            GetStateBlock().quality = m_quality.GetCurSel();
            CVendorChannel::Instance().SetQuality(m_quality.GetCurSel());
        }
        return;
    // Unhandled ids go to the base window.
    default: Window::OnCommand(id, code, control); return;
    }
}

const plat::Brush* CViewPanel::OnCtlColor(plat::Dc& dc, plat::HWND control, plat::UINT message) {
    // The base brush is returned unchanged; only the font is added.
    const plat::Brush* brush = Window::OnCtlColor(dc, control, message);
    dc.SelectObject(m_font);
    return brush;
}
