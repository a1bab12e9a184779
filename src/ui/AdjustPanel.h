// The adjustment panel: exposure (manual or automatic), digital zoom,
// brightness, contrast and white balance, at the right-hand top of the main
// window. Every change is sent at once to the camera through the vendor
// channel (a silent no-op while it is off-line) and kept in the state block;
// the controls report by posted messages and the panel shows each value in
// its value box.
#pragma once

#include <array>
#include <string>

#include "image/DibImage.h"
#include "platform/gfx/Font.h"
#include "platform/window/Window.h"
#include "ui/ImageButton.h"
#include "ui/ImageEdit.h"
#include "ui/ImageSlider.h"
#include "ui/ImageStatic.h"

class CAdjustPanel : public plat::Window {
public:
    // Control ids; a control's id is also its tool tip's string.
    static constexpr plat::UINT ID_AUTO_EXPOSURE = 103;
    static constexpr plat::UINT ID_WB_AUTO = 105;
    static constexpr plat::UINT ID_WB_FLUORESCENT = 106;
    static constexpr plat::UINT ID_WB_TUNGSTEN = 107;
    static constexpr plat::UINT ID_WB_MANUAL = 108;
    static constexpr plat::UINT ID_WB_SAVE = 109;
    static constexpr plat::UINT ID_WB_LOAD = 110;
    static constexpr plat::UINT ID_RED_GAIN = 118;
    static constexpr plat::UINT ID_GREEN_GAIN = 120;
    static constexpr plat::UINT ID_BLUE_GAIN = 121;
    static constexpr plat::UINT ID_CONTRAST = 123;
    static constexpr plat::UINT ID_EXPOSURE = 125;
    static constexpr plat::UINT ID_BRIGHTNESS = 131;
    static constexpr plat::UINT ID_WB_USER = 150;
    static constexpr plat::UINT ID_ZOOM = 151;

    // White-balance modes, as stored.
    static constexpr int WB_AUTO = 0;
    static constexpr int WB_FLUORESCENT = 1;
    static constexpr int WB_TUNGSTEN = 2;
    static constexpr int WB_MANUAL = 3;
    static constexpr int WB_USER = 4;
    static constexpr int WB_MODES = 5;
    // Why SelectWhiteBalance and SetAutoExposure run.
    static constexpr int REASON_USER = 0;
    static constexpr int REASON_RESTORE_WB = 2;
    static constexpr int REASON_RESTORE_EXPOSURE = 4;

    static constexpr int ZOOM_MIN = 100;
    static constexpr int ZOOM_MAX = 400;
    static constexpr int EXPOSURE_MIN = 1;
    static constexpr int EXPOSURE_MAX = 119;
    // The exposure slider's positions: the exposure value is 120 - position.
    static constexpr int EXPOSURE_SLIDER_MAX = 120;
    static constexpr int GAIN_MIN = 32;
    static constexpr int GAIN_MAX = 144;
    static constexpr int CONTRAST_MIN = 16;
    static constexpr int CONTRAST_MAX = 48;
    static constexpr int BRIGHTNESS_MAX = 100;
    static constexpr int BRIGHTNESS_MIDDLE = 50;

    CAdjustPanel();

    // Child "Panel 1" of `parent` at (x, y), the size of its background, with
    // its controls placed relative to that origin; false, and no window, when
    // a picture of the panel itself is missing.
    bool Create(int x, int y, plat::HWND parent, plat::UINT id);

    // The central dispatcher: applies a new value of the control `id`, shows
    // it and stores it; noSend keeps it from the camera. The automatic
    // exposure loop calls it with ID_EXPOSURE and the slider position
    // 120 - exposure value.
    void ApplyControlValue(plat::UINT id, int value, bool noSend);
    // Brightness above 100 (read unsigned: a negative one too) is 100;
    // contrast is clamped into 16..48. Both are applied and their sliders moved.
    void SetBrightnessContrast(int brightness, int contrast);
    // The digital zoom in percent, clamped into 100..400, shown as 1.0..4.0
    // and sent to the camera.
    void SetZoom(int percent);
    // reason REASON_USER (the check box) or REASON_RESTORE_EXPOSURE (start-up:
    // the exposure value is read from the camera first).
    void SetAutoExposure(bool on, int reason);
    // reason REASON_USER (a radio button) or REASON_RESTORE_WB (start-up: the
    // manual gains come from the state block). Returns the mode in force.
    int SelectWhiteBalance(int mode, int reason);
    // The current gains to a colour setting file the user chooses.
    bool SaveWhiteBalance();
    // Gains from a colour setting file the user chooses: applied, sent and
    // shown on the sliders; a file whose gains lie outside 32..144 is refused.
    bool LoadWhiteBalance();
    // Start-up, once the camera is initialised (off-line nothing is sent):
    // the stored white balance, brightness and contrast, auto exposure, and
    // zoom 1.0.
    void RestoreStoredSettings();

    int GetZoom() const { return m_zoom; }
    // The zoom slider: its position (zoom / 10) and whether it can be moved
    // (not while measuring).
    void SetZoomSliderPos(int position) { m_zoomSlider.SetPos(position); }
    int GetZoomSliderPos() const { return m_zoomSlider.GetPos(); }
    void EnableZoom(bool enable);
    bool IsZoomEnabled() const;

    // The exposure value in force (a larger value gives a darker picture)
    // and whether the automatic loop runs.
    int GetExposureValue() const { return m_exposure; }
    bool IsAutoExposure() const { return m_autoExposure; }
    int GetBrightnessOffset() const { return m_brightnessOffset; }
    int GetContrast() const { return m_contrast; }
    // 0 red, 1 green, 2 blue; unit 1/64.
    unsigned GetGain(int channel) const { return m_gains[size_t(channel)]; }
    int GetWhiteBalanceMode() const { return m_wbMode; }
    // The value box beside the slider `sliderId`; 0 for another id.
    plat::HWND GetValueBox(plat::UINT sliderId) const;

protected:
    bool OnCreate(const plat::CREATESTRUCT& cs) override;
    bool OnEraseBkgnd(plat::Dc& dc) override;
    void OnEnable(bool enabled) override;
    void OnCommand(plat::UINT id, plat::UINT code, plat::HWND control) override;
    const plat::Brush* OnCtlColor(plat::Dc& dc, plat::HWND control, plat::UINT message) override;
    plat::LRESULT OnMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;

private:
    void CreateControls();
    void ApplyGain(size_t channel, int value, bool noSend);
    void ApplyGains(const int (&gains)[3], bool noSend);
    void MoveGainSliders();
    void CheckWhiteBalanceRadio(int mode, bool checked);
    void EnableGainControls(bool enable);

    CDibImage m_background;
    CDibImage m_disabledBackground;
    CDibImage m_separator;
    plat::Font m_font;
    plat::POINT m_origin{};

    std::array<CImageStatic, 18> m_labels;
    CImageButton m_autoExposureBox;
    std::array<CImageButton, WB_MODES> m_wbRadios;  // in mode order
    CImageButton m_saveButton;
    CImageButton m_loadButton;
    CImageSlider m_exposureSlider, m_brightnessSlider, m_contrastSlider, m_zoomSlider;
    std::array<CImageSlider, 3> m_gainSliders;
    CImageEdit m_exposureBox, m_brightnessBox, m_contrastBox, m_zoomBox;
    std::array<CImageEdit, 3> m_gainBoxes;

    std::array<unsigned, 3> m_gains{64, 64, 64};
    int m_exposure = 40;
    bool m_autoExposure = true;
    int m_brightnessOffset = 0;
    int m_contrast = 32;
    int m_zoom = ZOOM_MIN;
    int m_wbMode = WB_AUTO;
};
