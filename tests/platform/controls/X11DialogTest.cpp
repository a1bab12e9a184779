// A modal dialog and a drop-down list on the X11 display (scripts/with-xvfb
// sets ZX_X11_TEST_DISPLAY): the real modal loop, read back from the server.
#include <gtest/gtest.h>

#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/controls/ComboBox.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/Static.h"
#include "platform/test/DisplayChoice.h"
#include "platform/test/Driver.h"
#include "platform/window/MessageLoop.h"
#include "support/X11Screen.h"
#include "support/X11TestDisplay.h"

namespace plat {
namespace {

// Runs onTimer once for timer 7: the timer is killed first so it fires only once, and messages
// other than that timer go to DefWindowProc.
class X11Host : public Window {
public:
    std::function<void()> onTimer;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER && wParam == 7) {
            KillTimer(GetSafeHwnd(), 7);
            if (onTimer) onTimer();
            return 0;
        }
        return DefWindowProc(message, wParam, lParam);
    }
};

class X11DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name;
        // An empty name leaves m_x null and the host uncreated; TearDown copes with a null m_x.
        UseX11TestDisplay(name);
        if (name.empty()) return;
        m_x = XOpenDisplay(name.c_str());
        ASSERT_NE(m_x, nullptr);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE | WS_BORDER, 50, 50, 500, 400, 0, 0));
        test::RunFor(100);
    }
    void TearDown() override {
        host.DestroyWindow();
        if (m_x) XCloseDisplay(m_x);
    }
    COLORREF RootPixel(int x, int y) {
        // XSync first so all requests sent on this connection have reached the server before the
        // read.
        XSync(m_x, False);
        return ::RootPixel(m_x, x, y);
    }
    X11Host host;
    ::Display* m_x = nullptr;
};

class IconDialog : public Dialog {
public:
    IconDialog() {
        DialogTemplate t;
        t.caption = "Recording ?";
        t.cx = 135;
        t.cy = 63;
        // Item positions are in template units; the icon static 1030 stays empty until
        // OnInitDialog sets its icon.
        t.items = {
            {"STATIC", "", 1030, 7, 10, 20, 20, WS_VISIBLE | SS_ICON},
            {"BUTTON", "OK", IDOK, 22, 44, 40, 12, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", "Cancel", IDCANCEL, 75, 44, 40, 12, WS_VISIBLE | WS_TABSTOP},
        };
        SetTemplate(t);
    }

protected:
    bool OnInitDialog() override {
        SendDlgItemMessage(GetSafeHwnd(), 1030, STM_SETICON, WPARAM(LoadIcon(IDI_QUESTION)), 0);
        return true;
    }
};

TEST_F(X11DialogTest, ModalDialogShowsAndEndsWithEnter) {
    IconDialog dlg;
    COLORREF iconPixel = CLR_INVALID;
    bool ownerDisabled = false;
    // The timer fires 300 ms after DoModal starts, inside its loop. The callback checks that the
    // owner is disabled and reads the icon's pixel, then Return picks the default button, IDOK.
    host.onTimer = [&] {
        RECT r;
        GetWindowRect(GetDlgItem(dlg.GetSafeHwnd(), 1030), &r);
        // Let the server show what was drawn, then read the icon's blue disc.
        test::RunFor(200);
        iconPixel = RootPixel(r.left + 8, r.top + 16);
        ownerDisabled = !IsWindowEnabled(host.GetSafeHwnd());
        input::Key(VK_RETURN, true);
        input::Key(VK_RETURN, false);
    };
    SetTimer(host.GetSafeHwnd(), 7, 300);
    EXPECT_EQ(dlg.DoModal(host.GetSafeHwnd()), IDOK);
    EXPECT_EQ(iconPixel, RGB(40, 96, 200));
    EXPECT_TRUE(ownerDisabled);
    // Once DoModal returns, the owner is enabled again.
    EXPECT_TRUE(IsWindowEnabled(host.GetSafeHwnd()));
}

TEST_F(X11DialogTest, DropDownListShowsAboveItsWindow) {
    ComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{20, 20, 200, 140}, host.GetSafeHwnd(), 111));
    for (const char* s : {"Best", "Fine", "Normal"}) combo.AddString(s);
    combo.SetCurSel(0);
    combo.ShowDropDown(true);
    // 300 ms for the list to be shown and drawn before it is read.
    test::RunFor(300);
    RECT lr;
    GetWindowRect(combo.ListWindow(), &lr);
    // The first row is the selected one, highlighted.
    EXPECT_EQ(RootPixel(lr.right - 5, lr.top + 3), GetSysColor(COLOR_HIGHLIGHT));
    combo.ShowDropDown(false);
    test::RunFor(100);
    EXPECT_FALSE(IsWindowVisible(combo.ListWindow()));
}

}  // namespace
}  // namespace plat
