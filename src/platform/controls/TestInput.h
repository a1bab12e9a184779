// plat::test helpers that drive the standard controls and dialogs through
// the input path (clicks and keys), as a user would.
#pragma once

#include <string_view>

#include "platform/Types.h"

namespace plat::test {

// Types the text into the focus window: letters, digits and blanks as key
// presses (Shift for capitals), other characters as their WM_CHAR.
void TypeText(std::string_view text);
// Opens the combo box `id` of `parent` with a click, scrolls its list to the
// item and clicks it. False when there is no such combo box or item.
bool PickComboItem(HWND parent, int id, int index);
// Clicks the button `id` of a dialog; false when it is missing.
bool PressDialogButton(HWND dialog, int id);

}  // namespace plat::test
