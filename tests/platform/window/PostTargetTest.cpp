// A post target: the queue found once, posts from another thread in order
// with PostMessage's, dropped for a destroyed window, refused once the
// window's thread has ended; the queue keeps order across wrap-around,
// growth and filtered takes.
#include <gtest/gtest.h>

#include <thread>

#include "platform/test/Driver.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/PostTarget.h"
#include "platform/window/RecordingWindow.h"

using namespace plat;
using plat::testing::RecordingWindow;

namespace {

constexpr UINT UM_FRAME = WM_USER + 7;
constexpr UINT UM_OTHER = WM_USER + 8;

class PostTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::UseHeadlessDisplay();
        ASSERT_TRUE(m_window.Create(nullptr, "w", WS_POPUP | WS_VISIBLE, RECT{10, 10, 110, 90}, 0, 0));
        test::RunUntilIdle();
        m_window.Clear();
    }
    RecordingWindow m_window;
};

TEST_F(PostTargetTest, PostsFromAnotherThreadInterleaveWithPostMessageInOrder) {
    PostTarget target(m_window.GetSafeHwnd());
    ASSERT_TRUE(target);
    EXPECT_EQ(target.Hwnd(), m_window.GetSafeHwnd());
    // 300 messages: the ring wraps and grows while this thread is not taking.
    std::thread poster([&] {
        for (int i = 0; i < 300; ++i) {
            if (i % 2) EXPECT_TRUE(target.Post(UM_FRAME, WPARAM(i), 39));
            else EXPECT_TRUE(PostMessage(m_window.GetSafeHwnd(), UM_FRAME, WPARAM(i), 39));
        }
    });
    poster.join();
    test::RunUntilIdle();
    auto got = m_window.Only({UM_FRAME});
    ASSERT_EQ(got.size(), 300u);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].wParam, WPARAM(i));
        EXPECT_EQ(got[i].lParam, 39);
        EXPECT_EQ(got[i].thread, std::this_thread::get_id());
    }
}

TEST_F(PostTargetTest, FilteredTakesLeaveTheRestInOrderAcrossTheRingsEdge) {
    PostTarget target(m_window.GetSafeHwnd());
    MSG m;
    // Move the ring's front near its end first, so that the next batch wraps.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 50; ++i) target.Post(UM_OTHER, WPARAM(i), 0);
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        }
    }
    for (int i = 0; i < 40; ++i) target.Post(i % 4 == 3 ? UM_FRAME : UM_OTHER, WPARAM(i), 0);
    // Every fourth one taken out of the middle first.
    for (int i = 3; i < 40; i += 4) {
        ASSERT_TRUE(PeekMessage(&m, 0, UM_FRAME, UM_FRAME, PM_REMOVE));
        EXPECT_EQ(m.wParam, WPARAM(i));
    }
    EXPECT_FALSE(PeekMessage(&m, 0, UM_FRAME, UM_FRAME, PM_REMOVE));
    for (int i = 0; i < 40; ++i) {
        if (i % 4 == 3) continue;
        ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.message, UM_OTHER);
        EXPECT_EQ(m.wParam, WPARAM(i));
    }
}

TEST_F(PostTargetTest, ADestroyedWindowsMessagesAreDroppedAndAnEndedThreadRefuses) {
    EXPECT_FALSE(PostTarget(0));
    PostTarget target(m_window.GetSafeHwnd());
    EXPECT_TRUE(target.Post(UM_FRAME, 1, 0));
    m_window.DestroyWindow();
    EXPECT_FALSE(PostTarget(target.Hwnd()));  // stale handle: nothing found
    test::RunUntilIdle();
    EXPECT_EQ(m_window.Count(UM_FRAME), 0);

    PostTarget other;
    RecordingWindow* w = nullptr;
    std::thread ui([&] {
        w = new RecordingWindow;
        ASSERT_TRUE(w->Create(nullptr, "t", WS_POPUP, RECT{0, 0, 10, 10}, 0, 0));
        other = PostTarget(w->GetSafeHwnd());
        EXPECT_TRUE(other.Post(UM_FRAME, 0, 0));
        delete w;
    });
    ui.join();
    EXPECT_TRUE(other);
    EXPECT_FALSE(other.Post(UM_FRAME, 0, 0));  // the thread and its queue are gone
}

}  // namespace
