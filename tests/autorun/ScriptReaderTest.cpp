/*
 * Tests CScriptReader against the menu.ini fixture and against scripts written into a temporary
 * directory. The fixture directory also serves as the start directory for macro expansion and
 * holds the pictures the script names. Each test checks the results of section and key lookups,
 * text, yes/no, integer and face-name reads, expansion and bitmap loading. It also checks the
 * exact text of each message box a reported failure shows. Passing true as the last argument asks
 * for a box on failure, and false keeps it silent.
 */
#include "autorun/CScriptReader.h"

#include <gtest/gtest.h>

#include <string>

#include "BmpBuilder.h"
#include "MessageRecorder.h"
#include "support/TempDir.h"
#include "autorun/CRasterImage.h"
#include "autorun/MacroDirectories.h"

namespace {

// Adjacent literals join the test data directory and the file name at compile time.
const std::string kMenu = ZX_TEST_DATA_DIR "/menu.ini";

// Rebuilds IDS_SECTION_NOT_FOUND and IDS_ENTRY_NOT_FOUND with their arguments filled in, including
// the double space before "the file".
std::string NoSection(const std::string& section, const std::string& file) {
    return "The section [" + section + "] cannot be found \r\nin the file \"" + file + "\".";
}
std::string NoEntry(const std::string& key, const std::string& section, const std::string& file) {
    return "The entry \"" + key + "\" cannot be found \r\nin section [" + section + "], which is \r\nin  the file \"" +
           file + "\".";
}

// The pictures the fixture script names live in a private start directory.
class ScriptReaderTest : public ::testing::Test {
protected:
    // The start directory is set before the pictures are written, so expanded paths in the script
    // resolve into this directory. good.bmp is a 24-bit 4 x 2 gradient, grey.bmp is 8-bit without
    // a palette, sixteen.bmp has a depth the loader refuses, and bad.bmp is plain text.
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        MacroDirectories dirs;
        dirs.appDir = m_dir.Path();
        SetMacroDirectories(dirs);
        bmptest::Gradient24(4, 2, 1).Write(m_dir.File("good.bmp"));
        bmptest::Bmp grey;
        grey.bits = 8;
        grey.Fill(0);
        grey.Write(m_dir.File("grey.bmp"));
        bmptest::Bmp sixteen;
        sixteen.bits = 16;
        sixteen.Fill(0);
        sixteen.Write(m_dir.File("sixteen.bmp"));
        m_dir.Write("bad.bmp", "not a picture at all, but long enough to hold both headers of a file");
    }

    // Members are built in this order before SetUp runs; the recorder clears the box record on
    // construction and on destruction, so each test starts with none.
    TempDir m_dir;
    CScriptReader m_reader{kMenu};
    MessageRecorder m_boxes;
};

// HasSection finds "Frame" and "lower" only in their exact case; a silent miss adds no box, and a
// reported miss adds one.
TEST_F(ScriptReaderTest, SectionTestIsExactAndReported) {
    EXPECT_TRUE(m_reader.HasSection("Frame", true));
    EXPECT_TRUE(m_reader.HasSection("lower", true));
    EXPECT_FALSE(m_reader.HasSection("frame", false)) << "section names compare case-sensitively";
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_FALSE(m_reader.HasSection("Lower", true));
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0], NoSection("Lower", kMenu));

    // ...while the profile functions themselves find it whatever its case.
    std::string value;
    EXPECT_TRUE(m_reader.ReadText("LOWER", "key", value, true));
    EXPECT_EQ(value, "value");
}

// HasKey treats a key as found when it is a prefix of a line, but it still compares case.
TEST_F(ScriptReaderTest, KeyTestIsAPrefixTestOnTheLine) {
    EXPECT_TRUE(m_reader.HasKey("Sliding Bitmaps", "Bitmap1", true)) << "found by the line for Bitmap10";
    EXPECT_FALSE(m_reader.HasKey("Sliding Bitmaps", "bitmap10", false));
    EXPECT_TRUE(m_boxes.Texts().empty());

    std::string value = "stale";
    // A failed read empties the output, so "stale" does not survive.
    EXPECT_FALSE(m_reader.ReadText("Sliding Bitmaps", "Bitmap1", value, false));
    EXPECT_EQ(value, "");
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_FALSE(m_reader.ReadText("Sliding Bitmaps", "Bitmap1", value, true));
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0], NoEntry("Bitmap1", "Sliding Bitmaps", kMenu));

    EXPECT_FALSE(m_reader.HasKey("Frame", "Nothing", true));
    EXPECT_EQ(m_boxes.Texts().back(), NoEntry("Nothing", "Frame", kMenu));
}

// ReadYesNo accepts only "yes" in any case, and "Y" is not enough. ReadText fails only on a
// missing key, so an empty value reads as success with "". Text from an unknown macro stays as
// written.
TEST_F(ScriptReaderTest, ValuesAndTypes) {
    struct Case {
        const char* key;
        const char* text;  // null: ReadText fails
        bool yes;
    };
    const Case cases[] = {
        {"ReplayMidi", "yes", true},
        {"ReplayUpper", "YES", true},
        {"ReplayY", "Y", false},
        {"ReplayQuoted", "Yes", true},  // quotes go, then the leading spaces
        {"ReplayEmpty", "", false},
        {"ReplayMissing", nullptr, false},
        {"Leading", "three spaces", false},
        {"Unknown", "%FOO%/x", false},
    };
    for (const Case& c : cases) {
        std::string value;
        EXPECT_EQ(m_reader.ReadText("Frame", c.key, value, false), c.text != nullptr) << c.key;
        EXPECT_EQ(value, c.text ? c.text : "") << c.key;
        EXPECT_EQ(m_reader.ReadYesNo("Frame", c.key), c.yes) << c.key;
    }

    // Both reported misses, "Missing" and "Marker", add a box, which gives two in all.
    EXPECT_EQ(m_reader.ReadInt("Frame", "Number", true), 42);
    EXPECT_EQ(m_reader.ReadInt("Frame", "Negative", true), -7);
    EXPECT_EQ(m_reader.ReadInt("Frame", "Missing", false), SCRIPT_NOT_FOUND);
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_EQ(m_reader.ReadInt("Frame", "Missing", true), SCRIPT_NOT_FOUND);
    EXPECT_EQ(m_reader.ReadInt("Frame", "Marker", true), SCRIPT_NOT_FOUND) << "a written marker reads as missing";
    EXPECT_EQ(m_boxes.Texts().size(), 2u);

    // A 32-character value gives an empty name, while the 31 characters of FaceMax come back
    // whole.
    EXPECT_EQ(m_reader.ReadFaceName("Frame", "FaceLong"), "") << "32 characters do not fit a face name";
    EXPECT_EQ(m_reader.ReadFaceName("Frame", "FaceMax"), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    // The macro in Description expands to the start directory set in SetUp, and the lone trailing
    // % stays.
    EXPECT_EQ(m_reader.ReadExpanded("Frame", "Description"), m_dir.Path() + "/setup.exe at 100%");
    EXPECT_EQ(m_reader.ReadExpanded("Frame", "Unknown"), "%FOO%/x");
}

// Good and Gray load without a box; each failing key shows exactly one box with the path after
// expansion.
TEST_F(ScriptReaderTest, LoadBitmapReportsEachFailure) {
    std::unique_ptr<CRasterImage> good = m_reader.LoadBitmap("Bitmaps", "Good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->Width(), 4);
    ASSERT_NE(m_reader.LoadBitmap("Bitmaps", "Gray"), nullptr);
    EXPECT_TRUE(m_boxes.Texts().empty());

    struct Case {
        const char* key;
        std::string message;
    };
    const Case cases[] = {
        {"Missing", "The specified file was not found, named \r\n" + m_dir.File("missing.bmp") + " ."},
        {"Bad", "This bitmap cannot be congnized. The file name \r\nis \"" + m_dir.File("bad.bmp") + "\"."},
        {"Sixteen", "This bitmap cannot be congnized. The file name \r\nis \"" + m_dir.File("sixteen.bmp") + "\"."},
        {"Stopped", "The specified file was not found, named \r\n%NOPE%/good.bmp ."},
        {"Absent", NoEntry("Absent", "Bitmaps", kMenu)},
    };
    for (const Case& c : cases) {
        m_boxes.Clear();
        EXPECT_EQ(m_reader.LoadBitmap("Bitmaps", c.key), nullptr) << c.key;
        ASSERT_EQ(m_boxes.Texts().size(), 1u) << c.key;
        EXPECT_EQ(m_boxes.Texts()[0], c.message);
    }

    // Bitmap1 passes the prefix test through Bitmap10 but has no value: no box.
    m_boxes.Clear();
    EXPECT_EQ(m_reader.LoadBitmap("Sliding Bitmaps", "Bitmap1"), nullptr);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(ScriptReaderTest, ListingAndValueLimits) {
    // 12 bytes per name: 170 names fill 2040 bytes, the 171st is cut.
    std::string text;
    // Pads each number to four digits, so 7 becomes Section0007 and every name is 11 characters.
    for (int i = 0; i < 200; ++i) text += "[Section" + std::string(4 - std::to_string(i).size(), '0') + std::to_string(i) + "]\n";
    text += "[Long]\n";
    for (int i = 0; i < 100; ++i) text += "Key" + std::to_string(i) + "=" + std::string(30, 'v') + "\n";
    text += "Value=" + std::string(70000, 'x') + "\n";
    CScriptReader reader(m_dir.Write("limits.ini", text));

    EXPECT_TRUE(reader.HasSection("Section0169", false));
    EXPECT_FALSE(reader.HasSection("Section0170", false)) << "cut by the 2048-byte listing";
    EXPECT_FALSE(reader.HasSection("Sectio", false)) << "a cut name matches nothing";
    // [Long] follows the 200 sections, beyond the cut listing, yet its keys are still listed and
    // read.
    EXPECT_FALSE(reader.HasSection("Long", false));
    EXPECT_TRUE(reader.HasKey("Long", "Key0", false));
    EXPECT_FALSE(reader.HasKey("Long", "Key99", false)) << "beyond the section listing";
    EXPECT_EQ(reader.ReadInt("Long", "Missing", false), SCRIPT_NOT_FOUND);

    std::string value;
    // The 70000-character value reads back cut to 65534 characters.
    ASSERT_TRUE(reader.ReadText("Long", "Value", value, false));
    EXPECT_EQ(value.size(), 65534u);
}

// A reader on a missing script finds nothing and stays silent when asked not to report.
TEST_F(ScriptReaderTest, MissingScriptAndFileExists) {
    CScriptReader missing(m_dir.File("none.ini"));
    EXPECT_FALSE(missing.HasSection("Frame", false));
    EXPECT_EQ(missing.ReadInt("Frame", "Number", false), SCRIPT_NOT_FOUND);

    EXPECT_TRUE(CScriptReader::FileExists(kMenu, true));
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_FALSE(CScriptReader::FileExists("", false));
    EXPECT_FALSE(CScriptReader::FileExists(m_dir.File("none.ini"), true));
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0], "The specified file was not found, named \r\n" + m_dir.File("none.ini") + " .");

    // Texts are cut to the 1024-character buffer, not written past it.
    m_boxes.Clear();
    std::string longPath = "/" + std::string(3000, 'p');
    EXPECT_FALSE(CScriptReader::FileExists(longPath, true));
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    // The 3001-character path makes a longer text, which is cut to 1023 characters; the first 42
    // are the message's fixed opening up to its \r\n.
    EXPECT_EQ(m_boxes.Texts()[0].size(), 1023u);
    EXPECT_EQ(m_boxes.Texts()[0].substr(0, 42), "The specified file was not found, named \r\n");
}

}  // namespace
