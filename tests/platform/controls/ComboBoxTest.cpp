// The drop-down list combo box driven by mouse and keys.
#include <gtest/gtest.h>

#include "ControlHost.h"
#include "platform/controls/ComboBox.h"
#include "platform/test/Driver.h"

namespace plat::testing {
namespace {

class ComboBoxTest : public ControlTest {
protected:
    // Creates a combo box with id 111 at host client position (20,20), 140 pixels wide. `height`
    // sizes only the drop-down list: the first test expects the closed box to be under 30 pixels
    // tall. Items are named "Item 0", "Item 1", and so on. No delete follows the new here; the
    // object is left to SetAutoDelete(true). RunUntilIdle lets the creation messages settle before
    // a test drives input.
    ComboBox* Make(int items, int height = 120) {
        auto* c = new ComboBox;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(c->Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_VISIBLE | WS_TABSTOP,
                              RECT{20, 20, 160, 20 + height}, host.GetSafeHwnd(), 111));
        c->SetAutoDelete(true);
        for (int i = 0; i < items; ++i) c->AddString("Item " + std::to_string(i));
        test::RunUntilIdle();
        return c;
    }
    // Gives the screen point in the middle of row `index` of the open list: 10 pixels in from the
    // left, 1 pixel below the list's top edge, then whole rows counted from the first visible row
    // ListTop, plus half a row. With ItemHeight 16, ListTop 0 and index 2, that is top + 1 + 32 +
    // 8 = top + 41. It is only meaningful while the list is dropped and the row is scrolled into
    // view.
    POINT ItemPoint(ComboBox* c, int index) {
        RECT lr;
        GetWindowRect(c->ListWindow(), &lr);
        return POINT{lr.left + 10, lr.top + 1 + (index - c->ListTop()) * c->ItemHeight() + c->ItemHeight() / 2};
    }
};

TEST_F(ComboBoxTest, ClickOpensTheListAndAClickOnAnItemSelectsIt) {
    ComboBox* c = Make(5);
    RECT r;
    GetWindowRect(c->GetSafeHwnd(), &r);
    EXPECT_LT(r.Height(), 30);  // the creation height sizes only the list
    test::ClickControl(host.GetSafeHwnd(), 111);
    ASSERT_TRUE(c->GetDroppedState());
    EXPECT_TRUE(IsWindowVisible(c->ListWindow()));
    RECT lr;
    GetWindowRect(c->ListWindow(), &lr);
    // The open list starts exactly at the bottom edge of the closed box.
    EXPECT_EQ(lr.top, r.bottom);
    test::MoveMouse(ItemPoint(c, 2));
    EXPECT_EQ(c->HotItem(), 2);
    test::Click(ItemPoint(c, 2));
    EXPECT_FALSE(c->GetDroppedState());
    EXPECT_FALSE(IsWindowVisible(c->ListWindow()));
    EXPECT_EQ(c->GetCurSel(), 2);
    // The click gives the box focus before it drops. On a pick, SELENDOK and CLOSEUP come before
    // SELCHANGE.
    EXPECT_EQ(host.Codes(111), (std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
}

// Unlike a click, the button stays down while the pointer moves into the list, so releasing over
// row 3 both selects the item and closes the list.
TEST_F(ComboBoxTest, PressDragReleaseSelectsInOneGesture) {
    ComboBox* c = Make(5);
    POINT box = test::ControlCenter(host.GetSafeHwnd(), 111);
    test::MouseDown(box);
    ASSERT_TRUE(c->GetDroppedState());
    test::MoveMouse(ItemPoint(c, 3));
    test::MouseUp(ItemPoint(c, 3));
    EXPECT_EQ(c->GetCurSel(), 3);
    EXPECT_FALSE(c->GetDroppedState());
}

TEST_F(ComboBoxTest, KeysSelectOnTheClosedBoxAndInTheList) {
    ComboBox* c = Make(6);
    c->SetCurSel(1);
    SetFocus(c->GetSafeHwnd());
    test::RunUntilIdle();
    // Clears the focus notice recorded above, so the SELCHANGE count below covers only the keys.
    host.notices.clear();
    struct Step {
        UINT vk;
        UINT mods;
        int sel;
        bool dropped;
    };
    // Each row gives a key, its modifiers, and the expected selection and dropped state after it.
    // On the closed box the arrows, Home and End move the selection at once, and Down on the last
    // item (5) stays put. After F4 the arrows move only the hot row, so the selection stays 0
    // until Return commits row 2. Escape drops the Up move and keeps 2.
    const Step steps[] = {
        {VK_DOWN, 0, 2, false}, {VK_END, 0, 5, false}, {VK_DOWN, 0, 5, false}, {VK_HOME, 0, 0, false},
        {VK_F4, 0, 0, true},    {VK_DOWN, 0, 0, true}, {VK_DOWN, 0, 0, true}, {VK_RETURN, 0, 2, false},
        {VK_F4, 0, 2, true},    {VK_UP, 0, 2, true},   {VK_ESCAPE, 0, 2, false},
    };
    for (const Step& s : steps) {
        test::PressKey(s.vk, s.mods);
        EXPECT_EQ(c->GetCurSel(), s.sel) << "key " << s.vk;
        EXPECT_EQ(c->GetDroppedState(), s.dropped) << "key " << s.vk;
    }
    // Only real changes notify: Down, End, Home, then Enter in the list.
    int changes = 0;
    // Down 1→2, End 2→5, Home 5→0 and Return 0→2 give 4. Down at 5, F4, the moves inside the list
    // and Escape add none.
    for (UINT code : host.Codes(111)) changes += code == CBN_SELCHANGE;
    EXPECT_EQ(changes, 4);
    // A letter picks the next item starting with it.
    c->SetCurSel(0);
    // All other items start with "Item", so "Zebra" at index 3 is the only match for Z.
    c->InsertString(3, "Zebra");
    test::PressKey('Z');
    EXPECT_EQ(c->GetLBText(c->GetCurSel()), "Zebra");
}

TEST_F(ComboBoxTest, LongListScrollsAndFocusLossCloses) {
    // The list height leaves room for far fewer than 20 rows, so the open list has to scroll.
    ComboBox* c = Make(20, 22 + 5 * 16 + 2);
    test::ClickControl(host.GetSafeHwnd(), 111);
    ASSERT_TRUE(c->GetDroppedState());
    EXPECT_LT(c->VisibleRows(), 20);
    EXPECT_EQ(c->ListTop(), 0);
    test::PressKey(VK_NEXT);
    test::PressKey(VK_NEXT);
    EXPECT_GT(c->ListTop(), 0);
    // Each Page Down moves the hot row by VisibleRows - 1. With 5 visible rows the two presses
    // reach 4 and then 8, and ListTop scrolls to keep the hot row shown.
    EXPECT_EQ(c->HotItem(), 2 * (c->VisibleRows() - 1));
    test::PressKey(VK_ESCAPE);
    host.notices.clear();
    ASSERT_TRUE(test::PickComboItem(host.GetSafeHwnd(), 111, 17));
    EXPECT_EQ(c->GetLBText(c->GetCurSel()), "Item 17");
    EXPECT_EQ(host.Codes(111).back(), UINT(CBN_SELCHANGE));

    test::ClickControl(host.GetSafeHwnd(), 111);
    ASSERT_TRUE(c->GetDroppedState());
    host.notices.clear();
    // Taking focus away while the list is dropped cancels the drop. The selection picked earlier
    // (17) stays.
    SetFocus(host.GetSafeHwnd());
    test::RunUntilIdle();
    EXPECT_FALSE(c->GetDroppedState());
    EXPECT_EQ(host.Codes(111), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}));
    EXPECT_EQ(c->GetCurSel(), 17);
}

TEST_F(ComboBoxTest, ClickOutsideCancelsAndProgrammaticChangesDoNotNotify) {
    ComboBox* c = Make(4);
    c->SetCurSel(1);
    test::ClickControl(host.GetSafeHwnd(), 111);
    test::MoveMouse(ItemPoint(c, 3));
    // The host point (350,250) lies outside both the box and the list, which span x 20..160.
    // Hovering row 3 first shows that a hot row alone commits nothing.
    test::Click(At(350, 250));
    EXPECT_FALSE(c->GetDroppedState());
    EXPECT_EQ(c->GetCurSel(), 1);
    host.notices.clear();
    // Deleting index 0 moves the selection from 2 to 1, and item 1 is now "Item 2". CB_GETLBTEXT
    // returns the length without the terminator (6). Index 7 is past the end and gives CB_ERR.
    SendMessage(c->GetSafeHwnd(), CB_SETCURSEL, 2, 0);
    SendMessage(c->GetSafeHwnd(), CB_DELETESTRING, 0, 0);
    EXPECT_EQ(SendMessage(c->GetSafeHwnd(), CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(c->GetSafeHwnd(), CB_GETCOUNT, 0, 0), 3);
    char buf[32];
    EXPECT_EQ(SendMessage(c->GetSafeHwnd(), CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buf)), 6);
    EXPECT_STREQ(buf, "Item 2");
    EXPECT_EQ(SendMessage(c->GetSafeHwnd(), CB_GETLBTEXT, 7, reinterpret_cast<LPARAM>(buf)), CB_ERR);
    SendMessage(c->GetSafeHwnd(), CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(c->GetCurSel(), -1);
    // None of the message-driven changes, including the reset to -1, sent a notification.
    EXPECT_TRUE(host.notices.empty());
}

// A combo box that paints its closed box itself and redraws on close-up.
class PaintedCombo : public ComboBox {
public:
    // Counts the CBN_CLOSEUP codes that reach ReflectNotify.
    int closeUps = 0;
    // Paints the whole closed box in one fixed colour, and calls EndPaint even when BeginPaint
    // returns no Dc. All other messages go to the base combo box.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            if (Dc* dc = BeginPaint(GetSafeHwnd(), &ps)) dc->FillSolidRect(RECT{0, 0, 200, 40}, RGB(10, 20, 30));
            EndPaint(GetSafeHwnd(), &ps);
            return 0;
        }
        return ComboBox::WindowProc(message, wParam, lParam);
    }

protected:
    // Returning true for CBN_CLOSEUP keeps that code from the parent: the test expects the host's
    // list without CLOSEUP, while the other codes still arrive.
    bool ReflectNotify(UINT code) override {
        if (code == CBN_CLOSEUP) ++closeUps;
        return code == CBN_CLOSEUP;
    }
};

TEST_F(ComboBoxTest, DerivedComboPaintsTheClosedBoxAndTakesItsCloseUp) {
    PaintedCombo c;
    ASSERT_TRUE(c.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{20, 20, 160, 105}, host.GetSafeHwnd(), 113));
    c.AddString("Best");
    c.AddString("Fine");
    test::RunUntilIdle();
    // A pixel inside the closed box shows the colour from the overriding WM_PAINT.
    EXPECT_EQ(test::WindowPixel(c.GetSafeHwnd(), 3, 3), RGB(10, 20, 30));
    ASSERT_TRUE(test::PickComboItem(host.GetSafeHwnd(), 113, 1));
    EXPECT_EQ(c.closeUps, 1);
    EXPECT_EQ(host.Codes(113), (std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_SELCHANGE}));
}

}  // namespace
}  // namespace plat::testing
