/*
 * Implements ChooseColor as a modal dialog with a 48-colour basic grid, a 16-colour custom grid
 * backed by the caller's array, red, green and blue edits and a preview swatch. Picking a swatch
 * or editing a value sets ColorWindow::color, and ShowColor refreshes the edits and the preview,
 * whose brush OnCtlColor supplies. Test hooks can answer in place of the dialog and are told of
 * every result. ColorDialog wraps a CHOOSECOLOR that owns its custom colours.
 */
#include "platform/controls/ColorDialog.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/TestHooks.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/Edit.h"

namespace plat {

namespace {

constexpr int ID_BASIC = 720;
constexpr int ID_CUSTOM = 721;
constexpr int ID_RED = 706;
constexpr int ID_GREEN = 707;
constexpr int ID_BLUE = 708;
constexpr int ID_PREVIEW = 709;
constexpr int ID_ADD = 712;

// Eight columns of six rows; RGB(64, 0, 64) appears at both index 38 and index 46.
const COLORREF kBasic[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

// A grid of colour swatches; a click or the arrows pick one (BN_CLICKED).
class SwatchGrid : public Control {
public:
    SwatchGrid(const COLORREF* colors, int count, int columns) : m_colors(colors), m_count(count), m_columns(columns) {}
    // -1 when nothing is selected; Select never notifies, only user picks do.
    int selected = -1;
    void Select(int i) {
        selected = i;
        Redraw();
    }

protected:
    void OnLButtonDown(POINT pt, UINT) override {
        SetFocus(GetSafeHwnd());
        // Clicks in the margins between cells hit nothing and change nothing.
        int i = HitTest(pt);
        if (i >= 0) {
            Select(i);
            Notify(BN_CLICKED);
        }
    }
    void OnKeyDown(UINT vk, UINT) override {
        // With no selection, movement starts from 0, so even a blocked arrow then selects 0 and
        // notifies.
        int i = selected < 0 ? 0 : selected;
        switch (vk) {
        // Left and Right stop at the row's ends, Right also at the last item; Up and Down stay
        // inside the grid: in 48 cells of 8, Down from 40 stays at 40.
        case VK_LEFT: i = i % m_columns ? i - 1 : i; break;
        case VK_RIGHT: i = (i % m_columns != m_columns - 1 && i + 1 < m_count) ? i + 1 : i; break;
        case VK_UP: i = i >= m_columns ? i - m_columns : i; break;
        case VK_DOWN: i = i + m_columns < m_count ? i + m_columns : i; break;
        default: ForwardDialogKey(vk, KeyModifiers()); return;
        }
        if (i != selected) {
            Select(i);
            Notify(BN_CLICKED);
        }
    }
    void OnSetFocus(HWND) override { Redraw(); }
    void OnKillFocus(HWND) override { Redraw(); }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Wanting the arrows keeps the dialog from using them to move the focus.
        if (message == WM_GETDLGCODE) return DLGC_WANTARROWS;
        return Control::OnMessage(message, wParam, lParam);
    }

    const char* ClassName() const override { return "STATIC"; }
    void PaintControl(Dc& dc) override {
        RECT rc;
        GetClientRect(GetSafeHwnd(), &rc);
        dc.FillSolidRect(rc, GetSysColor(COLOR_BTNFACE));
        for (int i = 0; i < m_count; ++i) {
            RECT cell = Cell(i);
            RECT swatch{cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2};
            if (i == selected) {
                dc.FrameRect(RECT{cell.left, cell.top, cell.right, cell.bottom}, Brush(RGB(0, 0, 0)));
                // The focus rectangle sits one pixel outside the selected cell's black frame.
                if (HasFocus()) dc.DrawFocusRect(RECT{cell.left - 1, cell.top - 1, cell.right + 1, cell.bottom + 1});
            }
            dc.DrawEdge(&swatch, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
            dc.FillSolidRect(swatch, m_colors[i]);
        }
    }

private:
    int Rows() const { return (m_count + m_columns - 1) / m_columns; }
    RECT Cell(int i) const {
        RECT rc;
        GetClientRect(GetSafeHwnd(), &rc);
        // Cells split the client area by integer division: a 200-pixel width over 8 columns gives
        // 25-pixel cells, cell 1 spanning x 26 to 49 after the 1-pixel margin.
        int w = rc.Width() / m_columns, h = rc.Height() / Rows();
        int x = (i % m_columns) * w, y = (i / m_columns) * h;
        return RECT{x + 1, y + 1, x + w - 1, y + h - 1};
    }
    int HitTest(POINT p) const {
        for (int i = 0; i < m_count; ++i)
            if (Cell(i).Contains(p)) return i;
        return -1;
    }
    const COLORREF* m_colors;
    int m_count;
    int m_columns;
};

DialogTemplate ColorTemplate() {
    DialogTemplate t;
    t.caption = "Color";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 298;
    t.cy = 160;
    t.fontFace = "DejaVu Sans";
    t.pointSize = 8;
    // Coordinates are in dialog units.
    t.items = {
        {"STATIC", "Basic colors:", IDC_STATIC, 6, 6, 140, 9, WS_VISIBLE | SS_LEFT},
        {"STATIC", "Custom colors:", IDC_STATIC, 6, 94, 140, 9, WS_VISIBLE | SS_LEFT},
        {"STATIC", "", ID_PREVIEW, 160, 16, 60, 42, WS_VISIBLE | SS_SUNKEN},
        {"STATIC", "Color", IDC_STATIC, 160, 60, 60, 9, WS_VISIBLE | SS_CENTER},
        {"STATIC", "Red:", IDC_STATIC, 230, 18, 26, 9, WS_VISIBLE | SS_RIGHT},
        {"EDIT", "", ID_RED, 260, 16, 30, 13, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER},
        {"STATIC", "Green:", IDC_STATIC, 230, 34, 26, 9, WS_VISIBLE | SS_RIGHT},
        {"EDIT", "", ID_GREEN, 260, 32, 30, 13, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER},
        {"STATIC", "Blue:", IDC_STATIC, 230, 50, 26, 9, WS_VISIBLE | SS_RIGHT},
        {"EDIT", "", ID_BLUE, 260, 48, 30, 13, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER},
        {"BUTTON", "Add to Custom Colors", ID_ADD, 160, 76, 130, 15, WS_VISIBLE | WS_TABSTOP},
        {"BUTTON", "OK", IDOK, 6, 140, 50, 15, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {"BUTTON", "Cancel", IDCANCEL, 62, 140, 50, 15, WS_VISIBLE | WS_TABSTOP},
    };
    return t;
}

class ColorWindow : public Dialog {
public:
    // The custom grid shows the caller's array itself, so Add changes it in place.
    ColorWindow(COLORREF initial, COLORREF* custom)
        : Dialog(ColorTemplate()), color(initial), m_custom(custom), m_basicGrid(kBasic, 48, 8),
          m_customGrid(custom, 16, 8) {}
    COLORREF color;

protected:
    bool OnInitDialog() override {
        HWND self = GetSafeHwnd();
        auto place = [&](SwatchGrid& grid, int id, RECT du) {
            // Converts dialog units to pixels for the two grids, which are created here rather
            // than from the template.
            MapDialogRect(&du);
            grid.Create(WS_VISIBLE | WS_TABSTOP, du, self, UINT(id));
        };
        place(m_basicGrid, ID_BASIC, RECT{6, 16, 146, 88});
        place(m_customGrid, ID_CUSTOM, RECT{6, 104, 146, 132});
        // Three digits, enough for 0 to 255.
        for (int id : {ID_RED, ID_GREEN, ID_BLUE}) SendDlgItemMessage(self, id, EM_LIMITTEXT, 3, 0);
        // With a repeated colour the last match wins: RGB(64, 0, 64) selects index 46.
        for (int i = 0; i < 48; ++i)
            if (kBasic[i] == color) m_basicGrid.Select(i);
        ShowColor(true);
        GotoDlgCtrl(m_basicGrid.GetSafeHwnd());
        // Returns false as the focus has already been set to the basic grid.
        return false;
    }

    void OnCommand(UINT idValue, UINT code, HWND control) override {
        HWND self = GetSafeHwnd();
        const int id = int(idValue);
        if (id == ID_BASIC && code == BN_CLICKED) {
            m_customGrid.Select(-1);
            // A BN_CLICKED from a grid always follows a selection, so selected is not -1 here.
            color = kBasic[m_basicGrid.selected];
            ShowColor(true);
            return;
        }
        if (id == ID_CUSTOM && code == BN_CLICKED) {
            m_basicGrid.Select(-1);
            color = m_custom[m_customGrid.selected];
            ShowColor(true);
            return;
        }
        // m_filling skips the EN_CHANGE that ShowColor's own writes cause, which would read
        // half-updated fields.
        if ((id == ID_RED || id == ID_GREEN || id == ID_BLUE) && code == EN_CHANGE && !m_filling) {
            auto value = [&](int item) {
                bool ok = false;
                int v = GetDlgItemInt(self, item, &ok, false);
                // Empty or invalid text reads as 0, and values above 255 are clamped: '300' gives
                // 255, though the edit keeps showing 300.
                return ok ? uint8_t(std::min(v, 255)) : uint8_t(0);
            };
            color = RGB(value(ID_RED), value(ID_GREEN), value(ID_BLUE));
            // The edits are not rewritten while the user types in them.
            ShowColor(false);
            return;
        }
        if (id == ID_ADD && code == BN_CLICKED) {
            // A selected custom slot is overwritten; otherwise slots fill round-robin, the next
            // one after the slot just used, 15 wrapping to 0.
            int slot = m_customGrid.selected >= 0 ? m_customGrid.selected : m_nextCustom;
            m_custom[slot] = color;
            m_nextCustom = (slot + 1) % 16;
            m_customGrid.Select(slot);
            return;
        }
        Dialog::OnCommand(idValue, code, control);
    }

    const Brush* OnCtlColor(Dc& dc, HWND control, UINT message) override {
        if (message == WM_CTLCOLORSTATIC && control == GetDlgItem(GetSafeHwnd(), ID_PREVIEW)) {
            // Kept in a member so the brush outlives the return; each repaint replaces it.
            m_previewBrush = Brush(color);
            return &m_previewBrush;
        }
        return Dialog::OnCtlColor(dc, control, message);
    }

private:
    void ShowColor(bool values) {
        HWND self = GetSafeHwnd();
        if (values) {
            m_filling = true;
            SetDlgItemInt(self, ID_RED, GetRValue(color), false);
            SetDlgItemInt(self, ID_GREEN, GetGValue(color), false);
            SetDlgItemInt(self, ID_BLUE, GetBValue(color), false);
            m_filling = false;
        }
        // Erasing the preview makes it repaint with a brush of the new colour.
        InvalidateRect(GetDlgItem(self, ID_PREVIEW), nullptr, true);
    }

    COLORREF* m_custom;
    SwatchGrid m_basicGrid;
    SwatchGrid m_customGrid;
    Brush m_previewBrush;
    bool m_filling = false;
    int m_nextCustom = 0;
};

}  // namespace

const COLORREF* BasicColors() { return kBasic; }

bool ChooseColor(CHOOSECOLOR* cc) {
    if (!cc) return false;
    COLORREF scratch[16];
    COLORREF* custom = cc->lpCustColors;
    // Without a caller array, custom colours go to white scratch storage and are lost on return.
    if (!custom) {
        for (COLORREF& c : scratch) c = RGB(255, 255, 255);
        custom = scratch;
    }
    // Black unless CC_RGBINIT asks for rgbResult as the starting colour.
    const COLORREF initial = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : RGB(0, 0, 0);
    TestHooks* hooks = GetTestHooks();
    // An empty outer optional means no hook answer, so the dialog is shown; an empty inner one is
    // an answered cancel.
    std::optional<std::optional<COLORREF>> answer = hooks ? hooks->ColorAnswer() : std::nullopt;
    int result;
    COLORREF chosen = initial;
    if (answer) {
        result = *answer ? IDOK : IDCANCEL;
        if (*answer) chosen = **answer;
    } else {
        ColorWindow window(initial, custom);
        // Any DoModal result other than IDOK counts as a cancel.
        result = window.DoModal(cc->hwndOwner) == IDOK ? IDOK : IDCANCEL;
        chosen = window.color;
    }
    // rgbResult changes only on OK.
    if (result == IDOK) cc->rgbResult = chosen;
    // The hook is given 0 as the colour of a cancel.
    if (hooks) hooks->ColorChosen(initial, result, result == IDOK ? chosen : 0);
    return result == IDOK;
}

ColorDialog::ColorDialog(COLORREF initial, DWORD flags, HWND parent) {
    for (COLORREF& c : customColors) c = RGB(255, 255, 255);
    m_cc.hwndOwner = parent;
    m_cc.rgbResult = initial;
    // CC_RGBINIT is always added, so the given initial colour is used.
    m_cc.Flags = flags | CC_RGBINIT;
    m_cc.lpCustColors = customColors;
}

int ColorDialog::DoModal() { return ChooseColor(&m_cc) ? IDOK : IDCANCEL; }

}  // namespace plat
