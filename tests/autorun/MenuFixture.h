// A private disc for the menu's tests: pictures and scripts written into a
// temporary start directory, a registry tree beside them, and the menu
// window on the headless display with its loader.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "MessageRecorder.h"
#include "autorun/FrameLoader.h"
#include "autorun/MacroDirectories.h"
#include "autorun/MenuStrings.h"
#include "autorun/MenuWnd.h"
#include "platform/os/Registry.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "platform/window/MessageLoop.h"
#include "support/TempDir.h"

namespace menutest {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    plat::COLORREF Ref() const { return plat::RGB(r, g, b); }
};

// A 24-bit picture of `bands` colours stacked top to bottom, each `height` rows.
inline bmptest::Bmp Bands(int width, int height, const std::vector<Rgb>& bands) {
    bmptest::Bmp b;
    b.width = width;
    b.height = height * int(bands.size());
    b.Fill(0);
    for (int y = 0; y < b.height; ++y) {
        const Rgb& c = bands[size_t(y / height)];
        for (int x = 0; x < width; ++x) {
            b.Row(y)[3 * x] = c.b;
            b.Row(y)[3 * x + 1] = c.g;
            b.Row(y)[3 * x + 2] = c.r;
        }
    }
    return b;
}

// A black-and-white palette picture of 1 or 4 bits, every byte `fill`.
inline bmptest::Bmp BlackAndWhite(int width, int height, uint16_t bits, uint8_t fill) {
    bmptest::Bmp b;
    b.width = width;
    b.height = height;
    b.bits = bits;
    b.palette = {0x000000, 0xFFFFFF};
    b.Fill(fill);
    return b;
}

// The [Frame] section of a script, with the description font given (its
// keys can be left out by overriding them with an empty `fontKeys`).
inline std::string FrameSection(int buttons, const std::string& extra = "",
                                const std::string& fontKeys = "DescriptionFontSize=20\n") {
    return "[Frame]\nBackgroundBitmap=%APP_DIR%/bg.bmp\n" + fontKeys + "TotalButtons=" + std::to_string(buttons) +
           "\n" + extra;
}

// A button section with its four state pictures named by `pictures`.
inline std::string ButtonSection(int n, int x, int y, const std::string& run, const std::string& pictures = "b",
                                 const std::string& extra = "") {
    return "[Button" + std::to_string(n) + "]\nBitmapPosX=" + std::to_string(x) + "\nBitmapPosY=" +
           std::to_string(y) + "\nBitmapNormalMode=%APP_DIR%/" + pictures + "-normal.bmp\nBitmapClickMode=%APP_DIR%/" +
           pictures + "-click.bmp\nBitmapDisableMode=%APP_DIR%/" + pictures +
           "-disable.bmp\nBitmapHilightMode=%APP_DIR%/" + pictures + "-hilight.bmp\nDescription=Button " +
           std::to_string(n) + "\nRun=" + run + "\n" + extra;
}

constexpr Rgb kBackground{10, 20, 30};
constexpr Rgb kNormal{200, 0, 0};
constexpr Rgb kClick{0, 200, 0};
constexpr Rgb kDisable{0, 0, 200};
constexpr Rgb kHilight{200, 200, 0};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::test::UseHeadlessDisplay(1280, 1024);
        ASSERT_FALSE(m_dir.Path().empty());
        MacroDirectories dirs;
        dirs.appDir = m_dir.Path();
        SetMacroDirectories(dirs);
        ::setenv(plat::os::kRegistryRootVariable, m_dir.File("registry").c_str(), 1);
        plat::test::ClearProgramStarts();
        plat::test::ClearProgramStartAnswers();
        plat::test::ClearSounds();
        plat::test::ClearRebootRequests();
        plat::test::ClearMessageBoxAnswers();
        Bands(640, 480, {kBackground}).Write(m_dir.File("bg.bmp"));
        StatePictures("b", 40, 30);
    }

    void TearDown() override {
        m_window.reset();
        ::unsetenv(plat::os::kRegistryRootVariable);
        plat::test::ClearProgramStartAnswers();
        plat::test::ClearMessageBoxAnswers();
        SetMenuMessageOwner(0);
    }

    // "<name>-normal.bmp" and the other three state pictures, one colour each.
    void StatePictures(const std::string& name, int width, int height) {
        const char* states[] = {"normal", "click", "disable", "hilight"};
        const Rgb colours[] = {kNormal, kClick, kDisable, kHilight};
        for (int i = 0; i < 4; ++i) Bands(width, height, {colours[i]}).Write(m_dir.File(name + "-" + states[i] + ".bmp"));
    }

    std::string Script(const std::string& name, const std::string& text) { return m_dir.Write(name, text); }

    // The menu window (hidden until a frame comes) and its loader.
    void OpenWindow() {
        m_window = std::make_unique<CMenuWnd>(m_loader);
        m_window->SetQuitOnDestroy(false);
        ASSERT_TRUE(m_window->CreateMenuWindow());
        m_loader.SetMenuWindow(Hwnd());
        SetMenuMessageOwner(Hwnd());
    }

    // Loads a script on this thread and installs what it posted.
    bool Load(const std::string& path) {
        bool ok = m_loader.LoadScript(path);
        plat::test::RunUntilIdle();
        return ok;
    }

    plat::HWND Hwnd() const { return m_window ? m_window->GetSafeHwnd() : 0; }
    const CMenuFrame* Frame() const { return m_window->CurrentFrame(); }
    plat::POINT Screen(int x, int y) const {
        plat::POINT p{x, y};
        plat::ClientToScreen(Hwnd(), &p);
        return p;
    }
    plat::COLORREF Pixel(int x, int y) const { return plat::test::WindowPixel(Hwnd(), x, y); }
    void Move(int x, int y) { plat::test::MoveMouse(Screen(x, y)); }
    void Down(int x, int y) { plat::test::MouseDown(Screen(x, y)); }
    void Up(int x, int y) { plat::test::MouseUp(Screen(x, y)); }

    // The argument lists of the programs started (or answered) since SetUp.
    std::vector<std::vector<std::string>> Starts() const {
        std::vector<std::vector<std::string>> argvs;
        for (const auto& s : plat::test::ProgramStarts()) argvs.push_back(s.argv);
        return argvs;
    }

    // A registry key folder under the private root, made with its parents.
    void RegistryKey(const std::string& path) {
        std::string folder = m_dir.File("registry");
        ::mkdir(folder.c_str(), 0755);
        size_t start = 0;
        while (start <= path.size()) {
            size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            folder += "/" + path.substr(start, end - start);
            ::mkdir(folder.c_str(), 0755);
            start = end + 1;
        }
    }

    TempDir m_dir;
    MessageRecorder m_boxes;
    CFrameLoader m_loader;
    std::unique_ptr<CMenuWnd> m_window;
};

// The same with the menu window open from the start.
class MenuWindowTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        OpenWindow();
    }
};

}  // namespace menutest
