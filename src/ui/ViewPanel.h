// The view panel: the strip along the bottom of the main window with the
// picture format (resolution and quality), flips, colour channels, cross
// line, focus reference and the full-screen button. For now it draws its
// background and offers what the main window calls; the controls follow.
#pragma once

#include <functional>

#include "image/DibImage.h"
#include "platform/window/Window.h"

class CViewPanel : public plat::Window {
public:
    static constexpr int RESET_RESOLUTION_INDEX = 5;  // "3M(2048x1536)"
    static constexpr int RESET_QUALITY_INDEX = 0;     // "Best"

    // Child "Panel 3" of `parent` at (x, y), the size of its background;
    // false, and no window, when a picture is missing.
    bool Create(int x, int y, plat::HWND parent, plat::UINT id);

    // Stores resolution index 5 and sends it to the camera.
    void ResetResolution();
    // Stores quality index 0 and sends it to the camera.
    void ResetQuality();
    // Locked: the format is reset to what stamped pictures need and cannot be
    // changed; unlocked: it can be chosen again.
    void LockFormat(bool lock);
    bool IsFormatLocked() const { return m_formatLocked; }

    // What the Full Screen button does (the main window's switch).
    void SetFullScreenSwitch(std::function<void()> enterFullScreen) { m_enterFullScreen = std::move(enterFullScreen); }

protected:
    bool OnEraseBkgnd(plat::Dc& dc) override;
    void OnEnable(bool enabled) override;

private:
    CDibImage m_background;
    CDibImage m_channelBackground;
    CDibImage m_separator;
    CDibImage m_crossLineBackground;
    bool m_formatLocked = false;
    std::function<void()> m_enterFullScreen;
};
