// The small modal question before a recording starts: OK records, Cancel
// (or closing it) leaves everything as it was.
#pragma once

#include "platform/controls/Dialog.h"

constexpr char RECORD_CONFIRM_CAPTION[] = "Recording ?";
constexpr char RECORD_CONFIRM_TEXT[] = "It will start to recording clip.";

class CRecordConfirmDialog : public plat::Dialog {
public:
    static constexpr int ID_ICON = 1030;
    static constexpr int ID_TEXT = 1029;

    CRecordConfirmDialog();

protected:
    bool OnInitDialog() override;
};
