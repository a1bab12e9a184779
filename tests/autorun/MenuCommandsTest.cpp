// The commands of "Run" values, each with its result, the program started
// (argument list) and the messages shown.
#include "autorun/MenuCommands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "autorun/HistoryEntry.h"
#include "platform/os/ProgramStart.h"

namespace {

using namespace menutest;
using Argv = std::vector<std::string>;

// These texts match the program's messages exactly. NotFound and PathNotFound take the whole
// failing command text, arguments included.
std::string NotFound(const std::string& what) { return "The specified file was not found, named \r\n" + what + " ."; }
std::string PathNotFound(const std::string& what) {
    return "The specified path was not found, named \r\n" + what + " .";
}
const std::string kBadProgram = "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).";
const std::string kOutOfMemory = "The system is out of memory or resources.";
const std::string kNoBrowser = "It have no browser to view homepage in this system.";

class MenuCommandsTest : public MenuWindowTest {
protected:
    void SetUp() override {
        MenuWindowTest::SetUp();
        // A file that exists, so %PLAY_AVI% finds it; its contents are never played.
        m_dir.Write("movie.avi", "not really a video");
    }
    // Each call rewrites commands.ini and appends a new history entry loaded from it.
    CHistoryEntry& Entry(const std::string& script = "") {
        return m_loader.AppendEntry(Script("commands.ini", script));
    }
};

TEST_F(MenuCommandsTest, EachCommandFormGivesItsResultStartAndMessages) {
    const std::string dir = m_dir.Path();
    struct Case {
        std::string command;
        // This answer is queued only for cases that expect a start; with none queued, a start in
        // the wrong case would show up.
        std::optional<plat::UINT> code;  // what the start answers
        bool result;
        std::vector<Argv> starts;
        // Text before a marker is ignored, %APP_DIR% expands, and a quoted pair stays one
        // argument. Answer 33 succeeds, and 5 succeeds quietly. Answers 2, 3, 11 and 0 fail, each
        // with its own message. Text with no known marker, such as "nothing to do", succeeds, but
        // %FOO%, a bare %APP_DIR% path or "100%" fails without a message.
        std::vector<std::string> messages;
    } cases[] = {
        {"nothing to do", {}, true, {}, {}},
        {"", {}, true, {}, {}},
        {"ignored %EXECUTE%%APP_DIR%/setup/setup.sh -q \"two words\"", 33u, true,
         {{dir + "/setup/setup.sh", "-q", "two words"}}, {}},
        {"%EXECUTE% missing.sh --all", 2u, false, {{"missing.sh", "--all"}}, {NotFound("missing.sh --all")}},
        {"%EXECUTE% /nowhere/setup.sh", 3u, false, {{"/nowhere/setup.sh"}}, {PathNotFound("/nowhere/setup.sh")}},
        {"%EXECUTE% notes.txt", 11u, false, {{"notes.txt"}}, {kBadProgram}},
        {"%EXECUTE% big", 0u, false, {{"big"}}, {kOutOfMemory}},
        {"%EXECUTE% odd", 5u, true, {{"odd"}}, {}},
        {"%PLAY_AVI%%APP_DIR%/movie.avi", {}, true, {}, {}},
        {"%PLAY_AVI%%APP_DIR%/none.avi", {}, false, {}, {NotFound(dir + "/none.avi")}},
        {"%NEW_FRAME%%APP_DIR%/none.ini", {}, false, {}, {NotFound(dir + "/none.ini")}},
        {"%BACK_FRAME%", {}, false, {}, {}},
        {"%GET_PLATFORM_VER%", {}, false, {}, {}},
        {"%GET_LOCALE%", {}, false, {}, {}},
        {"%APP_DIR%/setup.sh", {}, false, {}, {}},
        {"%CRLF%", {}, false, {}, {}},
        {"%FOO% bar", {}, false, {}, {}},
        {"100%", {}, false, {}, {}},
    };
    // One entry is shared by all cases, since none of these commands depends on the script.
    CHistoryEntry& entry = Entry();
    for (const Case& c : cases) {
        plat::test::ClearProgramStarts();
        m_boxes.Clear();
        if (c.code) plat::test::QueueProgramStartAnswer(*c.code);
        EXPECT_EQ(RunCommand(c.command, entry), c.result) << c.command;
        EXPECT_EQ(Starts(), c.starts) << c.command;
        EXPECT_EQ(m_boxes.Texts(), c.messages) << c.command;
        // A queued answer that no start used would otherwise be taken by a later case.
        plat::test::ClearProgramStartAnswers();
    }
}

TEST_F(MenuCommandsTest, ExitClosesTheMenuWindow) {
    plat::HWND hwnd = Hwnd();
    EXPECT_TRUE(RunCommand("%EXIT%", Entry()));
    // %EXIT% posts the close, so the window lasts until the loop runs.
    EXPECT_TRUE(plat::IsWindow(hwnd)) << "posted, not sent";
    plat::test::RunUntilIdle();
    EXPECT_FALSE(plat::IsWindow(hwnd));
}

TEST_F(MenuCommandsTest, SectionsNeedTheirRunEntry) {
    CHistoryEntry& entry = Entry("[Has Run]\nRun=%EXECUTE% go\n[No Run]\nOther=1\n");
    plat::test::QueueProgramStartAnswer(33);
    EXPECT_TRUE(RunSection("Has Run", entry, true));
    EXPECT_EQ(Starts(), std::vector<Argv>{{"go"}});
    // The third argument decides whether a missing section or missing Run entry is reported. With
    // false nothing is shown; with true each failure adds a box.
    EXPECT_FALSE(RunSection("No Run", entry, false));
    EXPECT_FALSE(RunSection("Absent", entry, false));
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_FALSE(RunSection("No Run", entry, true));
    EXPECT_FALSE(RunSection("Absent", entry, true));
    ASSERT_EQ(m_boxes.Texts().size(), 2u);
    EXPECT_EQ(m_boxes.Texts()[1].substr(0, 27), "The section [Absent] cannot");
}

// The driver check on a private registry: which of the three sections ran.
class CheckDriverTest : public MenuCommandsTest {
protected:
    // Writes a Check Driver section plus three result sections, each starting a differently named
    // program. It returns that name, "none" or "several".
    std::string Run(const std::string& checkDriver) {
        plat::test::ClearProgramStarts();
        m_boxes.Clear();
        CHistoryEntry& entry = Entry("[Check Driver]\n" + checkDriver +
                                     "[Find New Ver]\nRun=%EXECUTE% new\n"
                                     "[Find Old Ver]\nRun=%EXECUTE% old\n"
                                     "[Find Nothing]\nRun=%EXECUTE% nothing\n");
        // Three answers are queued so that any number of section starts would succeed and be
        // counted.
        for (int i = 0; i < 3; ++i) plat::test::QueueProgramStartAnswer(33);
        m_result = RunCommand("%CHECK_DRIVER%", entry);
        plat::test::ClearProgramStartAnswers();
        std::vector<Argv> starts = Starts();
        return starts.size() == 1 ? starts[0][0] : starts.empty() ? "none" : "several";
    }
    bool m_result = false;
};

TEST_F(CheckDriverTest, TheLastInstalledVersionChoosesTheSection) {
    RegistryKey("HKEY_LOCAL_MACHINE/SOFTWARE/Vendor/Two/1.0");
    RegistryKey("HKEY_LOCAL_MACHINE/SOFTWARE/Vendor/Two/2.0");
    RegistryKey("HKEY_LOCAL_MACHINE/SOFTWARE/Vendor/Ten/10.0");
    RegistryKey("HKEY_LOCAL_MACHINE/SOFTWARE/Vendor/Empty");
    m_dir.Write("driver.sys", "present");
    struct Case {
        std::string keys;
        std::string ran;
    } cases[] = {
        {"MajorKey=SOFTWARE\\Vendor\\Two\nCurrentVersion=2.0\n", "new"},
        {"MajorKey=software\\vendor\\two\nCurrentVersion=1.5\n", "new"},
        {"MajorKey=SOFTWARE\\Vendor\\Two\nCurrentVersion=2.1\n", "old"},
        {"MajorKey=SOFTWARE\\Vendor\\Ten\nCurrentVersion=9.0\n", "old"},
        {"MajorKey=SOFTWARE\\Vendor\\Empty\nCurrentVersion=1.0\n", "nothing"},
        {"MajorKey=SOFTWARE\\Vendor\\Absent\nCurrentVersion=1.0\n", "nothing"},
        {"MajorKey=SOFTWARE\\Vendor\\..\\Vendor\\Two\nCurrentVersion=1.0\n", "nothing"},
        {"MajorKey=SOFTWARE/Vendor/Two\nCurrentVersion=1.0\n", "nothing"},
        {"MajorKey=SOFTWARE\\Vendor\\Two\nCurrentVersion=1.0\nPrimaryKeyFile=%APP_DIR%/driver.sys\n", "new"},
        {"MajorKey=SOFTWARE\\Vendor\\Two\nCurrentVersion=1.0\nPrimaryKeyFile=%APP_DIR%/none.sys\n", "nothing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.keys), c.ran) << c.keys;
        // The command succeeds even when the Find Nothing section is the one that ran.
        EXPECT_TRUE(m_result) << c.keys;
        EXPECT_TRUE(m_boxes.Texts().empty()) << c.keys;
    }
}

TEST_F(CheckDriverTest, MissingItemsAreReportedAndRunNothing) {
    // Without MajorKey no section runs; the result is false and one box names the entry.
    EXPECT_EQ(Run("CurrentVersion=1.0\n"), "none");
    EXPECT_FALSE(m_result);
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0].substr(0, 30), "The entry \"MajorKey\" cannot be");

    m_boxes.Clear();
    plat::test::ClearProgramStarts();
    // Without a Check Driver section nothing starts, and one box names the section.
    EXPECT_FALSE(RunCommand("%CHECK_DRIVER%", Entry("[Other]\nRun=x\n")));
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0].substr(0, 33), "The section [Check Driver] cannot");
    EXPECT_TRUE(Starts().empty());
}

TEST_F(CheckDriverTest, AResultSectionRunningTheCheckAgainEnds) {
    RegistryKey("HKEY_LOCAL_MACHINE/SOFTWARE/Vendor/Two/2.0");
    CHistoryEntry& entry = Entry(
        "[Check Driver]\nMajorKey=SOFTWARE\\Vendor\\Two\nCurrentVersion=1.0\n"
        "[Find New Ver]\nRun=%CHECK_DRIVER%\n");
    // When the chosen section runs the check again, the repeat ends with false and no box.
    EXPECT_FALSE(RunCommand("%CHECK_DRIVER%", entry));
    EXPECT_TRUE(m_boxes.Texts().empty());
}

class LinkWebTest : public MenuCommandsTest {
protected:
    // The command template is written as the key's "@" file under the private registry directory.
    void Browser(const std::string& command) {
        RegistryKey("HKEY_CLASSES_ROOT/HTTP/shell/open/command");
        m_dir.Write("registry/HKEY_CLASSES_ROOT/HTTP/shell/open/command/@", command + "\n");
    }
};

TEST_F(LinkWebTest, TheRegisteredTemplateGetsTheAddress) {
    // A template whose program ends in .EXE has %1 replaced by the address, and the program keeps
    // the space before its first argument. Other templates keep %1 as written and get the address
    // appended. This includes %1 inside a word.
    struct Case {
        std::string browser;
        Argv argv;
    } cases[] = {
        {"/usr/bin/browser %1", {"/usr/bin/browser", "%1", "http://example.com/"}},
        {"/opt/Netscape/NETSCAPE.EXE -h %1 -x", {"/opt/Netscape/NETSCAPE.EXE ", "-h", "http://example.com/", "-x"}},
        {"/opt/netscape%1.exe", {"/opt/netscape%1.exe", "http://example.com/"}},
    };
    for (const Case& c : cases) {
        Browser(c.browser);
        plat::test::ClearProgramStarts();
        plat::test::QueueProgramStartAnswer(33);
        EXPECT_TRUE(RunCommand("%LINK_WEB% http://example.com/", Entry())) << c.browser;
        EXPECT_EQ(Starts(), std::vector<Argv>{c.argv}) << c.browser;
    }
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(LinkWebTest, WithoutATemplateXdgOpenOrMessage13) {
    plat::test::QueueProgramStartAnswer(33);
    EXPECT_TRUE(RunCommand("%LINK_WEB%%APP_DIR%/ReadMe.html", Entry()));
    // With no registered template, xdg-open is started with %APP_DIR% expanded in the address.
    EXPECT_EQ(Starts(), (std::vector<Argv>{{"xdg-open", m_dir.File("ReadMe.html")}}));

    plat::test::ClearProgramStarts();
    const char* path = std::getenv("PATH");
    std::string saved = path ? path : "";
    ::setenv("PATH", m_dir.Path().c_str(), 1);
    EXPECT_FALSE(RunCommand("%LINK_WEB% http://example.com/", Entry()));
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_TRUE(Starts().empty());
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{kNoBrowser});
}

TEST_F(LinkWebTest, AFailedStartShowsTheExecuteMessages) {
    Browser("/no/such/browser");
    // Answer 3 gives the path-not-found message, naming the template and the address together.
    plat::test::QueueProgramStartAnswer(3);
    EXPECT_FALSE(RunCommand("%LINK_WEB% http://example.com/", Entry()));
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{PathNotFound("/no/such/browser http://example.com/")});
}

}  // namespace
