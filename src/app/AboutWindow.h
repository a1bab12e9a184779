// The product information window: a borderless pop-up shaped like the
// picture "Interface\InfoV30.png" of the tool archive, its magenta pixels
// cut out. The main window creates it hidden and shows or hides it with its
// Info button; a click on the picture hides it.
#pragma once

#include "image/DibImage.h"
#include "platform/gfx/Region.h"
#include "platform/window/Window.h"

class CAboutWindow : public plat::Window {
public:
    // Creates the hidden window centred on the screen, owned by `owner`;
    // false, and no window, when the picture cannot be had.
    bool Create(const char* className, plat::HWND owner);

    // The picture's pixels that are not magenta (255, 0, 255), as runs per
    // row from the top.
    static plat::Region ShapeOf(const CDibImage& picture);

protected:
    bool OnEraseBkgnd(plat::Dc& dc) override;
    bool OnSetCursor(plat::HWND window, int hitTest, plat::UINT mouseMessage) override;
    void OnLButtonUp(plat::POINT pt, plat::UINT flags) override;

private:
    CDibImage m_picture;
};
