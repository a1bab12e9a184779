// The view panel: the strip along the bottom of the main window with the
// picture format (resolution and quality), flips, colour channels, cross
// line, focus reference and the full-screen button. The flips, channels and
// focus flag go to the view options and the cross line to the state block,
// where the frame handling reads them; resolution and quality are stored and
// sent to the camera.
#pragma once

#include <array>
#include <functional>

#include "image/DibImage.h"
#include "platform/gfx/Font.h"
#include "platform/window/Window.h"
#include "ui/ImageButton.h"
#include "ui/ImageComboBox.h"
#include "ui/ImageEdit.h"
#include "ui/ImageStatic.h"

class CViewPanel : public plat::Window {
public:
    static constexpr plat::UINT ID_RESOLUTION = 111;
    static constexpr plat::UINT ID_QUALITY = 113;
    static constexpr plat::UINT ID_FULL_SCREEN = 133;
    static constexpr plat::UINT ID_VERTICAL_FLIP = 134;
    static constexpr plat::UINT ID_HORIZONTAL_FLIP = 135;
    static constexpr plat::UINT ID_RED = 136;
    static constexpr plat::UINT ID_GREEN = 137;
    static constexpr plat::UINT ID_BLUE = 138;
    static constexpr plat::UINT ID_FOCUS = 142;
    static constexpr plat::UINT ID_BLACK_CROSS_LINE = 144;
    static constexpr plat::UINT ID_WHITE_CROSS_LINE = 145;

    static constexpr int RESOLUTIONS = 9;
    static constexpr int QUALITIES = 3;
    static constexpr int RESET_RESOLUTION_INDEX = 5;  // "3M(2048x1536)"
    static constexpr int RESET_QUALITY_INDEX = 0;     // "Best"
    // What a stored quality outside 0..2 becomes ("Fine").
    static constexpr int FALLBACK_QUALITY_INDEX = 1;
    static constexpr plat::UINT IDS_NO_10M = 61239;

    CViewPanel();

    // Child "Panel 3" of `parent` at (x, y), the size of its background;
    // false, and no window, when a picture is missing.
    bool Create(int x, int y, plat::HWND parent, plat::UINT id);

    // Start-up, once the camera is initialised: the stored resolution (the
    // 10M one falls back to index 5 on a camera without it) and quality.
    void RestoreStoredFormat();
    // Selects, stores and sends resolution index 5.
    void ResetResolution();
    // Selects, stores and sends quality index 0.
    void ResetQuality();
    // Locked: the format is reset to what stamped pictures need and both
    // lists are disabled; unlocked: both are enabled again.
    void LockFormat(bool lock);
    bool IsFormatLocked() const { return m_formatLocked; }
    // The focus measure, "%.2f", shown only while the focus reference is on.
    void ShowFocusValue(float value);

    // What the Full Screen button does (the main window's switch).
    void SetFullScreenSwitch(std::function<void()> enterFullScreen) { m_enterFullScreen = std::move(enterFullScreen); }
    // Redraws the preview at once; the panel asks for it off-line, where no
    // frame follows a change of the marks.
    void SetPreviewRedraw(std::function<void()> redraw) { m_redrawPreview = std::move(redraw); }

    plat::HWND GetFocusValueBox() const { return m_focusValue.GetSafeHwnd(); }
    int GetResolutionSelection() const { return m_resolution.GetCurSel(); }
    int GetQualitySelection() const { return m_quality.GetCurSel(); }

protected:
    bool OnCreate(const plat::CREATESTRUCT& cs) override;
    bool OnEraseBkgnd(plat::Dc& dc) override;
    void OnEnable(bool enabled) override;
    void OnCommand(plat::UINT id, plat::UINT code, plat::HWND control) override;
    const plat::Brush* OnCtlColor(plat::Dc& dc, plat::HWND control, plat::UINT message) override;

private:
    void CreateControls();
    void ToggleChannel(size_t channel);
    void SelectCrossLine(plat::UINT id);
    void ToggleFocusReference();
    void ChangeResolution();
    void RedrawPreviewOffLine();

    CDibImage m_background;
    CDibImage m_channelBackground;
    CDibImage m_separator;
    CDibImage m_crossLineBackground;
    plat::Font m_font;
    plat::POINT m_origin{};

    std::array<CImageStatic, 5> m_labels;
    CImageButton m_blackCrossLine, m_whiteCrossLine;
    std::array<CImageButton, 3> m_channels;  // red, green, blue
    CImageButton m_horizontalFlip, m_verticalFlip, m_fullScreen;
    CImageButton m_focusBox;
    CImageEdit m_focusValue;
    CImageComboBox m_resolution, m_quality;

    bool m_formatLocked = false;
    std::function<void()> m_enterFullScreen;
    std::function<void()> m_redrawPreview;
};
