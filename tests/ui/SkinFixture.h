// Skinned controls on the headless display: a scratch application folder
// whose skin archive holds flat pictures of distinct colours (so a pixel
// tells which picture shows), a top-level host and a panel inside it that
// does what the application's panels do: it records the notifications its
// controls post, repaints its children when enabled or disabled, and answers
// tool-tip requests by control id.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/test/Driver.h"
#include "platform/window/Window.h"
#include "support/TempDir.h"

namespace ui_test {

struct Posted {
    plat::UINT message;
    plat::WPARAM wParam;
    plat::LPARAM lParam;
    bool operator==(const Posted&) const = default;
};

class Panel : public plat::Window {
public:
    std::vector<Posted> received;
    std::map<int, std::string> tips;

    // The notifications of one kind (WM_COMMAND, WM_SLIDER_CHANGED...).
    std::vector<Posted> Of(plat::UINT message) const;
    void Clear() { received.clear(); }

protected:
    void OnEnable(bool enabled) override;
    bool OnEraseBkgnd(plat::Dc& dc) override;
    plat::LRESULT OnNotify(int id, plat::NMHDR* header) override;
    plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
};

// Picture sizes of the test skin.
constexpr int BUTTON_W = 30, BUTTON_H = 20;
constexpr int SLIDER_W = 130, SLIDER_H = 20, THUMB_W = 12;
constexpr int EDIT_W = 60, EDIT_H = 20;
constexpr int COMBO_W = 120, COMBO_H = 22;
constexpr plat::COLORREF PANEL_COLOR = plat::RGB(223, 231, 242);

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:  // for the steps of the tests' tables

    // The colour of a test picture, by its name without "Interface\" and ".png".
    static plat::COLORREF Color(const std::string& base);
    // The archive name of a test picture.
    static std::string Name(const std::string& base) { return "Interface\\" + base + ".png"; }
    // The screen point of a client point of a window.
    static plat::POINT At(plat::HWND hwnd, int x, int y);
    static plat::COLORREF Pixel(plat::HWND hwnd, int x, int y) { return plat::test::WindowPixel(hwnd, x, y); }
    // Dispatches queued messages up to and including the first `message`,
    // leaving the rest queued: what that message's handler posted is then
    // still waiting in the panel's queue.
    static void DispatchThrough(plat::UINT message);
    // Whether a message of this kind waits in the panel's queue.
    bool Queued(plat::UINT message) const;
    // A screen point on the panel that no control covers.
    plat::POINT Away() const { return At(panel.GetSafeHwnd(), 390, 290); }

    TempDir m_dir;
    std::string m_previousDir;
    plat::Window host;
    Panel panel;
};

}  // namespace ui_test
