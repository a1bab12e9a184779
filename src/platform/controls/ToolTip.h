// Tool tips for the children of a window: after the pointer has rested on a
// child for the hover delay, the text its owner gives for the child's id
// (WM_NOTIFY TTN_NEEDTEXT, asked of the owner, then of its parents until one
// answers) is shown in a small pop-up under the pointer. A press or leaving
// the child hides it. The tips follow the mouse messages of the loop (an
// input hook) and time only a pending or shown tip, so enabled tips do not
// wake an idle program. The tip window (class "tooltips_class32") carries the
// text shown as its window text, empty while hidden.
#pragma once

#include "platform/Types.h"

namespace plat {

constexpr unsigned TOOLTIP_DELAY_MS = 500;
constexpr unsigned TOOLTIP_SHOW_MS = 5000;

bool EnableToolTips(HWND owner, bool enable = true);

}  // namespace plat
