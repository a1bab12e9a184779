// A scrolling list of rows with an optional indent, folder or file glyph and
// expand box; the common dialogs show their file lists and folder trees in
// it. A click selects, a second click on the same row within the double-
// click time (or Enter) activates, a click on the expand box toggles.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/Control.h"

namespace plat {

class ItemList : public Control {
public:
    enum Glyph { NONE, FOLDER, FILE };
    struct Row {
        std::string text;
        int indent = 0;
        Glyph glyph = NONE;
        int expand = -1;  // -1 no box, 0 collapsed, 1 expanded
        std::string data;
    };
    static constexpr unsigned DOUBLE_CLICK_MS = 500;

    void SetRows(std::vector<Row> rows, int selection);
    const std::vector<Row>& Rows() const { return m_rows; }
    std::vector<Row>& MutableRows() { return m_rows; }
    int GetSelection() const { return m_sel; }
    // Selects the row and scrolls it into view; `notify` calls onSelect.
    void Select(int row, bool notify);
    int TopRow() const { return m_top; }
    int RowHeight() const;
    int VisibleRows() const;
    // The client rectangle of a row (empty when scrolled out).
    RECT RowRect(int row) const;

    std::function<void(int)> onSelect;
    std::function<void(int)> onActivate;
    std::function<void(int)> onToggle;

protected:
    const char* ClassName() const override { return "ItemList"; }
    void OnLButtonDown(POINT pt, UINT flags) override;
    void OnMouseMove(POINT pt, UINT flags) override;
    void OnLButtonUp(POINT pt, UINT flags) override;
    void OnCaptureChanged(HWND) override { m_thumbDrag = false; }
    void OnKeyDown(UINT vk, UINT flags) override;
    void OnSetFocus(HWND) override { Redraw(); }
    void OnKillFocus(HWND) override { Redraw(); }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_GETDLGCODE) return DLGC_WANTARROWS;
        return Control::OnMessage(message, wParam, lParam);
    }
    void PaintControl(Dc& dc) override;

private:
    RECT BarRect() const;
    bool HasBar() const;
    RECT ExpandBox(int row) const;

    std::vector<Row> m_rows;
    int m_sel = -1;
    int m_top = 0;
    int m_lastClickRow = -1;
    DWORD m_lastClickTime = 0;
    bool m_thumbDrag = false;
    int m_thumbGrab = 0;
};

}  // namespace plat
