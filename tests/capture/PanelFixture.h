// The capture panel on the headless display, as a child of a main-window
// stand-in that records the private messages the panel posts; its captures
// go through their own channel to the virtual camera, stepped by hand, into
// a private save folder that is the current directory. The local time of
// the file names and the series clock are the test's.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "capture/AppMessages.h"
#include "capture/CapturePanel.h"
#include "capture/ViewOptions.h"
#include "device/CameraConnection.h"
#include "device/DeviceFixture.h"
#include "device/ProgressBar.h"
#include "device/RawCapture.h"
#include "device/StillCapture.h"
#include "device/VendorChannel.h"
#include "files/AppDirectory.h"
#include "files/StateFile.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "platform/window/MessageLoop.h"
#include "support/TempDir.h"

namespace capture_test {

// A device clock whose Pause returns at once; m_channel is built on it, so the vendor channel
// never waits between its steps.
class NoPauses : public IDeviceClock {
public:
    void Pause(unsigned) override {}
};

// Keeps the private messages it is posted, in order.
class MainStandIn : public plat::Window {
public:
    // A visible popup at the screen origin, 891 by 601; SetUp creates it before the panel, because
    // the panel takes its window handle as parent.
    bool Create() {
        return CreateEx(0, nullptr, "Zephyrix", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 891, 601, 0, 0);
    }
    // Each kept message as its id and wParam, in the order they arrived.
    std::vector<std::pair<plat::UINT, plat::WPARAM>> messages;
    // Returns what has been kept so far and leaves the list empty, so each check sees only what
    // came after the previous Take; SetUp calls it once to drop what the panel's creation posted.
    std::vector<std::pair<plat::UINT, plat::WPARAM>> Take() { return std::exchange(messages, {}); }

protected:
    plat::LRESULT OnMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
        // Only ids WM_USER + 1 through WM_USER + 16 are kept and answered with 0; WM_USER itself
        // and anything above that range go to the base window.
        if (message > plat::WM_USER && message <= plat::WM_USER + 16) {
            messages.emplace_back(message, wParam);
            return 0;
        }
        return Window::OnMessage(message, wParam, lParam);
    }
};

// 7 March 2009, 14:05:09.
inline std::tm PanelTime() {
    // Zero-initialised, so the fields not set below (weekday, day of year, daylight flag) stay 0.
    std::tm t{};
    t.tm_year = 109;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    return t;
}
// The names the tests expect for a capture made at PanelTime; a second picture in the same second
// gets the _2 suffix, and a raw capture is a .BMP.
constexpr char PICTURE[] = "090307-140509.JPG";
constexpr char PICTURE_2[] = "090307-140509_2.JPG";
constexpr char RAW_PICTURE[] = "090307-140509.BMP";

class CapturePanelTest : public ::testing::Test {
protected:
    // The order matters: the skin and progress pictures are loaded, the application directory
    // filled and state defaults set before the panel exists, and the current directory becomes the
    // save folder so relative saves land in m_save.
    void SetUp() override {
        device_test::LoadRuntimeSkin();
        CProgressBar::LoadPictures();
        // The application directory: the skin archive and the chip library's settings.
        std::filesystem::create_symlink(std::string(ZX_RUNTIME_DIR) + "/Interface.trn", m_app.File("Interface.trn"));
        // Selects the virtual transport with a 640 x 480 raw picture.
        m_app.Write("USB_CAM.INI", "[Transport]\nType=Virtual\n[VirtualCamera]\nRawWidth=640\nRawHeight=480\n");
        SetAppDirectory(m_app.Path());
        // Kept so TearDown can return to it; the temporary folders are removed later and must not
        // stay the current directory.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_save.Path());
        SetStateDefaults();
        SetSaveFolder(m_save.Path());
        device_test::Camera().Reset();
        // Marked connected before the setting is sent, and the assertion needs SendSetting to
        // return 0.
        CameraConnectedFlag() = true;
        // The camera's own one-block size keeps the pictures quick.
        ASSERT_EQ(m_channel.SendSetting(16, 8), 0);
        // Cleared after the setting so the tests see only the camera requests they cause.
        device_test::Camera().ClearRequests();
        plat::test::ClearMessageBoxes();
        plat::test::ClearProgramStarts();
        plat::test::ClearProgramStartAnswers();

        ASSERT_TRUE(m_main.Create());
        m_bar.SetWindow(m_main.GetSafeHwnd());
        // Every name the still capture reports as saved is appended to m_saved.
        m_still.SetSavedPictureHook([this](const std::string& name) { m_saved.push_back(name); });
        m_panel.SetStillCapture(&m_still);
        m_panel.SetRawCapture(&m_raw);
        // Both time sources are installed before Create, so the panel never reads the real clock.
        m_panel.SetLocalTimeSource(PanelTime);
        m_panel.SetSeriesClock([this] { return m_now; });
        ASSERT_TRUE(m_panel.Create(655, 419, m_main.GetSafeHwnd(), 112));
        // Lets messages posted during creation arrive; Take then discards them.
        plat::test::RunUntilIdle();
        m_main.Take();
    }
    void TearDown() override {
        // The panel is destroyed before its parent, and each only while it still has a window.
        if (m_panel.GetSafeHwnd()) m_panel.DestroyWindow();
        if (m_main.GetSafeHwnd()) m_main.DestroyWindow();
        // Lets destruction messages finish before the directory and the global flags are put back.
        plat::test::RunUntilIdle();
        std::filesystem::current_path(m_previous);
        SetAppDirectory("");
        // Every global the test may touch is reset here, so nothing carries into the next test.
        CameraConnectedFlag() = false;
        StampFlags() = 0;
        GetViewOptions() = ViewOptions();
        device_test::Camera().Reset();
        plat::test::ClearMessageBoxes();
        plat::test::ClearProgramStarts();
        plat::test::ClearProgramStartAnswers();
    }

    plat::HWND Panel() const { return m_panel.GetSafeHwnd(); }
    plat::HWND Control(int id) const { return plat::GetDlgItem(Panel(), id); }
    bool Click(int id) { return plat::test::ClickControl(Panel(), id); }
    // The number in a value box, as the user leaves it after typing.
    void Type(CImageEdit& box, int value) {
        // The inner edit is emptied before the value is set, and RunUntilIdle lets the panel
        // handle the resulting notifications before the call returns.
        plat::SetWindowText(box.GetInnerEdit(), "");
        box.SetValue(value);
        plat::test::RunUntilIdle();
    }
    // Sets minutes, seconds and picture count in that order, each one handled by the panel before
    // the next.
    void Series(int minutes, int seconds, int pictures) {
        Type(m_panel.MinutesBox(), minutes);
        Type(m_panel.SecondsBox(), seconds);
        Type(m_panel.PicturesBox(), pictures);
    }
    // A series tick at the test clock's `now`.
    void TickAt(int64_t now) {
        m_now = now;
        // Sent, not posted, so the timer is handled at once; the panel's series clock lambda reads
        // m_now.
        plat::SendMessage(Panel(), plat::WM_TIMER, CCapturePanel::TIMER_SERIES, 0);
        plat::test::RunUntilIdle();
    }
    // The minutes and seconds boxes, which the panel counts down while a series runs.
    std::pair<int, int> Countdown() { return {m_panel.MinutesBox().GetValue(), m_panel.SecondsBox().GetValue()}; }
    std::set<std::string> Files() const {
        std::set<std::string> names;
        // Only the file names directly in the save folder; the set makes the comparison
        // independent of directory order.
        for (const auto& e : std::filesystem::directory_iterator(m_save.Path())) names.insert(e.path().filename());
        return names;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : plat::test::MessageBoxes()) texts.push_back(box.text);
        return texts;
    }
    std::vector<std::string> Opened() const {
        std::vector<std::string> opened;
        for (const auto& start : plat::test::ProgramStarts())
            if (start.argv.size() == 2 && start.argv[0] == "xdg-open") opened.push_back(start.argv[1]);
        return opened;
    }
    // Enabled and Visible just forward to the platform queries.
    bool Enabled(plat::HWND hwnd) const { return plat::IsWindowEnabled(hwnd); }
    bool Visible(plat::HWND hwnd) const { return plat::IsWindowVisible(hwnd); }

    // Declaration order is construction order: m_clock before m_channel, m_channel and m_bar
    // before m_still and m_raw, and m_main before m_panel; destruction runs the other way, so the
    // panel goes first.
    TempDir m_app;
    TempDir m_save;
    std::filesystem::path m_previous;
    int64_t m_now = 0;
    NoPauses m_clock;
    CVendorChannel m_channel{CameraConnectedFlag(), m_clock};
    CProgressBar m_bar;
    CStillCapture m_still{m_channel, m_bar};
    CRawCapture m_raw{m_channel};
    std::vector<std::string> m_saved;
    MainStandIn m_main;
    CCapturePanel m_panel;
};

}  // namespace capture_test
