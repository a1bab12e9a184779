// A plain push button drawn by us (message boxes and samples): face colour,
// raised edge, sunken while pressed with the pointer inside, WM_COMMAND
// BN_CLICKED posted to the parent when released inside.
#pragma once

#include "platform/ui/Window.h"

namespace plat {

class PlainButton : public Window {
public:
    explicit PlainButton(COLORREF face = CLR_INVALID) : m_face(face) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    COLORREF m_face;  // CLR_INVALID: the system's button face
    bool m_pressed = false;
    bool m_inside = false;
};

}  // namespace plat
