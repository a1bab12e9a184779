// The small text input dialog of the calibration commands: a model's name,
// or a lens's magnification (digits and a point only, centred, with an "X"
// after it). Empty text is refused with a message and the dialog stays.
#pragma once

#include <string>

#include "platform/controls/Dialog.h"

class CInputDialog : public plat::Dialog {
public:
    static constexpr int IDD = 150;
    static constexpr int ID_TEXT = 1035;
    static constexpr int ID_X_LABEL = 1036;
    static constexpr int MAX_TEXT = 32;
    // Alignment of the text.
    static constexpr int ALIGN_NONE = 0;
    static constexpr int ALIGN_CENTER = 1;
    static constexpr int ALIGN_RIGHT = 2;

    CInputDialog();

    std::string m_text;
    // Replaces the caption "Input Microscope Model" when not empty.
    std::string m_title;
    // Shown for empty text; "Model name can't be empty." when empty.
    std::string m_emptyMessage;
    int m_digitsOnly = 0;
    int m_alignment = ALIGN_NONE;
    int m_showX = 0;
    // The most characters the edit takes (at most MAX_TEXT).
    int m_maxChars = MAX_TEXT;
    std::string m_lastAccepted;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(plat::UINT id, plat::UINT code, plat::HWND control) override;
};

// The calibration dialogs' frame: a modal caption with a close box, the
// size in dialog units, the 10-point "System" font; items to be added.
plat::DialogTemplate CalibrationDialogTemplate(const char* caption, int cx, int cy);

// The digits-and-point filter of the calibration dialogs: when the edit's
// text holds only "0"-"9" and ".", it becomes `lastAccepted`; otherwise the
// edit gets `lastAccepted` back, the default beep sounds and the caret
// returns to where it was before the change.
void FilterDigitsAndPoint(plat::HWND dialog, int editId, std::string& lastAccepted);
