/*
 * Drives controls through simulated input. TypeText turns each character into a key press or a
 * posted WM_CHAR. PickComboItem opens a combo box with a click, scrolls its list with arrow clicks
 * until the item shows, then clicks the item's row.
 */
#include "platform/controls/TestInput.h"

#include "platform/controls/ComboBox.h"
#include "platform/controls/ScrollBarPart.h"
#include "platform/display/headless/TestDisplay.h"
#include "platform/ui/MessageLoop.h"

namespace plat::test {

void TypeText(std::string_view text) {
    for (char ch : text) {
        if (ch >= 'a' && ch <= 'z') {
            // Lower-case letters go as their upper-case key code without Shift.
            PressKey(UINT(ch - 'a' + 'A'));
        } else if (ch >= 'A' && ch <= 'Z') {
            // Shift stays down around the press; RunUntilIdle lets its release be handled before
            // the next character.
            input::Key(VK_SHIFT, true);
            PressKey(UINT(ch), MOD_SHIFT);
            input::Key(VK_SHIFT, false);
            RunUntilIdle();
        } else if ((ch >= '0' && ch <= '9') || ch == ' ') {
            PressKey(UINT(ch));
        } else {
            // Keys the input path has no code for arrive as their character.
            HWND focus = GetFocus();
            // The unsigned char cast keeps bytes above 127 from sign-extending; lParam 1 is a
            // repeat count of one.
            if (focus) PostMessage(focus, WM_CHAR, WPARAM(static_cast<unsigned char>(ch)), 1);
            RunUntilIdle();
        }
    }
}

bool PickComboItem(HWND parent, int id, int index) {
    HWND h = GetDlgItem(parent, id);
    auto* combo = dynamic_cast<ComboBox*>(Window::FromHandle(h));
    if (!combo || index < 0 || index >= combo->GetCount()) return false;
    if (!combo->GetDroppedState() && !ClickControl(parent, id)) return false;
    // Catches a click that did not drop the list.
    if (!combo->GetDroppedState()) return false;
    RECT lr;
    GetWindowRect(combo->ListWindow(), &lr);
    const int rows = combo->VisibleRows();
    const int ih = combo->ItemHeight();
    // Scroll with the bar's arrows until the item shows.
    for (int guard = 0; guard < 10000; ++guard) {
        int top = combo->ListTop();
        if (index >= top && index < top + rows) break;
        const bool down = index >= top + rows;
        // x sits mid-bar, one pixel in from the border; y is half a bar width inside the top or
        // bottom, on an arrow button.
        POINT arrow{lr.right - 1 - detail::SCROLLBAR_WIDTH / 2,
                    down ? lr.bottom - 1 - detail::SCROLLBAR_WIDTH / 2 : lr.top + 1 + detail::SCROLLBAR_WIDTH / 2};
        Click(arrow);
        // An unchanged top means the list cannot scroll further.
        if (combo->ListTop() == top) return false;
    }
    // With ih 16, top 10 and index 12, y is lr.top + 1 + 32 + 8, the middle of the third row
    // shown.
    POINT item{lr.left + 1 + 8, lr.top + 1 + (index - combo->ListTop()) * ih + ih / 2};
    MoveMouse(item);
    Click(item);
    return combo->GetCurSel() == index;
}

bool PressDialogButton(HWND dialog, int id) { return ClickControl(dialog, id); }

}  // namespace plat::test
