// Cursors: the system's arrow, hand and wait cursors, set on the window
// under the pointer (WM_SETCURSOR) as on Windows.
#pragma once

#include "platform/Types.h"

namespace plat {

using HCURSOR = uintptr_t;  // 0 is no cursor

constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_HAND = 32649;

// A system cursor; 0 for an id we do not have.
HCURSOR LoadCursor(int id);
// Makes the cursor the one shown over the window under the pointer;
// returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Where the pointer is, in screen coordinates.
bool GetCursorPos(POINT* pt);

// State of a key or mouse button as the input path last saw it: bit 15 set
// while it is down (VK_LBUTTON, VK_RBUTTON, VK_SHIFT, VK_CONTROL, VK_MENU
// and every key that came through plat::input).
short GetKeyState(int vk);
short GetAsyncKeyState(int vk);

}  // namespace plat
