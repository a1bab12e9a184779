// The Define Scale dialog: the real distance between the two points the
// user clicked, as a value and a unit ("mm", "um", "nm"), for the lens
// named in the (usually read-only) description.
#pragma once

#include <string>

#include "platform/controls/Dialog.h"

class CScaleDialog : public plat::Dialog {
public:
    static constexpr int IDD = 146;
    static constexpr int ID_DESCRIPTION = 1035;
    static constexpr int ID_VALUE = 1032;
    static constexpr int ID_UNIT = 1034;
    static constexpr float MAX_VALUE = 9999;

    CScaleDialog();

    float m_value = 0;
    std::string m_description;
    // The unit box's selection (0 mm, 1 um, 2 nm); -1 until the dialog ran.
    int m_unitIndex = -1;
    int m_descriptionReadOnly = 0;
    std::string m_lastAccepted;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(plat::UINT id, plat::UINT code, plat::HWND control) override;

private:
    // The dialog filling the description itself is no typing to filter.
    bool m_filling = false;
};
