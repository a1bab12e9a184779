/*
 * Tests value macro expansion, macro classification and the directories the macros expand to. The
 * fixture installs fixed directories, so each expansion in the table has a known result. The last
 * test instead derives the directories from a start directory and the TMPDIR variable, changing
 * process-wide state.
 */
#include "autorun/ValueMacro.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "autorun/MacroDirectories.h"
#include "autorun/ScriptReader.h"

namespace {

class ValueMacroTest : public ::testing::Test {
protected:
    void SetUp() override {
        MacroDirectories d;
        d.appDir = "/media/disc";
        d.winDir = "/usr";
        d.tempDir = "/var/tmp";
        d.sysDir = "/usr/bin";
        d.twainDir = "/usr/TWAIN";
        d.twain32Dir = "/usr/TWAIN32";
        // An empty volume expands to nothing, as the [%WIN_VOLUME%] case shows.
        d.winVolume = "";
        d.cdVolume = "/media/disc";
        SetMacroDirectories(d);
    }
};

TEST_F(ValueMacroTest, ExpansionTable) {
    struct Case {
        const char* in;
        const char* out;
        bool complete;
    };
    // complete is false when any '%' stays unrecognised, and the text is then left exactly as
    // written, leading spaces kept; a complete expansion also trims leading spaces. Worked: in
    // "%EXIT%%" the command name "%EXIT" stays and the following "%%" becomes "%", giving
    // "%EXIT%".
    const Case cases[] = {
        {"%APP_DIR%\\setup.exe", "/media/disc\\setup.exe", true},
        {"100%%", "100%", true},
        {"  abc", "abc", true},
        {"   ", "", true},
        {"  %FOO%", "  %FOO%", false},                  // unrecognised: left exactly as written
        {"a%EQ%b%CRLF%c", "a=b\r\nc", true},
        {"%WIN_DIR%|%SYS_DIR%|%TEMP_DIR%", "/usr|/usr/bin|/var/tmp", true},
        {"%TWAIN_DIR%|%TWAIN32_DIR%", "/usr/TWAIN|/usr/TWAIN32", true},
        {"[%WIN_VOLUME%][%CD_VOLUME%]", "[][/media/disc]", true},
        {"%app_dir%", "%app_dir%", false},              // case-sensitive
        {"50%", "50%", false},                          // a lone '%' is no macro
        {"%%APP_DIR%", "%%APP_DIR%", false},           // "%%" wins, then "%" alone stops
        // A command's name stays; its closing '%' is classified next.
        {"%EXIT%%", "%EXIT%", true},
        {"%EXECUTE%\\x.exe", "%EXECUTE%\\x.exe", false},
        {"x %LINK_WEB%%", "x %LINK_WEB%", true},
        {"x %LINK_WEB%%%", "x %LINK_WEB%%%", false},
    };
    for (const Case& c : cases) {
        std::string value = c.in;
        EXPECT_EQ(ExpandValueMacros(value), c.complete) << c.in;
        EXPECT_EQ(value, c.out) << c.in;
        // The reader's static form must give the same text, including the untouched text of
        // incomplete cases.
        EXPECT_EQ(CScriptReader::ExpandValue(c.in), c.out) << c.in;
    }
}

TEST_F(ValueMacroTest, ClassifierOrder) {
    struct Case {
        const char* text;
        MacroId id;
    };
    // ClassifyMacro looks only at the start of its text: "%%EQ%" is PERCENT, "%EQ%%" is EQ, and
    // text after a closed name is ignored.
    const Case cases[] = {
        {"%%EQ%", MacroId::PERCENT},         {"%EQ%%", MacroId::EQ},
        {"%TWAIN32_DIR%", MacroId::TWAIN32_DIR}, {"%NEW_FRAME%x", MacroId::NEW_FRAME},
        {"%GET_PLATFORM_VER%", MacroId::GET_PLATFORM_VER}, {"%CRLF%", MacroId::CRLF},
    };
    for (const Case& c : cases) {
        const MacroInfo* m = ClassifyMacro(c.text);
        ASSERT_NE(m, nullptr) << c.text;
        EXPECT_EQ(m->id, c.id) << c.text;
    }
    EXPECT_TRUE(ClassifyMacro("%PLAY_AVI%")->isCommand);
    EXPECT_FALSE(ClassifyMacro("%CRLF%")->isCommand);
    // A name without its closing '%', or empty text, classifies as nothing.
    EXPECT_EQ(ClassifyMacro("%EXECUTE"), nullptr);
    EXPECT_EQ(ClassifyMacro(""), nullptr);
}

TEST(MacroDirectoriesTest, ComputedFromStartDirectory) {
    // The trailing '/' of TMPDIR is dropped.
    setenv("TMPDIR", "/var/tmp/", 1);
    RecordStartDirectory("/");
    const MacroDirectories& d = GetMacroDirectories();
    EXPECT_EQ(d.appDir, "") << "the root loses its only '/'";
    EXPECT_EQ(FirstScriptPath(), "/Autodeck3.INI");
    EXPECT_EQ(d.cdVolume, "");
    EXPECT_EQ(d.tempDir, "/var/tmp");
    EXPECT_EQ(d.winDir, "/usr");
    EXPECT_EQ(d.sysDir, "/usr/bin");
    EXPECT_EQ(d.twainDir, "/usr/TWAIN");
    EXPECT_EQ(d.twain32Dir, "/usr/TWAIN32");
    // The expected volume is the mount point of /usr, or empty when that is the root.
    std::string usrMount = MountPointOf("/usr");
    EXPECT_EQ(d.winVolume, usrMount == "/" ? "" : usrMount);

    unsetenv("TMPDIR");
    // A trailing '/' is dropped from the start directory too; with TMPDIR unset, the temp
    // directory falls back to /tmp.
    RecordStartDirectory("/proc/self/");
    EXPECT_EQ(StartDirectory(), "/proc/self");
    EXPECT_EQ(FirstScriptPath(), "/proc/self/Autodeck3.INI");
    EXPECT_EQ(GetMacroDirectories().cdVolume, "/proc") << "procfs is its own mount";
    EXPECT_EQ(GetMacroDirectories().tempDir, "/tmp");
}

}  // namespace
