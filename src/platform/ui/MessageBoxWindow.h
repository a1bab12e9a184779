// Internal: the real message box window of displays that show one.
#pragma once

#include "platform/Types.h"

namespace plat::detail {

// Shows a modal box (owner's top-level disabled meanwhile) and returns the
// button chosen.
int RunMessageBoxWindow(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace plat::detail
