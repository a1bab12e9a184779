// CImageComboBox: the platform's drop-down list combo box with a skin
// picture for its closed box. The window takes the picture's size; the height
// given at creation sizes only the drop-down list. The owner adds the items
// (AddString or CB_ADDSTRING) and hears CBN_SELCHANGE as from any combo box.
#pragma once

#include "image/DibImage.h"
#include "platform/controls/ComboBox.h"
#include "platform/gfx/Font.h"

class CImageComboBox : public plat::ComboBox {
public:
    CImageComboBox();
    // Loads the background picture; call it before creating the window.
    bool SetPicture(const char* name);

protected:
    bool OnCreate(const plat::CREATESTRUCT& cs) override;
    void PaintControl(plat::Dc& dc) override;
    void OnKillFocus(plat::HWND gaining) override;
    bool ReflectNotify(plat::UINT code) override;

private:
    CDibImage m_picture;
    plat::Font m_font;
    bool m_hasPicture = false;
};
