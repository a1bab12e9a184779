// What the skinned controls share: pictures from the skin archive, the rule
// for drawing enabled or disabled, and painting at once.
#pragma once

#include <initializer_list>
#include <utility>

#include "platform/Types.h"

class CDibImage;

// Loads each named picture into its image; false as soon as one fails.
bool LoadSkinPictures(std::initializer_list<std::pair<const char*, CDibImage*>> pictures);

// A control is drawn enabled when its own window and its parent are enabled.
bool IsShownEnabled(plat::HWND hwnd);

// Invalidates the whole control with erase and paints it now.
void RedrawNow(plat::HWND hwnd);

// Invalidates the whole control with erase; it paints when the loop is idle.
void InvalidateControl(plat::HWND hwnd);
