// A parent window for control tests: it records the notifications its
// children send and answers colour, drawing and tool-tip requests the way
// the test sets up.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/controls/ControlDefs.h"
#include "platform/controls/Icon.h"
#include "platform/controls/MessageBox.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"

namespace plat::testing {

// One WM_COMMAND from a child: the control id from the low word and the notification code from the
// high word of wParam.
struct Notice {
    int id;
    UINT code;
    bool operator==(const Notice&) const = default;
};

// `tips`, keyed by control id, answers tool-tip text requests, and `tipRequests` logs every id
// asked, answered or not. `colorStatics` switches the static colouring on.
class ControlHost : public Window {
public:
    std::vector<Notice> notices;
    std::vector<UINT> drawStates;  // itemState of each WM_DRAWITEM
    std::map<int, std::string> tips;
    std::vector<int> tipRequests;
    bool colorStatics = false;
    Brush staticBrush{RGB(223, 230, 242)};
    COLORREF staticText = RGB(200, 0, 0);

    // Registers the class on every call, then creates a visible popup at screen position
    // (100,100).
    bool Open(int width = 400, int height = 300) {
        WNDCLASS wc;
        wc.className = "ControlHost";
        wc.background = COLOR_BTNFACE + 1;
        RegisterClass(wc);
        bool ok = CreateEx(0, "ControlHost", "Host", WS_POPUP | WS_VISIBLE, 100, 100, width, height, 0, 0);
        test::RunUntilIdle();
        return ok;
    }

    // Returns the codes sent by control `id`, in arrival order.
    std::vector<UINT> Codes(int id) const {
        std::vector<UINT> out;
        for (const Notice& n : notices)
            if (n.id == id) out.push_back(n.code);
        return out;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        // Commands are recorded and consumed, never passed to DefWindowProc.
        case WM_COMMAND: notices.push_back(Notice{LOWORD(wParam), HIWORD(wParam)}); return 0;
        case WM_DRAWITEM: {
            const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            drawStates.push_back(dis->itemState);
            // Selected items are filled blue and all others green, so tests can read an item's
            // state from its pixels.
            dis->hDC->FillSolidRect(dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(0, 255, 0));
            return 1;
        }
        case WM_CTLCOLORSTATIC:
            // When colouring is off, the default handling colours the static.
            if (!colorStatics) break;
            DcFromWParam(wParam)->SetTextColor(staticText);
            DcFromWParam(wParam)->SetBkColor(staticBrush.color);
            return BrushResult(&staticBrush);
        case WM_NOTIFY: {
            auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
            if (info->hdr.code != TTN_NEEDTEXT) break;
            tipRequests.push_back(int(info->hdr.idFrom));
            auto it = tips.find(int(info->hdr.idFrom));
            // lpszText points into the map's own string, which stays valid while that entry is
            // left unchanged. Ids with no entry get no text.
            if (it != tips.end()) info->lpszText = it->second.c_str();
            return 0;
        }
        default: break;
        }
        return DefWindowProc(message, wParam, lParam);
    }
};

// Each test gets a headless 1024 x 768 display, cleared beeps and a freshly opened host. TearDown
// destroys the host and drains the messages that follow.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::UseHeadlessDisplay(1024, 768);
        test::ClearBeeps();
        ASSERT_TRUE(host.Open());
    }
    void TearDown() override {
        host.DestroyWindow();
        test::RunUntilIdle();
    }
    // Screen point of a client point of the host.
    POINT At(int x, int y) const {
        POINT p{x, y};
        ClientToScreen(host.GetSafeHwnd(), &p);
        return p;
    }
    ControlHost host;
};

}  // namespace plat::testing
