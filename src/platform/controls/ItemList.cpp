/*
 * Implements the list. m_rows holds the rows, m_top is the first row shown and m_sel is the
 * selected index, or -1 for none. All geometry is computed when needed from the client rectangle
 * and the row height, so a resize or a font change needs no bookkeeping. The scroll bar appears
 * only when there are more rows than fit, and ScrollBarPart draws it and tests hits on it. Mouse
 * and key input change the selection through Select, which scrolls m_top and clamps it. The owner
 * hears of input only through onSelect, onActivate and onToggle, and the list never expands rows
 * itself.
 */
#include "platform/controls/ItemList.h"

#include <algorithm>

#include "platform/controls/ScrollBarPart.h"
#include "platform/window/MessageLoop.h"

namespace plat {

using detail::ScrollBarPart;
using detail::ScrollHit;
using detail::SCROLLBAR_WIDTH;

namespace {
// Horizontal pixels per indent level.
constexpr int INDENT = 16;

void DrawFolderGlyph(Dc& dc, int x, int y) {
    const COLORREF body = RGB(240, 200, 80);
    const COLORREF edge = RGB(170, 120, 30);
    dc.FillSolidRect(RECT{x + 1, y + 2, x + 7, y + 4}, body);
    dc.FillSolidRect(RECT{x + 1, y + 4, x + 15, y + 13}, body);
    dc.FrameRect(RECT{x + 1, y + 4, x + 15, y + 13}, Brush(edge));
    dc.FillSolidRect(RECT{x + 1, y + 2, x + 7, y + 3}, edge);
}

void DrawFileGlyph(Dc& dc, int x, int y) {
    dc.FillSolidRect(RECT{x + 3, y + 1, x + 13, y + 15}, RGB(255, 255, 255));
    dc.FrameRect(RECT{x + 3, y + 1, x + 13, y + 15}, Brush(RGB(110, 110, 110)));
    for (int k = 0; k < 3; ++k) dc.FillSolidRect(RECT{x + 5, y + 5 + 3 * k, x + 11, y + 6 + 3 * k}, RGB(150, 150, 190));
}
}  // namespace

// At least 18 pixels so the 16-pixel glyphs fit; otherwise the font height plus 3.
int ItemList::RowHeight() const { return std::max(18, GetFont().Metrics().tmHeight + 3); }

int ItemList::VisibleRows() const {
    RECT rc;
    GetClientRect(GetSafeHwnd(), &rc);
    // At least 1, even when the client is shorter than one row.
    return std::max(1, rc.Height() / RowHeight());
}

bool ItemList::HasBar() const { return int(m_rows.size()) > VisibleRows(); }

RECT ItemList::BarRect() const {
    RECT rc;
    GetClientRect(GetSafeHwnd(), &rc);
    return RECT{rc.right - SCROLLBAR_WIDTH, rc.top, rc.right, rc.bottom};
}

RECT ItemList::RowRect(int row) const {
    // Rows above m_top, below the last visible row or past the end give an empty rectangle, which
    // callers take as not shown.
    if (row < m_top || row >= m_top + VisibleRows() || row >= int(m_rows.size())) return RECT{};
    RECT rc;
    GetClientRect(GetSafeHwnd(), &rc);
    int right = HasBar() ? rc.right - SCROLLBAR_WIDTH : rc.right;
    int y = (row - m_top) * RowHeight();
    return RECT{0, y, right, y + RowHeight()};
}

// A 9 x 9 box centred in the row's height, 4 pixels in from the row's indent. It is empty for a
// row without a box (expand -1) or one scrolled out of view.
RECT ItemList::ExpandBox(int row) const {
    RECT r = RowRect(row);
    if (r.IsEmpty() || m_rows[size_t(row)].expand < 0) return RECT{};
    int x = 4 + m_rows[size_t(row)].indent * INDENT;
    int y = r.top + (RowHeight() - 9) / 2;
    return RECT{x, y, x + 9, y + 9};
}

// Resets the scrolling, the selection and the double-click memory, so a click on the old rows
// cannot pair with one on the new. The given selection is applied without notifying.
void ItemList::SetRows(std::vector<Row> rows, int selection) {
    m_rows = std::move(rows);
    m_top = 0;
    m_sel = -1;
    m_lastClickRow = -1;
    Select(selection, false);
    Redraw();
}

void ItemList::Select(int row, bool notify) {
    // Out-of-range rows are ignored, and -1 clears the selection.
    if (row < -1 || row >= int(m_rows.size())) return;
    m_sel = row;
    if (row >= 0) {
        if (row < m_top) m_top = row;
        if (row >= m_top + VisibleRows()) m_top = row - VisibleRows() + 1;
    }
    // Keeps the last page full when possible: 30 rows with 10 visible allow tops 0 to 20.
    m_top = std::clamp(m_top, 0, std::max(0, int(m_rows.size()) - VisibleRows()));
    Redraw();
    if (notify && onSelect) onSelect(row);
}

void ItemList::OnLButtonDown(POINT p, UINT) {
    HWND self = GetSafeHwnd();
    if (GetFocus() != self) SetFocus(self);
    // A press on the thumb starts a drag, remembers where on the thumb it was grabbed and captures
    // the mouse so that moves outside the control still arrive. Any other part takes the new top
    // that ScrollBarPart gives for that part.
    if (HasBar() && BarRect().Contains(p)) {
        ScrollBarPart bar{BarRect(), int(m_rows.size()), VisibleRows(), m_top};
        ScrollHit hit = bar.Hit(p);
        if (hit == ScrollHit::Thumb) {
            m_thumbDrag = true;
            m_thumbGrab = p.y - bar.Thumb().top;
            SetCapture(self);
        } else {
            m_top = bar.Apply(hit);
            Redraw();
        }
        return;
    }
    // Clicks below the last row do nothing.
    int row = m_top + p.y / RowHeight();
    if (row >= int(m_rows.size())) return;
    RECT box = ExpandBox(row);
    // The box's hit area is widened by 2 pixels on each side.
    if (!box.IsEmpty() && p.x >= box.left - 2 && p.x < box.right + 2) {
        if (onToggle) onToggle(row);
        return;
    }
    const DWORD now = GetTickCount();
    // The unsigned difference of tick counts stays right when the counter wraps. After a double
    // click the row memory is cleared, so a third click starts a new pair.
    const bool twice = row == m_lastClickRow && now - m_lastClickTime <= DOUBLE_CLICK_MS;
    m_lastClickRow = twice ? -1 : row;
    m_lastClickTime = now;
    // A click on the row already selected is not reported again.
    if (row != m_sel) Select(row, true);
    if (twice && onActivate) onActivate(row);
}

void ItemList::OnMouseMove(POINT p, UINT) {
    if (!m_thumbDrag) return;
    ScrollBarPart bar{BarRect(), int(m_rows.size()), VisibleRows(), m_top};
    // The thumb's top follows the pointer, less the grab offset.
    m_top = bar.TopForThumbY(p.y - m_thumbGrab);
    Redraw();
}

void ItemList::OnLButtonUp(POINT, UINT) {
    if (!m_thumbDrag) return;
    m_thumbDrag = false;
    if (GetCapture() == GetSafeHwnd()) ReleaseCapture();
}

void ItemList::OnKeyDown(UINT vk, UINT) {
    const int n = int(m_rows.size());
    // A page is one row fewer than the rows visible, so one row stays in view: with 10 visible
    // rows, a page moves 9.
    const int page = std::max(1, VisibleRows() - 1);
    switch (vk) {
    case VK_UP: Select(std::max(0, m_sel - 1), true); break;
    // With no rows, Down gives min(-1, ...) = -1, which Select accepts as no selection.
    case VK_DOWN: Select(std::min(n - 1, m_sel + 1), true); break;
    case VK_PRIOR: Select(std::max(0, m_sel - page), true); break;
    case VK_NEXT: Select(std::min(n - 1, std::max(0, m_sel) + page), true); break;
    case VK_HOME: if (n) Select(0, true); break;
    case VK_END: if (n) Select(n - 1, true); break;
    case VK_RIGHT:
    case VK_LEFT:
        // Right asks to toggle only a collapsed row and Left only an expanded one, so neither key
        // acts on a row without a box.
        if (m_sel >= 0 && m_rows[size_t(m_sel)].expand == (vk == VK_RIGHT ? 0 : 1) && onToggle) onToggle(m_sel);
        break;
    case VK_RETURN:
        // Enter activates the selection. With no selection, Enter goes to the dialog, as Tab and
        // Esc always do.
        if (m_sel >= 0 && onActivate)
            onActivate(m_sel);
        else
            ForwardDialogKey(VK_RETURN, KeyModifiers());
        break;
    case VK_TAB:
    case VK_ESCAPE: ForwardDialogKey(vk, KeyModifiers()); break;
    default: break;
    }
}

void ItemList::PaintControl(Dc& dc) {
    RECT rc;
    GetClientRect(GetSafeHwnd(), &rc);
    DcStateSaver saver(dc);
    dc.SelectObject(GetFont());
    dc.FillSolidRect(rc, GetSysColor(COLOR_WINDOW));
    dc.SetBkMode(TRANSPARENT);
    const bool focus = HasFocus();
    for (int i = m_top; i < int(m_rows.size()) && i < m_top + VisibleRows(); ++i) {
        const Row& row = m_rows[size_t(i)];
        RECT r = RowRect(i);
        int x = 4 + row.indent * INDENT;
        RECT box = ExpandBox(i);
        if (!box.IsEmpty()) {
            dc.FillSolidRect(box, GetSysColor(COLOR_WINDOW));
            dc.FrameRect(box, Brush(GetSysColor(COLOR_BTNSHADOW)));
            dc.FillSolidRect(RECT{box.left + 2, box.top + 4, box.right - 2, box.top + 5}, RGB(0, 0, 0));
            if (row.expand == 0) dc.FillSolidRect(RECT{box.left + 4, box.top + 2, box.left + 5, box.bottom - 2}, RGB(0, 0, 0));
        }
        // Rows with a box, and every nested row, leave 14 pixels for the box column so that
        // siblings line up.
        if (row.expand >= 0 || row.indent > 0) x += 14;
        int gy = r.top + (r.Height() - 16) / 2;
        if (row.glyph == FOLDER) DrawFolderGlyph(dc, x, gy);
        if (row.glyph == FILE) DrawFileGlyph(dc, x, gy);
        if (row.glyph != NONE) x += 20;
        // An empty row still gets a highlight one space wide.
        SIZE ext = dc.GetTextExtent(row.text.empty() ? std::string_view(" ") : std::string_view(row.text));
        // The highlight covers the text plus 4 pixels, not the whole row, and stops at the row's
        // right edge. Without focus it uses the button face colour, and the text keeps its normal
        // colour.
        RECT tr{x, r.top + 1, std::min(int(r.right), x + int(ext.cx) + 4), r.bottom - 1};
        if (i == m_sel) {
            dc.FillSolidRect(tr, GetSysColor(focus ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            if (focus) dc.DrawFocusRect(tr);
        }
        dc.SetTextColor(GetSysColor(i == m_sel && focus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text{tr.left + 2, tr.top, r.right, tr.bottom};
        dc.DrawText(row.text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (HasBar()) {
        ScrollBarPart bar{BarRect(), int(m_rows.size()), VisibleRows(), m_top};
        bar.Paint(dc, ShownEnabled());
    }
}

}  // namespace plat
