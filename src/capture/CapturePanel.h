// The capture panel in the lower right of the main window: still pictures,
// timed series and video, the save folder and the stamp switches. For now it
// draws its background and keeps the raw-capture enable the main window
// sets; the controls follow.
#pragma once

#include "image/DibImage.h"
#include "platform/window/Window.h"

class CCapturePanel : public plat::Window {
public:
    // Child "Capture Panel" of `parent` at (x, y), the size of its
    // background; false, and no window, when the picture is missing.
    bool Create(int x, int y, plat::HWND parent, plat::UINT id);

    // The raw-capture button: disabled while stamps are to be drawn into
    // saved pictures.
    void EnableRawCapture(bool enable) { m_rawCaptureEnabled = enable; }
    bool IsRawCaptureEnabled() const { return m_rawCaptureEnabled; }

protected:
    bool OnEraseBkgnd(plat::Dc& dc) override;

private:
    CDibImage m_background;
    bool m_rawCaptureEnabled = true;
};
