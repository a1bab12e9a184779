// CImageStatic: a picture label, drawn from its enabled or disabled picture.
#pragma once

#include "image/DibImage.h"
#include "platform/window/Window.h"

constexpr char IMAGE_STATIC_TEXT[] = "Image Static";
// The id of controls that have no tool tip.
constexpr plat::UINT NO_TOOLTIP_ID = 0xFFFF;

class CImageStatic : public plat::Window {
public:
    // The enabled picture sets the size; false, and no window, when either
    // picture is missing from the skin archive.
    bool Create(int x, int y, plat::HWND parent, const char* enabledPicture, const char* disabledPicture,
                plat::UINT id = NO_TOOLTIP_ID);

protected:
    bool OnEraseBkgnd(plat::Dc& dc) override;
    void OnEnable(bool enabled) override;

private:
    CDibImage m_enabled, m_disabled;
};
