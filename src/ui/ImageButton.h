// CImageButton: a button drawn from skin pictures. One class makes the plain
// button, the check box and radio-like toggle (IBS_TOGGLE: the parent keeps
// the checked state with SetCheck) and the tab "tag" (IBS_TAG: the parent
// keeps the active state with SetActive); IBS_HOVER shows the hover picture
// while the pointer is over it. A click released inside posts WM_COMMAND
// (id, BN_CLICKED, the button's handle) to the parent.
#pragma once

#include <array>

#include "image/DibImage.h"
#include "platform/window/Window.h"

constexpr plat::UINT IBS_HOVER = 4;
constexpr plat::UINT IBS_TOGGLE = 8;
constexpr plat::UINT IBS_TAG = 16;

constexpr char IMAGE_BUTTON_TEXT[] = "Image Button";
constexpr char TAG_BUTTON_TEXT[] = "Tag Button";

class CImageButton : public plat::Window {
public:
    // Loads normal (which sets the size), disabled, select and hover; false,
    // and no window, when one is missing from the skin archive.
    bool Create(int x, int y, plat::HWND parent, plat::UINT id, const char* normal, const char* disabled,
                const char* select, const char* hover, plat::UINT style = 0);
    // The skin's check box: unchecked, unchecked disabled, checked, checked
    // disabled (in the hover slot), style IBS_TOGGLE.
    bool CreateCheckBox(int x, int y, plat::HWND parent, plat::UINT id);
    // A tag: active (sets the size), inactive, disabled, select, hover and
    // inactive hover; callers pass IBS_TAG (with IBS_HOVER: 20).
    bool CreateTag(int x, int y, plat::HWND parent, plat::UINT id, const char* active, const char* inactive,
                   const char* disabled, const char* select, const char* hover, const char* inactiveHover,
                   plat::UINT style);

    void SetCheck(bool checked);
    bool GetCheck() const { return m_checked; }
    void SetActive(bool active);
    bool GetActive() const { return m_active; }
    // Enables or disables the window when that changes its state.
    void SetEnabled(bool enabled);
    plat::UINT GetStyle() const { return m_style; }

protected:
    bool OnEraseBkgnd(plat::Dc& dc) override;
    void OnLButtonDown(plat::POINT pt, plat::UINT flags) override;
    void OnMouseMove(plat::POINT pt, plat::UINT flags) override;
    void OnLButtonUp(plat::POINT pt, plat::UINT flags) override;
    void OnCaptureChanged(plat::HWND gaining) override;
    void OnEnable(bool enabled) override;

private:
    enum Slot { NORMAL, DISABLED, SELECT, HOVER, INACTIVE, INACTIVE_HOVER, SLOTS };

    bool CreateButtonWindow(int x, int y, plat::HWND parent, plat::UINT id, const char* text, const CDibImage& sizing);
    Slot ChooseSlot() const;
    bool Inside(plat::POINT pt) const;

    std::array<CDibImage, SLOTS> m_pictures;
    plat::UINT m_style = 0;
    bool m_pressed = false;
    bool m_pressedInside = false;
    bool m_captured = false;
    bool m_hover = false;
    bool m_checked = false;
    bool m_active = false;
};
