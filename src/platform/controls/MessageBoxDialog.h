// Internal: the message box of displays that show one, a dialog from a
// template with the standard buttons, text and icon.
#pragma once

#include "platform/Types.h"

namespace plat::detail {

// Shows a modal box (owner's top-level disabled meanwhile) and returns the
// button chosen.
int RunMessageBoxDialog(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace plat::detail
