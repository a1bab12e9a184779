/*
 * Checks the profile readers against INI files in the test data folder, and checks the parser
 * against strings handed to it directly. ReadString and SplitList wrap the calls that fill a
 * buffer: the first checks, on every lookup, that the returned count equals the length of the text
 * written, and the second turns a NUL-separated listing back into items. The string, integer and
 * listing tests go through the public Get calls, covering their defaults, cut buffers and missing
 * files. The parser tests record the section and entry events the callback receives and show that
 * a false return stops the walk.
 */
#include "platform/os/Profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/ProfileParser.h"

namespace {

using namespace plat::os;
using plat::DWORD;

// These paths are built by joining adjacent string literals, so ZX_TEST_DATA_DIR must expand to a
// literal; kMissing names a file every test expects to be absent.
const std::string kRules = ZX_TEST_DATA_DIR "/rules.ini";
const std::string kCrlf = ZX_TEST_DATA_DIR "/crlf.ini";
const std::string kMissing = ZX_TEST_DATA_DIR "/no-such-file.ini";

// Every lookup goes through a 256-byte buffer, so expected values must stay shorter than that; the
// count check makes each case also confirm that the returned length leaves out the terminator.
std::string ReadString(const std::string& file, const char* section, const char* key,
                       const char* def = "<default>") {
    char buf[256];
    DWORD n = GetPrivateProfileString(section, key, def, buf, sizeof buf, file.c_str());
    EXPECT_EQ(n, std::strlen(buf));
    return buf;
}

// Splits a NUL-separated list of `n` bytes into its items.
std::vector<std::string> SplitList(const char* buf, DWORD n) {
    std::vector<std::string> items;
    for (DWORD i = 0; i < n;) {
        std::string item(buf + i);
        i += DWORD(item.size()) + 1;
        items.push_back(item);
    }
    return items;
}

struct StringCase {
    const char* section;
    const char* key;
    const char* expected;
};

TEST(ProfileString, FollowsProfileRules) {
    const StringCase cases[] = {
        {"General", "Name", "Spaced Value"},
        {"GENERAL", "name", "Spaced Value"},         // names compare without case
        {"General", "Quoted", "  kept inside  "},    // one pair of quotes removed, inner blanks kept
        {"General", "Single", "one"},
        {"General", "Mismatched", "\"half'"},         // quotes that do not pair stay
        {"General", "Empty", ""},
        {"General", "NoEquals", ""},
        {"General", "Twice", "first"},               // first of duplicate keys wins
        {"General", "Hidden", "<default>"},          // commented out
        {"General", "Eq", "a=b"},                    // only the first '=' splits
        {"General", "orphan", "<default>"},          // lines before any section belong nowhere
        {"Spaced Section", "Key", "v"},
        {"General", "Missing", "<default>"},
        {"Nowhere", "Name", "<default>"},
    };
    for (const StringCase& c : cases) {
        EXPECT_EQ(ReadString(kRules, c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
    // Trailing blanks in a default are dropped, so "def   " comes back as "def".
    EXPECT_EQ(ReadString(kRules, "General", "Missing", "def   "), "def");
    EXPECT_EQ(ReadString(kRules, "General", "Missing", nullptr), "");
    EXPECT_EQ(ReadString(kMissing, "General", "Name"), "<default>");
    // CRLF line ends are stripped from values, and a last line with no line end is still read.
    EXPECT_EQ(ReadString(kCrlf, "Dos", "Key"), "crlf");
    EXPECT_EQ(ReadString(kCrlf, "Tail", "Key"), "no newline");
}

// Six bytes hold five characters and a terminator, so "Spaced Value" comes back as "Space" with
// count 5; a default that does not fit is cut the same way, giving "defau".
TEST(ProfileString, CutsToBufferSize) {
    char buf[6];
    EXPECT_EQ(GetPrivateProfileString("General", "Name", "", buf, sizeof buf, kRules.c_str()), 5u);
    EXPECT_STREQ(buf, "Space");
    EXPECT_EQ(GetPrivateProfileString("General", "Missing", "defaults", buf, sizeof buf, kRules.c_str()), 5u);
    EXPECT_STREQ(buf, "defau");
}

TEST(ProfileInt, ParsesLeadingInteger) {
    struct Case {
        const char* key;
        int expected;
    };
    const Case cases[] = {
        {"Number", 42},   {"Negative", -17}, {"Plus", 8},     {"Wrap", 1},
        {"Text", 0},      {"QuotedNum", 12}, {"Empty", -999}, {"Missing", -999},
    };
    for (const Case& c : cases) {
        // The lowercase "general" shows that section names match without regard to case; an empty
        // value falls back to the default just as a missing key does, while text with no number
        // gives 0.
        EXPECT_EQ(int(GetPrivateProfileInt("general", c.key, -999, kRules.c_str())), c.expected) << c.key;
    }
    EXPECT_EQ(int(GetPrivateProfileInt("General", "Number", -5, kMissing.c_str())), -5);
}

TEST(ProfileLists, SectionNamesAndSectionLines) {
    char buf[512];
    DWORD n = GetPrivateProfileSectionNames(buf, sizeof buf, kRules.c_str());
    EXPECT_EQ(SplitList(buf, n), (std::vector<std::string>{"General", "Spaced Section", "Last"}));
    // The listing's closing NUL sits just past the counted bytes.
    EXPECT_EQ(buf[n], '\0');

    n = GetPrivateProfileSection("general", buf, sizeof buf, kRules.c_str());
    std::vector<std::string> lines = SplitList(buf, n);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Name=Spaced Value");
    EXPECT_EQ(lines[1], "Quoted=\"  kept inside  \"");  // listings keep the quotes
    EXPECT_EQ(lines.back(), "Eq=a=b");
    for (const std::string& l : lines) EXPECT_NE(l.front(), ';') << l;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "NoEquals"), lines.end());

    // A null key lists the key names of one section; when the section is null too, every section
    // name is listed, three here.
    n = GetPrivateProfileString("Spaced Section", nullptr, "", buf, sizeof buf, kRules.c_str());
    EXPECT_EQ(SplitList(buf, n), std::vector<std::string>{"Key"});
    n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, kRules.c_str());
    EXPECT_EQ(SplitList(buf, n).size(), 3u);

    // An empty section and a missing file both give count 0 and still leave an empty list in the
    // buffer.
    EXPECT_EQ(GetPrivateProfileSection("Last", buf, sizeof buf, kRules.c_str()), 0u);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(GetPrivateProfileSectionNames(buf, sizeof buf, kMissing.c_str()), 0u);
    EXPECT_EQ(buf[0], '\0');
}

TEST(ProfileLists, CutListEndsWithTwoNuls) {
    // "General\0Spaced Section\0Last\0" does not fit into 12 bytes.
    char buf[12];
    // Filling the buffer with 'x' first proves that both terminators were written by the call
    // rather than left over.
    std::memset(buf, 'x', sizeof buf);
    // Reserving two NULs leaves ten of the twelve bytes for data: "General\0" takes eight, so two
    // characters of the next name fit and the count is 10.
    EXPECT_EQ(GetPrivateProfileSectionNames(buf, sizeof buf, kRules.c_str()), 10u);
    EXPECT_EQ(std::string(buf, 10), std::string("General\0Sp", 10));
    EXPECT_EQ(buf[10], '\0');
    EXPECT_EQ(buf[11], '\0');
}

TEST(ProfileParser, ReportsEventsAndOpenFailure) {
    std::vector<std::string> seen;
    // The input covers one case per line: "x=1" before any section gives no event, "k = v " is
    // trimmed to key k and value v, the comment and the blank line give nothing, "[B" without its
    // bracket still opens section B, and "z" is an entry without '='.
    int rc = ParseProfileString("x=1\n[A]\nk = v \n;c\n\n[B\nz\n", [&](const ProfileEvent& ev) {
        seen.push_back(ev.kind == ProfileEvent::SECTION
                           ? "[" + std::string(ev.section) + "]"
                           : std::string(ev.key) + (ev.hasEquals ? "=" : "") + std::string(ev.value));
        return true;
    });
    EXPECT_EQ(rc, PROFILE_OK);
    EXPECT_EQ(seen, (std::vector<std::string>{"[A]", "k=v", "[B]", "z"}));

    int calls = 0;
    // The callback returns false on its second call and parsing stops there, so section C is never
    // reported.
    ParseProfileString("[A]\n[B]\n[C]\n", [&](const ProfileEvent&) { return ++calls < 2; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ParseProfileFile(kMissing, [](const ProfileEvent&) { return true; }), PROFILE_OPEN_FAILED);
    EXPECT_EQ(ParseProfileFile(ZX_TEST_DATA_DIR, [](const ProfileEvent&) { return true; }), PROFILE_OPEN_FAILED);
    // A device would never end.
    EXPECT_EQ(ParseProfileFile("/dev/zero", [](const ProfileEvent&) { return true; }), PROFILE_OPEN_FAILED);
}

TEST(ProfileParser, NulEndsALine) {
    std::vector<std::string> keys;
    // The explicit length of 12 keeps the embedded NUL, where a plain C string would end; the
    // parser treats that NUL as a line end, so "ab" and "cd" come out as separate keys.
    ParseProfileString(std::string_view("[A]\nab\0cd=1\n", 12), [&](const ProfileEvent& ev) {
        if (ev.kind == ProfileEvent::ENTRY) keys.emplace_back(ev.key);
        return true;
    });
    EXPECT_EQ(keys, (std::vector<std::string>{"ab", "cd"}));
}

}  // namespace
