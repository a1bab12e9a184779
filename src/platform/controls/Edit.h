// EDIT (single line): typing, caret, selection with mouse and Shift+arrows,
// Home/End/Backspace/Delete, styles ES_NUMBER (digits only, anything else
// beeps), ES_CENTER, ES_RIGHT, ES_AUTOHSCROLL (without it the text cannot
// grow past the box), ES_READONLY, ES_PASSWORD, ES_UPPERCASE/LOWERCASE, a
// text limit, and EN_UPDATE then EN_CHANGE after every change of the text
// (WM_SETTEXT included), sent to the parent.
#pragma once

#include <string>

#include "platform/controls/Control.h"

namespace plat {

class Edit : public Control {
public:
    static constexpr int DEFAULT_LIMIT = 32767;

    std::string GetText() const { return m_text; }
    // Selection as [start, end); the caret is at `end` after SetSel.
    void GetSel(int* start, int* end) const;
    // start -1 removes the selection (the caret stays); end -1 is the end.
    void SetSel(int start, int end);
    int GetCaret() const { return m_caret; }
    void ReplaceSel(std::string_view text);
    void SetLimitText(int limit);
    int GetLimitText() const { return m_limit; }
    void SetReadOnly(bool readOnly);
    // Changes the edit's styles after creation (alignment, ES_NUMBER,
    // ES_PASSWORD, case, ES_AUTOHSCROLL), as a dialog does when it opens.
    void ModifyStyle(DWORD remove, DWORD add);
    DWORD EditStyle() const { return m_style; }
    bool IsReadOnly() const { return m_readOnly; }

protected:
    bool OnCreate(const CREATESTRUCT& cs) override;
    void OnChar(UINT ch, UINT flags) override;
    void OnKeyDown(UINT vk, UINT flags) override;
    void OnLButtonDown(POINT pt, UINT flags) override;
    void OnLButtonDblClk(POINT pt, UINT flags) override;
    void OnMouseMove(POINT pt, UINT flags) override;
    void OnLButtonUp(POINT pt, UINT flags) override;
    void OnCaptureChanged(HWND) override { m_selecting = false; }
    void OnSetFocus(HWND losing) override;
    void OnKillFocus(HWND gaining) override;
    // WM_SETTEXT, WM_GETDLGCODE and the EM_* messages.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintControl(Dc& dc) override;
    const char* ClassName() const override { return "EDIT"; }

private:
    RECT TextRect() const;
    std::string Shown() const;  // the text as drawn (password stars)
    int PrefixWidth(int chars) const;
    int TextOrigin() const;     // x of character 0 in client coordinates
    int HitTest(int x) const;
    void ScrollToCaret();
    // Replaces the selection; a user edit is filtered and refused with a beep
    // when it cannot go in. False when nothing changed.
    bool Replace(std::string_view text, bool user);
    void TextChanged();
    void TypeChar(char ch);
    void KeyDown(UINT vk);
    void MoveCaret(int pos, bool extend);
    void SelectWordAt(int pos);

    std::string m_text;
    int m_caret = 0;
    int m_anchor = 0;
    int m_scroll = 0;  // pixels of the text scrolled out on the left
    int m_limit = DEFAULT_LIMIT;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_selecting = false;
    DWORD m_lastDown = 0;  // the previous press, for double clicks
    int m_lastDownPos = -1;
    DWORD m_style = 0;
};

}  // namespace plat
