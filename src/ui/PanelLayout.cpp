/*
 * Panel helpers that build child controls from one skin picture name. SkinVariant derives the
 * state names that CreateLabel and CreateStateButton pass on.
 */
#include "ui/PanelLayout.h"

std::string SkinVariant(const char* picture, const char* state) {
    std::string name(picture);
    const size_t dot = name.rfind('.');
    // Inserts before the last dot. With no dot the state is appended: "Arrow" with "Hover" gives
    // "ArrowHover".
    name.insert(dot == std::string::npos ? name.size() : dot, state);
    return name;
}

bool CreateLabel(CImageStatic& label, plat::POINT at, plat::HWND parent, const char* picture, plat::UINT id) {
    return label.Create(at.x, at.y, parent, picture, SkinVariant(picture, "Disable").c_str(), id);
}

bool CreateStateButton(CImageButton& button, plat::POINT at, plat::HWND parent, plat::UINT id, const char* picture,
                       plat::UINT style) {
    return button.Create(at.x, at.y, parent, id, picture, SkinVariant(picture, "Disable").c_str(),
                         SkinVariant(picture, "Select").c_str(), SkinVariant(picture, "Hover").c_str(), style);
}

void EnableControl(const plat::Window& control, bool enable) {
    const plat::HWND hwnd = control.GetSafeHwnd();
    // A control whose creation failed has no handle and is skipped.
    if (hwnd && plat::IsWindowEnabled(hwnd) != enable) plat::EnableWindow(hwnd, enable);
}
