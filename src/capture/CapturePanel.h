// The capture panel in the lower right of the main window: still pictures
// (Capture mode), a timed series of pictures (Auto capture mode) and video
// (Video mode), the save folder, the date and time stamp switches and the
// switch that opens each picture after capture.
//
// Every file is named from the local time of the capture into the current
// directory, which is the save folder; the still capture never replaces a
// file (a same-second name takes "_2", "_3" ...). While a series or a
// recording runs the panel is locked: only Stop stays enabled, and the main
// window disables its other panels.
#pragma once

#include <array>
#include <ctime>
#include <functional>
#include <string>

#include "capture/SeriesTimer.h"
#include "image/DibImage.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Font.h"
#include "platform/window/Window.h"
#include "ui/ImageButton.h"
#include "ui/ImageEdit.h"
#include "ui/ImageStatic.h"

class CRawCapture;
class CStillCapture;

class CCapturePanel : public plat::Window {
public:
    enum Mode { MODE_CAPTURE = 0, MODE_AUTO_CAPTURE = 1, MODE_VIDEO = 2 };

    // Control ids; each is also its tool tip's string.
    static constexpr plat::UINT ID_CAPTURE = 101;
    static constexpr plat::UINT ID_RECORD = 148;
    static constexpr plat::UINT ID_CAPTURE_TAG = 155;
    static constexpr plat::UINT ID_AUTO_CAPTURE_TAG = 156;
    static constexpr plat::UINT ID_VIDEO_TAG = 157;
    static constexpr plat::UINT ID_VIEWER = 158;
    static constexpr plat::UINT ID_STOP = 159;
    static constexpr plat::UINT ID_RAW_CAPTURE = 168;
    static constexpr plat::UINT ID_DATE = 186;
    static constexpr plat::UINT ID_TIME = 187;
    static constexpr plat::UINT ID_BROWSE = 1016;

    // The series tick, and the one-shot wait after the last picture.
    static constexpr uintptr_t TIMER_SERIES = 2;
    static constexpr uintptr_t TIMER_SERIES_END = 3;
    static constexpr unsigned SERIES_END_WAIT_MS = 1000;
    static constexpr int MIN_INTERVAL_SECONDS = 10;

    static constexpr plat::COLORREF BACKGROUND_COLOR = plat::RGB(223, 231, 242);
    static constexpr plat::RECT ELAPSED_RECT{50, 129, 108, 145};

    CCapturePanel();
    ~CCapturePanel() override;

    // Child "Capture Panel" of `parent` (the main window) at (x, y), the
    // size of its background, with all its controls; false when a picture
    // is missing (no window when it is the background).
    bool Create(int x, int y, plat::HWND parent, plat::UINT id);

    // The raw-capture button: disabled while stamps are to be drawn into
    // saved pictures.
    void EnableRawCapture(bool enable);
    bool IsRawCaptureEnabled() const { return m_rawCaptureEnabled; }

    // The recording's side (the main window's): the playing time shown in
    // Video mode, and the reset after any end of a recording.
    void SetElapsedSeconds(int seconds);
    void ResetAfterRecording();

    // Reads the series boxes back into the state (interval at least 10 s,
    // at least 1 picture) unless a series runs; the main window calls it
    // before it writes the state file, and the panel again when destroyed.
    void StoreSeriesSettings();

    Mode GetMode() const { return m_mode; }
    bool IsSeriesRunning() const { return m_seriesRunning; }
    bool IsRecording() const { return m_recording; }
    bool OpenAfterCapture() const { return m_openAfterCapture; }
    int AnimationCounter() const { return m_animation; }
    int ElapsedSeconds() const { return m_elapsed; }
    CImageEdit& MinutesBox() { return m_minutes; }
    CImageEdit& SecondsBox() { return m_seconds; }
    CImageEdit& PicturesBox() { return m_pictures; }
    CImageEdit& SaveToBox() { return m_saveTo; }

    // Seams for tests: the captures used (the application's by default),
    // the clock of the series and the local time that names the files.
    void SetStillCapture(CStillCapture* capture) { m_still = capture; }
    void SetRawCapture(CRawCapture* capture) { m_raw = capture; }
    void SetSeriesClock(CSeriesTimer::Clock clock) { m_series = CSeriesTimer(std::move(clock)); }
    void SetLocalTimeSource(std::function<std::tm()> source) { m_localTime = std::move(source); }

protected:
    bool OnCreate(const plat::CREATESTRUCT& cs) override;
    void OnDestroy() override;
    bool OnEraseBkgnd(plat::Dc& dc) override;
    void OnCommand(plat::UINT id, plat::UINT code, plat::HWND control) override;
    void OnTimer(uintptr_t id) override;
    const plat::Brush* OnCtlColor(plat::Dc& dc, plat::HWND control, plat::UINT message) override;

private:
    bool CreateControls();
    void SetMode(Mode mode);
    void Lock(bool lock);
    void ShowMessage(plat::UINT stringId);
    void ToggleStamp(int bit, plat::UINT boxId);
    std::tm LocalTime() const;
    CStillCapture& Still();

    void TakeStill();
    void TakeRaw();
    // Camera-side picture, else a snapshot; the name it was saved under, or
    // empty.
    std::string FetchPicture();
    void OpenIfWanted(const std::string& path) const;
    void ChooseSaveFolder();

    void StartSeries();
    void SeriesTick();
    void StopSeries();
    void ShowCountdown(int64_t seconds);
    void RefillSeriesBoxes();
    void InvalidateActionIcon();

    void StartRecording();
    void StopRecording();

    CDibImage m_background;
    CDibImage m_settingLabel;
    std::array<CDibImage, 3> m_actionIcons;
    plat::Font m_font;
    plat::Brush m_brush{BACKGROUND_COLOR};

    std::array<CImageButton, 3> m_tags;
    CImageStatic m_separator;
    CImageButton m_capture, m_rawCapture, m_stop, m_record, m_browse, m_viewer;
    plat::HWND m_dateBox = 0, m_timeBox = 0;
    CImageStatic m_viewerLabel, m_saveToLabel, m_autoCaptureIcon, m_busyLabel, m_recordingIcon;
    CImageEdit m_saveTo, m_minutes, m_seconds, m_pictures;

    Mode m_mode = MODE_CAPTURE;
    bool m_rawCaptureEnabled = true;
    bool m_openAfterCapture = false;
    bool m_seriesRunning = false;
    // The last picture is taken; the series ends after the wait.
    bool m_seriesEnding = false;
    bool m_recording = false;
    int m_animation = 0;
    int m_elapsed = 0;
    // The last picture of a series, opened after the wait.
    std::string m_lastSeriesPicture;
    CSeriesTimer m_series;

    CStillCapture* m_still = nullptr;
    CRawCapture* m_raw = nullptr;
    std::function<std::tm()> m_localTime;
};
