/*
 * Builds the recording confirmation from an in-memory dialog template: a caption, an empty icon
 * slot, the message text and OK and Cancel buttons, laid out in dialog units. The constructor
 * hands the template to the Dialog base. OnInitDialog puts the system question icon into the slot
 * before the base initialisation runs.
 */
#include "capture/RecordConfirmDialog.h"

#include "platform/controls/Icon.h"
#include "platform/window/MessageLoop.h"

using namespace plat;

namespace {

DialogTemplate ConfirmTemplate() {
    DialogTemplate t;
    t.caption = RECORD_CONFIRM_CAPTION;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 135;
    t.cy = 63;
    t.fontFace = "System";
    t.pointSize = 12;
    // The icon static starts with no text and no icon. OnInitDialog fills it through STM_SETICON.
    t.items = {
        {"STATIC", "", CRecordConfirmDialog::ID_ICON, 7, 10, 20, 20, WS_VISIBLE | SS_ICON},
        {"STATIC", RECORD_CONFIRM_TEXT, CRecordConfirmDialog::ID_TEXT, 29, 20, 91, 8, WS_VISIBLE},
        {"BUTTON", "OK", IDOK, 22, 44, 40, 12, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {"BUTTON", "Cancel", IDCANCEL, 75, 44, 40, 12, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    };
    return t;
}

}  // namespace

CRecordConfirmDialog::CRecordConfirmDialog() : Dialog(ConfirmTemplate()) {}

bool CRecordConfirmDialog::OnInitDialog() {
    // The icon is set first, and the base's return value is passed on unchanged.
    SendMessage(GetDlgItem(GetSafeHwnd(), ID_ICON), STM_SETICON, WPARAM(LoadIcon(IDI_QUESTION)), 0);
    return Dialog::OnInitDialog();
}
