// CImageSlider: a horizontal slider drawn from a background and a thumb
// picture. The thumb travels exactly 100 pixels whatever the background's
// width; positions map onto that travel with truncating integer arithmetic.
// Dragging the thumb posts WM_SLIDER_CHANGED (id, position) on every move;
// after a click the slider has the focus and the arrow and page keys move it.
#pragma once

#include "image/DibImage.h"
#include "platform/gfx/Bitmap.h"
#include "platform/window/Window.h"

constexpr plat::UINT WM_SLIDER_CHANGED = plat::WM_USER + 14;
constexpr char IMAGE_SLIDER_TEXT[] = "Image Slider";
constexpr int SLIDER_TRAVEL = 100;

class CImageSlider : public plat::Window {
public:
    // Background (sets the size), background disabled, thumb, thumb disabled.
    bool Create(int x, int y, plat::HWND parent, plat::UINT id, const char* background,
                const char* backgroundDisabled, const char* thumb, const char* thumbDisabled);
    // The skin's slider, lifted 4 pixels above (x, y).
    bool CreateDefault(int x, int y, plat::HWND parent, plat::UINT id);

    // max <= min widens the range to min..min + 1. A position below the new
    // minimum is raised to it; one above the maximum stays until SetPos.
    void SetRange(int min, int max, bool redraw);
    // Returns the previous page size.
    int SetPageSize(int pageSize);
    // Clamps into the range, moves the thumb and redraws; notifies nobody.
    void SetPos(int pos);

    int GetPos() const { return m_pos; }
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    int GetPageSize() const { return m_pageSize; }
    // The thumb's offset on its travel, 0..100.
    int GetThumbOffset() const { return m_thumb.left; }

protected:
    bool OnEraseBkgnd(plat::Dc& dc) override;
    void OnLButtonDown(plat::POINT pt, plat::UINT flags) override;
    void OnMouseMove(plat::POINT pt, plat::UINT flags) override;
    void OnLButtonUp(plat::POINT pt, plat::UINT flags) override;
    void OnCaptureChanged(plat::HWND gaining) override;
    void OnKeyDown(plat::UINT vk, plat::UINT flags) override;
    void OnEnable(bool enabled) override;

private:
    void PlaceThumb(int left);
    void ThumbFromPos();
    void Notify();

    CDibImage m_background, m_backgroundDisabled, m_thumbPicture, m_thumbDisabled;
    plat::Bitmap m_buffer;
    int m_min = 0;
    int m_max = 100;
    int m_pageSize = 10;
    int m_pos = 0;
    plat::RECT m_thumb;
    bool m_buttonDown = false;
    bool m_dragging = false;
    bool m_captured = false;
    int m_grabOffset = 0;
    plat::POINT m_pressPoint;
};
