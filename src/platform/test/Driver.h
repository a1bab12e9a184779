// plat::test, the input driver: drive the headless display the way a user
// would (mouse, keys, text, the standard controls) and read back what the
// screen shows. Input goes through the same path as a real backend's
// (plat::input), so windows cannot tell a test from a user.
#pragma once

#include <string_view>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/window/Cursor.h"
#include "platform/window/Display.h"

namespace plat::test {

// Installs a fresh headless display with a virtual screen of this size;
// call before creating windows.
void UseHeadlessDisplay(int width = 1280, int height = 1024);

// Handles everything pending (sent and posted messages, paints, due timers)
// until nothing is left; returns the messages dispatched. Timers not yet
// due are not waited for.
int RunUntilIdle();
// Runs the loop for `ms` milliseconds of real time (timers fire).
void RunFor(unsigned ms);

// Mouse at screen points; each call runs the loop until idle afterwards.
void MoveMouse(POINT screenPt);
void MouseDown(POINT screenPt, input::Button button = input::LEFT);
void MouseUp(POINT screenPt, input::Button button = input::LEFT);
void Click(POINT screenPt, input::Button button = input::LEFT);
// Press at `from`, move in `steps` steps to `to`, release there.
void Drag(POINT from, POINT to, int steps = 4);
// The screen point at the centre of the child `id` of `parent`; (-1, -1)
// when there is no such child.
POINT ControlCenter(HWND parent, int id);
// Moves onto the control and clicks its centre; false when it is missing.
bool ClickControl(HWND parent, int id);
// A key going down and up (with MOD_* modifiers).
void PressKey(UINT vk, UINT modifiers = 0);
// Types the text into the focus window: letters, digits and blanks as key
// presses (Shift for capitals), other characters as their WM_CHAR.
void TypeText(std::string_view text);
// Opens the combo box `id` of `parent` with a click, scrolls its list to the
// item and clicks it. False when there is no such combo box or item.
bool PickComboItem(HWND parent, int id, int index);
// Clicks the button `id` of a dialog; false when it is missing.
bool PressDialogButton(HWND dialog, int id);

// The screen as shown: desktop, then visible top-level windows bottom-up,
// shaped ones only where their region is.
Bitmap ComposeScreen();
COLORREF ScreenPixel(int x, int y);
// A pixel of a window's client area (CLR_INVALID outside it).
COLORREF WindowPixel(HWND hwnd, int clientX, int clientY);
bool SaveScreenshot(const char* path);
// The whole window, frame included.
bool SaveWindowScreenshot(HWND hwnd, const char* path);

// Rectangles handed to the display since the last call (window coordinates
// of their top-level).
std::vector<std::pair<HWND, RECT>> TakePresented();

// The desktop colour behind every window.
constexpr COLORREF DESKTOP_COLOR = 0x00A56E3A;

}  // namespace plat::test
