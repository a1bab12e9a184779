/*
 * Runs a skinned child panel with three modes, chosen by its tag buttons: single still and raw
 * pictures, a timed series of pictures, and video recording. OnCommand routes every button to the
 * current mode's action. Stills come through CStillCapture, raw pictures through one process-wide
 * CRawCapture, and recording is requested from the parent window with UM_AVI_START and UM_AVI_STOP
 * while the panel only draws the elapsed time it is given. A series runs on TIMER_SERIES for the
 * countdown and each picture, then TIMER_SERIES_END for a pause after the last one. While a series
 * or recording runs, Lock disables the tags, the browse button and the mode's controls, and asks
 * the parent to disable its other panels.
 */
#include "capture/CapturePanel.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "capture/AppMessages.h"
#include "capture/RecordConfirmDialog.h"
#include "capture/ViewOptions.h"
#include "device/CameraConnection.h"
#include "device/ProgressBar.h"
#include "device/RawCapture.h"
#include "device/StillCapture.h"
#include "device/VendorChannel.h"
#include "files/FileMessages.h"
#include "files/SkinArchive.h"
#include "files/StateFile.h"
#include "platform/controls/Control.h"
#include "platform/controls/ControlDefs.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/ToolTip.h"
#include "platform/os/CaptureName.h"
#include "platform/os/ProgramStart.h"
#include "platform/res/Language.h"
#include "platform/window/MessageLoop.h"
#include "ui/FolderDialog.h"
#include "ui/PanelLayout.h"

using namespace plat;

namespace {

constexpr char PANEL_TEXT[] = "Capture Panel";

constexpr UINT IDS_CAMERA_NOT_READY = 61219;
constexpr UINT IDS_PICTURES_TOO_FEW = 61230;
constexpr UINT IDS_INTERVAL_TOO_SHORT = 61231;

constexpr char FOLDER_CAPTION[] = "Selecting folder";
constexpr char FOLDER_PROMPT[] = "Selecting a folder where to save images";

constexpr char PICTURE_EXTENSION[] = ".JPG";
constexpr char RAW_EXTENSION[] = ".BMP";
constexpr char ELAPSED_FORMAT[] = "%02d:%02d:%02d";

// Drawn only in auto-capture mode.
constexpr POINT SETTING_LABEL_AT{9, 77};
constexpr int CHECK_BOX_LEFT = 10;
// The narrowest a stamp check box gets; longer text widens it.
constexpr int CHECK_BOX_WIDTH = 110;
constexpr int CHECK_BOX_HEIGHT = 24;
// The mark and the gap before the text, and a little room after it.
constexpr int CHECK_BOX_MARK_WIDTH = 24;
// Where the three animation frames are drawn and what InvalidateActionIcon repaints.
constexpr POINT ACTION_ICON_AT{8, 129};

// One tag per mode. SetMode activates tag i when i equals the mode, so the order of TAGS must
// follow the Mode values, and m_tags may hold no more entries than TAGS.
struct TagSkin {
    UINT id;
    int x;
    const char* pictures[6];  // active, inactive, disable, select, hover, inactive hover
};
// Offsets of 0, 63 and 126 set the three tags side by side along the top edge.
constexpr TagSkin TAGS[] = {
    {CCapturePanel::ID_CAPTURE_TAG,
     0,
     {"Interface\\CaptureTagActive.png", "Interface\\CaptureTagInactive.png", "Interface\\CaptureTagDisable.png",
      "Interface\\CaptureTagSelect.png", "Interface\\CaptureTagHover.png", "Interface\\CaptureTagInactiveHover.png"}},
    {CCapturePanel::ID_AUTO_CAPTURE_TAG,
     63,
     {"Interface\\AutoCaptureTagActive.png", "Interface\\AutoCaptureTagInactive.png",
      "Interface\\AutoCaptureTagDisable.png", "Interface\\AutoCaptureTagSelect.png",
      "Interface\\AutoCaptureTagHover.png", "Interface\\AutoCaptureTagInactiveHover.png"}},
    {CCapturePanel::ID_VIDEO_TAG,
     126,
     {"Interface\\VideoTagActive.png", "Interface\\VideoTagInactive.png", "Interface\\VideoTagDisable.png",
      "Interface\\VideoTagSelect.png", "Interface\\VideoTagHover.png", "Interface\\VideoTagInactiveHover.png"}},
};

// A null handle is skipped, so a control that failed to be created does not break the mode
// changes.
void Show(HWND hwnd, bool show) {
    if (hwnd) ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
}

void Enable(HWND hwnd, bool enable) {
    if (hwnd) EnableWindow(hwnd, enable);
}

// Computed in 64 bits so that minutes * 60 cannot overflow; 2 minutes and 30 seconds give 150.
int64_t BoxSeconds(const CImageEdit& minutes, const CImageEdit& seconds) {
    return int64_t(minutes.GetValue()) * 60 + seconds.GetValue();
}

// Built on first use and shared by the whole process; m_raw replaces it when it is set.
CRawCapture& ApplicationRawCapture() {
    static CRawCapture capture(CVendorChannel::Instance());
    return capture;
}

}  // namespace

CCapturePanel::CCapturePanel() : m_font(GetIconTitleLogFont()) {}

CCapturePanel::~CCapturePanel() = default;

bool CCapturePanel::Create(int x, int y, HWND parent, UINT id) {
    // The panel's size comes from the background, so without it nothing is created. Each later
    // picture is still attempted after a failure, because the call comes before "&& all".
    if (!GetSkinPicture("Interface\\Panel2Bk.png", m_background)) return false;
    bool all = GetSkinPicture("Interface\\AutoCaptureSettingLabel.png", m_settingLabel);
    for (size_t i = 0; i < m_actionIcons.size(); ++i) {
        // Icons are numbered from 1: AutoCaptureActionIcon1.png up to the array's size.
        const std::string name = "Interface\\AutoCaptureActionIcon" + std::to_string(i + 1) + ".png";
        all = GetSkinPicture(name.c_str(), m_actionIcons[i]) && all;
    }
    if (!CreateEx(0, nullptr, PANEL_TEXT, WS_CHILD | WS_VISIBLE, x, y, m_background.GetWidth(),
                  m_background.GetHeight(), parent, id))
        return false;
    // False when any picture or control failed, though the window itself stays.
    return CreateControls() && all;
}

bool CCapturePanel::OnCreate(const CREATESTRUCT& cs) {
    if (!Window::OnCreate(cs)) return false;
    // The transfers paint their bar and show their boxes over the main window.
    const HWND main = GetParent(GetSafeHwnd());
    // The main window is this panel's parent.
    CProgressBar::Instance().SetWindow(main);
    ApplicationRawCapture().SetMessageOwner(main);
    return true;
}

bool CCapturePanel::CreateControls() {
    const HWND self = GetSafeHwnd();
    bool all = true;
    for (size_t i = 0; i < m_tags.size(); ++i) {
        const TagSkin& t = TAGS[i];
        all = m_tags[i].CreateTag(t.x, 0, self, t.id, t.pictures[0], t.pictures[1], t.pictures[2], t.pictures[3],
                                  t.pictures[4], t.pictures[5], IBS_TAG | IBS_HOVER) &&
              all;
    }
    all = CreateLabel(m_separator, {8, 115}, self, "Interface\\Panel2SeparateBar.png") && all;
    // Capture and record share one spot, as do raw capture and stop; SetMode never shows both of a
    // pair at once.
    all = CreateStateButton(m_capture, {166, 116}, self, ID_CAPTURE, "Interface\\CaptureButton.png", IBS_HOVER) && all;
    all = CreateStateButton(m_rawCapture, {118, 116}, self, ID_RAW_CAPTURE, "Interface\\CaptureRawButton.png",
                            IBS_HOVER) &&
          all;
    all = CreateStateButton(m_stop, {118, 116}, self, ID_STOP, "Interface\\StopButton.png", IBS_HOVER) && all;
    all = CreateStateButton(m_record, {166, 116}, self, ID_RECORD, "Interface\\RecordButton.png", IBS_HOVER) && all;
    const char* browse = "Interface\\BrowseButton.png";
    all = m_browse.Create(188, 44, self, ID_BROWSE, browse, "Interface\\BrowseButtonDisable.png", browse, browse,
                          IBS_HOVER) &&
          all;

    // The boxes grow to the right where this font needs more room than the
    // classic font did, so their text is never cut.
    const auto checkBox = [&](UINT id, int top) {
        const std::string text(res::LoadString(id));
        Dc measure;
        measure.SelectObject(m_font);
        // A text 100 pixels wide gives 124, while a short text gets 110. The upper bound must not
        // be below 110, so the background must be at least 122 wide.
        const int width = std::clamp(int(measure.GetTextExtent(text).cx) + CHECK_BOX_MARK_WIDTH, CHECK_BOX_WIDTH,
                                     m_background.GetWidth() - CHECK_BOX_LEFT - 2);
        return CreateControl(0, "BUTTON", text.c_str(), WS_CHILD | WS_VISIBLE | BS_CHECKBOX, CHECK_BOX_LEFT, top,
                             width, CHECK_BOX_HEIGHT, self, id);
    };
    RegisterControlClasses();
    m_dateBox = checkBox(ID_DATE, 67);
    m_timeBox = checkBox(ID_TIME, 91);
    all = m_dateBox && m_timeBox && all;
    // The boxes keep the address of m_font, which lives as long as the panel.
    for (HWND box : {m_dateBox, m_timeBox}) SendMessage(box, WM_SETFONT, WPARAM(&m_font), 0);
    // The boxes start from the stored stamp flags.
    SendMessage(m_dateBox, BM_SETCHECK, (StampFlags() & STAMP_DATE) ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessage(m_timeBox, BM_SETCHECK, (StampFlags() & STAMP_TIME) ? BST_CHECKED : BST_UNCHECKED, 0);

    all = CreateLabel(m_viewerLabel, {26, 133}, self, "Interface\\PictureViewerLabel.png") && all;
    all = m_viewer.CreateCheckBox(10, 133, self, ID_VIEWER) && all;
    m_viewer.SetCheck(m_openAfterCapture);
    all = CreateLabel(m_saveToLabel, {9, 29}, self, "Interface\\SaveToLabel.png") && all;
    all = m_saveTo.Create(9, 44, self, "Interface\\SaveToFrame.png", "Interface\\SaveToFrameDisable.png", NO_TOOLTIP_ID,
                          IES_LEFT) &&
          all;
    SetWindowText(m_saveTo.GetSafeHwnd(), GetSaveFolder().c_str());

    const char* value = "Interface\\AutoCaptureValue.png";
    const char* valueOff = "Interface\\AutoCaptureValueDisable.png";
    all = m_minutes.Create(80, 74, self, value, valueOff, NO_TOOLTIP_ID, IES_EDIT) && all;
    all = m_seconds.Create(144, 74, self, value, valueOff, NO_TOOLTIP_ID, IES_EDIT) && all;
    all = m_pictures.Create(116, 93, self, value, valueOff, NO_TOOLTIP_ID, IES_EDIT) && all;
    // Fills the series boxes from the stored state, raised to the minimums.
    RefillSeriesBoxes();

    all = CreateLabel(m_autoCaptureIcon, {8, 129}, self, "Interface\\AutoCaptureIcon.png") && all;
    all = m_busyLabel.Create(50, 147, self, "Interface\\RecordingLabel.png", "Interface\\RecordingLabel.png") && all;
    all = CreateLabel(m_recordingIcon, {8, 123}, self, "Interface\\RecordingIcon.png") && all;
    // These stay hidden until a series or a recording starts.
    for (HWND hidden : {m_autoCaptureIcon.GetSafeHwnd(), m_busyLabel.GetSafeHwnd(), m_recordingIcon.GetSafeHwnd()})
        Show(hidden, false);

    EnableToolTips(self);
    // Sets the initial visibility of every mode's controls.
    SetMode(MODE_CAPTURE);
    return all;
}

void CCapturePanel::SetMode(Mode mode) {
    // A running series or recording is not stopped here; the tags are disabled while locked, so
    // the mode cannot change then.
    m_mode = mode;
    for (size_t i = 0; i < m_tags.size(); ++i) m_tags[i].SetActive(int(i) == mode);
    const bool capture = mode == MODE_CAPTURE, series = mode == MODE_AUTO_CAPTURE, video = mode == MODE_VIDEO;
    Show(m_capture.GetSafeHwnd(), capture || series);
    Show(m_rawCapture.GetSafeHwnd(), capture);
    Show(m_dateBox, capture);
    Show(m_timeBox, capture);
    Show(m_viewer.GetSafeHwnd(), capture);
    Show(m_viewerLabel.GetSafeHwnd(), capture);
    Show(m_stop.GetSafeHwnd(), series || video);
    for (CImageEdit* box : {&m_minutes, &m_seconds, &m_pictures}) Show(box->GetSafeHwnd(), series);
    Show(m_record.GetSafeHwnd(), video);
    InvalidateRect(GetSafeHwnd(), nullptr, true);
}

void CCapturePanel::Lock(bool lock) {
    // Every other panel of the parent is disabled or enabled along with this one.
    PostMessage(GetParent(GetSafeHwnd()), UM_PANELS_ENABLE, lock ? PANELS_DISABLE : PANELS_ENABLE, 0);
    for (CImageButton& tag : m_tags) Enable(tag.GetSafeHwnd(), !lock);
    Enable(m_browse.GetSafeHwnd(), !lock);
    // Capture mode has no extra controls to lock.
    if (m_mode == MODE_AUTO_CAPTURE) {
        Enable(m_capture.GetSafeHwnd(), !lock);
        for (CImageEdit* box : {&m_minutes, &m_seconds, &m_pictures}) Enable(box->GetSafeHwnd(), !lock);
    } else if (m_mode == MODE_VIDEO) {
        Enable(m_record.GetSafeHwnd(), !lock);
    }
}

void CCapturePanel::EnableRawCapture(bool enable) {
    // Also remembered, so TakeRaw refuses a command even when the button state is bypassed.
    m_rawCaptureEnabled = enable;
    Enable(m_rawCapture.GetSafeHwnd(), enable);
}

void CCapturePanel::ShowMessage(UINT stringId) {
    MessageBox(GetParent(GetSafeHwnd()), std::string(res::LoadString(stringId)).c_str(), APP_CAPTION, MB_OK);
}

// Tests can supply the clock and the still capture; otherwise the local time and the shared
// instance are used.
std::tm CCapturePanel::LocalTime() const { return m_localTime ? m_localTime() : os::LocalTimeNow(); }

CStillCapture& CCapturePanel::Still() { return m_still ? *m_still : CStillCapture::Instance(); }

void CCapturePanel::OnCommand(UINT id, UINT code, HWND control) {
    switch (id) {
    case ID_CAPTURE_TAG: SetMode(MODE_CAPTURE); return;
    case ID_AUTO_CAPTURE_TAG: SetMode(MODE_AUTO_CAPTURE); return;
    case ID_VIDEO_TAG: SetMode(MODE_VIDEO); return;
    case ID_CAPTURE:
        // In video mode the capture button does nothing, and in capture mode the stop button does
        // nothing.
        if (m_mode == MODE_CAPTURE)
            TakeStill();
        else if (m_mode == MODE_AUTO_CAPTURE)
            StartSeries();
        return;
    case ID_RAW_CAPTURE: TakeRaw(); return;
    case ID_STOP:
        if (m_mode == MODE_AUTO_CAPTURE)
            StopSeries();
        else if (m_mode == MODE_VIDEO)
            StopRecording();
        return;
    case ID_RECORD: StartRecording(); return;
    case ID_VIEWER:
        m_openAfterCapture = !m_openAfterCapture;
        // Stored in the state block so the choice is kept.
        GetStateBlock().openViewer = m_openAfterCapture ? 1 : 0;
        m_viewer.SetCheck(m_openAfterCapture);
        return;
    case ID_DATE: ToggleStamp(STAMP_DATE, ID_DATE); return;
    case ID_TIME: ToggleStamp(STAMP_TIME, ID_TIME); return;
    case ID_BROWSE: ChooseSaveFolder(); return;
    default: Window::OnCommand(id, code, control); return;
    }
}

void CCapturePanel::ToggleStamp(int bit, UINT boxId) {
    // XOR flips one stamp bit, the box mirrors it, and the parent is told so that the overlay is
    // redrawn.
    StampFlags() ^= bit;
    SendMessage(GetDlgItem(GetSafeHwnd(), int(boxId)), BM_SETCHECK,
                (StampFlags() & bit) ? BST_CHECKED : BST_UNCHECKED, 0);
    PostMessage(GetParent(GetSafeHwnd()), UM_OVERLAY_CHANGED, 0, 0);
}

// --- still and raw pictures ---------------------------------------------------

std::string CCapturePanel::FetchPicture() {
    const std::string name = os::CaptureFileName(LocalTime(), PICTURE_EXTENSION);
    // An empty name means no picture is taken.
    if (name.empty()) return {};
    CStillCapture& still = Still();
    std::string saved;
    // A snapshot is taken only when the camera reports that it made no capture of its own; the
    // result is the saved path, or empty.
    if (still.CameraSideCapture(name, &saved) == CStillCapture::CAMERA_SIDE_NONE) still.Snapshot(name, &saved);
    return saved;
}

void CCapturePanel::TakeStill() {
    const std::string saved = FetchPicture();
    if (saved.empty()) return;
    // A failed post-process has shown why and keeps the camera's picture.
    Still().PostProcessJpeg(saved, GetViewOptions().flip, StampFlags());
    OpenIfWanted(saved);
}

void CCapturePanel::TakeRaw() {
    if (!m_rawCaptureEnabled) return;
    CRawCapture& raw = m_raw ? *m_raw : ApplicationRawCapture();
    // Returns the path to open, or empty when there is nothing to open.
    const std::string open = raw.CaptureForPanel(LocalTime(), m_openAfterCapture);
    if (!open.empty()) os::OpenDocument(open);
}

void CCapturePanel::OpenIfWanted(const std::string& path) const {
    // Opens only a file that exists.
    if (m_openAfterCapture && !path.empty() && ::access(path.c_str(), F_OK) == 0) os::OpenDocument(path);
}

void CCapturePanel::ChooseSaveFolder() {
    const std::string current = GetSaveFolder();
    CFolderDialog dialog(FOLDER_CAPTION, FOLDER_PROMPT, current.c_str(), GetParent(GetSafeHwnd()));
    // Any result other than 1 leaves the folder unchanged.
    if (dialog.DoModal() != 1) return;
    const std::string chosen = dialog.GetFolderPath();
    if (!SetSaveFolder(chosen)) return;
    // The folder stays the save folder only when captures can go there.
    if (::chdir(chosen.c_str()) != 0) {
        // errno is saved before SetSaveFolder can change it.
        const int error = errno;
        SetSaveFolder(current);
        ShowSystemErrorMessage(error, chosen);
        return;
    }
    // The box shows the new folder only after the change succeeded.
    SetWindowText(m_saveTo.GetSafeHwnd(), GetSaveFolder().c_str());
}

// --- timed series --------------------------------------------------------------

void CCapturePanel::RefillSeriesBoxes() {
    const StateBlock& state = GetStateBlock();
    // An interval of 125 seconds shows 2 minutes and 5 seconds; stored values below the minimum
    // show as the minimum, and a count below 1 shows as 1.
    const int interval = state.interval < MIN_INTERVAL_SECONDS ? MIN_INTERVAL_SECONDS : state.interval;
    m_minutes.SetValue(interval / 60);
    m_seconds.SetValue(interval % 60);
    m_pictures.SetValue(state.pictureCount < 1 ? 1 : state.pictureCount);
}

void CCapturePanel::StartSeries() {
    if (m_seriesRunning) return;
    if (!CameraConnectedFlag().load()) {
        ShowMessage(IDS_CAMERA_NOT_READY);
        return;
    }
    // Checked in order: connection, interval, picture count. The first failure shows its message
    // and starts nothing.
    const int64_t interval = BoxSeconds(m_minutes, m_seconds);
    if (interval < MIN_INTERVAL_SECONDS) {
        ShowMessage(IDS_INTERVAL_TOO_SHORT);
        return;
    }
    const int count = m_pictures.GetValue();
    if (count <= 0) {
        ShowMessage(IDS_PICTURES_TOO_FEW);
        return;
    }
    StateBlock& state = GetStateBlock();
    // Clamped so the 64-bit sum fits the stored 32-bit field.
    state.interval = interval > INT_MAX ? INT_MAX : int32_t(interval);
    state.pictureCount = count;
    m_seriesRunning = true;
    m_seriesEnding = false;
    m_animation = 0;
    m_lastSeriesPicture.clear();
    Lock(true);
    InvalidateRect(GetSafeHwnd(), nullptr, true);
    Show(m_busyLabel.GetSafeHwnd(), true);
    m_series.Start(state.interval);
    // The timer is rearmed with a fresh delay on each tick, rather than firing at a fixed period.
    SetTimer(GetSafeHwnd(), TIMER_SERIES, m_series.NextTickDelay());
}

void CCapturePanel::ShowCountdown(int64_t seconds) {
    m_minutes.SetValue(int(seconds / 60 > INT_MAX ? INT_MAX : seconds / 60));
    m_seconds.SetValue(int(seconds % 60));
}

void CCapturePanel::InvalidateActionIcon() {
    // The repaint area is sized by the first icon.
    const CDibImage& icon = m_actionIcons[0];
    const RECT rc{ACTION_ICON_AT.x, ACTION_ICON_AT.y, ACTION_ICON_AT.x + icon.GetWidth(),
                  ACTION_ICON_AT.y + icon.GetHeight()};
    InvalidateRect(GetSafeHwnd(), &rc, true);
}

void CCapturePanel::OnTimer(uintptr_t id) {
    if (id == TIMER_SERIES) {
        SeriesTick();
    } else if (id == TIMER_SERIES_END) {
        KillTimer(GetSafeHwnd(), TIMER_SERIES_END);
        // Copied because StopSeries clears the field before the file is opened.
        const std::string last = m_lastSeriesPicture;
        StopSeries();
        OpenIfWanted(last);
    } else {
        Window::OnTimer(id);
    }
}

void CCapturePanel::SeriesTick() {
    const HWND self = GetSafeHwnd();
    // A stale tick after a stop, or during the final pause, only kills its timer.
    if (!m_seriesRunning || m_seriesEnding) {
        KillTimer(self, TIMER_SERIES);
        return;
    }
    // Each tick advances the animation, and OnEraseBkgnd picks frame m_animation % 3.
    ++m_animation;
    InvalidateActionIcon();
    if (!m_series.Due()) {
        ShowCountdown(m_series.SecondsLeft());
        SetTimer(self, TIMER_SERIES, m_series.NextTickDelay());
        return;
    }
    ShowCountdown(0);
    // The pictures box is the running counter. With 3 pictures the box shows 2 after the first;
    // once the last is taken, picturesLeft is 0 and the ending pause begins.
    const int picturesLeft = m_pictures.GetValue() - 1;
    KillTimer(self, TIMER_SERIES);
    // Series pictures keep the camera's orientation and carry no stamps.
    const std::string saved = FetchPicture();
    // Stop may have been pressed while a box of the transfer was shown.
    if (!m_seriesRunning) return;
    if (picturesLeft <= 0) {
        m_pictures.SetValue(0);
        m_seriesEnding = true;
        m_lastSeriesPicture = saved;
        // The series is stopped and the last picture opened when TIMER_SERIES_END fires.
        SetTimer(self, TIMER_SERIES_END, SERIES_END_WAIT_MS);
        return;
    }
    m_pictures.SetValue(picturesLeft);
    const int interval = GetStateBlock().interval;
    ShowCountdown(interval);
    // The next countdown restarts from the stored interval, not from the boxes.
    m_series.Start(interval);
    SetTimer(self, TIMER_SERIES, m_series.NextTickDelay());
}

void CCapturePanel::StopSeries() {
    const HWND self = GetSafeHwnd();
    // Both timers are killed even when no series runs.
    KillTimer(self, TIMER_SERIES);
    KillTimer(self, TIMER_SERIES_END);
    if (!m_seriesRunning) return;
    Lock(false);
    Show(m_autoCaptureIcon.GetSafeHwnd(), false);
    Show(m_busyLabel.GetSafeHwnd(), false);
    // The boxes showed the countdown; they get the configured values back from the state block.
    RefillSeriesBoxes();
    m_seriesRunning = false;
    m_seriesEnding = false;
    m_animation = 0;
    m_lastSeriesPicture.clear();
    InvalidateRect(self, nullptr, true);
}

void CCapturePanel::StoreSeriesSettings() {
    // Skipped while a series runs, because the boxes then hold the countdown, and skipped before
    // the boxes exist.
    if (m_seriesRunning || !m_minutes.GetSafeHwnd()) return;
    StateBlock& state = GetStateBlock();
    const int64_t interval = BoxSeconds(m_minutes, m_seconds);
    // Stored values are clamped to between MIN_INTERVAL_SECONDS and INT_MAX, and the count is
    // raised to at least 1.
    state.interval = interval < MIN_INTERVAL_SECONDS ? MIN_INTERVAL_SECONDS
                     : interval > INT_MAX           ? INT_MAX
                                                    : int32_t(interval);
    const int count = m_pictures.GetValue();
    state.pictureCount = count <= 0 ? 1 : count;
}

// --- video -----------------------------------------------------------------------

void CCapturePanel::StartRecording() {
    if (m_recording) return;
    if (!CameraConnectedFlag().load()) {
        ShowMessage(IDS_CAMERA_NOT_READY);
        return;
    }
    CRecordConfirmDialog confirm;
    // Nothing changes unless the confirm dialog returns IDOK.
    if (confirm.DoModal(GetParent(GetSafeHwnd())) != IDOK) return;
    m_recording = true;
    m_elapsed = 0;
    Lock(true);
    Show(m_recordingIcon.GetSafeHwnd(), true);
    Show(m_busyLabel.GetSafeHwnd(), true);
    InvalidateRect(GetSafeHwnd(), &ELAPSED_RECT, true);
    // The parent is asked to start only after the panel is locked.
    PostMessage(GetParent(GetSafeHwnd()), UM_AVI_START, 0, 0);
}

void CCapturePanel::StopRecording() {
    // The stop request is posted even when no recording runs; the reset below is guarded.
    PostMessage(GetParent(GetSafeHwnd()), UM_AVI_STOP, 0, 0);
    ResetAfterRecording();
}

void CCapturePanel::ResetAfterRecording() {
    // A second call does nothing.
    if (!m_recording) return;
    m_recording = false;
    Lock(false);
    Show(m_recordingIcon.GetSafeHwnd(), false);
    Show(m_busyLabel.GetSafeHwnd(), false);
    InvalidateRect(GetSafeHwnd(), &ELAPSED_RECT, true);
}

void CCapturePanel::SetElapsedSeconds(int seconds) {
    m_elapsed = seconds;
    InvalidateRect(GetSafeHwnd(), &ELAPSED_RECT, true);
}

// --- drawing and life ------------------------------------------------------------

bool CCapturePanel::OnEraseBkgnd(Dc& dc) {
    m_background.Draw(&dc, 0, 0);
    if (m_mode == MODE_AUTO_CAPTURE) {
        m_settingLabel.Draw(&dc, SETTING_LABEL_AT.x, SETTING_LABEL_AT.y);
        // Needs at least three action icons.
        if (m_seriesRunning) m_actionIcons[size_t(m_animation % 3)].Draw(&dc, ACTION_ICON_AT.x, ACTION_ICON_AT.y);
    } else if (m_mode == MODE_VIDEO && m_recording) {
        char text[32];
        const int s = m_elapsed < 0 ? 0 : m_elapsed;
        // Negative times are drawn as zero; 3725 seconds become "01:02:05".
        std::snprintf(text, sizeof text, ELAPSED_FORMAT, s / 3600, s / 60 % 60, s % 60);
        DcStateSaver saved(dc);
        dc.SelectObject(m_font);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(ELAPSED_RECT.left, ELAPSED_RECT.top, text);
    }
    return true;
}

const Brush* CCapturePanel::OnCtlColor(Dc& dc, HWND control, UINT message) {
    dc.SelectObject(m_font);
    // Static controls get the background colour and the panel's brush; every other control keeps
    // the default handling.
    if (message != WM_CTLCOLORSTATIC) return Window::OnCtlColor(dc, control, message);
    dc.SetBkColor(BACKGROUND_COLOR);
    return &m_brush;
}

void CCapturePanel::OnDestroy() {
    KillTimer(GetSafeHwnd(), TIMER_SERIES);
    KillTimer(GetSafeHwnd(), TIMER_SERIES_END);
    // Written while the boxes still exist, before the base class destroys the window.
    StoreSeriesSettings();
    Window::OnDestroy();
}
