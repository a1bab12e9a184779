// The colour chooser: 48 basic colours, 16 custom colours, red, green and
// blue values with a preview, "Add to Custom Colors", OK and Cancel. The
// initial colour is selected (its swatch when it is a basic colour).
//
// Under test the hooks may answer a chooser without showing it
// (platform/TestHooks.h).
#pragma once

#include "platform/Types.h"

namespace plat {

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;

struct CHOOSECOLOR {
    HWND hwndOwner = 0;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr;  // 16 colours, kept between calls by the caller
    DWORD Flags = 0;
};

// True when the user chose a colour (in rgbResult).
bool ChooseColor(CHOOSECOLOR* cc);

class ColorDialog {
public:
    explicit ColorDialog(COLORREF initial = 0, DWORD flags = 0, HWND parent = 0);
    ColorDialog(const ColorDialog&) = delete;
    ColorDialog& operator=(const ColorDialog&) = delete;
    int DoModal();  // IDOK or IDCANCEL
    COLORREF GetColor() const { return m_cc.rgbResult; }
    COLORREF customColors[16];

private:
    CHOOSECOLOR m_cc;
};

// The basic colours, row by row.
const COLORREF* BasicColors();  // 48 entries

}  // namespace plat
