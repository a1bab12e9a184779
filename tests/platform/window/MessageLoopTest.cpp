// Message rules: posting and sending across threads, dropped messages of
// destroyed windows, quit and nested loops, timers, paint generation.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/test/Driver.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/RecordingWindow.h"

using namespace plat;
using plat::testing::RecordingWindow;

namespace {

constexpr UINT UM_PING = WM_USER + 1;
constexpr UINT UM_PONG = WM_USER + 2;

class MessageLoopTest : public ::testing::Test {
protected:
    void SetUp() override { test::UseHeadlessDisplay(); }

    static void Create(Window& w, DWORD style = WS_POPUP | WS_VISIBLE, RECT r = RECT{10, 10, 110, 90}) {
        ASSERT_TRUE(w.Create(nullptr, "w", style, r, 0, 0));
    }
};

TEST_F(MessageLoopTest, PostsFromAnotherThreadArriveInOrderOnTheOwnerThread) {
    RecordingWindow w;
    Create(w);
    test::RunUntilIdle();
    w.Clear();
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i) EXPECT_TRUE(PostMessage(w.GetSafeHwnd(), UM_PING, WPARAM(i), 0));
    });
    poster.join();
    test::RunUntilIdle();
    auto pings = w.Only({UM_PING});
    ASSERT_EQ(pings.size(), 100u);
    for (size_t i = 0; i < pings.size(); ++i) {
        EXPECT_EQ(pings[i].wParam, WPARAM(i));
        EXPECT_EQ(pings[i].thread, std::this_thread::get_id());
    }

    // Without a window the message goes to the calling thread's queue, and
    // a filtered peek takes it past the others.
    PostMessage(w.GetSafeHwnd(), UM_PING, 0, 0);
    EXPECT_TRUE(PostMessage(0, UM_PONG, 9, 0));
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, 0, UM_PONG, UM_PONG, PM_REMOVE));
    EXPECT_EQ(m.hwnd, 0u);
    EXPECT_EQ(m.wParam, 9u);
    EXPECT_FALSE(PeekMessage(&m, 0, UM_PONG, UM_PONG, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UM_PING);
}

TEST_F(MessageLoopTest, SendAcrossThreadsWaitsForTheOwnerAndReturnsItsResult) {
    RecordingWindow w;
    Create(w);
    w.handler = [](UINT m, WPARAM wp, LPARAM, LRESULT* r) {
        if (m != UM_PING) return false;
        *r = LRESULT(wp * 2);
        return true;
    };
    std::atomic<bool> returned{false};
    LRESULT result = 0;
    std::thread sender([&] {
        result = SendMessage(w.GetSafeHwnd(), UM_PING, 21, 0);
        returned = true;
    });
    // The sender waits until this thread runs its loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned.load());
    while (!returned) test::RunUntilIdle();
    sender.join();
    EXPECT_EQ(result, 42);
    auto pings = w.Only({UM_PING});
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_EQ(pings[0].thread, std::this_thread::get_id());
}

TEST_F(MessageLoopTest, WaitingSenderAnswersMessagesSentBackToIt) {
    // Thread B owns wb and sends to wa; wa's procedure sends back to wb
    // while B is still waiting. Without B answering, both would hang.
    RecordingWindow wa;
    Create(wa);
    std::atomic<HWND> hb{0};
    std::atomic<bool> done{false};
    LRESULT result = 0;
    std::thread b([&] {
        RecordingWindow wb;
        wb.handler = [](UINT m, WPARAM, LPARAM, LRESULT* r) {
            if (m != UM_PONG) return false;
            *r = 7;
            return true;
        };
        ASSERT_TRUE(wb.Create(nullptr, "b", WS_POPUP, RECT{0, 0, 10, 10}, 0, 0));
        hb = wb.GetSafeHwnd();
        result = SendMessage(wa.GetSafeHwnd(), UM_PING, 0, 0);
        EXPECT_EQ(wb.Count(UM_PONG), 1);
        EXPECT_EQ(wb.Only({UM_PONG})[0].thread, std::this_thread::get_id());
        done = true;
    });
    wa.handler = [&](UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m != UM_PING) return false;
        *r = SendMessage(hb.load(), UM_PONG, 0, 0) + 1;
        return true;
    };
    while (!done) test::RunUntilIdle();
    b.join();
    EXPECT_EQ(result, 8);
}

TEST_F(MessageLoopTest, SendingToAWindowWhoseThreadEndedDoesNotHang) {
    std::unique_ptr<RecordingWindow> orphan;
    std::thread t([&] {
        orphan = std::make_unique<RecordingWindow>();
        ASSERT_TRUE(orphan->Create(nullptr, "orphan", WS_POPUP, RECT{0, 0, 10, 10}, 0, 0));
    });
    t.join();
    HWND h = orphan->GetSafeHwnd();
    EXPECT_EQ(SendMessage(h, UM_PING, 1, 0), 0);
    EXPECT_FALSE(PostMessage(h, UM_PING, 2, 0));
    EXPECT_EQ(orphan->Count(UM_PING), 0);
    orphan.reset();  // the object still takes its handle with it
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(MessageLoopTest, MessagesOfADestroyedWindowAreDropped) {
    auto w = std::make_unique<RecordingWindow>();
    Create(*w);
    HWND old = w->GetSafeHwnd();
    EXPECT_TRUE(PostMessage(old, UM_PING, 1, 0));
    EXPECT_TRUE(PostMessage(old, UM_PING, 2, 0));
    ASSERT_TRUE(w->DestroyWindow());
    EXPECT_FALSE(IsWindow(old));
    EXPECT_FALSE(PostMessage(old, UM_PING, 3, 0));
    EXPECT_EQ(SendMessage(old, UM_PING, 4, 0), 0);
    // A window created afterwards never inherits the stale handle's mail.
    RecordingWindow fresh;
    Create(fresh);
    EXPECT_NE(fresh.GetSafeHwnd(), old);
    test::RunUntilIdle();
    EXPECT_EQ(w->Count(UM_PING), 0);
    EXPECT_EQ(fresh.Count(UM_PING), 0);
}

TEST_F(MessageLoopTest, QuitEndsTheLoopAfterEarlierPostsAndLeavesANestedLoop) {
    RecordingWindow w;
    Create(w);
    bool nestedReturned = true;
    w.handler = [&](UINT m, WPARAM wp, LPARAM, LRESULT*) {
        if (m == UM_PING && wp == 1) {
            // A modal loop inside a handler: WM_QUIT ends it and is passed on.
            PostMessage(w.GetSafeHwnd(), UM_PING, 2, 0);
            PostQuitMessage(5);
            nestedReturned = RunModalLoop([] { return false; });
            return true;
        }
        return false;
    };
    PostMessage(w.GetSafeHwnd(), UM_PING, 1, 0);
    EXPECT_EQ(RunMessageLoop(), 5);
    EXPECT_FALSE(nestedReturned);
    auto pings = w.Only({UM_PING});
    ASSERT_EQ(pings.size(), 2u);  // the post before the quit was handled
    EXPECT_EQ(pings[1].wParam, 2u);
}

TEST_F(MessageLoopTest, TimersFireRestartAndStopWithoutBursts) {
    RecordingWindow w;
    Create(w);
    HWND h = w.GetSafeHwnd();
    EXPECT_EQ(SetTimer(h, 2, 10), 2u);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (w.Count(WM_TIMER) < 3 && std::chrono::steady_clock::now() < deadline) test::RunFor(10);
    ASSERT_GE(w.Count(WM_TIMER), 3);
    for (const auto& r : w.Only({WM_TIMER})) EXPECT_EQ(r.wParam, 2u);

    // A loop that was busy for many periods gets one WM_TIMER, not a burst.
    SetTimer(h, 2, 250);  // the same id: restarted with the new period
    w.Clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    test::RunUntilIdle();
    EXPECT_EQ(w.Count(WM_TIMER), 1);

    EXPECT_TRUE(KillTimer(h, 2));
    EXPECT_FALSE(KillTimer(h, 2));
    w.Clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    test::RunUntilIdle();
    EXPECT_EQ(w.Count(WM_TIMER), 0);

    // Destroying the window ends its timers.
    SetTimer(h, 3, 5);
    w.DestroyWindow();
    EXPECT_FALSE(KillTimer(h, 3));
}

TEST_F(MessageLoopTest, PaintComesAfterPostedMessagesAndOnlyOncePerInvalidation) {
    RecordingWindow w;
    Create(w);
    test::RunUntilIdle();
    w.Clear();
    RECT a{0, 0, 10, 10};
    RECT b{20, 20, 30, 30};
    InvalidateRect(w.GetSafeHwnd(), &a, true);
    PostMessage(w.GetSafeHwnd(), UM_PING, 0, 0);
    InvalidateRect(w.GetSafeHwnd(), &b, false);
    test::RunUntilIdle();
    auto seq = w.Only({UM_PING, WM_ERASEBKGND, WM_PAINT});
    ASSERT_EQ(seq.size(), 3u);
    EXPECT_EQ(seq[0].message, UM_PING);
    EXPECT_EQ(seq[1].message, WM_PAINT);
    EXPECT_EQ(seq[2].message, WM_ERASEBKGND);  // sent from BeginPaint
    RECT upd;
    EXPECT_FALSE(GetUpdateRect(w.GetSafeHwnd(), &upd, false));
}

TEST_F(MessageLoopTest, HiddenWindowsArePaintedWhenShown) {
    RecordingWindow w;
    Create(w, WS_POPUP);
    test::RunUntilIdle();
    EXPECT_EQ(w.Count(WM_PAINT), 0);
    ShowWindow(w.GetSafeHwnd(), SW_SHOW);
    test::RunUntilIdle();
    EXPECT_EQ(w.Count(WM_PAINT), 1);
    EXPECT_TRUE(IsWindowVisible(w.GetSafeHwnd()));
}

}  // namespace

TEST_F(MessageLoopTest, InputHooksSeeMouseAndKeyMessagesBeforeTheirWindow) {
    RecordingWindow w;
    Create(w);
    test::RunUntilIdle();
    // Each message seen, with how many of its kind the window had got then.
    std::vector<std::pair<UINT, int>> first, second;
    int secondId = 0;
    const int firstId = AddInputHook([&](const MSG& m) {
        first.emplace_back(m.message, w.Count(m.message));
        // A hook may add another while it runs.
        if (m.message == WM_LBUTTONUP && !secondId)
            secondId = AddInputHook([&](const MSG& m2) { second.emplace_back(m2.message, w.Count(m2.message)); });
    });
    PostMessage(w.GetSafeHwnd(), UM_PING, 0, 0);
    test::MouseDown(POINT{50, 50});
    test::MouseUp(POINT{50, 50});
    const std::vector<std::pair<UINT, int>> click{{WM_MOUSEMOVE, 0}, {WM_LBUTTONDOWN, 0},
                                                   {WM_MOUSEMOVE, 1}, {WM_LBUTTONUP, 0}};
    EXPECT_EQ(first, click);  // the private message is not input
    EXPECT_EQ(w.Count(WM_LBUTTONUP), 1);

    RemoveInputHook(firstId);
    first.clear();
    second.clear();
    test::PressKey('A');
    const std::vector<std::pair<UINT, int>> key{{WM_KEYDOWN, 0}, {WM_CHAR, 0}, {WM_KEYUP, 0}};
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, key);
    RemoveInputHook(secondId);
    second.clear();
    test::Click(POINT{50, 50});
    EXPECT_TRUE(second.empty());
}
