// The measurement tool window: an owned pop-up beside the main window with
// the microscope and lens choice, the length, circle and angle tools, the
// colour under the cursor and the switches for stamping the scale and the
// result into saved pictures. For now it keeps what the main window sets
// and the preview clicks it forwards; the tools follow.
#pragma once

#include "platform/window/Window.h"

class CMeasureToolWnd : public plat::Window {
public:
    // Current tools.
    static constexpr int TOOL_NONE = 0;
    static constexpr int TOOL_SCALE = 2;
    static constexpr int TOOL_LINE = 3;
    static constexpr int TOOL_CIRCLE = 4;
    static constexpr int TOOL_ANGLE = 5;

    // Creates the hidden pop-up "Measure Tools" owned by `owner`.
    bool Create(const char* className, plat::HWND owner);

    // Makes `kind` the current tool and starts its clicks afresh.
    void SetTool(int kind);
    int GetTool() const { return m_tool; }
    // The scale stamp switch for saved pictures.
    void SetScaleOverlay(bool on) { m_scaleOverlay = on; }
    bool IsScaleOverlayOn() const { return m_scaleOverlay; }
    // A left-button release on the preview, in preview coordinates; points
    // outside the 640 x 480 picture are ignored.
    void HandleClick(int x, int y);
    int GetClickCount() const { return m_clickCount; }
    plat::POINT GetLastClick() const { return m_lastClick; }

protected:
    bool OnEraseBkgnd(plat::Dc& dc) override;

private:
    int m_tool = TOOL_NONE;
    bool m_scaleOverlay = false;
    int m_clickCount = 0;
    plat::POINT m_lastClick{};
};
