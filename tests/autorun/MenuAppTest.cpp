// The menu program in this process: start-up, the first frame, the
// single-instance rule, the end, the reboot questions (asked directly and
// by a session manager), termination signals and scripts that call each
// other without end.
#include "autorun/MenuApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "MenuFixture.h"
#include "platform/controls/MessageBox.h"
#include "support/TestSessionManager.h"

namespace {

using namespace menutest;

// Every message box caption and the window text are checked against this.
const char* const kTitle = "Zudezid Udere Zezoze ZE Zadiv";
// The question asked first when the session ends, called message 8 below; YES means reboot later.
const std::string kAskReboot =
    "You have chosen to reboot your system before installing all of the programs on this CD. We recommend that you "
    "continue installing all programs, then reboot after exiting the installer. If you want to reboot later, click "
    "YES. If you want to reboot now, click NO.";
// The question asked when the window closes after YES to message 8, called message 7 below; YES
// here leads to a reboot request.
const std::string kRebootNow =
    "You need to reboot your system to complete your software installation. Click YES to reboot now. Click NO to "
    "exit the installer program and reboot later.";

class MenuAppTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Boxes recorded by an earlier test would otherwise show up in this test's BoxTexts.
        plat::test::ClearMessageBoxes();
    }

    // Runs the loop until `done`; false after ten seconds without it.
    static bool PumpUntil(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            plat::test::RunUntilIdle();
            // The short sleep between idle runs gives work done off the loop thread time to post
            // its result.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Autodeck3.INI is the script the program loads first, as the missing-script test shows.
    void FirstScript(const std::string& text) { Script("Autodeck3.INI", text); }

    // Starts the program and waits for its first frame.
    void Start(CMenuApp& app) {
        ASSERT_TRUE(app.InitInstance());
        // InitInstance returns before the frame arrives, so the loop must run until a frame is
        // current.
        ASSERT_TRUE(PumpUntil([&] { return app.Window().CurrentFrame() != nullptr; }));
    }

    // The boxes shown, as caption, text and buttons.
    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const auto& box : plat::test::MessageBoxes()) {
            // Checked inside the loop, so every box's caption is tested, not just the first.
            EXPECT_EQ(box.caption, kTitle);
            texts.push_back(box.text);
        }
        return texts;
    }
};

TEST_F(MenuAppTest, TheWindowIsHiddenUntilTheFirstFrameAndCentred) {
    FirstScript(FrameSection(0));
    CMenuApp app(m_dir.Path());
    ASSERT_TRUE(app.InitInstance());
    const plat::HWND hwnd = app.Window().GetSafeHwnd();
    EXPECT_FALSE(plat::IsWindowVisible(hwnd));
    EXPECT_EQ(app.FirstScript(), m_dir.File("Autodeck3.INI"));
    ASSERT_TRUE(PumpUntil([&] { return plat::IsWindowVisible(hwnd); }));

    plat::RECT outer, client;
    plat::GetWindowRect(hwnd, &outer);
    plat::GetClientRect(hwnd, &client);
    // The 640 x 480 client area plus the border gives 650 x 490. Centred on 1280 x 1024 that is
    // (1280 - 650) / 2 = 315 and (1024 - 490) / 2 = 267, with the right edge at 965 and the bottom
    // at 757.
    EXPECT_EQ(outer, (plat::RECT{315, 267, 965, 757})) << "650 x 490 in the middle of a 1280 x 1024 screen";
    EXPECT_EQ(client, (plat::RECT{0, 0, 640, 480}));
    // Only the high 16 style bits are compared, with the visible bit removed.
    EXPECT_EQ(plat::GetWindowStyle(hwnd) & ~plat::WS_VISIBLE & 0xFFFF0000u, 0x80400000u);
    EXPECT_EQ(plat::GetWindowText(hwnd), kTitle);
    EXPECT_EQ(plat::test::WindowPixel(hwnd, 320, 240), kBackground.Ref());

    // The close is posted before Run, so Run handles it and returns 0. By then the loader's worker
    // has stopped.
    plat::PostMessage(hwnd, plat::WM_CLOSE, 0, 0);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(plat::IsWindow(hwnd));
    EXPECT_FALSE(app.Loader().IsWorkerRunning());
}

TEST_F(MenuAppTest, AMissingFirstScriptIsReportedAndNoWindowShows) {
    CMenuApp app(m_dir.Path());
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.ExitCode(), 1);
    // The box names the full path of the missing first script, and the program exits with code 1.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The specified file was not found, named \r\n" +
                                                   m_dir.File("Autodeck3.INI") + " ."});
    EXPECT_EQ(plat::FindWindow(nullptr, kTitle), plat::HWND(0));
}

TEST_F(MenuAppTest, ASecondStartRaisesTheFirstAndEnds) {
    FirstScript(FrameSection(0));
    CMenuApp first(m_dir.Path());
    Start(first);
    // Minimizing first makes the restore done for the second start visible.
    plat::ShowWindow(first.Window().GetSafeHwnd(), plat::SW_MINIMIZE);
    CMenuApp second(m_dir.Path());
    EXPECT_FALSE(second.InitInstance());
    EXPECT_EQ(second.ExitCode(), 0);
    // The first window is restored and raised only once the loop has run.
    plat::test::RunUntilIdle();
    EXPECT_FALSE(plat::IsIconic(first.Window().GetSafeHwnd())) << "restored";
    EXPECT_EQ(plat::GetForegroundWindow(), first.Window().GetSafeHwnd());
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(first.Loader().HistorySize(), 1u) << "the second start loaded nothing";
}

TEST_F(MenuAppTest, ExitBeforeTheFirstFrameClosesBeforeAnythingShows) {
    // %EXIT% in Before Frame closes the window before the frame is shown. The frame that loads
    // later is freed rather than shown.
    FirstScript("[Before Frame]\nRun=%EXIT%\n" + FrameSection(0));
    CMenuApp app(m_dir.Path());
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.Window().CurrentFrame(), nullptr) << "the frame came after the window had gone";
    EXPECT_EQ(app.Loader().PostedFrames(), 0u) << "and was freed at the end";
}

TEST_F(MenuAppTest, CtrlAShowsTheAboutBox) {
    FirstScript(FrameSection(0));
    CMenuApp app(m_dir.Path());
    Start(app);
    // The key press goes to the foreground window, so the menu window must be brought there first.
    plat::SetForegroundWindow(app.Window().GetSafeHwnd());
    plat::test::PressKey('A', plat::MOD_CONTROL);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kTitle});
    plat::test::PressKey('A');
    EXPECT_EQ(BoxTexts().size(), 1u) << "A alone is no accelerator";
}

TEST_F(MenuAppTest, RebootQuestionsWhenTheSessionEnds) {
    FirstScript(FrameSection(0));
    // YES to message 8 sets the reboot flag, and the end-session query answers 0. On close,
    // message 7 is asked: YES gives one reboot request, NO gives none. NO to message 8 answers 1,
    // leaves the flag clear and asks nothing on close.
    struct Case {
        int answer8;
        int answer7;  // 0: not asked
        plat::LRESULT query;
        size_t reboots;
    } cases[] = {
        {plat::IDYES, plat::IDYES, 0, 1},
        {plat::IDYES, plat::IDNO, 0, 0},
        {plat::IDNO, 0, 1, 0},
    };
    for (const Case& c : cases) {
        plat::test::ClearMessageBoxes();
        plat::test::ClearRebootRequests();
        CMenuApp app(m_dir.Path());
        Start(app);
        // Answers are taken in order by the boxes shown during the send and the later close, so
        // both are queued before the send.
        plat::test::QueueMessageBoxAnswer(c.answer8);
        if (c.answer7) plat::test::QueueMessageBoxAnswer(c.answer7);
        EXPECT_EQ(plat::SendMessage(app.Window().GetSafeHwnd(), plat::WM_QUERYENDSESSION, 0, 0), c.query);
        EXPECT_EQ(app.Window().RebootFlag(), c.answer8 == plat::IDYES);
        plat::PostMessage(app.Window().GetSafeHwnd(), plat::WM_CLOSE, 0, 0);
        EXPECT_EQ(app.Run(), 0);
        std::vector<std::string> expected{kAskReboot};
        if (c.answer7) expected.push_back(kRebootNow);
        EXPECT_EQ(BoxTexts(), expected);
        for (const auto& box : plat::test::MessageBoxes()) EXPECT_EQ(box.buttons, plat::MB_YESNO);
        EXPECT_EQ(plat::test::RebootRequests(), c.reboots);
    }
}

TEST_F(MenuAppTest, TheSessionManagersShutdownAsksAndItsDieCloses) {
    FirstScript(FrameSection(0));
    TestSessionManager manager;
    std::string error;
    ASSERT_TRUE(manager.Start(&error)) << error;
    CMenuApp app(m_dir.Path());
    Start(app);
    // Connecting is not enough: the manager's steps and the app's loop must alternate until the
    // manager has seen the client.
    ASSERT_TRUE(app.ConnectSessionManager("autodeck"));
    auto pump = [] { plat::test::RunUntilIdle(); };
    ASSERT_TRUE(manager.StepUntil([&] { return manager.HasClient(); }, pump));

    // Yes to message 8: reboot later, so this shutdown is cancelled.
    plat::test::QueueMessageBoxAnswer(plat::IDYES);
    // A shutdown save makes the app ask message 8, and YES cancels the shutdown.
    manager.SaveYourselfForShutdown();
    ASSERT_TRUE(manager.StepUntil([&] { return manager.SaveDone(); }, pump));
    EXPECT_EQ(manager.Cancelled(), true);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kAskReboot});

    // The session ends anyway: the window closes and asks message 7.
    plat::test::QueueMessageBoxAnswer(plat::IDYES);
    const plat::HWND hwnd = app.Window().GetSafeHwnd();
    // After Die the window closes by itself; the close asks message 7, and YES requests one
    // reboot.
    manager.Die();
    ASSERT_TRUE(manager.StepUntil([&] { return !plat::IsWindow(hwnd); }, pump));
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kAskReboot, kRebootNow}));
    EXPECT_EQ(plat::test::RebootRequests(), 1u);
}

TEST_F(MenuAppTest, TerminationSignalsCloseTheWindow) {
    FirstScript(FrameSection(0));
    // Each signal gets a fresh app, because the first signal ends the previous one.
    for (int signal : {SIGTERM, SIGINT}) {
        CMenuApp app(m_dir.Path());
        Start(app);
        // Without the forwarding, the raised signal's default action would end the whole test
        // process.
        ASSERT_TRUE(app.ForwardTerminationSignals());
        ::raise(signal);
        EXPECT_EQ(app.Run(), 0) << signal;
        EXPECT_FALSE(plat::IsWindow(app.Window().GetSafeHwnd())) << app.Window().GetSafeHwnd();
    }
}

TEST_F(MenuAppTest, ScriptsCallingEachOtherWithoutEndStopAndTheMenuRuns) {
    // With version 1.0 installed and CurrentVersion=1.0, the check runs Find New Ver, which runs
    // the check again.
    RegistryKey("HKEY_LOCAL_MACHINE/SOFTWARE/Vendor/Product/1.0");
    const std::string checkLoop =
        "[Check Driver]\nMajorKey=SOFTWARE\\Vendor\\Product\nCurrentVersion=1.0\n[Find New Ver]\nRun=%CHECK_DRIVER%\n";
    // The cases are a script that reloads itself before or after its frame, two scripts that load
    // each other, and a driver check that calls itself.
    struct Case {
        std::string first;
        std::string other;  // "other.ini"
    } cases[] = {
        {"[Before Frame]\nRun=%NEW_FRAME%%APP_DIR%/Autodeck3.INI\n" + FrameSection(0), ""},
        {"[After Frame]\nRun=%NEW_FRAME%%APP_DIR%/Autodeck3.INI\n" + FrameSection(0), ""},
        {"[Before Frame]\nRun=%NEW_FRAME%%APP_DIR%/other.ini\n" + FrameSection(0),
         "[Before Frame]\nRun=%NEW_FRAME%%APP_DIR%/Autodeck3.INI\n" + FrameSection(0)},
        {"[Before Frame]\nRun=%CHECK_DRIVER%\n" + checkLoop + FrameSection(0), ""},
    };
    for (const Case& c : cases) {
        FirstScript(c.first);
        // other.ini is written every time, empty when unused, so a case never reads a file left by
        // an earlier case.
        Script("other.ini", c.other);
        plat::test::ClearMessageBoxes();
        CMenuApp app(m_dir.Path());
        Start(app);
        // The worker must finish before the history is counted. The chain must stop at 16 entries
        // or fewer without any box and still leave a visible menu.
        app.Loader().WaitForWorker();
        EXPECT_LE(app.Loader().HistorySize(), 16u) << c.first;
        EXPECT_TRUE(BoxTexts().empty()) << c.first;
        plat::test::RunUntilIdle();
        EXPECT_TRUE(plat::IsWindowVisible(app.Window().GetSafeHwnd())) << c.first;
        plat::PostMessage(app.Window().GetSafeHwnd(), plat::WM_CLOSE, 0, 0);
        EXPECT_EQ(app.Run(), 0);
    }
}

}  // namespace
