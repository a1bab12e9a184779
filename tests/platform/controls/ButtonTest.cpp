// Buttons driven through the input path: hover, press, move away, move
// back, release, with the state checked after each step.
#include <gtest/gtest.h>

#include "ControlHost.h"
#include "platform/controls/Button.h"

namespace plat::testing {
namespace {

class ButtonTest : public ControlTest {
protected:
    // Creates a visible tab-stop child of the fixture's host. It then runs messages until idle, so
    // the button is created and painted before the test drives it.
    Button* Make(DWORD type, int id, RECT rc = RECT{20, 20, 120, 44}, const char* text = "Push") {
        auto* b = new Button;
        EXPECT_TRUE(b->Create(type | WS_VISIBLE | WS_TABSTOP, rc, host.GetSafeHwnd(), UINT(id), text));
        b->SetAutoDelete(true);
        test::RunUntilIdle();
        return b;
    }
};

TEST_F(ButtonTest, PushButtonClicksOnlyWhenReleasedInside) {
    Button* b = Make(BS_PUSHBUTTON, 5);
    POINT in = test::ControlCenter(host.GetSafeHwnd(), 5);
    POINT out = At(300, 200);
    // Hovering alone does not push. The press pushes and takes focus; moving away while held
    // clears the pushed state and coming back restores it. Only the release inside reports
    // BN_CLICKED.
    test::MoveMouse(in);
    EXPECT_EQ(b->GetState() & BST_PUSHED, 0);
    test::MouseDown(in);
    EXPECT_EQ(b->GetState() & BST_PUSHED, BST_PUSHED);
    EXPECT_EQ(GetFocus(), b->GetSafeHwnd());
    test::MoveMouse(out);
    EXPECT_EQ(b->GetState() & BST_PUSHED, 0);
    test::MoveMouse(in);
    EXPECT_EQ(b->GetState() & BST_PUSHED, BST_PUSHED);
    test::MouseUp(in);
    EXPECT_EQ(b->GetState() & BST_PUSHED, 0);
    EXPECT_EQ(host.notices, (std::vector<Notice>{{5, BN_CLICKED}}));

    // Second round: a press released outside the button sends no notice and leaves no mouse
    // capture behind.
    host.notices.clear();
    test::MouseDown(in);
    test::MoveMouse(out);
    test::MouseUp(out);
    EXPECT_TRUE(host.notices.empty());
    EXPECT_EQ(GetCapture(), HWND(0));
}

TEST_F(ButtonTest, PressedButtonLooksPressed) {
    Button* b = Make(BS_PUSHBUTTON, 5);
    // The top-left edge is light when raised and dark when pressed.
    COLORREF raised = test::WindowPixel(b->GetSafeHwnd(), 0, 0);
    test::MouseDown(test::ControlCenter(host.GetSafeHwnd(), 5));
    COLORREF pressed = test::WindowPixel(b->GetSafeHwnd(), 0, 0);
    EXPECT_EQ(raised, GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(pressed, GetSysColor(COLOR_BTNSHADOW));
    test::MouseUp(test::ControlCenter(host.GetSafeHwnd(), 5));
}

TEST_F(ButtonTest, CheckBoxesToggleByClickAndSpaceOnlyWhenAutomatic) {
    Button* autoBox = Make(BS_AUTOCHECKBOX, 6, RECT{20, 60, 160, 80}, "Auto");
    Button* plainBox = Make(BS_CHECKBOX, 7, RECT{20, 90, 160, 110}, "Plain");
    // The click also gives the auto box focus, so the space key below toggles it back.
    test::ClickControl(host.GetSafeHwnd(), 6);
    EXPECT_EQ(autoBox->GetCheck(), BST_CHECKED);
    test::PressKey(VK_SPACE);
    EXPECT_EQ(autoBox->GetCheck(), BST_UNCHECKED);
    test::ClickControl(host.GetSafeHwnd(), 7);
    // The owner decides for a plain check box.
    EXPECT_EQ(plainBox->GetCheck(), BST_UNCHECKED);
    // The plain box notifies on its click as the automatic one does, even though its check did not
    // change.
    EXPECT_EQ(host.notices, (std::vector<Notice>{{6, BN_CLICKED}, {6, BN_CLICKED}, {7, BN_CLICKED}}));
    SendMessage(plainBox->GetSafeHwnd(), BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessage(plainBox->GetSafeHwnd(), BM_GETCHECK, 0, 0), BST_CHECKED);
    // The check mark is drawn in the box.
    test::RunUntilIdle();
    // Counts black pixels in the 13 x 20 top-left area where the box is drawn; more than ten means
    // a mark is there.
    int dark = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 13; ++x)
            if (test::WindowPixel(plainBox->GetSafeHwnd(), x, y) == RGB(0, 0, 0)) ++dark;
    EXPECT_GT(dark, 10);
}

TEST_F(ButtonTest, DisabledPanelGreysItsButtonsButAModalOwnerDoesNot) {
    Window panel;
    ASSERT_TRUE(panel.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100, host.GetSafeHwnd(), 50));
    Button box;
    ASSERT_TRUE(box.Create(BS_CHECKBOX | WS_VISIBLE, RECT{5, 5, 150, 25}, panel.GetSafeHwnd(), 51, "Box"));
    box.SetCheck(BST_CHECKED);
    auto markPixels = [&](COLORREF color) {
        InvalidateRect(box.GetSafeHwnd(), nullptr, true);
        test::RunUntilIdle();
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 13; ++x) n += test::WindowPixel(box.GetSafeHwnd(), x, y) == color;
        return n;
    };
    // With the panel enabled the mark uses the window text colour. Disabling the panel, the box's
    // parent, greys the mark; disabling the host does not.
    EXPECT_GT(markPixels(GetSysColor(COLOR_WINDOWTEXT)), 10);
    EnableWindow(panel.GetSafeHwnd(), false);
    EXPECT_EQ(markPixels(GetSysColor(COLOR_WINDOWTEXT)), 0);
    EXPECT_GT(markPixels(GetSysColor(COLOR_GRAYTEXT)), 10);
    EnableWindow(panel.GetSafeHwnd(), true);
    EnableWindow(host.GetSafeHwnd(), false);
    EXPECT_GT(markPixels(GetSysColor(COLOR_WINDOWTEXT)), 10);
    EnableWindow(host.GetSafeHwnd(), true);
}

TEST_F(ButtonTest, DisabledButtonTakesNoClick) {
    Button* b = Make(BS_PUSHBUTTON, 5);
    EnableWindow(b->GetSafeHwnd(), false);
    test::ClickControl(host.GetSafeHwnd(), 5);
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(ButtonTest, OwnerDrawnButtonIsPaintedByTheOwnerWithItsState) {
    Make(BS_OWNERDRAW, 9);
    HWND h = GetDlgItem(host.GetSafeHwnd(), 9);
    // The owner-drawn button shows green when idle and blue when pressed.
    EXPECT_EQ(test::WindowPixel(h, 5, 5), RGB(0, 255, 0));
    test::MouseDown(test::ControlCenter(host.GetSafeHwnd(), 9));
    EXPECT_EQ(test::WindowPixel(h, 5, 5), RGB(0, 0, 255));
    // The host records each item state it is asked to draw. The pressed one carries both selection
    // and focus.
    ASSERT_FALSE(host.drawStates.empty());
    EXPECT_TRUE(host.drawStates.back() & ODS_SELECTED);
    EXPECT_TRUE(host.drawStates.back() & ODS_FOCUS);
    test::MouseUp(test::ControlCenter(host.GetSafeHwnd(), 9));
    // After the release the last draw is no longer selected, and the click is the only notice from
    // control 9.
    EXPECT_FALSE(host.drawStates.back() & ODS_SELECTED);
    EXPECT_EQ(host.Codes(9), std::vector<UINT>{BN_CLICKED});
}

// A button that draws itself, as a flat tool button does.
class FlatButton : public Button {
protected:
    // Fills with a fixed colour and draws a sunken edge while selected, an etched one otherwise.
    void DrawItem(const DRAWITEMSTRUCT& dis) override {
        dis.hDC->FillSolidRect(dis.rcItem, RGB(223, 230, 242));
        RECT r = dis.rcItem;
        dis.hDC->DrawEdge(&r, (dis.itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_ETCHED, BF_RECT);
    }
};

TEST_F(ButtonTest, DerivedOwnerDrawnButtonDrawsItself) {
    FlatButton b;
    ASSERT_TRUE(b.Create(BS_OWNERDRAW | WS_VISIBLE, RECT{20, 20, 60, 44}, host.GetSafeHwnd(), 12));
    test::RunUntilIdle();
    EXPECT_EQ(test::WindowPixel(b.GetSafeHwnd(), 10, 10), RGB(223, 230, 242));
    // The host's draw states stay empty, showing the derived class's DrawItem painted the button
    // instead of the owner.
    EXPECT_TRUE(host.drawStates.empty());
}

}  // namespace
}  // namespace plat::testing
