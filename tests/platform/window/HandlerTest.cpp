// The handler layer: a window written on the typed handlers gets each
// message decoded, and what it leaves reaches the default procedure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test/Driver.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"

using namespace plat;

namespace {

constexpr UINT UM_PING = WM_USER + 7;

// Each typed handler appends a readable line to calls, so the test can compare the decoded
// arguments in arrival order.
class HandlerWindow : public Window {
public:
    std::vector<std::string> calls;
    // Returned for WM_CTLCOLORSTATIC only; any other control-colour message gets nullptr.
    Brush tint{RGB(1, 2, 3)};

protected:
    bool OnCreate(const CREATESTRUCT& cs) override {
        calls.push_back("create " + cs.name);
        return true;
    }
    void OnSize(UINT kind, int cx, int cy) override {
        calls.push_back("size " + std::to_string(kind) + " " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    void OnTimer(uintptr_t id) override {
        // The timer kills itself on its first tick, so RunFor(20) yields a single "timer 9" entry.
        KillTimer(GetSafeHwnd(), id);
        calls.push_back("timer " + std::to_string(id));
    }
    void OnCommand(UINT id, UINT code, HWND control) override {
        calls.push_back("command " + std::to_string(id) + " " + std::to_string(code) + (control ? " ctl" : ""));
    }
    void OnLButtonDown(POINT pt, UINT flags) override { Mouse("ldown", pt, flags); }
    void OnRButtonUp(POINT pt, UINT flags) override { Mouse("rup", pt, flags); }
    void OnMButtonDown(POINT pt, UINT flags) override { Mouse("mdown", pt, flags); }
    void OnKeyDown(UINT vk, UINT) override { calls.push_back("key " + std::to_string(vk)); }
    void OnChar(UINT ch, UINT) override { calls.push_back(std::string("char ") + char(ch)); }
    void OnHotKey(int id, UINT modifiers, UINT vk) override {
        calls.push_back("hotkey " + std::to_string(id) + " " + std::to_string(modifiers) + " " + std::to_string(vk));
    }
    const Brush* OnCtlColor(Dc&, HWND, UINT message) override {
        return message == WM_CTLCOLORSTATIC ? &tint : nullptr;
    }
    // UM_PING answers with wParam + lParam; every other message goes to the base class, which
    // keeps default handling such as WM_CLOSE.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == UM_PING) return LRESULT(wParam + WPARAM(lParam));
        return Window::OnMessage(message, wParam, lParam);
    }

private:
    void Mouse(const char* what, POINT pt, UINT flags) {
        calls.push_back(std::string(what) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y) + " " +
                        std::to_string(flags));
    }
};

TEST(HandlerTest, MessagesArriveDecodedAndTheRestGoesToTheDefault) {
    test::UseHeadlessDisplay(800, 600);
    HandlerWindow w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "typed", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, 0, 0));
    test::RunUntilIdle();
    HWND h = w.GetSafeHwnd();
    ASSERT_FALSE(w.calls.empty());
    EXPECT_EQ(w.calls.front(), "create typed");

    w.calls.clear();
    // Only the size changes, giving a WM_SIZE of kind 0 with the new 240 x 160 client size.
    MoveWindow(h, 100, 100, 240, 160, true);
    SetTimer(h, 9, 1);
    test::RunFor(20);
    SendMessage(h, WM_COMMAND, MAKEWPARAM(40, 3), LPARAM(h));
    // Screen (110, 120) in a window at (100, 100) is client (10, 20); the press carries
    // MK_LBUTTON, which is 1.
    test::Click(POINT{110, 120});
    test::Click(POINT{130, 140}, input::RIGHT);
    // Only the middle press has a handler, and its flags carry MK_MBUTTON, which is 16.
    test::MouseDown(POINT{150, 160}, input::MIDDLE);
    test::MouseUp(POINT{150, 160}, input::MIDDLE);
    SetFocus(h);
    // 'Q' arrives as key 81 and, without shift, as character 'q'.
    test::PressKey('Q');
    // The lParam packs MOD_CONTROL (2) in the low word and VK_F2 (113) in the high word, decoded
    // in that order.
    PostMessage(h, WM_HOTKEY, 2, MAKELPARAM(MOD_CONTROL, VK_F2));
    test::RunUntilIdle();
    const std::vector<std::string> expected{
        "size 0 240x160", "timer 9", "command 40 3 ctl", "ldown 10,20 1", "rup 30,40 0",
        "mdown 50,60 16", "key 81", "char q", "hotkey 2 2 113"};
    EXPECT_EQ(w.calls, expected);

    // Results travel back; a message without a handler keeps its default.
    EXPECT_EQ(SendMessage(h, UM_PING, 40, 2), 42);
    Dc dc;
    // OnCtlColor's brush pointer travels back through the message result.
    EXPECT_EQ(BrushFromResult(SendMessage(h, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc), 0)), &w.tint);
    EXPECT_TRUE(SetWindowText(h, "renamed"));
    EXPECT_EQ(GetWindowText(h), "renamed");
    SendMessage(h, WM_CLOSE, 0, 0);  // the default destroys the window
    EXPECT_FALSE(IsWindow(h));
}

}  // namespace
