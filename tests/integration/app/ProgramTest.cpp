// The zephyrix program itself on the test's X server, as separate processes:
// the single instance across processes, the "close" switch, the installed
// tree with its launcher, and screenshots of what the user sees (main window
// in the three languages, about window, version box) in build/screenshots.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/CaptureApp.h"
#include "capture/AppMessages.h"
#include "platform/avi/FfmpegJudge.h"
#include "platform/gfx/Png.h"
#include "platform/test/Driver.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/X11TestDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;

namespace {

constexpr char PROGRAM[] = ZX_RUNTIME_DIR "/zephyrix";
constexpr plat::COLORREF OFF_LINE_GREY = plat::RGB(210, 210, 210);
const char* const DATA_FILES[] = {"Interface.trn", "Interface_tw.trn", "Interface_jp.trn", "Interface_tool.trn",
                                  "SysWb.trn",     "Model.trn",        "measureI.trn",     "USB_CAM.INI"};

bool WaitFor(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// One run of the program on the test server.
class Process : public ProgramRun {
public:
    bool WaitPainted(int ms) { return WaitReport("painted\n", ms); }
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseX11TestDisplay(m_server);
        if (m_server.empty()) return;
        m_x = XOpenDisplay(m_server.c_str());
        ASSERT_NE(m_x, nullptr);
        m_dir = m_temp.Path() + "/app";
        fs::create_directories(m_dir);
        for (const char* name : DATA_FILES) fs::create_symlink(std::string(ZX_RUNTIME_DIR) + "/" + name, m_dir + "/" + name);
    }
    void TearDown() override {
        if (m_x) XCloseDisplay(m_x);
    }

    // Starts `program` in `cwd` on the test server.
    void Launch(Process& p, const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                std::map<std::string, std::string> env = {}) {
        env["DISPLAY"] = m_server;
        ASSERT_TRUE(p.Start(program, args, cwd, env, FIRST_PAINT_FD_VARIABLE));
    }

    int Run(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
            const std::map<std::string, std::string>& env = {}) {
        Process p;
        Launch(p, program, args, cwd, env);
        return p.WaitExit(20000);
    }

    // The running copy's main window, as another process sees it.
    plat::HWND RunningCopy() {
        plat::HWND found = 0;
        WaitFor([&] { return (found = plat::FindWindow(MAIN_WINDOW_CLASS, nullptr)) != 0; }, 5000);
        return found;
    }

    // The main window is centred on the screen.
    plat::POINT ClientOrigin() const {
        const int w = DisplayWidth(m_x, DefaultScreen(m_x));
        const int h = DisplayHeight(m_x, DefaultScreen(m_x));
        return plat::POINT{(w - CMainFrame::WINDOW_WIDTH) / 2 + 3, (h - CMainFrame::WINDOW_HEIGHT) / 2 + 3};
    }

    plat::Bitmap Grab(int x, int y, int w, int h) {
        plat::Bitmap shot(w, h);
        XImage* img = XGetImage(m_x, DefaultRootWindow(m_x), x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        if (!img) return shot;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const unsigned long p = XGetPixel(img, i, j);
                shot.SetPixel(i, j, plat::RGB(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)));
            }
        XDestroyImage(img);
        return shot;
    }
    plat::COLORREF RootPixel(int x, int y) { return Grab(x, y, 1, 1).GetPixel(0, 0); }

    void SaveScreenshot(const plat::Bitmap& shot, const std::string& name) {
        fs::create_directories(ZX_SCREENSHOT_DIR);
        EXPECT_TRUE(plat::SavePng(shot, (std::string(ZX_SCREENSHOT_DIR) + "/" + name).c_str())) << name;
    }

    // The program routes each press when its loop takes it, after the motion
    // before it, so the click lands where the pointer is even while a hover
    // button holds the pointer grab.
    void Click(int x, int y) {
        XTestFakeMotionEvent(m_x, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(m_x, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_x, 1, False, CurrentTime);
        XSync(m_x, False);
    }
    void Key(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(m_x, sym);
        XTestFakeKeyEvent(m_x, code, True, CurrentTime);
        XTestFakeKeyEvent(m_x, code, False, CurrentTime);
        XSync(m_x, False);
    }

    std::string m_server;
    ::Display* m_x = nullptr;
    TempDir m_temp;
    std::string m_dir;
};

TEST_F(ProgramTest, SecondStartRestoresTheRunningCopyAndEndsWithoutAWindow) {
    if (m_server.empty()) return;
    Process first;
    Launch(first, PROGRAM, {}, m_dir);
    ASSERT_TRUE(first.WaitPainted(20000));
    const plat::HWND running = RunningCopy();
    ASSERT_NE(running, 0u);

    plat::PostMessage(running, plat::WM_SYSCOMMAND, plat::SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitFor([&] { return plat::IsIconic(running); }, 5000));
    Process second;
    Launch(second, PROGRAM, {"-JPN"}, m_dir);
    EXPECT_FALSE(second.WaitPainted(0));
    EXPECT_EQ(second.WaitExit(20000), 0);
    EXPECT_TRUE(WaitFor([&] { return !plat::IsIconic(running); }, 5000));

    // Shown: it is raised, and the second start ends as well.
    EXPECT_EQ(Run(PROGRAM, {}, m_dir), 0);
    EXPECT_EQ(plat::FindWindow(MAIN_WINDOW_CLASS, nullptr), running);
    EXPECT_EQ(Run(PROGRAM, {"-close"}, m_dir), 0);
    EXPECT_EQ(first.WaitExit(20000), 0);
}

TEST_F(ProgramTest, CloseSwitchClosesTheRunningCopyWhichWritesItsState) {
    if (m_server.empty()) return;
    Process first;
    Launch(first, PROGRAM, {}, m_dir);
    ASSERT_TRUE(first.WaitPainted(20000));
    const std::string state = m_dir + "/Zephyrix.sav";
    ASSERT_TRUE(fs::exists(state));  // written at the first start
    fs::remove(state);
    EXPECT_EQ(Run(PROGRAM, {"/close"}, m_dir), 0);
    EXPECT_EQ(first.WaitExit(20000), 0);
    ASSERT_TRUE(fs::exists(state));
    EXPECT_EQ(fs::file_size(state), 360u);
    EXPECT_EQ(plat::FindWindow(MAIN_WINDOW_CLASS, nullptr), 0u);
}

TEST_F(ProgramTest, CloseSwitchAloneEndsAtOnce) {
    if (m_server.empty()) return;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(PROGRAM, {"-close"}, m_dir), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(fs::exists(m_dir + "/Zephyrix.sav"));
}

// What a tree holds: each path with its kind, size and modification time.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        struct stat st;
        lstat(e.path().c_str(), &st);
        files[e.path().string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                                   std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return files;
}

TEST_F(ProgramTest, InstalledTreeWritesOnlyInTheUsersFolder) {
    if (m_server.empty()) return;
    const std::string prefix = m_temp.Path() + "/prefix";
    const std::string home = m_temp.Path() + "/home";
    const std::string install = std::string("\"") + ZX_CMAKE_COMMAND + "\" --install \"" + ZX_BINARY_DIR +
                                "\" --prefix \"" + prefix + "\" > /dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0);
    const std::string desktop = prefix + "/share/applications/zephyrix.desktop";
    ASSERT_TRUE(fs::exists(desktop));
    EXPECT_TRUE(fs::exists(prefix + "/share/icons/hicolor/256x256/apps/zephyrix.png"));
    if (std::system("command -v desktop-file-validate > /dev/null") == 0) {
        EXPECT_EQ(std::system(("desktop-file-validate \"" + desktop + "\"").c_str()), 0);
    } else {
        ADD_FAILURE() << "desktop-file-validate is missing (desktop-file-utils)";
    }

    const std::string user = home + "/.local/share/zephyrix";
    fs::create_directories(user);
    // A regular file of a shipped name is the user's own and stays.
    std::ofstream(user + "/USB_CAM.INI") << "[Camera]\nTransport=Virtual\n";
    const std::map<std::string, std::string> before = Snapshot(prefix);
    const std::map<std::string, std::string> env = {{"HOME", home}, {"XDG_DATA_HOME", ""}};
    const std::string launcher = prefix + "/bin/zephyrix";
    Process app;
    Launch(app, launcher, {"-JPN"}, m_temp.Path(), env);
    ASSERT_TRUE(app.WaitPainted(30000));
    EXPECT_EQ(Run(launcher, {"-close"}, m_temp.Path(), env), 0);
    EXPECT_EQ(app.WaitExit(20000), 0);

    EXPECT_EQ(Snapshot(prefix), before);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(user + "/Zephyrix.sav")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(user + "/measureII.trn")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(user + "/USB_CAM.INI")));
    EXPECT_EQ(fs::read_symlink(user + "/Interface_jp.trn"), prefix + "/share/zephyrix/Interface_jp.trn");
    EXPECT_TRUE(fs::is_directory(home + "/Pictures/Zephyrix"));
    // Nothing else was written under the home folder but GStreamer's plug-in
    // registry, which looking for real cameras keeps in the user's cache.
    for (const auto& [path, what] : Snapshot(home)) {
        const bool mine = path.rfind(user, 0) == 0 || path.rfind(home + "/Pictures", 0) == 0 ||
                          path == home + "/.local" || path == home + "/.local/share" || path == home + "/.cache" ||
                          path.rfind(home + "/.cache/gstreamer-1.0", 0) == 0;
        EXPECT_TRUE(mine) << path;
    }

    // A fresh user folder is private; the save folder is the pictures one.
    fs::remove_all(home);
    fs::create_directories(home);
    Process fresh;
    Launch(fresh, launcher, {}, m_temp.Path(), env);
    ASSERT_TRUE(fresh.WaitPainted(30000));
    EXPECT_EQ(Run(launcher, {"-close"}, m_temp.Path(), env), 0);
    EXPECT_EQ(fresh.WaitExit(20000), 0);
    EXPECT_EQ(fs::status(user).permissions() & fs::perms::all, fs::perms::owner_all);
    std::ifstream saved(user + "/Zephyrix.sav", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 360u);
    EXPECT_EQ(std::string(bytes.c_str() + 96), home + "/Pictures/Zephyrix");
}

// What the user sees, written to build/screenshots: the main window in each
// language, then the version box (F2) and the about window (Info).
TEST_F(ProgramTest, ScreenshotsOfTheMainWindowTheVersionBoxAndTheAboutWindow) {
    if (m_server.empty()) return;
    // No camera transport the chip library knows: the camera stays off-line, silently.
    fs::remove(m_dir + "/USB_CAM.INI");
    std::ofstream(m_dir + "/USB_CAM.INI") << "[Transport]\nType=None\n";
    const plat::POINT origin = ClientOrigin();
    const int w = CMainFrame::WINDOW_WIDTH, h = CMainFrame::WINDOW_HEIGHT;
    for (const char* language : {"ENG", "CHT", "JPN"}) {
        SCOPED_TRACE(language);
        Process app;
        Launch(app, PROGRAM, {std::string("-") + language}, m_dir);
        ASSERT_TRUE(app.WaitPainted(20000));
        // The off-line preview, grey.
        EXPECT_TRUE(WaitFor([&] { return RootPixel(origin.x + 300, origin.y + 300) == OFF_LINE_GREY; }, 5000));
        SaveScreenshot(Grab(origin.x - 3, origin.y - 3, w, h), std::string("main-window-") + language + ".png");

        if (std::string(language) == "ENG") {
            Key(XK_F2);
            plat::HWND box = 0;
            ASSERT_TRUE(WaitFor([&] { return (box = plat::FindWindow("#32770", MAIN_WINDOW_TITLE)) != 0; }, 5000));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            SaveScreenshot(Grab(origin.x - 3, origin.y - 3, w, h), "version-box.png");
            Key(XK_Return);
            ASSERT_TRUE(WaitFor([&] { return plat::FindWindow("#32770", MAIN_WINDOW_TITLE) == 0; }, 5000));

            // The screen's centre shows the grey preview once the box is gone.
            const int sw = DisplayWidth(m_x, DefaultScreen(m_x)), sh = DisplayHeight(m_x, DefaultScreen(m_x));
            auto centreIsPreview = [&] { return RootPixel(sw / 2, sh / 2) == OFF_LINE_GREY; };
            ASSERT_TRUE(WaitFor(centreIsPreview, 5000));
            Click(origin.x + 770 + 10, origin.y + 15);  // Info
            ASSERT_TRUE(WaitFor([&] { return !centreIsPreview(); }, 5000));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            SaveScreenshot(Grab(origin.x - 3, origin.y - 3, w, h), "about-window.png");
            Click(sw / 2, sh / 2);  // a click on the picture hides it
            EXPECT_TRUE(WaitFor(centreIsPreview, 5000));
        }
        EXPECT_EQ(Run(PROGRAM, {"-close"}, m_dir), 0);
        EXPECT_EQ(app.WaitExit(20000), 0);
    }
}

// The live picture of the virtual camera, as `make run ARGS=-fps` shows it:
// the tissue in the preview and the frame rate in its top-left corner.
TEST_F(ProgramTest, ScreenshotOfTheLivePictureWithTheFrameRate) {
    if (m_server.empty()) return;
    const plat::POINT origin = ClientOrigin();
    const int w = CMainFrame::WINDOW_WIDTH, h = CMainFrame::WINDOW_HEIGHT;
    Process app;
    Launch(app, PROGRAM, {"-fps"}, m_dir, {{"ZX_NO_REAL_CAMERAS", "1"}});
    ASSERT_TRUE(app.WaitPainted(20000));
    // The frame rate's green background at the preview's (4, 4), after its
    // first second has been counted.
    const plat::COLORREF fpsGreen = plat::RGB(0, 250, 0);
    EXPECT_TRUE(WaitFor([&] { return RootPixel(origin.x + 8 + 4, origin.y + 47 + 4) == fpsGreen; }, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_NE(RootPixel(origin.x + 8 + 320, origin.y + 47 + 240), OFF_LINE_GREY);
    SaveScreenshot(Grab(origin.x - 3, origin.y - 3, w, h), "live-preview-fps.png");
    EXPECT_EQ(Run(PROGRAM, {"-close"}, m_dir), 0);
    EXPECT_EQ(app.WaitExit(20000), 0);
}

// A few seconds recorded through the capture panel's Video mode of the
// running program: the question answered with Enter, a screenshot while
// recording, Stop; ffprobe then finds a 640 x 480 clip at 10 frames per
// second holding as many frames as its duration says.
TEST_F(ProgramTest, RecordsAClipThroughTheVideoMode) {
    if (m_server.empty()) return;
    const plat::POINT origin = ClientOrigin();
    const int w = CMainFrame::WINDOW_WIDTH, h = CMainFrame::WINDOW_HEIGHT;
    const plat::POINT panel{origin.x + 655, origin.y + 419};
    Process app;
    Launch(app, PROGRAM, {}, m_dir, {{"ZX_NO_REAL_CAMERAS", "1"}});
    ASSERT_TRUE(app.WaitPainted(20000));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Click(panel.x + 126 + 20, panel.y + 10);  // Video
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Click(panel.x + 166 + 15, panel.y + 116 + 15);  // Record
    ASSERT_TRUE(WaitFor([&] { return plat::FindWindow("#32770", "Recording ?") != 0; }, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Key(XK_Return);
    auto clips = [&] {
        std::vector<std::string> found;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(m_temp.Path()))
            if (e.path().extension() == ".AVI") found.push_back(e.path().string());
        return found;
    };
    ASSERT_TRUE(WaitFor([&] { return clips().size() == 1; }, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    SaveScreenshot(Grab(origin.x - 3, origin.y - 3, w, h), "recording.png");
    Click(panel.x + 118 + 15, panel.y + 116 + 15);  // Stop
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Run(PROGRAM, {"-close"}, m_dir), 0);
    EXPECT_EQ(app.WaitExit(20000), 0);

    ASSERT_EQ(clips().size(), 1u);
    const avi_test::Probe probe = avi_test::ProbeFile(clips()[0]);
    ASSERT_EQ(probe.exitCode, 0) << probe.errors;
    EXPECT_EQ(probe.stream.at("width"), "640");
    EXPECT_EQ(probe.stream.at("height"), "480");
    EXPECT_EQ(probe.stream.at("r_frame_rate"), "10/1");
    const int frames = std::stoi(probe.stream.at("nb_read_frames"));
    EXPECT_GT(frames, 10);  // three seconds of a live preview
    EXPECT_DOUBLE_EQ(std::stod(probe.stream.at("duration")), frames / 10.0);
    std::printf("recorded %s: %d frames, %s s\n", fs::path(clips()[0]).filename().c_str(), frames,
                probe.stream.at("duration").c_str());
}

// Both panels on the live picture, as `make run` shows them: manual white
// balance (gains enabled), automatic (gains disabled), the white cross line
// with the resolution list open, and both panels disabled.
TEST_F(ProgramTest, ScreenshotsOfThePanelsOnTheLivePicture) {
    if (m_server.empty()) return;
    const plat::POINT origin = ClientOrigin();
    const int w = CMainFrame::WINDOW_WIDTH, h = CMainFrame::WINDOW_HEIGHT;
    Process app;
    Launch(app, PROGRAM, {}, m_dir, {{"ZX_NO_REAL_CAMERAS", "1"}});
    ASSERT_TRUE(app.WaitPainted(20000));
    const plat::HWND running = RunningCopy();
    ASSERT_NE(running, 0u);
    auto at = [&](int x, int y) { return RootPixel(origin.x + x, origin.y + y); };
    ASSERT_TRUE(WaitFor([&] { return at(8 + 320, 47 + 240) != OFF_LINE_GREY; }, 10000));
    // Waits until the client point (x, y) changes from what it shows now,
    // after `action`, then lets the rest of the redraw land.
    auto changes = [&](int x, int y, const std::function<void()>& action) {
        const plat::COLORREF before = at(x, y);
        action();
        EXPECT_TRUE(WaitFor([&] { return at(x, y) != before; }, 5000)) << x << ", " << y;
        XTestFakeMotionEvent(m_x, -1, origin.x + 328, origin.y + 287, CurrentTime);  // off the controls
        XSync(m_x, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    };
    // The resolution list drops below the window: `below` takes it in.
    auto shoot = [&](const char* name, int below = 0) {
        SaveScreenshot(Grab(origin.x - 3, origin.y - 3, w, h + below), name);
    };
    // A gain slider's thumb, whose picture shows whether it is enabled.
    const plat::POINT redThumb{715 + 36, 320 + 8};

    changes(redThumb.x, redThumb.y, [&] { Click(origin.x + 718 + 7, origin.y + 300 + 7); });  // Manual
    shoot("live-panels-wb-manual.png");
    changes(redThumb.x, redThumb.y, [&] { Click(origin.x + 718 + 7, origin.y + 229 + 7); });  // Automatic
    shoot("live-panels-wb-auto.png");

    // The white cross line crosses the preview's middle row.
    Click(origin.x + 245 + 12, origin.y + 559 + 12);
    EXPECT_TRUE(WaitFor([&] { return at(8 + 100, 47 + 239) == plat::RGB(250, 250, 250); }, 5000));
    changes(382 + 40, 556 + 40, [&] { Click(origin.x + 382 + 60, origin.y + 556 + 10); });  // the list opens
    shoot("live-panels-cross-line-resolution-list.png", 60);
    Key(XK_Escape);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The checked Automatic button turns to its disabled picture.
    changes(718 + 7, 229 + 7, [&] { plat::PostMessage(running, UM_PANELS_ENABLE, PANELS_DISABLE, 0); });
    shoot("live-panels-disabled.png");
    EXPECT_EQ(Run(PROGRAM, {"-close"}, m_dir), 0);
    EXPECT_EQ(app.WaitExit(20000), 0);
}

}  // namespace
