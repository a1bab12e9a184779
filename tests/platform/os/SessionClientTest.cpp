// The session manager's questions as window messages, against a session
// manager run by the test itself.
#include "platform/os/SessionClient.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/test/Driver.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "support/TestSessionManager.h"

namespace {

// Records each session message the window sees, and answers the end-session query with `answer`.
class SessionWindow : public plat::Window {
public:
    plat::LRESULT answer = 1;
    std::vector<plat::UINT> seen;

protected:
    void OnClose() override {
        seen.push_back(plat::WM_CLOSE);
        Window::OnClose();
    }
    plat::LRESULT OnMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
        if (message == plat::WM_QUERYENDSESSION) {
            seen.push_back(message);
            return answer;
        }
        // A WM_ENDSESSION whose wParam is zero is recorded as 0, so the record shows whether the
        // session really ended.
        if (message == plat::WM_ENDSESSION) seen.push_back(wParam ? message : 0);
        return Window::OnMessage(message, wParam, lParam);
    }
};

class SessionClientTest : public ::testing::Test {
protected:
    // The window must exist before Connect takes its handle; setup then waits until the manager
    // has registered the client.
    void SetUp() override {
        plat::test::UseHeadlessDisplay();
        std::string error;
        ASSERT_TRUE(m_manager.Start(&error)) << error;
        ASSERT_TRUE(m_window.CreateEx(0, nullptr, "session", plat::WS_POPUP, 0, 0, 50, 50, 0, 0));
        ASSERT_TRUE(m_client.Connect(m_window.GetSafeHwnd(), "session-test"));
        ASSERT_TRUE(Until([&] { return m_manager.HasClient(); }));
    }

    // Each manager step is followed by running the message loop until idle, so messages sent to
    // the window get handled.
    bool Until(const std::function<bool()>& done) {
        return m_manager.StepUntil(done, [] { plat::test::RunUntilIdle(); });
    }

    TestSessionManager m_manager;
    SessionWindow m_window;
    plat::os::SessionClient m_client;
};

// A query answered with 0 cancels the shutdown; the second round, answered with 1, does not.
TEST_F(SessionClientTest, ARefusedQueryCancelsTheShutdown) {
    m_window.answer = 0;
    m_manager.SaveYourselfForShutdown();
    ASSERT_TRUE(Until([&] { return m_manager.SaveDone(); }));
    EXPECT_EQ(m_manager.Cancelled(), true);
    EXPECT_EQ(m_window.seen, std::vector<plat::UINT>{plat::WM_QUERYENDSESSION});

    m_window.answer = 1;
    m_manager.SaveYourselfForShutdown();
    ASSERT_TRUE(Until([&] { return m_manager.SaveDone(); }));
    EXPECT_EQ(m_manager.Cancelled(), false);
}

TEST_F(SessionClientTest, NoQuestionWhenTheManagerForbidsAsking) {
    // When interaction is forbidden, the window is never asked and the manager records no answer
    // either way.
    m_manager.SaveYourselfForShutdown(SmInteractStyleNone);
    ASSERT_TRUE(Until([&] { return m_manager.SaveDone(); }));
    EXPECT_FALSE(m_manager.Cancelled().has_value());
    EXPECT_TRUE(m_window.seen.empty());
}

TEST_F(SessionClientTest, DieEndsTheSessionThenClosesTheWindow) {
    plat::HWND hwnd = m_window.GetSafeHwnd();
    m_manager.Die();
    ASSERT_TRUE(Until([&] { return !plat::IsWindow(hwnd); }));
    // WM_ENDSESSION must arrive before WM_CLOSE.
    EXPECT_EQ(m_window.seen, (std::vector<plat::UINT>{plat::WM_ENDSESSION, plat::WM_CLOSE}));
    m_client.Disconnect();
    EXPECT_TRUE(Until([&] { return m_manager.ClientGone(); }));
    EXPECT_FALSE(m_client.IsConnected());
}

// Without SESSION_MANAGER set, Connect fails.
TEST(SessionClient, NoManagerNoConnection) {
    ::unsetenv("SESSION_MANAGER");
    plat::os::SessionClient client;
    EXPECT_FALSE(client.Connect(0, "session-test"));
    EXPECT_FALSE(client.IsConnected());
}

}  // namespace
