// PNG output of a bitmap, for screenshots and test pictures.
#pragma once

#include "platform/gfx/Bitmap.h"

namespace plat {

// Writes the bitmap as an 8-bit RGB PNG (any bit depth is converted); false
// when the file cannot be written or the bitmap is empty.
bool SavePng(const Bitmap& bitmap, const char* path);

}  // namespace plat
