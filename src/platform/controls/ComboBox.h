// COMBOBOX with a drop-down list (CBS_DROPDOWN is shown the same way, without
// an edit field): items with data, the selection, a drop-down list whose
// height comes from the creation rectangle and which scrolls when longer,
// selection by mouse (press, drag onto an item, release) and by keys (arrows,
// Home/End, Page keys, first letters; F4 or Alt+Down opens, Enter takes, Esc
// cancels), and the notifications CBN_DROPDOWN, CBN_SELENDOK or
// CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_SELCHANGE (only for the user's changes),
// CBN_SETFOCUS, CBN_KILLFOCUS. A derived class may paint the closed box
// itself (WM_PAINT) and still use the list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Control.h"

namespace plat {

class ComboBox : public Control {
public:
    ComboBox();
    ~ComboBox() override;

    int AddString(std::string_view text);  // index, or CB_ERR
    int InsertString(int index, std::string_view text);  // -1 appends
    int DeleteString(int index);  // items left, or CB_ERR
    void ResetContent();
    int GetCount() const { return int(m_items.size()); }
    int GetCurSel() const { return m_sel; }
    // -1 clears the selection (and returns CB_ERR); no notification.
    int SetCurSel(int index);
    std::string GetLBText(int index) const;
    int FindStringExact(int startAfter, std::string_view text) const;
    int FindString(int startAfter, std::string_view prefix) const;
    uintptr_t GetItemData(int index) const;
    bool SetItemData(int index, uintptr_t data);
    bool GetDroppedState() const { return m_dropped; }
    void ShowDropDown(bool show);
    // The list's rectangle when dropped, screen coordinates.
    RECT GetDroppedControlRect() const;
    // Rows the list shows at most.
    int VisibleRows() const;
    int ItemHeight() const;
    // The list's first row shown and the row under the pointer (for tests
    // and for the list's painting).
    int ListTop() const { return m_listTop; }
    int HotItem() const { return m_hot; }
    HWND ListWindow() const;

protected:
    const char* ClassName() const override { return "COMBOBOX"; }
    bool OnCreate(const CREATESTRUCT& cs) override;
    void OnDestroy() override;
    void OnLButtonDown(POINT pt, UINT flags) override;
    void OnLButtonDblClk(POINT pt, UINT flags) override { OnLButtonDown(pt, flags); }
    void OnMouseMove(POINT pt, UINT flags) override;
    void OnLButtonUp(POINT pt, UINT flags) override;
    void OnCaptureChanged(HWND gaining) override;
    void OnSetFocus(HWND losing) override;
    void OnKillFocus(HWND gaining) override;
    void OnKeyDown(UINT vk, UINT) override { Key(vk, false); }
    void OnSysKeyDown(UINT vk, UINT) override { Key(vk, true); }
    void OnChar(UINT ch, UINT flags) override;
    // WM_GETDLGCODE and the CB_* messages.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The default look of the closed box.
    void PaintControl(Dc& dc) override;

private:
    class DropList;
    friend class DropList;

    void Close(bool accept);
    void UserSelect(int index);  // selection by keys on the closed box
    void SetHot(int index);
    void EnsureHotVisible();
    // Where a combo-client point falls in the list: a row, or -1; sets
    // *onList when the point is over the list window.
    int ListRowAt(POINT comboClient, bool* onList, POINT* listClient) const;
    void Key(UINT vk, bool alt);
    void ListKey(UINT vk);
    void ClosedKey(UINT vk, bool alt);
    void PaintList(Dc& dc, const RECT& rc);

    struct Item {
        std::string text;
        uintptr_t data = 0;
    };
    std::vector<Item> m_items;
    int m_sel = -1;
    int m_hot = -1;
    int m_listTop = 0;
    int m_listHeight = 100;
    bool m_dropped = false;
    bool m_openingPress = false;  // the press that opened the list is still down
    bool m_pressedInList = false;
    bool m_thumbDrag = false;
    int m_thumbGrab = 0;
    bool m_closing = false;
    std::unique_ptr<DropList> m_list;
};

}  // namespace plat
