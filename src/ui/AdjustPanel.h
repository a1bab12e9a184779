// The adjustment panel: exposure, digital zoom, brightness, contrast and
// white balance, at the right-hand top of the main window. For now it draws
// its background and keeps the zoom the main window sets; the controls follow.
#pragma once

#include "image/DibImage.h"
#include "platform/window/Window.h"

class CAdjustPanel : public plat::Window {
public:
    static constexpr int ZOOM_MIN = 100;
    static constexpr int ZOOM_MAX = 400;

    // Child "Panel 1" of `parent` at (x, y), the size of its background;
    // false, and no window, when a picture is missing.
    bool Create(int x, int y, plat::HWND parent, plat::UINT id);

    // The digital zoom in percent, clamped into 100..400 and sent to the camera.
    void SetZoom(int percent);
    int GetZoom() const { return m_zoom; }
    // The zoom slider: its position (zoom / 10) and whether it can be moved.
    void SetZoomSliderPos(int position) { m_zoomSliderPos = position; }
    int GetZoomSliderPos() const { return m_zoomSliderPos; }
    void EnableZoom(bool enable) { m_zoomEnabled = enable; }
    bool IsZoomEnabled() const { return m_zoomEnabled; }

protected:
    bool OnEraseBkgnd(plat::Dc& dc) override;
    void OnEnable(bool enabled) override;

private:
    CDibImage m_background;
    CDibImage m_disabledBackground;
    CDibImage m_separator;
    int m_zoom = ZOOM_MIN;
    int m_zoomSliderPos = ZOOM_MIN / 10;
    bool m_zoomEnabled = true;
};
