// Dialog templates the dialog tests and the controls demo share.
#pragma once

#include "platform/controls/Dialog.h"

namespace sample {

// A small confirmation dialog: an icon (control 1030), a text, OK (the
// default) and Cancel.
inline plat::DialogTemplate Confirmation() {
    using namespace plat;
    DialogTemplate t;
    t.caption = "Recording ?";
    t.cx = 135;
    t.cy = 63;
    t.fontFace = "System";
    t.pointSize = 12;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.items = {
        {"STATIC", "", 1030, 7, 10, 20, 20, WS_VISIBLE | SS_ICON},
        {"STATIC", "It will start to recording clip.", 1029, 29, 20, 91, 8, WS_VISIBLE | SS_LEFT},
        {"BUTTON", "OK", IDOK, 22, 44, 40, 12, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {"BUTTON", "Cancel", IDCANCEL, 75, 44, 40, 12, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    };
    return t;
}

}  // namespace sample
