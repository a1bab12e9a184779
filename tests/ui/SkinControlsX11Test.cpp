// The skinned controls on a real X server (scripts/with-xvfb sets
// ZX_X11_TEST_DISPLAY): skincontrolsdemo runs as its own process, the test
// moves, presses and releases the server's pointer through XTest, reads back
// what the server shows after each step, checks the pictures the controls
// show against the skin, and writes every step into one labelled PNG.
#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "files/AppDirectory.h"
#include "files/SkinArchive.h"
#include "image/DibImage.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dc.h"
#include "platform/gfx/Png.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "support/X11Screen.h"
#include "support/X11TestDisplay.h"

// Lets StartDemo copy this process's environment into the demo's.
extern char** environ;

using namespace plat;

namespace {

// The demo's panel colour: Expected composes skin pictures over it, and StartDemo waits for it to
// appear.
constexpr COLORREF PANEL_COLOR = RGB(223, 231, 242);
// Relative to the working directory; WriteSheet prints the absolute path.
constexpr char OUTPUT[] = "skincontrols_pointer_states.png";

// Polls every 20 ms. It returns false only once the deadline has passed with done still false, so
// a 5000 ms wait makes roughly 250 checks.
bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Both bitmaps are read at the same coordinates, so callers pass window-local rectangles when they
// compare grabs of the window.
bool SameRegion(const Bitmap& a, const Bitmap& b, const RECT& r) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
}

class SkinControlsX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        UseX11TestDisplay(m_name);
        // An empty name means no X server was configured; the test body returns early too, and
        // TearDown copes with a null display.
        if (m_name.empty()) return;
        m_x = XOpenDisplay(m_name.c_str());
        ASSERT_NE(m_x, nullptr);
        int event, error, major, minor;
        ASSERT_TRUE(XTestQueryExtension(m_x, &event, &error, &major, &minor)) << "the server has no XTest";
        // The skin the demo draws from, to tell which picture the server shows.
        const std::string previous = GetCurrentDir();
        // The skin is also loaded in this process so that Expected can build the pictures the demo
        // should show.
        ASSERT_EQ(chdir(ZX_RUNTIME_DIR), 0);
        SetAppDirectory(ZX_RUNTIME_DIR);
        const bool loaded = LoadSkinArchive(0);
        // The previous directory is restored before the load result is asserted, so a failed load
        // does not leave the working directory changed.
        ASSERT_EQ(chdir(previous.c_str()), 0);
        ASSERT_TRUE(loaded) << "Interface.trn in " << ZX_RUNTIME_DIR;
    }
    void TearDown() override {
        // Still set only if CloseDemo did not see the demo exit.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) close(m_out);
        ReleaseSkinArchive();
        if (m_x) XCloseDisplay(m_x);
    }

    // Starts the demo in the runtime directory and reads its layout.
    void StartDemo() {
        const std::string demo = std::string(ZX_RUNTIME_DIR) + "/skincontrolsdemo";
        ASSERT_EQ(access(demo.c_str(), X_OK), 0) << demo << " is not built";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, ZX_RUNTIME_DIR);
        // The demo's stdout goes into the pipe; its copy of the read end is closed in the child.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // DISPLAY and ZX_DISPLAY are replaced with the test server's values, and every other
        // variable is copied unchanged; a nonzero strncmp means the prefix differs.
        std::vector<std::string> env{"DISPLAY=" + m_name, "ZX_DISPLAY=x11"};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) && std::strncmp(*e, "ZX_DISPLAY=", 11)) env.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(demo.c_str()), const_cast<char*>("--layout"), nullptr};
        const int spawned = posix_spawn(&m_pid, demo.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its write end so that read returns 0 once the demo exits, which ends
        // the loop below instead of leaving it to poll until the deadline.
        close(fds[1]);
        m_out = fds[0];
        ASSERT_EQ(spawned, 0);
        std::string text;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Waits up to 30 s, polling 200 ms at a time, for the ready line.
        while (text.find("ready\n") == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd p{m_out, POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buf[512];
            const ssize_t n = read(m_out, buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, size_t(n));
        }
        ASSERT_NE(text.find("ready\n"), std::string::npos) << "the demo did not start: " << text;
        std::istringstream lines(text);
        std::string name;
        RECT r;
        while (lines >> name && name != "ready" && lines >> r.left >> r.top >> r.right >> r.bottom) m_rects[name] = r;
        for (const char* wanted : {"window", "button", "toggle", "checkbox", "slider", "combo", "status"})
            ASSERT_TRUE(m_rects.count(wanted)) << wanted << " missing from the layout";
        // Shown once the server has the panel colour under the last row.
        const RECT w = m_rects["window"];
        // The demo may take a while to appear on the server, so this waits up to 20 s rather than
        // the default.
        ASSERT_TRUE(WaitFor([&] { return RootPixel(w.right - 20, w.bottom - 20) == PANEL_COLOR; }, 20000));
    }

    COLORREF RootPixel(int x, int y) { return ::RootPixel(m_x, x, y); }
    // What the server shows in a screen rectangle.
    Bitmap Grab(const RECT& r) { return GrabRoot(m_x, r); }

    // The skin picture as the demo draws it over its panel colour.
    Bitmap Expected(const char* base) {
        CDibImage picture;
        const std::string name = std::string("Interface\\") + base + ".png";
        EXPECT_TRUE(GetSkinPicture(name.c_str(), picture)) << name;
        Bitmap out(picture.GetWidth(), picture.GetHeight());
        Dc dc;
        dc.SelectObject(&out);
        dc.FillSolidRect(RECT{0, 0, out.Width(), out.Height()}, PANEL_COLOR);
        picture.Draw(&dc, 0, 0);
        return out;
    }

    // Waits until the server shows the picture where the control is.
    bool Shows(const char* control, const char* base) {
        const RECT r = m_rects[control];
        const Bitmap want = Expected(base);
        // A size mismatch fails at once, without waiting.
        if (want.Width() != r.Width() || want.Height() != r.Height()) return false;
        return WaitFor([&] { return SameRegion(Grab(r), want, RECT{0, 0, r.Width(), r.Height()}); });
    }

    // Waits until a screen rectangle no longer shows what `before` held there
    // (`before` is a grab of the window).
    bool Changes(const RECT& screen, const Bitmap& before) {
        const RECT w = m_rects["window"];
        // Turns screen coordinates into window-local ones, because `before` is a window grab: with
        // w.left 100 and screen.left 130, local.left is 30.
        const RECT local{screen.left - w.left, screen.top - w.top, screen.right - w.left, screen.bottom - w.top};
        return WaitFor([&] { return !SameRegion(Grab(w), before, local); });
    }

    POINT Center(const char* control) {
        const RECT r = m_rects[control];
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Glides the pointer there in small steps, as a hand moves a mouse, so
    // that each control on the way sees it come and go.
    void Move(POINT to) {
        constexpr int STEPS = 6;
        const POINT from = m_pointer;
        for (int i = 1; i <= STEPS; ++i) {
            // Linear steps with integer division; from x 0 to 60 the pointer visits 10, 20, … 60,
            // and the last step lands exactly on `to`.
            XTestFakeMotionEvent(m_x, -1, from.x + (to.x - from.x) * i / STEPS, from.y + (to.y - from.y) * i / STEPS,
                                 CurrentTime);
            XFlush(m_x);
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        m_pointer = to;
    }
    void Button(bool down) {
        // Presses or releases button 1 at the pointer's current place.
        XTestFakeButtonEvent(m_x, 1, down ? True : False, CurrentTime);
        XFlush(m_x);
    }

    // Records what the server shows of the demo window now, under a label.
    void Snap(const std::string& label) { m_snaps.emplace_back(label, Grab(m_rects["window"])); }

    void WriteSheet() {
        constexpr int LABEL_H = 30, PAD = 12, COLUMNS = 2;
        const RECT w = m_rects["window"];
        // Rounds up: five snaps in two columns make three rows.
        const int rows = int(m_snaps.size() + COLUMNS - 1) / COLUMNS;
        Bitmap sheet(PAD + COLUMNS * (w.Width() + PAD), PAD + rows * (LABEL_H + w.Height() + PAD));
        Dc dc;
        dc.SelectObject(&sheet);
        dc.FillSolidRect(RECT{0, 0, sheet.Width(), sheet.Height()}, RGB(255, 255, 255));
        dc.SelectObject(plat::Font("DejaVu Sans", -16, FW_BOLD));
        dc.SetBkMode(TRANSPARENT);
        for (size_t i = 0; i < m_snaps.size(); ++i) {
            // Snap i sits in column i % 2 of row i / 2, with its label above the grab.
            const int x = PAD + int(i % COLUMNS) * (w.Width() + PAD);
            const int y = PAD + int(i / COLUMNS) * (LABEL_H + w.Height() + PAD);
            dc.TextOut(x, y + 4, std::to_string(i + 1) + ". " + m_snaps[i].first);
            Dc src;
            src.SelectObject(&m_snaps[i].second);
            dc.BitBlt(x, y + LABEL_H, w.Width(), w.Height(), &src, 0, 0, SRCCOPY);
        }
        ASSERT_TRUE(SavePng(sheet, OUTPUT));
        std::printf("pointer states written to %s\n", std::filesystem::absolute(OUTPUT).c_str());
    }

    void CloseDemo() {
        HWND demo = FindWindow(nullptr, "Skinned controls");
        ASSERT_NE(demo, 0u);
        PostMessage(demo, WM_CLOSE, 0, 0);
        int status = -1;
        // Polls without blocking until the demo is reaped, then requires a normal exit with status
        // 0.
        const bool ended = WaitFor([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, 20000);
        ASSERT_TRUE(ended) << "the demo did not close";
        m_pid = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    std::string m_name;
    ::Display* m_x = nullptr;
    pid_t m_pid = -1;
    int m_out = -1;
    std::map<std::string, RECT> m_rects;
    // Move starts from here, so the test sets it before the first Move.
    POINT m_pointer{0, 0};
    std::vector<std::pair<std::string, Bitmap>> m_snaps;
};

TEST_F(SkinControlsX11Test, PointerStatesOnTheServer) {
    if (m_name.empty()) return;
    StartDemo();
    // An ASSERT in StartDemo returns only from StartDemo, so the test checks for a fatal failure
    // here.
    if (HasFatalFailure()) return;
    const RECT w = m_rects["window"];
    const RECT status = m_rects["status"];
    const POINT away{w.right - 40, w.bottom - 30};
    m_pointer = away;
    // Parks the pointer away from every control so that the first pictures are the controls' own
    // states.
    Move(away);
    ASSERT_TRUE(Shows("button", "CloseButton"));
    ASSERT_TRUE(Shows("toggle", "BlackCrossLineButton"));
    Snap("every control in the states the demo sets");
    const Bitmap initial = Grab(w);

    Move(Center("button"));
    EXPECT_TRUE(Shows("button", "CloseButtonHover"));
    Snap("hover: the Close button shows its hover picture");

    Move(Center("toggle"));
    // The button returns to its plain picture once the pointer leaves it.
    EXPECT_TRUE(Shows("button", "CloseButton"));
    EXPECT_TRUE(Shows("toggle", "BlackCrossLineButtonHover"));
    Button(true);
    // While the button is held, the still unchecked toggle shows its selected picture.
    EXPECT_TRUE(Shows("toggle", "BlackCrossLineButtonSelect"));
    Snap("pressed inside the unchecked toggle: its checked preview");

    Move(away);
    EXPECT_TRUE(Shows("toggle", "BlackCrossLineButton"));
    Snap("pressed and moved out: back to its own state");
    Button(false);
    // A click cancelled outside posts nothing: the status box stays empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const RECT statusLocal{status.left - w.left, status.top - w.top, status.right - w.left, status.bottom - w.top};
    EXPECT_TRUE(SameRegion(Grab(w), initial, statusLocal));
    EXPECT_TRUE(Shows("toggle", "BlackCrossLineButton"));

    const RECT slider = m_rects["slider"];
    const POINT thumb{slider.left + 50 + 6, (slider.top + slider.bottom) / 2};
    // The press lands on the slider's thumb, and the drag then moves it right (with a small
    // vertical wobble).
    Move(thumb);
    Button(true);
    Move(POINT{thumb.x + 25, thumb.y + 4});
    EXPECT_TRUE(Changes(slider, initial));
    Bitmap before = Grab(w);
    Button(false);
    // The status region changes only after the release.
    EXPECT_TRUE(Changes(status, initial));  // "slider 131: 75"
    Snap("slider thumb dragged 25 pixels to the right");

    const RECT combo = m_rects["combo"];
    Move(Center("combo"));
    Button(true);
    Button(false);
    // The band under the combo where its list drops.
    const RECT below{combo.left, combo.bottom + 2, combo.right, combo.bottom + 50};
    EXPECT_TRUE(Changes(below, initial));
    Snap("the resolution list dropped");
    Move(away);
    // Clicking away closes the list; the band must then match the initial grab again.
    Button(true);
    Button(false);
    const RECT belowLocal{below.left - w.left, below.top - w.top, below.right - w.left, below.bottom - w.top};
    EXPECT_TRUE(WaitFor([&] { return SameRegion(Grab(w), initial, belowLocal); }));

    const POINT box = Center("checkbox");
    Move(box);
    // The band just below the resting pointer where the tool tip appears.
    const RECT tip{box.x, box.y + 18, box.x + 60, box.y + 34};
    EXPECT_TRUE(Changes(tip, initial));
    Snap("resting on the check box: its tool tip");

    Move(Center("toggle"));
    EXPECT_TRUE(Shows("toggle", "BlackCrossLineButtonHover"));
    // A fresh grab, so the status change checked below is this click's, not the slider's earlier
    // one.
    before = Grab(w);
    Button(true);
    Button(false);
    EXPECT_TRUE(Changes(status, before));  // "WM_COMMAND 144"
    // The demo checks the toggle on its click, as the view panel does; the
    // pointer resting on it keeps its hover picture until it leaves.
    EXPECT_TRUE(Shows("toggle", "BlackCrossLineButtonHover"));
    Move(away);
    // Once the pointer has left, the checked toggle shows its selected picture.
    EXPECT_TRUE(Shows("toggle", "BlackCrossLineButtonSelect"));
    Snap("clicked: the demo checked the toggle");

    // The sheet is written before the demo closes, so that it holds every snap.
    WriteSheet();
    CloseDemo();
}

}  // namespace
