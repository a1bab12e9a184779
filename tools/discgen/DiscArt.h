// The sample disc's pictures, drawn with the platform's drawing calls and
// written as 24-bit BMP files.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace discgen {

struct Rgb {
    int r = 0, g = 0, b = 0;
    plat::COLORREF Ref() const;
    Rgb Scaled(int percent) const;
};

enum class ButtonState { NORMAL, CLICK, DISABLE, HILIGHT };

// A page background: a vertical gradient with a title and a subtitle.
plat::Bitmap Background(Rgb top, Rgb bottom, const std::string& title, const std::string& subtitle);
// A rectangular button face in one of its states.
plat::Bitmap ButtonFace(int width, int height, Rgb face, const std::string& label, ButtonState state);
// A round button on the page's colour `around`, and its mask (black inside).
plat::Bitmap RoundButton(int diameter, Rgb face, Rgb around, const std::string& label, ButtonState state);
plat::Bitmap RoundMask(int diameter);
// Picture `index` of the slideshow: rings and stripes in its own colours.
plat::Bitmap SlidePicture(int width, int height, int index);
// The pictures one under the other (all of the first one's width).
plat::Bitmap Stack(const std::vector<plat::Bitmap>& pictures);

bool WriteBmp(const plat::Bitmap& bitmap, const std::string& path);

}  // namespace discgen
