// Start-up in the application directory and the single-instance hand-over,
// in-process: what start-up loads, writes and refuses, and what a second
// start does to the running copy.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "AppFixture.h"
#include "files/AppDirectory.h"
#include "files/DataStores.h"
#include "files/SkinArchive.h"
#include "files/StateFile.h"
#include "platform/res/Language.h"
#include "platform/test/Driver.h"
#include "platform/window/MessageLoop.h"

namespace {

// Drives the application in-process through the AppTest fixture. Each test shapes the application
// directory by removing, damaging or rebuilding files, then starts one or more TestApp copies. It
// then checks what Start returns, the exit status, the messages taken, the windows found and the
// files left behind. Hand-over tests need the first copy still running when the next one starts,
// so each follows Start, act, then Exit. CORRUPTED and OUTDATED are compared as whole strings
// against what TakeMessages returns.
constexpr char CORRUPTED[] = "!\"Interface.trn\" is missing or corrupted.";
constexpr char OUTDATED[] = "!The version of \"Interface.trn\" is outdated.";

class StartupTest : public AppTest {};

// Every way an archive is refused, for each language's archive: the
// archive's message, no main window, exit status 1 with one line on stderr.
TEST_F(StartupTest, RefusedSkinArchiveEndsStartUp) {
    // Only VERSION_101, an archive rebuilt with version arguments 1, 1, expects OUTDATED. A
    // missing file, one flipped bit or a wrong title all expect CORRUPTED.
    enum Damage { MISSING, ALTERED, VERSION_101, WRONG_TITLE };
    struct Case {
        const char* language;
        const char* file;
        Damage damage;
        const char* message;
    };
    std::vector<Case> cases;
    // Three languages times four damages gives twelve cases, each naming the archive file that
    // language's switch loads.
    for (auto [language, file] : {std::pair{"-ENG", "Interface.trn"}, std::pair{"-CHT", "Interface_tw.trn"},
                                  std::pair{"-JPN", "Interface_jp.trn"}})
        for (auto [damage, message] : {std::pair{MISSING, CORRUPTED}, std::pair{ALTERED, CORRUPTED},
                                       std::pair{VERSION_101, OUTDATED}, std::pair{WRONG_TITLE, CORRUPTED}})
            cases.push_back({language, file, damage, message});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.file + " damage " + std::to_string(c.damage));
        // The good bytes come from the runtime directory, so a previous case's damage never
        // reaches them. The size check makes sure there is content around the middle byte that is
        // altered.
        std::vector<uint8_t> archive = ReadFile(std::string(ZX_RUNTIME_DIR) + "/" + c.file);
        ASSERT_GT(archive.size(), 1000u);
        switch (c.damage) {
        case MISSING: Remove(c.file); break;
        case ALTERED:
            // XOR with 0x40 flips one bit of the middle byte (index 5000 of a 10000-byte archive),
            // so the length is unchanged and only a content check can notice.
            archive[archive.size() / 2] ^= 0x40;
            WriteFile(c.file, archive);
            break;
        case VERSION_101: WriteFile(c.file, BuildSkinArchive(ReadSkinArchiveItems(archive), 1, 1)); break;
        case WRONG_TITLE:
            WriteFile(c.file, BuildSkinArchive(ReadSkinArchiveItems(archive), 1, 2, "Zephyrix V1.0 Interfac"));
            break;
        }
        std::vector<const char*> argv = {"zephyrix", c.language};
        // Stderr is captured around the whole run, so the check sees every line start-up wrote,
        // not just the last.
        testing::internal::CaptureStderr();
        const int status = RunCaptureApp(int(argv.size()), argv.data());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.file), std::string::npos) << err;
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.message});
        EXPECT_EQ(plat::FindWindow(MAIN_WINDOW_CLASS, nullptr), 0u);
        EXPECT_FALSE(IsSkinArchiveLoaded());
        // Puts back a symlink to the shipped archive so the next case starts from a good file.
        // Remove comes first because create_symlink fails when the path already exists.
        Remove(c.file);
        std::filesystem::create_symlink(std::string(ZX_RUNTIME_DIR) + "/" + c.file, Path(c.file));
    }
}

TEST_F(StartupTest, MainWindowWithoutItsPicturesEndsStartUp) {
    const std::vector<uint8_t> archive = ReadFile(std::string(ZX_RUNTIME_DIR) + "/Interface.trn");
    for (const char* missing : {"Interface\\TopBarBk.png", "Interface\\PreviewAreaBk.png"}) {
        SCOPED_TRACE(missing);
        std::vector<SkinArchiveItem> items = ReadSkinArchiveItems(archive);
        // A count of 1 proves the backslash-separated name matched exactly one item. The rest of
        // the archive is rebuilt unchanged, so only the missing picture can end start-up.
        ASSERT_EQ(std::erase_if(items, [&](const SkinArchiveItem& i) { return i.name == missing; }), 1u);
        WriteFile("Interface.trn", BuildSkinArchive(items));
        TestApp app;
        EXPECT_FALSE(Start(app));
        EXPECT_EQ(app.ExitStatus(), 1);
        EXPECT_EQ(plat::FindWindow(MAIN_WINDOW_CLASS, nullptr), 0u);
        // Unlike a refused archive, a missing picture ends start-up with status 1 but posts no
        // message.
        EXPECT_TRUE(TakeMessages().empty());
        Exit(app);
    }
}

TEST_F(StartupTest, FirstStartWritesStateAndUserUnitsAndEntersTheSaveFolder) {
    // With no state file, this start counts as the first one.
    Remove("Zephyrix.sav");
    ASSERT_FALSE(Exists("measureII.trn"));
    ASSERT_TRUE(Start());
    EXPECT_EQ(ReadFile("Zephyrix.sav").size(), STATE_FILE_SIZE);
    EXPECT_EQ(GetSaveFolder(), Home());
    EXPECT_EQ(GetCurrentDir(), Home());
    // The user's unit file is made from the shipped one.
    EXPECT_EQ(ReadFile("measureII.trn"), ReadFile("measureI.trn"));
    EXPECT_TRUE(plat::IsWindowVisible(MainWindow()));
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(StartupTest, UnitSwitchReadsTheShippedUnitsOnly) {
    // The -unit switch must neither create the user unit file nor load more than the shipped
    // model.
    ASSERT_TRUE(Start({"-unit"}));
    EXPECT_FALSE(Exists("measureII.trn"));
    EXPECT_EQ(GetUnitManager().GetModelCount(), 1);
}

// The language library is missing beside this test program (its RUNPATH
// does not hold one): the English strings stay, the language's archive is
// still taken.
TEST_F(StartupTest, MissingLanguageLibraryKeepsEnglishWithTheLanguagesArchive) {
    // With the English archive gone, start-up can only succeed by taking the Japanese one, which
    // proves the language's archive is used.
    Remove("Interface.trn");
    ASSERT_TRUE(Start({"-JPN"}));
    EXPECT_EQ(plat::res::CurrentLanguage(), plat::res::LANGUAGE_ENGLISH);
    EXPECT_EQ(plat::res::LoadString(152), "Close");
    // The command line still records Japanese even though the strings fell back to English.
    EXPECT_EQ(m_app.CommandLine().Language(), plat::res::LANGUAGE_JAPANESE);
}

TEST_F(StartupTest, SaveFolderThatCannotBeUsedGivesWayToTheApplicationDirectory) {
    WriteFile("not-a-folder", {'x'});
    struct Case {
        std::string folder;
        std::string entered;
    };
    // Each folder is stored in the state file. An unusable or empty folder must leave the
    // application directory as both the current directory and the save folder.
    const Case cases[] = {
        {"/proc/zephyrix-nowhere/pictures", Home()},  // cannot be made
        {Path("not-a-folder"), Home()},                // a file in the way
        {"", Home()},
        {Path("pictures/2009/march"), Path("pictures/2009/march")},  // made with its parents
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // Start-up enters the save folder, so each case first returns to Home to begin from the
        // same directory.
        ASSERT_EQ(chdir(Home().c_str()), 0);
        // Defaults, then the folder, then SaveState writes the state file that the following Start
        // reads.
        SetStateDefaults();
        ASSERT_TRUE(SetSaveFolder(c.folder));
        ASSERT_TRUE(SaveState());
        TestApp app;
        ASSERT_TRUE(Start(app));
        EXPECT_EQ(GetCurrentDir(), c.entered);
        EXPECT_EQ(GetSaveFolder(), c.entered);
        Exit(app);
    }
}

// A second start while the first runs: it hands over and ends, status 0,
// without a window of its own.
TEST_F(StartupTest, SecondStartRestoresOrRaisesTheRunningCopy) {
    ASSERT_TRUE(Start());
    const plat::HWND first = MainWindow();
    // RunUntilIdle lets the minimize be processed before IsIconic is asserted and before the
    // second copy looks at the window.
    plat::ShowWindow(first, plat::SW_MINIMIZE);
    plat::test::RunUntilIdle();
    ASSERT_TRUE(plat::IsIconic(first));

    TestApp second;
    // A copy that hands over returns false from Start. Exit status 0, rather than 1, tells this
    // apart from a refused start.
    EXPECT_FALSE(Start(second));
    EXPECT_EQ(second.ExitStatus(), 0);
    EXPECT_EQ(second.GetMainWnd(), nullptr);
    EXPECT_FALSE(plat::IsIconic(first));
    EXPECT_TRUE(plat::IsWindowVisible(first));
    Exit(second);

    // Shown but behind another window: it comes to the front.
    plat::Window other;
    // A visible popup owned by the test takes the foreground, so the third start must raise the
    // first window, not just show it.
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 50, 50, 0, 0));
    plat::SetForegroundWindow(other.GetSafeHwnd());
    plat::test::RunUntilIdle();
    ASSERT_NE(plat::GetForegroundWindow(), first);
    TestApp third;
    // -JPN is passed to show that the hand-over does not apply the caller's language to the
    // running copy.
    EXPECT_FALSE(Start(third, {"-JPN"}));
    EXPECT_EQ(third.ExitStatus(), 0);
    EXPECT_EQ(plat::GetForegroundWindow(), first);
    // The hand-over loads nothing: the running copy keeps English.
    EXPECT_EQ(plat::res::CurrentLanguage(), plat::res::LANGUAGE_ENGLISH);
    Exit(third);
}

TEST_F(StartupTest, CloseSwitchClosesTheRunningCopyThroughItsClosePath) {
    ASSERT_TRUE(Start());
    const plat::HWND first = MainWindow();
    // The state file is removed so that its reappearance proves the running copy saved state on
    // its way out.
    Remove("Zephyrix.sav");
    TestApp closer;
    EXPECT_FALSE(Start(closer, {"/close"}));
    EXPECT_EQ(closer.ExitStatus(), 0);
    EXPECT_FALSE(plat::IsWindow(first));
    EXPECT_EQ(ReadFile("Zephyrix.sav").size(), STATE_FILE_SIZE);
    const std::vector<std::string> expected = {"StopRecording", "TearDownGraph", "UnregisterDeviceWatch"};
    const std::vector<std::string>& calls = m_app.Frame()->calls;
    ASSERT_GE(calls.size(), expected.size());
    // The three close-path calls must be the last ones recorded, in this order.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()), expected);
    Exit(closer);
}

TEST_F(StartupTest, CloseSwitchAloneStartsNothing) {
    Remove("Zephyrix.sav");
    // The dash form of the close switch is used here, while the previous test uses the slash form.
    std::vector<const char*> argv = {"zephyrix", "-close"};
    EXPECT_EQ(RunCaptureApp(int(argv.size()), argv.data()), 0);
    EXPECT_EQ(plat::FindWindow(MAIN_WINDOW_CLASS, nullptr), 0u);
    // With no running copy to close, no state file is written and no archive is loaded.
    EXPECT_FALSE(Exists("Zephyrix.sav"));
    EXPECT_FALSE(IsSkinArchiveLoaded());
}

}  // namespace
