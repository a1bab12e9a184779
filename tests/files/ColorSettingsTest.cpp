/*
 * Checks how user and system white-balance files are saved, read, validated and reported, working
 * in the fixture's scratch directory and reading the shown boxes through TakeMessages. A user file
 * holds one R, G, B triple; the system file fills the nine-entry preset table that
 * GetWhiteBalancePresets exposes. SetUp restores the built-in presets and TearDown removes any
 * chooser, since both are process-wide and would carry into the next test.
 */
#include <cerrno>
#include <cstring>

#include "FilesFixture.h"
#include "files/ColorSettings.h"
#include "files/SkinArchiveFormat.h"
#include "support/FailingFileAccess.h"

namespace {

class ColorSettingsTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        ResetWhiteBalancePresets();
    }
    void TearDown() override {
        SetColorFileChooser(nullptr);
        FilesTest::TearDown();
    }
    // Builds a system file in memory: a record with three packed presets followed by its trailing
    // CRC, so it passes the check unless a test damages it.
    std::vector<uint8_t> SystemFile(uint32_t x, uint32_t y, uint32_t z) {
        COLORSETTINGRECORD r = MakeColorRecord();
        r.preset[0] = x;
        r.preset[1] = y;
        r.preset[2] = z;
        std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(&r), reinterpret_cast<uint8_t*>(&r) + sizeof(r));
        AppendTrailingCrc(bytes);
        return bytes;
    }
    std::vector<int> Presets() const {
        return std::vector<int>(GetWhiteBalancePresets(), GetWhiteBalancePresets() + 9);
    }
};

// The nine built-in presets, three R, G, B triples, that stay in place whenever the system file is
// missing or rejected.
const std::vector<int> BUILT_IN = {80, 64, 101, 64, 64, 64, 70, 64, 82};

}  // namespace

TEST_F(ColorSettingsTest, UserFileRoundTripAndLayout) {
    ASSERT_TRUE(SaveUserColorSetting(70, 64, 82, Path("mine.csd").c_str()));
    std::vector<uint8_t> f = ReadFile("mine.csd");
    // A saved user file is 104 bytes: the title string with its terminator at offset 0, two fixed
    // bytes at 16 and 18, the gains at 80, 84 and 88, and the CRC at the end.
    ASSERT_EQ(f.size(), 104u);
    EXPECT_EQ(std::memcmp(f.data(), "Zephyrix", 9), 0);
    EXPECT_EQ(f[16], 2);
    EXPECT_EQ(f[18], 10);
    EXPECT_EQ(f[80], 70);
    EXPECT_EQ(f[84], 64);
    EXPECT_EQ(f[88], 82);
    EXPECT_TRUE(CheckTrailingCrc(f.data(), f.size()));
    int r = 0, g = 0, b = 0;
    ASSERT_TRUE(LoadUserColorSetting(&r, &g, &b, Path("mine.csd").c_str()));
    EXPECT_EQ(r, 70);
    EXPECT_EQ(g, 64);
    EXPECT_EQ(b, 82);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ColorSettingsTest, DamagedFilesShowTheirMessage) {
    ASSERT_TRUE(SaveUserColorSetting(1, 2, 3, Path("good.csd").c_str()));
    std::vector<uint8_t> good = ReadFile("good.csd");
    std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
    std::vector<uint8_t> altered = good;
    altered[50] ^= 1;
    std::vector<uint8_t> longer = good;
    // Bytes after a valid record are tolerated, so longer.csd loads.
    longer.insert(longer.end(), {9, 9, 9});
    WriteFile("short.csd", shorter);
    WriteFile("altered.csd", altered);
    WriteFile("longer.csd", longer);
    struct Case {
        const char* file;
        bool ok;
        std::string message;
    } cases[] = {
        {"short.csd", false, "!The file short.csd may be corrupted."},
        {"altered.csd", false, "!CRC Error"},
        {"longer.csd", true, ""},
        {"missing.csd", false, "!No such file or directory (missing.csd)"},
    };
    for (const Case& c : cases) {
        int r = -1, g = -1, b = -1;
        EXPECT_EQ(LoadUserColorSetting(&r, &g, &b, Path(c.file).c_str()), c.ok) << c.file;
        std::vector<std::string> expected;
        if (!c.message.empty()) expected.push_back(c.message);
        EXPECT_EQ(TakeMessages(), expected) << c.file;
        // A failed load leaves the outputs untouched at -1.
        EXPECT_EQ(r, c.ok ? 1 : -1) << c.file;
    }
}

TEST_F(ColorSettingsTest, SystemFileFillsThePresetTable) {
    // Each preset packs three channels in bits 16-23, 8-15 and 0-7: 0x00504065 gives 0x50, 0x40,
    // 0x65.
    WriteFile(SYSTEM_WB_FILE, SystemFile(0x00504065, 0x7F404040, 0x00464052));
    ASSERT_TRUE(LoadSystemWhiteBalance(GetWhiteBalancePresets()));
    // Bits 24-31 are not used.
    EXPECT_EQ(Presets(), (std::vector<int>{0x50, 0x40, 0x65, 0x40, 0x40, 0x40, 0x46, 0x40, 0x52}));
}

TEST_F(ColorSettingsTest, MissingOrDamagedSystemFileKeepsBuiltInPresets) {
    EXPECT_EQ(Presets(), BUILT_IN);
    EXPECT_FALSE(LoadSystemWhiteBalance(GetWhiteBalancePresets()));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"!No such file or directory (SysWb.trn)"});
    std::vector<uint8_t> bad = SystemFile(1, 2, 3);
    // Flipping one byte inside the record makes the CRC check fail.
    bad[70] ^= 1;
    WriteFile(SYSTEM_WB_FILE, bad);
    EXPECT_FALSE(LoadSystemWhiteBalance(GetWhiteBalancePresets()));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"!CRC Error"});
    EXPECT_EQ(Presets(), BUILT_IN);
}

TEST_F(ColorSettingsTest, EachReaderTakesOnlyItsOwnFields) {
    // A user file read as the system file gives zero presets, and the other way round.
    ASSERT_TRUE(SaveUserColorSetting(70, 64, 82, Path(SYSTEM_WB_FILE).c_str()));
    ASSERT_TRUE(LoadSystemWhiteBalance(GetWhiteBalancePresets()));
    // Both files share the record size and CRC, so either loads as the other, but each reader
    // finds only zeros in the other's fields.
    EXPECT_EQ(Presets(), std::vector<int>(9, 0));
    WriteFile("system.csd", SystemFile(0x505050, 0x404040, 0x303030));
    int r = -1, g = -1, b = -1;
    ASSERT_TRUE(LoadUserColorSetting(&r, &g, &b, Path("system.csd").c_str()));
    EXPECT_EQ(r + g + b, 0);
}

TEST_F(ColorSettingsTest, FileNameComesFromTheChooserWhenNotGiven) {
    int r = 0, g = 0, b = 0;
    // No dialog and no name: nothing happens.
    EXPECT_FALSE(SaveUserColorSetting(1, 2, 3));
    EXPECT_FALSE(LoadUserColorSetting(&r, &g, &b));
    std::vector<bool> asked;
    std::string target = Path("chosen.csd");
    // The chooser gets true for a save and false for a load, and supplies the path through its
    // reference argument.
    SetColorFileChooser([&](bool save, std::string& path) {
        asked.push_back(save);
        path = target;
        return true;
    });
    EXPECT_TRUE(SaveUserColorSetting(5, 6, 7));
    EXPECT_TRUE(LoadUserColorSetting(&r, &g, &b));
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    EXPECT_EQ(g, 6);
    // Cancel: false and no message.
    SetColorFileChooser([](bool, std::string&) { return false; });
    EXPECT_FALSE(LoadUserColorSetting(&r, &g, &b));
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ColorSettingsTest, UnwritableTargetShowsTheSystemText) {
    EXPECT_FALSE(SaveUserColorSetting(1, 2, 3, Path("no_dir/x.csd").c_str()));
    // The message names only the file, not its directory.
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"!No such file or directory (x.csd)"});
}

TEST_F(ColorSettingsTest, FailedWriteKeepsTheOldFileAndIsShown) {
    ASSERT_TRUE(SaveUserColorSetting(1, 2, 3, Path("good.csd").c_str()));
    std::vector<uint8_t> old = ReadFile("good.csd");
    bool saved = true;
    {
        // 50 bytes is below the 104-byte record, so the write fails part way with EFBIG.
        FileSizeLimit fullDisc(50);
        saved = SaveUserColorSetting(4, 5, 6, Path("good.csd").c_str());
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"!File too large (good.csd)"});
    // The old file is byte for byte unchanged after the failed save.
    EXPECT_EQ(ReadFile("good.csd"), old);
}

// Every file call of a save failed in turn: the old file stays, or (failing
// past the rename) the new one is complete; each failure shows the system's
// text with the file name, and only a save without one reports success.
TEST_F(ColorSettingsTest, SaveFailingAtAnyCallKeepsAWholeFileAndIsShown) {
    ASSERT_TRUE(SaveUserColorSetting(1, 2, 3, Path("good.csd").c_str()));
    const std::vector<uint8_t> old = ReadFile("good.csd");
    bool finished = false;
    // Each pass fails the call-th file call with EIO; once call exceeds the number of calls a save
    // makes, nothing fails and the loop ends, with 50 as a bound.
    for (int call = 1; !finished && call < 50; ++call) {
        WriteFile("good.csd", old);
        testing_support::FailingFileAccess access;
        access.FailCall(call, EIO);
        const bool saved = SaveUserColorSetting(4, 5, 6, Path("good.csd").c_str());
        const std::vector<uint8_t> now = ReadFile("good.csd");
        SCOPED_TRACE("call " + std::to_string(call));
        // Only good.csd remains, so a failed save leaves no stray file behind.
        EXPECT_EQ(Names(), std::vector<std::string>{"good.csd"});
        EXPECT_EQ(saved, !access.Failed());
        finished = !access.Failed();
        const std::vector<std::string> shown = TakeMessages();
        if (finished) {
            EXPECT_TRUE(shown.empty());
        } else {
            EXPECT_EQ(shown, std::vector<std::string>{"!Input/output error (good.csd)"});
        }
        // A changed file must be the complete new record, with gain 4 at offset 80 and a valid
        // CRC.
        if (now != old) {
            ASSERT_EQ(now.size(), 104u);
            EXPECT_TRUE(CheckTrailingCrc(now.data(), now.size()));
            EXPECT_EQ(now[80], 4);
        }
    }
    EXPECT_TRUE(finished);
}
