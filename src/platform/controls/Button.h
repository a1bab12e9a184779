// BUTTON: push button (default button frame), check box, radio button, group
// box and owner-drawn button. Clicks are taken with the mouse capture (a
// press released outside is no click) or with the space bar; BN_CLICKED is
// sent to the parent.
#pragma once

#include "platform/controls/Control.h"

namespace plat {

class Button : public Control {
public:
    // BST_UNCHECKED or BST_CHECKED.
    int GetCheck() const { return m_check; }
    void SetCheck(int check);
    // BST_PUSHED | BST_FOCUS | the check state.
    int GetState() const;
    // The button kind (BS_PUSHBUTTON...), which BM_SETSTYLE may change.
    DWORD ButtonType() const { return m_type; }
    void SetButtonType(DWORD type, bool redraw);

protected:
    bool OnCreate(const CREATESTRUCT& cs) override;
    void OnLButtonDown(POINT pt, UINT flags) override;
    void OnLButtonDblClk(POINT pt, UINT flags) override { OnLButtonDown(pt, flags); }
    void OnMouseMove(POINT pt, UINT flags) override;
    void OnLButtonUp(POINT pt, UINT flags) override;
    void OnCaptureChanged(HWND gaining) override;
    void OnKeyDown(UINT vk, UINT flags) override;
    void OnKeyUp(UINT vk, UINT flags) override;
    void OnChar(UINT, UINT) override {}
    void OnSetFocus(HWND losing) override;
    void OnKillFocus(HWND gaining) override;
    // WM_SETTEXT, WM_GETDLGCODE and the BM_* messages.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintControl(Dc& dc) override;
    const char* ClassName() const override { return "BUTTON"; }
    // Paints an owner-drawn button; by default asks the parent with
    // WM_DRAWITEM. A derived button may draw itself instead.
    virtual void DrawItem(const DRAWITEMSTRUCT& dis);

private:
    void PaintPush(Dc& dc, const RECT& rc);
    void PaintCheck(Dc& dc, const RECT& rc, bool radio);
    void PaintGroup(Dc& dc, const RECT& rc);
    void Clicked();
    void SetPushed(bool pushed);
    bool IsPushKind() const;

    DWORD m_type = BS_PUSHBUTTON;
    int m_check = BST_UNCHECKED;
    bool m_pushed = false;
    bool m_tracking = false;
    bool m_spaceDown = false;
};

}  // namespace plat
