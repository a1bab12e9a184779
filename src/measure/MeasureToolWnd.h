// The measurement tool window: an owned pop-up beside the main window with
// the microscope and lens choice (the calibration store of libkelvara), the
// length, circle and angle tools, the colour under the cursor, the result
// of the current tool and the switches for stamping the scale and the
// result into stored pictures. The main window shows it in measurement
// mode, forwards preview clicks to HandleClick and has the frame handling
// draw DrawPreviewOverlays into each frame.
#pragma once

#include <array>
#include <cstdint>

#include "measure/FlatButton.h"
#include "measure/MeasureDefs.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Static.h"
#include "platform/gfx/Brush.h"
#include "platform/window/Window.h"

class CAbstractObject;

class CMeasureToolWnd : public plat::Window {
public:
    static constexpr int TOOL_NONE = ::TOOL_NONE;
    static constexpr int TOOL_SCALE = ::TOOL_SCALE;
    static constexpr int TOOL_LINE = ::TOOL_LINE;
    static constexpr int TOOL_CIRCLE = ::TOOL_CIRCLE;
    static constexpr int TOOL_ANGLE = ::TOOL_ANGLE;

    // Control ids (each also the number of its text and tool tip).
    static constexpr plat::UINT ID_DEFINE = 165;
    static constexpr plat::UINT ID_LINE = 166;
    static constexpr plat::UINT ID_CIRCLE = 167;
    static constexpr plat::UINT ID_LENS = 170;
    static constexpr plat::UINT ID_MODEL = 171;
    static constexpr plat::UINT ID_ADD_LENS = 172;
    static constexpr plat::UINT ID_ADD_MODEL = 173;
    static constexpr plat::UINT ID_DEL_LENS = 174;
    static constexpr plat::UINT ID_DEL_MODEL = 175;
    static constexpr plat::UINT ID_COLOR = 177;
    static constexpr plat::UINT ID_ANGLE = 178;
    static constexpr plat::UINT ID_SCALE_STAMP = 184;
    static constexpr plat::UINT ID_RESULT_STAMP = 185;

    static constexpr plat::RECT INFO_AREA{5, 290, 130, 326};
    static constexpr plat::RECT RESULT_AREA{6, 330, 132, 450};

    // Creates the hidden pop-up "Measure Tools" owned by `owner`.
    bool Create(const char* className, plat::HWND owner);
    // Whether a camera is connected: the tools and "Def." work only then.
    void SetCameraCheck(bool (*connected)()) { m_cameraConnected = connected; }

    // Measurement mode on or off, as the main window's Scale button sets it;
    // stored pictures carry the lens's calibration while it is on.
    void SetMeasureMode(bool on);
    bool IsMeasureMode() const;

    // Makes `kind` the current tool, latches its button and starts its
    // clicks afresh.
    void SetTool(int kind);
    int GetTool() const;
    // A left-button release on the preview, in preview coordinates; points
    // outside the 640 x 480 picture are ignored.
    void HandleClick(int x, int y);
    // The cursor over the preview and the frame's colour under it: the
    // readout (averaged over five frames) and the cursor marker into `dc`.
    void TrackCursor(int x, int y, plat::Dc& dc, plat::COLORREF color);
    // Makes a lens's calibration the display unit (see CMeasureState).
    void ApplyUnit(float pixels, float value, int type);
    void SetScaleOverlay(bool on);
    bool IsScaleOverlayOn() const;
    void SetResultOverlay(bool on);

    // One preview frame's overlays, in this order: the scale bar while the
    // window is shown, the cursor marker and colour probe while a tool is
    // active and `cursor` (preview coordinates) lies on the picture, the
    // figure while the window is shown. `display` is the 640 x 480 bottom-up
    // BGR display buffer the probe reads.
    void DrawPreviewOverlays(plat::Dc& dc, plat::POINT cursor, const uint8_t* display);
    // Its first and last steps alone, for a frame handling that probes the
    // colour itself between them.
    void DrawPreviewScale(plat::Dc& dc);
    void DrawPreviewFigure(plat::Dc& dc);

    int GetClickCount() const { return m_clickCount; }
    bool IsResultComplete() const { return m_resultComplete; }
    plat::POINT GetLastClick() const { return m_clickCount > 0 ? m_clicks[m_clickCount - 1] : plat::POINT{}; }
    plat::POINT GetCursor() const { return m_cursor; }
    plat::COLORREF GetShownColor() const { return m_shownColor; }

    // The readout and result lines as painted, for the window and its tests.
    int InfoLines(char lines[2][48]) const;
    int ResultLines(char lines[6][64]) const;

protected:
    bool OnCreate(const plat::CREATESTRUCT& cs) override;
    void OnDestroy() override;
    bool OnEraseBkgnd(plat::Dc& dc) override;
    void OnPaint(plat::Dc& dc) override;
    void OnCommand(plat::UINT id, plat::UINT code, plat::HWND control) override;
    plat::LRESULT OnNotify(int id, plat::NMHDR* header) override;
    const plat::Brush* OnCtlColor(plat::Dc& dc, plat::HWND control, plat::UINT message) override;

private:
    bool CameraConnected() const { return m_cameraConnected && m_cameraConnected(); }
    CFlatButton* ToolButton(int tool);
    void RestartTool(CAbstractObject& object);
    void AddClick(CAbstractObject& object, plat::POINT pt);
    void OnToolButton(int tool);
    void OnChooseColor();
    void RedrawResult();
    void DrawInfo(plat::Dc& dc);
    void RepaintInfo();

    // Calibration (MeasureCalibration.cpp).
    void FillModels();
    void FillLenses();
    void ApplyCurrentLens();
    void SaveUnits();
    void OnSelectModel();
    void OnSelectLens();
    void OnAddModel();
    void OnRemoveModel();
    void OnAddLens();
    void OnRemoveLens();
    void OnDefineScale();
    // The scale line is drawn: its length in real units for the lens.
    void DefineScale(double pixels);
    bool AskRemove(const std::string& name);

    bool (*m_cameraConnected)() = nullptr;
    int m_clickCount = 0;
    bool m_resultComplete = false;
    std::array<plat::POINT, 3> m_clicks{};
    plat::POINT m_cursor{};
    std::array<plat::COLORREF, 5> m_samples{};
    unsigned m_sampleCount = 0;
    plat::COLORREF m_shownColor = 0;
    plat::Brush m_background;
    plat::Font m_font;
    plat::DcPtr m_infoDc;

    std::array<plat::Static, 4> m_labels;
    plat::ComboBox m_models;
    plat::ComboBox m_lenses;
    CFlatButton m_addModel, m_delModel, m_define, m_addLens, m_delLens;
    CFlatButton m_lineTool, m_circleTool, m_angleTool, m_colorButton;
    plat::Button m_scaleStamp;
    plat::Button m_resultStamp;
};
