// The system icons (question, error, information, exclamation, application),
// drawn by us at 32 x 32 pixels, and the message beep.
#pragma once

#include "platform/Types.h"
#include "platform/gfx/Dc.h"

namespace plat {

using HICON = uintptr_t;  // 0 is no icon

constexpr int IDI_APPLICATION = 32512;
constexpr int IDI_HAND = 32513;
constexpr int IDI_ERROR = IDI_HAND;
constexpr int IDI_QUESTION = 32514;
constexpr int IDI_EXCLAMATION = 32515;
constexpr int IDI_WARNING = IDI_EXCLAMATION;
constexpr int IDI_ASTERISK = 32516;
constexpr int IDI_INFORMATION = IDI_ASTERISK;

constexpr int ICON_SIZE = 32;

// A system icon by id; 0 for an id we do not have.
HICON LoadIcon(int id);
// Draws the icon with its top-left corner at (x, y); false for no icon.
bool DrawIcon(Dc& dc, int x, int y, HICON icon);
// The icon that goes with a message box type's MB_ICON* bits (0: none).
HICON IconForMessageBoxType(UINT type);

// The beep of a message box type (0xFFFFFFFF: the plain beep). Told to the
// test hooks; no display rings a bell yet.
bool MessageBeep(UINT type);

}  // namespace plat
