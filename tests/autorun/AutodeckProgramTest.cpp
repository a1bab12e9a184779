// The built autodeck program on the sample disc, on the tests' X server:
// its window, XTest clicks on its buttons, a second start, Exit. Saves
// screenshots into the build's screenshots folder.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "autorun/RasterImage.h"
#include "platform/gfx/Png.h"
#include "support/TempDir.h"
#include "support/X11Screen.h"

// Runs the built autodeck program as a child process against the X server named by
// ZX_X11_TEST_DISPLAY. The child uses a private copy of the sample disc and its own registry root
// inside a temporary folder. Program spawns one process and reaps it. The fixture finds the
// child's windows by title or size through XQueryTree, compares screen pixels with the disc's BMP
// pictures, and drives the child with XTest pointer and key events. Every check polls through
// WaitFor, because the child draws on its own schedule.
extern char** environ;

namespace {

// FindMapped compares window names with this string exactly.
const char* const kTitle = "Zudezid Udere Zezoze ZE Zadiv";
const std::string kScreenshots = std::string(ZX_RUNTIME_DIR) + "/../screenshots";
// The menu window's frame: a dialog frame of 3 pixels and a client edge of 2.
constexpr int kFrame = 5;

// Checks done every 20 ms and returns true as soon as it holds, or false once ms milliseconds (10
// s by default) have passed.
bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// One autodeck process, started in the disc folder.
class Program {
public:
    // Copies the environment but drops DISPLAY, ZX_REGISTRY_ROOT and LSAN_OPTIONS, then appends
    // its own values so none appears twice. SESSION_MANAGER is dropped and not replaced. The child
    // starts with the disc folder as its working directory. If the spawn fails, m_pid stays -1 and
    // Started reports false.
    Program(const std::string& folder, const std::string& display, const std::string& registry) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("SESSION_MANAGER=", 0) == 0 ||
                v.rfind("ZX_REGISTRY_ROOT=", 0) == 0 || v.rfind("LSAN_OPTIONS=", 0) == 0)
                continue;
            env.push_back(v);
        }
        env.push_back("DISPLAY=" + display);
        env.push_back("ZX_REGISTRY_ROOT=" + registry);
        env.push_back("LSAN_OPTIONS=suppressions=" + std::string(ZX_SOURCE_DIR) + "/tests/lsan.supp");
        std::vector<char*> envp;
        // envp points into the strings held by env, so env must not change before posix_spawn has
        // copied them.
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string program = std::string(ZX_RUNTIME_DIR) + "/autodeck";
        char* argv[] = {program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Kills and reaps only a child that has not been reaped yet. A child whose status was already
    // collected is never signalled again.
    ~Program() {
        if (m_pid > 0 && !m_status) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool Started() const { return m_pid > 0; }
    void Signal(int signal) { ::kill(m_pid, signal); }
    // The exit status once it has ended within `ms`; -1 when it has not.
    int WaitForExit(int ms) {
        WaitFor([&] { return Ended(); }, ms);
        // Returns -1 both on timeout and when the child ended by a signal instead of exiting.
        return m_status && WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : -1;
    }
    bool Ended() {
        if (m_status) return true;
        int status = 0;
        // WNOHANG keeps Ended from blocking. The status is cached because a reaped pid cannot be
        // waited for a second time.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) m_status = status;
        return m_status.has_value();
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

class AutodeckProgramTest : public ::testing::Test {
protected:
    // A missing display fails the test under CI and skips it elsewhere. XTest is required for the
    // fake input. The disc is copied so that tests can edit its script without touching the
    // build's copy.
    void SetUp() override {
        const char* server = std::getenv("ZX_X11_TEST_DISPLAY");
        if (!server || !*server) {
            if (std::getenv("CI")) FAIL() << "ZX_X11_TEST_DISPLAY is not set in CI";
            GTEST_SKIP() << "no X server: run under scripts/with-xvfb";
        }
        m_server = server;
        m_dpy = XOpenDisplay(server);
        ASSERT_NE(m_dpy, nullptr);
        int ev, err, major, minor;
        ASSERT_TRUE(XTestQueryExtension(m_dpy, &ev, &err, &major, &minor));
        const std::string disc = std::string(ZX_RUNTIME_DIR) + "/disc";
        ASSERT_TRUE(std::filesystem::exists(disc + "/Autodeck3.INI")) << "the sample disc is not built";
        m_disc = m_dir.File("disc");
        std::filesystem::copy(disc, m_disc, std::filesystem::copy_options::recursive);
        m_registry = m_dir.File("registry");
        std::filesystem::create_directory(m_registry);
        std::filesystem::create_directories(kScreenshots);
    }
    void TearDown() override {
        if (m_dpy) XCloseDisplay(m_dpy);
    }

    // A mapped window of this size (the video's), besides the menu; 0 when none.
    Window FindMappedOfSize(Window parent, int width, int height, int depth = 0) {
        Window root, up, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(m_dpy, parent, &root, &up, &kids, &n)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < n && !found; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(m_dpy, kids[i], &a) && a.map_state == IsViewable && a.width == width &&
                a.height == height) {
                found = kids[i];
            }
            if (!found && depth < 2) found = FindMappedOfSize(kids[i], width, height, depth + 1);
        }
        if (kids) XFree(kids);
        return found;
    }

    void PressKey(KeySym key) {
        const KeyCode code = XKeysymToKeycode(m_dpy, key);
        XTestFakeKeyEvent(m_dpy, code, True, CurrentTime);
        XSync(m_dpy, False);
        // The key is held for 30 ms so the child sees a press and a release as separate events.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        XTestFakeKeyEvent(m_dpy, code, False, CurrentTime);
        XSync(m_dpy, False);
    }

    // The top-level X window titled `title` that is mapped; 0 when none.
    Window FindMapped(Window parent, int depth = 0) {
        Window root, up, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(m_dpy, parent, &root, &up, &kids, &n)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < n && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes a;
            if (XFetchName(m_dpy, kids[i], &name) && name && std::string(name) == kTitle &&
                XGetWindowAttributes(m_dpy, kids[i], &a) && a.map_state == IsViewable) {
                found = kids[i];
            }
            if (name) XFree(name);
            if (!found && depth < 2) found = FindMapped(kids[i], depth + 1);
        }
        if (kids) XFree(kids);
        return found;
    }

    // The client area's top-left on the screen.
    bool ClientOrigin(Window w, int* x, int* y) {
        Window child;
        // XTranslateCoordinates gives the origin of the framed window, and kFrame is added to each
        // axis: a window at (100, 50) has its client origin at (105, 55).
        if (!XTranslateCoordinates(m_dpy, w, DefaultRootWindow(m_dpy), 0, 0, x, y, &child)) return false;
        *x += kFrame;
        *y += kFrame;
        return true;
    }

    // A client pixel of the menu window.
    plat::COLORREF ClientPixel(int x, int y) {
        int ox, oy;
        // Returning CLR_INVALID before the window is found makes every pixel comparison fail, so
        // WaitFor keeps polling.
        if (!m_window || !ClientOrigin(m_window, &ox, &oy)) return plat::CLR_INVALID;
        return RootPixel(m_dpy, ox + x, oy + y);
    }

    // Pixel (x, y) of one of the disc's pictures.
    plat::COLORREF PicturePixel(const std::string& name, int x, int y) {
        CRasterImage image;
        uint8_t bgr[3] = {};
        // The image gives BGR bytes, which are reordered into RGB for comparison with screen
        // pixels.
        if (!image.LoadBmp(m_disc + "/pictures/" + name) || !image.GetRowsRgb(x, y, 1, 1, bgr)) {
            ADD_FAILURE() << "cannot read " << name;
            return 0x01000000;  // no pixel of the screen
        }
        return plat::RGB(bgr[2], bgr[1], bgr[0]);
    }

    void ClickClient(int x, int y) {
        int ox, oy;
        ASSERT_TRUE(ClientOrigin(m_window, &ox, &oy));
        // The pointer rests for 100 ms before the press so the child can handle the hover first.
        // The button is then held for 50 ms.
        XTestFakeMotionEvent(m_dpy, -1, ox + x, oy + y, CurrentTime);
        XSync(m_dpy, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        XTestFakeButtonEvent(m_dpy, 1, True, CurrentTime);
        XSync(m_dpy, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        XTestFakeButtonEvent(m_dpy, 1, False, CurrentTime);
        XSync(m_dpy, False);
    }

    void HoverClient(int x, int y) {
        int ox, oy;
        ASSERT_TRUE(ClientOrigin(m_window, &ox, &oy));
        XTestFakeMotionEvent(m_dpy, -1, ox + x, oy + y, CurrentTime);
        XSync(m_dpy, False);
    }

    void Screenshot(const std::string& name) {
        XWindowAttributes a;
        XGetWindowAttributes(m_dpy, DefaultRootWindow(m_dpy), &a);
        // Grabs the whole root window, so the shot also shows windows other than the menu.
        EXPECT_TRUE(plat::SavePng(GrabRoot(m_dpy, plat::RECT{0, 0, a.width, a.height}),
                                  (kScreenshots + "/" + name).c_str()));
    }

    // Every process started here shares the same disc copy and registry root, so a second start
    // sees the first one's state.
    std::unique_ptr<Program> Start() { return std::make_unique<Program>(m_disc, m_server, m_registry); }

    TempDir m_dir;
    std::string m_server, m_disc, m_registry;
    Display* m_dpy = nullptr;
    // Set by each test once the menu appears. ClientPixel, ClickClient and HoverClient all measure
    // from this window.
    Window m_window = 0;
};

TEST_F(AutodeckProgramTest, TheSampleDiscFromStartToExit) {
    std::unique_ptr<Program> menu = Start();
    ASSERT_TRUE(menu->Started());
    // m_window is assigned inside the wait, so later helpers use the window that was found.
    ASSERT_TRUE(WaitFor([&] { return (m_window = FindMapped(DefaultRootWindow(m_dpy))) != 0; }))
        << "no menu window";
    // The first page as drawn: a point of its background, away from everything on it.
    ASSERT_TRUE(WaitFor([&] { return ClientPixel(20, 460) == PicturePixel("main.bmp", 20, 460); }));
    XWindowAttributes a;
    XGetWindowAttributes(m_dpy, m_window, &a);
    // 650 x 490 is the outer size of the menu window, frame included.
    EXPECT_EQ(a.width, 650);
    EXPECT_EQ(a.height, 490);
    HoverClient(130, 152);
    // The screen pixel at client (45, 134) must equal install.bmp at (5, 136); 136 is 4 + 3 * 44.
    ASSERT_TRUE(WaitFor([&] { return ClientPixel(45, 134) == PicturePixel("install.bmp", 5, 4 + 3 * 44); }))
        << "Install is highlighted under the pointer";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Screenshot("autodeck-main.png");

    // More: the second page, its slideshow running.
    ClickClient(130, 212);
    ASSERT_TRUE(WaitFor([&] { return ClientPixel(630, 470) == PicturePixel("more.bmp", 630, 470); }))
        << "the second frame did not come";
    // The 2300 ms wait lets the slideshow run before the shot is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(2300));
    Screenshot("autodeck-more.png");

    // Back, then Install: its setup registers the sample in the registry tree.
    ClickClient(130, 432);
    ASSERT_TRUE(WaitFor([&] { return ClientPixel(20, 460) == PicturePixel("main.bmp", 20, 460); }));
    // The key must be absent before Install is clicked, so that its presence afterwards is proof
    // the setup created it.
    const std::string key = m_registry + "/HKEY_LOCAL_MACHINE/SOFTWARE/Zephyrix/Sample/1.0";
    EXPECT_FALSE(std::filesystem::exists(key));
    ClickClient(130, 152);
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::is_directory(key); })) << "setup did not register " << key;

    // Check now finds version 1.0.
    ClickClient(130, 272);
    ASSERT_TRUE(WaitFor([&] { return ClientPixel(630, 470) == PicturePixel("check-new.bmp", 630, 470); }))
        << "the check did not find the installed version";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Screenshot("autodeck-check.png");

    // A second start brings the first forward and ends at once.
    std::unique_ptr<Program> second = Start();
    ASSERT_TRUE(second->Started());
    // The second process must exit with 0 within 10 s while the first one keeps running.
    EXPECT_EQ(second->WaitForExit(10000), 0);
    EXPECT_FALSE(menu->Ended());

    // Back, then the round Exit button (inside its circle).
    ClickClient(130, 432);
    ASSERT_TRUE(WaitFor([&] { return ClientPixel(20, 460) == PicturePixel("main.bmp", 20, 460); }));
    // (552, 396) is 4 pixels inside the button's corner and must not end the program. (580, 424)
    // lies inside the circle and must.
    ClickClient(548 + 4, 392 + 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(menu->Ended()) << "a click in the mask's corner hole is not on the button";
    ClickClient(548 + 32, 392 + 32);
    EXPECT_EQ(menu->WaitForExit(10000), 0);
}

TEST_F(AutodeckProgramTest, TheVideoButtonPlaysTheClipAndEscBringsTheMenuBack) {
    std::unique_ptr<Program> menu = Start();
    ASSERT_TRUE(menu->Started());
    ASSERT_TRUE(WaitFor([&] { return (m_window = FindMapped(DefaultRootWindow(m_dpy))) != 0; }))
        << "no menu window";
    ASSERT_TRUE(WaitFor([&] { return ClientPixel(20, 460) == PicturePixel("main.bmp", 20, 460); }));

    // The clip (320 x 240) plays in its own window, centred, the menu hidden.
    ClickClient(130, 392);
    Window video = 0;
    ASSERT_TRUE(WaitFor([&] { return (video = FindMappedOfSize(DefaultRootWindow(m_dpy), 320, 240)) != 0; }))
        << "no video window";
    // Once the clip starts, no viewable window carries the menu's title.
    EXPECT_TRUE(WaitFor([&] { return FindMapped(DefaultRootWindow(m_dpy)) == 0; })) << "the menu stays shown";
    int vx = 0, vy = 0;
    Window child;
    XTranslateCoordinates(m_dpy, video, DefaultRootWindow(m_dpy), 0, 0, &vx, &vy, &child);
    XWindowAttributes root;
    XGetWindowAttributes(m_dpy, DefaultRootWindow(m_dpy), &root);
    // The clip is centred on the root: on a 1024 x 768 screen its origin is (352, 264).
    EXPECT_EQ(vx, (root.width - 320) / 2);
    EXPECT_EQ(vy, (root.height - 240) / 2);
    // The test picture's bars: white at the left of the top, blue at the right.
    EXPECT_TRUE(WaitFor([&] {
        const plat::COLORREF c = RootPixel(m_dpy, vx + 8, vy + 40);
        // Any channel value above 150 on all three channels counts as white.
        return plat::GetRValue(c) > 150 && plat::GetGValue(c) > 150 && plat::GetBValue(c) > 150;
    })) << "no picture in the video window";
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Screenshot("autodeck-video.png");

    // Esc ends it at once: the menu is back.
    PressKey(XK_Escape);
    // The menu must return within 3 s, much sooner than the default wait.
    ASSERT_TRUE(WaitFor([&] { return FindMapped(DefaultRootWindow(m_dpy)) != 0; }, 3000)) << "the menu is not back";
    EXPECT_TRUE(WaitFor([&] { return FindMappedOfSize(DefaultRootWindow(m_dpy), 320, 240) == 0; }));
    EXPECT_TRUE(WaitFor([&] { return ClientPixel(20, 460) == PicturePixel("main.bmp", 20, 460); }));
    // SIGTERM must end the program with exit status 0.
    menu->Signal(SIGTERM);
    EXPECT_EQ(menu->WaitForExit(10000), 0);
}

TEST_F(AutodeckProgramTest, TerminatingWhileTheLoaderReportsEndsAtOnce) {
    // The first page names a picture that is not there: the loader's box
    // stands alone, with no menu window shown yet.
    const std::string script = m_disc + "/Autodeck3.INI";
    // The script is read from the private disc copy, so the edit affects only this test's process.
    std::ifstream in(script);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "pictures/install.bmp";
    ASSERT_NE(text.find(from), std::string::npos);
    // Only the first occurrence of the path is replaced.
    text.replace(text.find(from), from.size(), "pictures/missing.bmp");
    std::ofstream(script, std::ios::trunc) << text;

    std::unique_ptr<Program> menu = Start();
    ASSERT_TRUE(menu->Started());
    // The loader's box has the menu's title, so FindMapped finds the box while no menu window is
    // shown.
    ASSERT_TRUE(WaitFor([&] { return FindMapped(DefaultRootWindow(m_dpy)) != 0; })) << "no box";
    menu->Signal(SIGTERM);
    EXPECT_EQ(menu->WaitForExit(10000), 0) << "the box held the program";
}

}  // namespace
