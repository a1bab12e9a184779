// Loading a language library: its strings replace the built-in ones number
// by number; it is looked for beside the program, never in the current
// directory; one without a usable table counts as missing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/TempDir.h"
#include "platform/res/Language.h"

namespace plat::res {
namespace {

namespace fs = std::filesystem;

TEST(LanguageTest, LoadedLanguageReplacesTheBuiltInStringsUntilFreed) {
    EXPECT_EQ(LoadString(152), "Close");
    EXPECT_EQ(CurrentLanguage(), LANGUAGE_ENGLISH);

    ASSERT_EQ(LoadLanguage(LANGUAGE_CHINESE_TRADITIONAL), LANGUAGE_LOADED);
    EXPECT_EQ(CurrentLanguage(), LANGUAGE_CHINESE_TRADITIONAL);
    EXPECT_EQ(LoadString(152), "關閉");
    EXPECT_EQ(LoadString(61248), "要移除「%s」嗎？");
    // Loading another language frees the first.
    ASSERT_EQ(LoadLanguage(LANGUAGE_JAPANESE), LANGUAGE_LOADED);
    EXPECT_EQ(LoadString(152), "閉じる");
    EXPECT_EQ(LoadString(61249), "操作を中断しました。\n最後の顕微鏡は削除できません。");
    EXPECT_STREQ(LoadString(153).data(), "最小化");  // NUL-terminated

    // A number no table has: empty, yet a C string.
    EXPECT_TRUE(LoadString(999).empty());
    EXPECT_STREQ(LoadString(999).data(), "");

    FreeLanguage();
    EXPECT_EQ(CurrentLanguage(), LANGUAGE_ENGLISH);
    EXPECT_EQ(LoadString(152), "Close");
    FreeLanguage();  // twice is harmless

    ASSERT_EQ(LoadLanguage(LANGUAGE_JAPANESE), LANGUAGE_LOADED);
    for (int other : {LANGUAGE_ENGLISH, 3, -1}) {
        EXPECT_EQ(LoadLanguage(other), LANGUAGE_BUILT_IN);
        EXPECT_EQ(CurrentLanguage(), LANGUAGE_ENGLISH);
        EXPECT_EQ(LoadString(152), "Close");
    }
}

// Runs res_probe from `programDir` with `currentDir` current, as a started
// program would be; returns its output lines joined by '|'.
std::string Probe(const std::string& programDir, const std::string& currentDir, int language) {
    std::string command = "cd '" + currentDir + "' && env -u LD_LIBRARY_PATH '" + programDir +
                          "/res_probe' " + std::to_string(language) + " 152 153 61249";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "cannot start";
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "probe failed: " + out;
    for (char& c : out)
        if (c == '\n') c = '|';
    return out;
}

TEST(LanguageTest, LibrariesAreTakenFromBesideTheProgramOnly) {
    const std::string fixtures = ZX_RES_FIXTURES, runtime = ZX_RUNTIME_DIR;
    const std::string english = "Close|Minimize|Action interrupted.\\nThe last microscope.|";
    struct Case {
        const char* what;
        int language;
        std::string besideProgram;  // copied beside the program as its language's library
        std::string inCurrentDir;   // planted in the current directory
        std::string expected;       // LoadLanguage's result, then strings 152, 153, 61249
    } cases[] = {
        {"real library", LANGUAGE_CHINESE_TRADITIONAL, runtime + "/ResCHT.so", "",
         "0|關閉|最小化|動作已中斷。\\n這是最後一台顯微鏡。|"},
        {"Japanese", LANGUAGE_JAPANESE, runtime + "/ResJPN.so", "",
         "0|閉じる|最小化|操作を中断しました。\\n最後の顕微鏡は削除できません。|"},
        {"only in the current directory", LANGUAGE_CHINESE_TRADITIONAL, "", runtime + "/ResCHT.so", "-1|" + english},
        {"no library at all", LANGUAGE_JAPANESE, "", "", "-1|" + english},
        {"numbers it lacks", LANGUAGE_CHINESE_TRADITIONAL, fixtures + "/ResPartial.so", "",
         "0|關閉|Minimize|Action interrupted.\\nThe last microscope.|"},
        {"no table", LANGUAGE_CHINESE_TRADITIONAL, fixtures + "/ResNoTable.so", "", "-2|" + english},
        {"table of another version", LANGUAGE_CHINESE_TRADITIONAL, fixtures + "/ResOtherVersion.so", "",
         "-2|" + english},
        {"another language's table", LANGUAGE_CHINESE_TRADITIONAL, runtime + "/ResJPN.so", "", "-2|" + english},
        {"English", LANGUAGE_ENGLISH, runtime + "/ResCHT.so", "", "1|" + english},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir program, current;
        const char* name = c.language == LANGUAGE_JAPANESE ? JPN_LIBRARY : CHT_LIBRARY;
        fs::copy_file(fixtures + "/res_probe", program.File("res_probe"));
        if (!c.besideProgram.empty()) fs::copy_file(c.besideProgram, program.File(name));
        if (!c.inCurrentDir.empty()) fs::copy_file(c.inCurrentDir, current.File(name));
        EXPECT_EQ(Probe(program.Path(), current.Path(), c.language), c.expected);
    }
}

}  // namespace
}  // namespace plat::res
