// What the adjustment and view panels share in building their children: the
// skin's naming of a picture's states, labels and four-picture buttons made
// from one base name, a value box shown through a format, and the
// translation of main-window positions into the panel's own.
#pragma once

#include <cstdio>
#include <string>

#include "platform/Types.h"
#include "platform/window/Window.h"
#include "ui/ImageButton.h"
#include "ui/ImageStatic.h"

// "Interface\Name.png" with a state before the extension:
// SkinVariant("Interface\Name.png", "Disable") is "Interface\NameDisable.png".
std::string SkinVariant(const char* picture, const char* state);

// A label from its picture and the picture's Disable variant; `at` is in the
// panel's coordinates.
bool CreateLabel(CImageStatic& label, plat::POINT at, plat::HWND parent, const char* picture,
                 plat::UINT id = NO_TOOLTIP_ID);
// A button from its picture and the Disable, Select and Hover variants.
bool CreateStateButton(CImageButton& button, plat::POINT at, plat::HWND parent, plat::UINT id, const char* picture,
                       plat::UINT style);

// Enables or disables a control that exists, when that changes its state.
void EnableControl(const plat::Window& control, bool enable);

// A main-window position in the coordinates of a panel whose origin is `origin`.
constexpr plat::POINT InPanel(plat::POINT mainWindowAt, plat::POINT origin) {
    return plat::POINT{mainWindowAt.x - origin.x, mainWindowAt.y - origin.y};
}

// Sets a window's text from a format; the text is built on the stack, so a
// value shown for every few frames costs no allocation here.
template <typename... Args>
void ShowFormatted(plat::HWND box, const char* format, Args... args) {
    char text[32];
    std::snprintf(text, sizeof text, format, args...);
    plat::SetWindowText(box, text);
}
