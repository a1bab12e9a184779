// CImageEdit: a value box drawn from a picture. It shows its window text
// (set with SetWindowText or SetValue) centred, or left-aligned with
// IES_LEFT. With IES_EDIT it holds an inner digits-only EDIT (id 0xFFFF,
// 2 pixels inside the box) in which the user types a number; the inner edit
// is shown only while the box is enabled, and the box draws its text when
// it is hidden.
#pragma once

#include <string>

#include "image/DibImage.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Font.h"
#include "platform/window/Window.h"

constexpr plat::UINT IES_EDIT = 2;
constexpr plat::UINT IES_LEFT = 8;
constexpr char IMAGE_EDIT_TEXT[] = " ";
constexpr plat::UINT IMAGE_EDIT_INNER_ID = 0xFFFF;

class CImageEdit : public plat::Window {
public:
    CImageEdit();

    // The enabled picture sets the size; false, and no window, when either
    // picture is missing from the skin archive.
    bool Create(int x, int y, plat::HWND parent, const char* enabledPicture, const char* disabledPicture,
                plat::UINT id, plat::UINT flags);
    // The panels' value box: "Interface\Panel1Edit.png" and its disabled picture.
    bool CreateDefault(int x, int y, plat::HWND parent, plat::UINT id, plat::UINT flags);

    // Shows the number ("%d").
    void SetValue(int value);
    // The leading decimal number of the text (of the inner edit with
    // IES_EDIT); 0 when the text does not begin with one, INT_MAX (INT_MIN)
    // when its digits go past an int.
    int GetValue() const;
    plat::UINT GetFlags() const { return m_flags; }
    // The inner edit (IES_EDIT), else 0.
    plat::HWND GetInnerEdit() const { return m_edit; }

protected:
    bool OnCreate(const plat::CREATESTRUCT& cs) override;
    bool OnEraseBkgnd(plat::Dc& dc) override;
    void OnEnable(bool enabled) override;
    const plat::Brush* OnCtlColor(plat::Dc& dc, plat::HWND control, plat::UINT message) override;
    plat::LRESULT OnMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;

private:
    std::string ShownText() const;
    bool InnerEditHidden() const;

    CDibImage m_enabled, m_disabled;
    plat::Bitmap m_buffer;
    plat::Font m_font;
    plat::UINT m_flags = 0;
    plat::HWND m_edit = 0;
};
