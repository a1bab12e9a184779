/*
 * Exercises the library's free helpers: start-directory formatting, thousands grouping of 64-bit
 * integers, the exported version and sample values, a 3×3 determinant, and recursive directory
 * creation. The directory tests use a fixture that makes a scratch tree under the test home and
 * removes it afterwards, so each test starts with only base/a present.
 */
#include <gtest/gtest.h>

#include <kelvara/kelvara.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "support/TestHome.h"
#include "utility/LibState.h"

namespace fs = std::filesystem;

namespace {

// MakeStartDirectory ends the result in exactly one slash: it adds one when missing and keeps one
// already there, so the root stays "/".
TEST(StartDirectory, GetsExactlyOneTrailingSlash) {
    struct Case {
        const char* cwd;
        const char* expected;
    };
    for (const Case& c : {Case{"/", "/"}, Case{"/home/user", "/home/user/"},
                          Case{"/home/user/", "/home/user/"}}) {
        char out[64];
        ASSERT_TRUE(kelvara::MakeStartDirectory(c.cwd, out, sizeof out)) << c.cwd;
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(StartDirectory, RefusesWhatDoesNotFit) {
    char out[7];
    // The buffer size counts the terminator: "/abcd/" needs 7 bytes and fits, while "/abcde/"
    // needs 8 and is refused.
    EXPECT_TRUE(kelvara::MakeStartDirectory("/abcd", out, sizeof out));
    EXPECT_STREQ(out, "/abcd/");
    EXPECT_FALSE(kelvara::MakeStartDirectory("/abcde", out, sizeof out));
}

TEST(LargeIntegerToString, GroupsOfThree) {
    struct Case {
        uint64_t value;
        const char* text;
    };
    // Commas go every three digits from the right, and inner groups keep their zeros, as in
    // 1,000,005. The 20 digits of UINT64_MAX make seven groups.
    for (const Case& c : {Case{0, "0"}, Case{7, "7"}, Case{999, "999"}, Case{1000, "1,000"},
                          Case{1234567, "1,234,567"}, Case{1000005, "1,000,005"},
                          Case{UINT64_MAX, "18,446,744,073,709,551,615"}})
        EXPECT_STREQ(LargeIntegerToString(c.value), c.text) << c.value;
}

TEST(LibraryInfo, VersionAndUnusedExports) {
    EXPECT_EQ(GetKelvaraLibVer(), 1001);
    EXPECT_EQ(fnKelvara(), 42);
    EXPECT_EQ(nKelvara, 0);
}

TEST(AbsM, Determinant) {
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Expanding along the first row: 2·(0·5−(−1)·4) + 3·(2·5−(−1)·1) + 1·(2·4−0·1) = 8 + 33 + 8 =
    // 49. The singular matrix has a second row twice its first.
    const double m[3][3] = {{2, -3, 1}, {2, 0, -1}, {1, 4, 5}};
    const double singular[3][3] = {{1, 2, 3}, {2, 4, 6}, {0, 1, 1}};
    EXPECT_DOUBLE_EQ(absM(identity), 1.0);
    EXPECT_DOUBLE_EQ(absM(m), 49.0);
    EXPECT_DOUBLE_EQ(absM(singular), 0.0);
}

class CreateAllDirectoriesTest : public testing::Test {
protected:
    fs::path base = fs::path(TestHome()) / "dirs";
    void SetUp() override { fs::create_directories(base / "a"); }
    void TearDown() override { fs::remove_all(base); }
};

TEST_F(CreateAllDirectoriesTest, CreatesMissingParentsInOrder) {
    std::string path = (base / "a" / "b" / "c").string();
    EXPECT_EQ(CreateAllDirectories(path.c_str()), 1);
    EXPECT_TRUE(fs::is_directory(base / "a" / "b" / "c"));
}

TEST_F(CreateAllDirectoriesTest, ExistingDirectoryAndRelativePaths) {
    // An existing directory counts as success and is left untouched, which its unchanged write
    // time shows.
    auto before = fs::last_write_time(base / "a");
    EXPECT_EQ(CreateAllDirectories((base / "a").string().c_str()), 1);
    EXPECT_EQ(fs::last_write_time(base / "a"), before);

    // Relative to the current directory, trailing and doubled slashes included.
    fs::current_path(base);
    EXPECT_EQ(CreateAllDirectories("x//y/"), 1);
    EXPECT_EQ(CreateAllDirectories("single"), 1);
    fs::current_path(TestHome());
    EXPECT_TRUE(fs::is_directory(base / "x" / "y"));
    EXPECT_TRUE(fs::is_directory(base / "single"));
}

TEST_F(CreateAllDirectoriesTest, FailuresReturnZero) {
    EXPECT_EQ(CreateAllDirectories(""), 0);
    EXPECT_EQ(CreateAllDirectories(nullptr), 0);

    // A file in the way is not a directory, neither as the target nor as a parent.
    std::ofstream(base / "file") << "x";
    EXPECT_EQ(CreateAllDirectories((base / "file").string().c_str()), 0);
    EXPECT_EQ(CreateAllDirectories((base / "file" / "sub").string().c_str()), 0);
    EXPECT_FALSE(fs::exists(base / "file" / "sub"));
}

}  // namespace
