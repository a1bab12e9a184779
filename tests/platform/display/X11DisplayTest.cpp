// The X11 display under a real X server (scripts/with-xvfb sets
// ZX_X11_TEST_DISPLAY). The test reads back what the server shows and, with
// the XTest extension, clicks and types as a user would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/controls/MessageBox.h"
#include "platform/test/DisplayChoice.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/RecordingWindow.h"
#include "support/SampleApp.h"
#include "support/X11Screen.h"
#include "support/X11TestDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#ifdef ZX_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif

// The process environment, copied into the demo's environment in
// FindsAndDrivesAnotherProcessWindow.
extern char** environ;

using namespace plat;
using plat::testing::RecordingWindow;

namespace {

constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);
constexpr COLORREF GREEN = RGB(0, 200, 0);


// Runs the loop until `done` or the time is up.
bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // done is tested before the deadline, so a condition met on the last slice still returns true.
    // With a condition that is never met, as some tests pass, the call just runs the loop for ms
    // milliseconds and returns false.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        test::RunFor(10);
    }
    return true;
}

class X11DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseX11TestDisplay(m_name);
        // With an empty name nothing is opened and m_x stays null.
        if (m_name.empty()) return;
        // The test's own connection sees the screen as any other client would.
        m_x = XOpenDisplay(m_name.c_str());
        ASSERT_NE(m_x, nullptr);
    }
    void TearDown() override {
        if (m_x) XCloseDisplay(m_x);
    }

    COLORREF RootPixel(int x, int y) {
        return ::RootPixel(m_x, x, y);
    }

    // The top-level X window under the pointer after moving it to (x, y).
    ::Window TopUnder(int x, int y) {
        // The pointer is warped and the connection synced before the query, so the answer is for
        // the new position. child is the root's child under the pointer, the top-level window, or
        // None if there is none.
        XWarpPointer(m_x, None, DefaultRootWindow(m_x), 0, 0, 0, 0, x, y);
        XSync(m_x, False);
        ::Window root, child;
        int rx, ry, wx, wy;
        unsigned mask;
        XQueryPointer(m_x, DefaultRootWindow(m_x), &root, &child, &rx, &ry, &wx, &wy, &mask);
        return child;
    }

    // Without the XTest headers, Click, Press and Key do nothing; tests that rely on them check
    // HaveXTest first.
    void Click(int x, int y) {
#ifdef ZX_HAVE_XTEST
        XTestFakeMotionEvent(m_x, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(m_x, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_x, 1, False, CurrentTime);
        XFlush(m_x);
#else
        (void)x;
        (void)y;
#endif
    }

    void Press(int x, int y, bool down) {
#ifdef ZX_HAVE_XTEST
        // Moves the pointer first, so with down true a call also serves as one step of a drag.
        XTestFakeMotionEvent(m_x, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(m_x, 1, down ? True : False, CurrentTime);
        XFlush(m_x);
#else
        (void)x;
        (void)y;
        (void)down;
#endif
    }

    void Key(KeySym sym) {
#ifdef ZX_HAVE_XTEST
        // The key code comes from the server's current key mapping; the key is pressed and then
        // released.
        KeyCode code = XKeysymToKeycode(m_x, sym);
        XTestFakeKeyEvent(m_x, code, True, CurrentTime);
        XTestFakeKeyEvent(m_x, code, False, CurrentTime);
        XFlush(m_x);
#else
        (void)sym;
#endif
    }

    static bool HaveXTest() {
#ifdef ZX_HAVE_XTEST
        return true;
#else
        return false;
#endif
    }

    std::string m_name;
    ::Display* m_x = nullptr;
};

TEST_F(X11DisplayTest, WindowsShowTheirSurfacesWithFrameAndChildren) {
    RecordingWindow frame;
    RecordingWindow child;
    frame.FillOnErase(RED);
    child.FillOnErase(BLUE);
    // The main window's shape: a pop-up with a dialog frame, client 885 x 595.
    ASSERT_TRUE(frame.Create(nullptr, "frame", WS_POPUP | WS_DLGFRAME | WS_VISIBLE, RECT{100, 100, 991, 701}, 0, 0));
    ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, RECT{20, 30, 120, 80}, frame.GetSafeHwnd(), 5));
    // 891 outer pixels across minus 885 client pixels is 6, 3 a side, so client (x, y) is screen
    // (103 + x, 103 + y). The pump waits until a mid-client pixel is red, meaning the frame is
    // shown.
    ASSERT_TRUE(PumpUntil([&] { return RootPixel(103 + 500, 103 + 300) == RED; }));
    // The child spans client x 20..119 and y 30..79; (120, 80) is the first pixel past its corner.
    EXPECT_EQ(RootPixel(103 + 20, 103 + 30), BLUE);
    EXPECT_EQ(RootPixel(103 + 119, 103 + 79), BLUE);
    EXPECT_EQ(RootPixel(103 + 120, 103 + 80), RED);
    EXPECT_NE(RootPixel(101, 101), RED);  // the dialog frame
    // (884, 594) is the last client pixel and x 885 the first past it.
    EXPECT_EQ(RootPixel(103 + 884, 103 + 594), RED);
    EXPECT_NE(RootPixel(103 + 885, 103 + 300), RED);

    // A window DC draws at once; the change reaches the screen.
    {
        // Drawn without any paint message; the pump below waits for the server to show it.
        DcPtr dc = GetDC(frame.GetSafeHwnd());
        dc->FillSolidRect(RECT{400, 200, 500, 260}, GREEN);
    }
    ASSERT_TRUE(PumpUntil([&] { return RootPixel(103 + 450, 103 + 230) == GREEN; }));

    // Moving the window moves what the server shows.
    MoveWindow(frame.GetSafeHwnd(), 300, 200, 891, 601, true);
    // The new outer origin (300, 200) puts the client origin at (303, 203).
    ASSERT_TRUE(PumpUntil([&] { return RootPixel(303 + 20, 203 + 30) == BLUE; }));
    ShowWindow(frame.GetSafeHwnd(), SW_HIDE);
    ASSERT_TRUE(PumpUntil([&] { return RootPixel(303 + 500, 203 + 300) != RED; }));
}

// The progress bar's road on X: a worker draws through a window DC while
// the window's thread is blocked, and the server shows it without the loop.
TEST_F(X11DisplayTest, WorkerDrawingReachesTheScreenWhileTheOwnerIsBlocked) {
    RecordingWindow frame;
    frame.FillOnErase(RED);
    ASSERT_TRUE(frame.Create(nullptr, "frame", WS_POPUP | WS_VISIBLE, RECT{100, 100, 600, 400}, 0, 0));
    // WS_POPUP alone has no frame, so client (x, y) is screen (100 + x, 100 + y).
    ASSERT_TRUE(PumpUntil([&] { return RootPixel(300, 200) == RED; }));
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        DcPtr dc = GetDC(frame.GetSafeHwnd());
        while (!stop) {
            dc->FillSolidRect(RECT{128, 72, 528, 102}, BLUE);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    // This thread runs no loop meanwhile.
    bool seen = false;
    // Polled for up to 250 x 20 ms, 5 seconds, with sleeps only, so no message is handled on this
    // thread. Screen (400, 180) is client (300, 80), inside the worker's rectangle 128..528 by
    // 72..102.
    for (int i = 0; i < 250 && !seen; ++i) {
        seen = RootPixel(100 + 300, 100 + 80) == BLUE;
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The worker is stopped and joined before the check, so it never outlives frame, whose handle
    // it draws through.
    stop = true;
    worker.join();
    EXPECT_TRUE(seen);
}

TEST_F(X11DisplayTest, ShapedPopupLetsClicksThroughItsCutOutPixels) {
    RecordingWindow frame;
    RecordingWindow popup;
    frame.FillOnErase(RED);
    popup.FillOnErase(BLUE);
    ASSERT_TRUE(frame.Create(nullptr, "frame", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400}, 0, 0));
    ASSERT_TRUE(popup.Create(nullptr, "shaped", WS_POPUP, RECT{200, 150, 300, 250}, frame.GetSafeHwnd(), 0));
    // A ring of 10-pixel rows with a hole: rows 0..29 and 70..99 full,
    // rows 30..69 only the outer 20 pixels on each side.
    plat::Region shape;
    shape.Union(RECT{0, 0, 100, 30});
    shape.Union(RECT{0, 30, 20, 70});
    shape.Union(RECT{80, 30, 100, 70});
    shape.Union(RECT{0, 70, 100, 100});
    SetWindowRgn(popup.GetSafeHwnd(), &shape, true);
    ShowWindow(popup.GetSafeHwnd(), SW_SHOW);
    // The popup's origin is (200, 150), so the hole, x 20..79 and y 30..69, is screen 220..279 by
    // 180..219. (250, 200) is in it, (205, 200) is in the left band and (250, 160) is in the top
    // band.
    ASSERT_TRUE(PumpUntil([&] { return RootPixel(250, 160) == BLUE; }));
    EXPECT_EQ(RootPixel(250, 200), RED);  // the hole shows the frame
    EXPECT_EQ(RootPixel(205, 200), BLUE);

    // The server routes the pointer through the hole to the frame.
    const auto frameX = ::Window(CurrentDisplay().NativeWindow(frame.GetSafeHwnd()));
    const auto popupX = ::Window(CurrentDisplay().NativeWindow(popup.GetSafeHwnd()));
    ASSERT_NE(frameX, 0u);
    EXPECT_EQ(TopUnder(250, 200), frameX);
    EXPECT_EQ(TopUnder(250, 160), popupX);

    if (!HaveXTest()) {
        std::printf("XTest headers were missing at build time: real clicks are not tested\n");
        return;
    }
    Click(250, 200);
    ASSERT_TRUE(PumpUntil([&] { return frame.Count(WM_LBUTTONUP) == 1; }));
    auto downs = frame.Only({WM_LBUTTONDOWN});
    ASSERT_EQ(downs.size(), 1u);
    // The click at (250, 200) reaches the frame at client (150, 100), the screen point minus the
    // frame's origin (100, 100).
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 150);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 100);
    EXPECT_EQ(popup.Count(WM_LBUTTONDOWN), 0);
    Click(250, 160);
    ASSERT_TRUE(PumpUntil([&] { return popup.Count(WM_LBUTTONUP) == 1; }));
    // (250, 160) is on the popup's top band, 160 - 150 = 10 pixels down; the frame's count stays
    // at the one earlier press.
    EXPECT_EQ(GET_Y_LPARAM(popup.Only({WM_LBUTTONDOWN})[0].lParam), 10);
    EXPECT_EQ(frame.Count(WM_LBUTTONDOWN), 1);
}

TEST_F(X11DisplayTest, MiddleButtonArrivesFromTheServer) {
    if (!HaveXTest()) GTEST_SKIP() << "needs the XTest extension headers at build time";
    RecordingWindow frame;
    frame.FillOnErase(RED);
    ASSERT_TRUE(frame.Create(nullptr, "frame", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400}, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return RootPixel(250, 200) == RED; }));
#ifdef ZX_HAVE_XTEST
    XTestFakeMotionEvent(m_x, -1, 250, 200, CurrentTime);
    XTestFakeButtonEvent(m_x, 2, True, CurrentTime);
    XTestFakeButtonEvent(m_x, 2, False, CurrentTime);
    XFlush(m_x);
#endif
    ASSERT_TRUE(PumpUntil([&] { return frame.Count(WM_MBUTTONUP) == 1; }));
    auto downs = frame.Only({WM_MBUTTONDOWN});
    ASSERT_EQ(downs.size(), 1u);
    // Button 2 must arrive as the middle button at frame client (150, 100), with no left-button
    // message.
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 150);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 100);
    EXPECT_EQ(frame.Count(WM_LBUTTONDOWN), 0);
}

TEST_F(X11DisplayTest, MessageBoxIsAModalWindowAnsweredByTheUser) {
    RecordingWindow owner;
    owner.FillOnErase(RED);
    ASSERT_TRUE(owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, RECT{100, 100, 700, 500}, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return RootPixel(400, 300) == RED; }));
    std::atomic<bool> ownerDisabled{false};
    std::atomic<bool> shown{false};
    std::thread user([&] {
        // Wait for the box, then answer it as a user would.
        for (int i = 0; i < 500 && !FindWindow(nullptr, "Question"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // FindWindow looks the box up by its caption; the loop above waits up to 500 x 10 ms for
        // it.
        HWND box = FindWindow(nullptr, "Question");
        shown = box != 0;
        ownerDisabled = !IsWindowEnabled(owner.GetSafeHwnd());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (HaveXTest()) {
            Key(XK_Tab);  // not a button key: nothing happens
            Key(XK_Return);
        } else {
            // Without XTest the Return key is posted straight to the box instead of coming through
            // the server.
            PostMessage(box, WM_KEYDOWN, VK_RETURN, 0);
        }
    });
    // MessageBox blocks this thread in the box's modal loop until the user thread answers, so the
    // join below follows the answer.
    int answer = MessageBox(owner.GetSafeHwnd(), "Keep the pictures?\nSecond line.", "Question",
                            MB_YESNO | MB_ICONQUESTION);
    user.join();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_EQ(answer, IDYES);  // Return takes the first button
    EXPECT_TRUE(IsWindowEnabled(owner.GetSafeHwnd()));
    EXPECT_EQ(FindWindow(nullptr, "Question"), 0u);
    EXPECT_TRUE(test::MessageBoxes().empty());  // a real box is not a recorded one
}

TEST_F(X11DisplayTest, HotKeyArrivesWhileAnotherProgramHasTheFocus) {
    if (!HaveXTest()) GTEST_SKIP() << "needs the XTest extension headers at build time";
    RecordingWindow frame;
    ASSERT_TRUE(frame.Create(nullptr, "frame", WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300}, 0, 0));
    // Hot key id 1 is F2 with no modifiers.
    ASSERT_TRUE(RegisterHotKey(frame.GetSafeHwnd(), 1, 0, VK_F2));
    // Another client's window takes the focus.
    ::Window other = XCreateSimpleWindow(m_x, DefaultRootWindow(m_x), 600, 600, 50, 50, 0, 0, 0);
    XMapRaised(m_x, other);
    XSync(m_x, False);
    // XSetInputFocus fails on a window that is not viewable, so the window is mapped and synced
    // first and given 100 ms.
    PumpUntil([] { return false; }, 100);
    XSetInputFocus(m_x, other, RevertToParent, CurrentTime);
    XSync(m_x, False);
    Key(XK_F2);
    ASSERT_TRUE(PumpUntil([&] { return frame.Count(WM_HOTKEY) == 1; }));
    EXPECT_EQ(frame.Only({WM_HOTKEY})[0].wParam, 1u);
    EXPECT_TRUE(UnregisterHotKey(frame.GetSafeHwnd(), 1));
    Key(XK_F2);
    // After UnregisterHotKey, a second F2 given 200 ms must not add a WM_HOTKEY.
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(frame.Count(WM_HOTKEY), 1);
    XDestroyWindow(m_x, other);
}

// The single-instance path: find another process's window by its class,
// see and change its state, and close it through its own close path.
TEST_F(X11DisplayTest, FindsAndDrivesAnotherProcessWindow) {
    std::string demo = std::string(ZX_RUNTIME_DIR) + "/platdemo";
    ASSERT_EQ(access(demo.c_str(), X_OK), 0) << demo << " is not built";
    std::string display = "DISPLAY=" + m_name;
    // DISPLAY and ZX_DISPLAY are set to the test's server and x11. The loop below copies every
    // other inherited variable and leaves out the old two. envp points into envs, which lives
    // until after posix_spawn.
    std::vector<std::string> envs{display, "ZX_DISPLAY=x11"};
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "DISPLAY=", 8) && std::strncmp(*e, "ZX_DISPLAY=", 11)) envs.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (auto& s : envs) envp.push_back(s.data());
    envp.push_back(nullptr);
    char* argv[] = {demo.data(), const_cast<char*>("--seconds"), const_cast<char*>("60"), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, demo.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    HWND other = 0;
    // The window is looked for by class for up to 20 seconds, as the new process needs time to
    // start.
    PumpUntil([&] { return (other = FindWindow("PlatDemo Frame", nullptr)) != 0; }, 20000);
    ASSERT_NE(other, 0u) << "the demo's window never appeared";
    EXPECT_EQ(FindWindow(nullptr, "Platform demo"), other);
    // A matching class with a different title finds nothing.
    EXPECT_EQ(FindWindow("PlatDemo Frame", "Another title"), 0u);
    EXPECT_FALSE(IsIconic(other));
    // Minimize and restore are posted as system commands to the other process's window, and its
    // iconic state is read back.
    EXPECT_TRUE(PostMessage(other, WM_SYSCOMMAND, SC_MINIMIZE, 0));
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(other); }));
    EXPECT_TRUE(PostMessage(other, WM_SYSCOMMAND, SC_RESTORE, 0));
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(other); }));
    EXPECT_TRUE(PostMessage(other, WM_CLOSE, 0, 0));
    int status = -1;
    bool ended = PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 20000);
    // If the demo does not exit, it is killed and reaped, so no child process outlives the test.
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "the demo did not close on WM_CLOSE";
    EXPECT_TRUE(WIFEXITED(status));
    // WM_CLOSE must end the demo through its normal exit with status 0.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The sample program of the integration tests, on a real X server: the
// windows show, the ring's hole passes a click, the title strip drags.
TEST_F(X11DisplayTest, SampleProgramShowsItsWindowsAndTakesClicksThroughTheRing) {
    if (!HaveXTest()) GTEST_SKIP() << "needs the XTest extension headers at build time";
    sample::Frame app;
    ASSERT_TRUE(app.Create());
    POINT title = app.Screen(10, 10);
    // The pump waits until the title strip's colour shows at the point app.Screen(10, 10).
    ASSERT_TRUE(PumpUntil([&] { return RootPixel(title.x, title.y) == sample::TITLE_BK; }));
    POINT about = test::ControlCenter(app.GetSafeHwnd(), sample::ID_ABOUT);
    // Clicking About shows the ring window.
    Click(about.x, about.y);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(app.ring.GetSafeHwnd()); }));
    RECT ring;
    GetWindowRect(app.ring.GetSafeHwnd(), &ring);
    const int cx = ring.left + sample::Ring::SIZE / 2;
    const int cy = ring.top + sample::Ring::SIZE / 2;
    // A point 45 pixels left of the ring's centre has the ring colour, while the centre itself,
    // the hole, shows the frame's background.
    ASSERT_TRUE(PumpUntil([&] { return RootPixel(cx - 45, cy) == sample::RING; }));
    EXPECT_EQ(RootPixel(cx, cy), sample::FRAME_BK);

    Click(cx, cy);  // through the hole: the frame marks the spot
    // The frame paints yellow where it was clicked, and the ring stays up.
    ASSERT_TRUE(PumpUntil([&] { return RootPixel(cx, cy) == RGB(255, 255, 0); }));
    EXPECT_TRUE(IsWindowVisible(app.ring.GetSafeHwnd()));

    RECT before;
    GetWindowRect(app.GetSafeHwnd(), &before);
    POINT grip = app.Screen(300, 20);
    // The button goes down at app.Screen(300, 20) in the title strip, then takes five steps of 20
    // left and 10 down with it held, and comes up 100 left and 50 down. The window must move by
    // exactly (-100, +50).
    Press(grip.x, grip.y, true);
    PumpUntil([] { return false; }, 100);
    for (int i = 1; i <= 5; ++i) {
        Press(grip.x - 20 * i, grip.y + 10 * i, true);  // moving with the button held
        PumpUntil([] { return false; }, 30);
    }
    Press(grip.x - 100, grip.y + 50, false);
    ASSERT_TRUE(PumpUntil([&] {
        RECT r;
        GetWindowRect(app.GetSafeHwnd(), &r);
        return r.left == before.left - 100 && r.top == before.top + 50;
    }));
    POINT moved = app.Screen(10, 10);
    EXPECT_TRUE(PumpUntil([&] { return RootPixel(moved.x, moved.y) == sample::TITLE_BK; }));
}

// A server of the test's own, to be killed under a running program. Xvfb
// picks a free display and tells its number through a pipe once it listens.
class PrivateServer {
public:
    ~PrivateServer() { Kill(); }
    // Start forks Xvfb with -displayfd naming the write end of a pipe, and Xvfb writes its display
    // number there once it listens. Its stderr goes to /dev/null, and a failed exec exits 127.
    bool Start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent closes its copy of the write end, so a server that dies gives end of file
        // rather than a wait.
        close(fds[1]);
        // The number and its newline come in two writes: the server fails if
        // the pipe is closed between them.
        std::string text;
        char ch = 0;
        pollfd p{fds[0], POLLIN, 0};
        while (m_pid > 0 && poll(&p, 1, 10000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n') text += ch;
        close(fds[0]);
        if (ch == '\n' && !text.empty()) m_number = std::atoi(text.c_str());
        return m_number >= 0;
    }
    std::string Name() const { return ":" + std::to_string(m_number); }
    // Dies as a crashed server does; the files it leaves are removed.
    void Kill() {
        // Kill may run twice, from the test and from the destructor; setting m_pid to -1 makes the
        // second call do nothing.
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        if (m_number < 0) return;
        // A killed server leaves its lock file and socket behind, named by its display number, so
        // they are removed here.
        unlink(("/tmp/.X" + std::to_string(m_number) + "-lock").c_str());
        unlink(("/tmp/.X11-unix/X" + std::to_string(m_number)).c_str());
    }

private:
    pid_t m_pid = -1;
    int m_number = -1;
};

TEST(X11LostServerTest, ARunningProgramEndsWithOneLineWhenTheServerDies) {
    if (system("command -v Xvfb >/dev/null 2>&1") != 0) {
        // A missing Xvfb fails the test when CI is set and skips it otherwise.
        if (std::getenv("CI")) FAIL() << "Xvfb is not installed";
        GTEST_SKIP() << "Xvfb is not installed";
    }
    std::string demo = std::string(ZX_RUNTIME_DIR) + "/platdemo";
    ASSERT_EQ(access(demo.c_str(), X_OK), 0) << demo << " is not built";
    PrivateServer server;
    ASSERT_TRUE(server.Start()) << "Xvfb did not start";

    int err[2];
    ASSERT_EQ(pipe(err), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(err[0]);
        // In the child, stderr goes to the pipe and DISPLAY points at the private server; these
        // settings stay in the child.
        dup2(err[1], STDERR_FILENO);
        setenv("DISPLAY", server.Name().c_str(), 1);
        setenv("ZX_DISPLAY", "x11", 1);
        execl(demo.c_str(), demo.c_str(), "--seconds", "60", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(err[1]);
    // Whatever the test finds, no demo is left running.
    struct Reaper {
        pid_t pid;
        // Kills and reaps the demo when the test returns early; pid is set to -1 once the demo has
        // ended by itself.
        ~Reaper() {
            if (pid <= 0) return;
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } reaper{pid};

    // Killed once the demo shows its frame, so that it is in its loop.
    ::Display* watch = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(watch, nullptr);
    bool shown = false;
    // Polls up to 400 x 50 ms, 20 seconds, for any viewable top-level window on the private
    // server.
    for (int i = 0; i < 400 && !shown; ++i) {
        ::Window root, parent, *kids = nullptr;
        unsigned n = 0;
        XQueryTree(watch, DefaultRootWindow(watch), &root, &parent, &kids, &n);
        for (unsigned k = 0; k < n && !shown; ++k) {
            XWindowAttributes a;
            shown = XGetWindowAttributes(watch, kids[k], &a) && a.map_state == IsViewable;
        }
        if (kids) XFree(kids);
        if (!shown) usleep(50000);
    }
    XCloseDisplay(watch);
    ASSERT_TRUE(shown) << "the demo's window never appeared";
    usleep(200000);
    server.Kill();

    const auto killed = std::chrono::steady_clock::now();
    int status = 0;
    bool ended = false;
    // Waits up to 10 seconds, polling every 10 ms; ms is how long the demo took to end after the
    // kill.
    while (!(ended = waitpid(pid, &status, WNOHANG) == pid) &&
           std::chrono::steady_clock::now() - killed < std::chrono::seconds(10))
        usleep(10000);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed).count();
    if (ended) reaper.pid = -1;
    std::string said;
    char buf[512];
    ssize_t n;
    while (ended && (n = read(err[0], buf, sizeof buf)) > 0) said.append(buf, size_t(n));
    close(err[0]);
    ASSERT_TRUE(ended) << "the demo hung after losing its server";
    std::printf("the demo ended %lld ms after its server died\n", static_cast<long long>(ms));
    ASSERT_TRUE(WIFEXITED(status));
    // The demo must exit with status 1 and print exactly one line naming the lost display.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(said, "platdemo: lost the connection to the X display \"" + server.Name() + "\"\n");
}

}  // namespace
