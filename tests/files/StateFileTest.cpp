/*
 * The tests exercise the state file through the global StateBlock: SaveState writes the block with
 * a trailing CRC into the application directory, and LoadState reads it back, clamps fields and
 * falls back to defaults. The FilesTest fixture supplies the temporary directory m_dir and the
 * file helpers. SetUp zeroes the block so values from an earlier test cannot leak in. SavedFile
 * saves distinctive values and then zeroes the block again, so a later LoadState must bring them
 * back from the file. Failure injection through FileSizeLimit and FailingFileAccess checks that a
 * failed save never leaves a broken file.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FilesFixture.h"
#include "files/AppDirectory.h"
#include "files/SkinArchiveFormat.h"
#include "files/StateFile.h"
#include "support/FailingFileAccess.h"

namespace {

class StateFileTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        // With the block zeroed, fields that LoadState gives no default stay 0 unless a test sets
        // them.
        std::memset(&GetStateBlock(), 0, sizeof(StateBlock));
    }
    // These are the values LoadState leaves after rejecting a file; the save folder falls back to
    // the directory the caller passes.
    static void ExpectDefaults(const std::string& folder) {
        const StateBlock& s = GetStateBlock();
        EXPECT_EQ(s.wbMode, 4);
        EXPECT_EQ(s.brightness, 50);
        EXPECT_EQ(s.contrast, 32);
        EXPECT_EQ(s.autoExposure, 0);
        EXPECT_EQ(s.exposure, 40);
        EXPECT_EQ(s.resolution, 5);
        EXPECT_EQ(s.quality, 0);
        EXPECT_EQ(s.interval, 10);
        EXPECT_EQ(s.pictureCount, 5);
        EXPECT_EQ(GetSaveFolder(), folder);
    }
    // A state file holding distinctive values.
    std::vector<uint8_t> SavedFile() {
        StateBlock& s = GetStateBlock();
        // Each value differs from its default, so a load that only set defaults would be caught.
        s.wbMode = 3;
        s.exposure = 77;
        s.crossLine = 2;
        s.openViewer = 1;
        s.pictureCount = 9;
        SetSaveFolder("/somewhere/pictures");
        EXPECT_TRUE(SaveState());
        // Zeroing after the save means the returned bytes are the only copy of these values.
        std::memset(&s, 0, sizeof(s));
        return ReadFile(STATE_FILE_NAME);
    }
};

}  // namespace

TEST_F(StateFileTest, SavedFileLayout) {
    std::vector<uint8_t> f = SavedFile();
    // 360 bytes are the 356-byte block plus a 4-byte CRC. The 14 compared bytes are the 13 tag
    // characters and their terminator; byte 48 holds the exposure of 77, and the 20 bytes at 96
    // are the 19-character folder and its terminator.
    ASSERT_EQ(f.size(), 360u);
    EXPECT_EQ(std::memcmp(f.data(), "Zephyrix SAVE", 14), 0);
    EXPECT_EQ(f[16], 2);
    EXPECT_EQ(f[18], 10);
    EXPECT_EQ(f[48], 77);
    EXPECT_EQ(f[56], 1);
    EXPECT_EQ(std::memcmp(f.data() + 96, "/somewhere/pictures", 20), 0);
    EXPECT_TRUE(CheckTrailingCrc(f.data(), f.size()));
}

TEST_F(StateFileTest, LoadAcceptsAnyTagWithGoodCrc) {
    std::vector<uint8_t> f = SavedFile();
    // Only the tag changes; cutting to 356 bytes drops the old CRC and AppendTrailingCrc writes a
    // new one, so the file is valid apart from its unusual tag.
    std::memcpy(f.data(), "OtherProg SAVE", 14);
    f.resize(356);
    AppendTrailingCrc(f);
    WriteFile(STATE_FILE_NAME, f);
    EXPECT_TRUE(LoadState());
    EXPECT_EQ(GetStateBlock().exposure, 77);
    EXPECT_EQ(GetStateBlock().crossLine, 2);
    EXPECT_EQ(GetSaveFolder(), "/somewhere/pictures");
    EXPECT_EQ(std::memcmp(GetStateBlock().tag, "OtherProg", 9), 0);
}

TEST_F(StateFileTest, DamagedOrMissingFileGivesDefaultsAndIsRewritten) {
    std::vector<uint8_t> good = SavedFile();
    // One flipped bit in the save folder area, one byte too few and one too many: each must make
    // the CRC or size check fail.
    std::vector<uint8_t> altered = good;
    altered[100] ^= 4;
    std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    struct Case {
        const char* what;
        const std::vector<uint8_t>* bytes;
    } cases[] = {{"altered byte", &altered}, {"359 bytes", &shorter}, {"361 bytes", &longer}, {"missing", nullptr}};
    for (const Case& c : cases) {
        // The file is removed first so that the "missing" case, which writes nothing, really has
        // no file.
        std::remove(Path(STATE_FILE_NAME).c_str());
        if (c.bytes) WriteFile(STATE_FILE_NAME, *c.bytes);
        // Fields without a default keep what the block held.
        GetStateBlock().crossLine = 1;
        GetStateBlock().openViewer = 1;
        EXPECT_FALSE(LoadState()) << c.what;
        ExpectDefaults(m_dir);
        EXPECT_EQ(GetStateBlock().crossLine, 1) << c.what;
        EXPECT_EQ(GetStateBlock().openViewer, 1) << c.what;
        // A rejected or missing file is replaced at once by a valid 360-byte file holding the
        // defaults, and no message is queued.
        std::vector<uint8_t> rewritten = ReadFile(STATE_FILE_NAME);
        ASSERT_EQ(rewritten.size(), 360u) << c.what;
        EXPECT_TRUE(CheckTrailingCrc(rewritten.data(), rewritten.size()));
        EXPECT_TRUE(TakeMessages().empty());
    }
}

TEST_F(StateFileTest, SaveGoesToTheAppDirectoryFromTheSaveFolder) {
    // The working directory is moved into a subfolder; the file must still land in the application
    // directory, and the working directory must be left where it was.
    std::string folder = Path("pictures");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    GetStateBlock().exposure = 12;
    ASSERT_TRUE(SaveState());
    EXPECT_EQ(GetCurrentDir(), folder);
    EXPECT_EQ(ReadFile(STATE_FILE_NAME).size(), 360u);
    EXPECT_EQ(access((folder + "/" + STATE_FILE_NAME).c_str(), F_OK), -1);
}

TEST_F(StateFileTest, SaveFolderWithoutTerminatorIsCutAtTheField) {
    // Fills all STATE_PATH_SIZE bytes with no terminator; GetSaveFolder stops at the field's end.
    // SetSaveFolder refuses a string of that length, since it needs one more byte for the
    // terminator, and accepts one a character shorter.
    std::memset(GetStateBlock().saveFolder, 'a', STATE_PATH_SIZE);
    EXPECT_EQ(GetSaveFolder(), std::string(STATE_PATH_SIZE, 'a'));
    EXPECT_FALSE(SetSaveFolder(std::string(STATE_PATH_SIZE, 'b')));
    EXPECT_TRUE(SetSaveFolder(std::string(STATE_PATH_SIZE - 1, 'b')));
    EXPECT_EQ(GetSaveFolder(), std::string(STATE_PATH_SIZE - 1, 'b'));
}

TEST_F(StateFileTest, UnwritableDirectoryFailsQuietly) {
    // Pointing the application directory at a folder that does not exist: the load fails, the
    // defaults are set, no file is written in m_dir, and no message is raised.
    SetAppDirectory(Path("no_such_dir"));
    EXPECT_FALSE(LoadState());
    ExpectDefaults(m_dir);
    EXPECT_TRUE(ReadFile(STATE_FILE_NAME).empty());
    EXPECT_EQ(GetCurrentDir(), m_dir);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(StateFileTest, FailedSaveKeepsTheOldFile) {
    std::vector<uint8_t> saved = SavedFile();
    GetStateBlock().exposure = 12;
    {
        // The 100-byte limit holds only inside this block, so the 360-byte save fails, and the
        // read and load below run without it.
        FileSizeLimit fullDisc(100);
        EXPECT_FALSE(SaveState());
    }
    EXPECT_EQ(ReadFile(STATE_FILE_NAME), saved);
    EXPECT_TRUE(LoadState());
    EXPECT_EQ(GetStateBlock().exposure, 77);
}

// A file with a good CRC may still hold values no table has a row for.
TEST_F(StateFileTest, LoadBringsEveryFieldIntoItsRange) {
    // Each case changes one field of a default block, writes it with a good CRC, resets the
    // defaults and loads, so the result comes only from the file. Most fields are clamped to their
    // range, for example brightness 500 → 100 and −7 → 0. Some are not: an interval of 0 becomes
    // 10, not a minimum, and a contrast of −900 is kept as stored.
    struct Case {
        int32_t StateBlock::*field;
        int32_t stored, loaded;
    } cases[] = {
        {&StateBlock::wbMode, 9, 4},       {&StateBlock::wbMode, -1, 0},        {&StateBlock::brightness, 500, 100},
        {&StateBlock::brightness, -7, 0},  {&StateBlock::wbGain7, 300, 255},    {&StateBlock::wbGain9, -1, 0},
        {&StateBlock::autoExposure, 7, 1}, {&StateBlock::exposure, 0, 1},       {&StateBlock::exposure, 121, 120},
        {&StateBlock::crossLine, -1, 0},   {&StateBlock::crossLine, 3, 2},      {&StateBlock::resolution, 99, 8},
        {&StateBlock::resolution, -1, 0},  {&StateBlock::quality, -3, 0},       {&StateBlock::quality, 3, 2},
        {&StateBlock::interval, 0, 10},    {&StateBlock::interval, 3600, 3600}, {&StateBlock::pictureCount, -5, 1},
        {&StateBlock::pictureCount, 0, 1}, {&StateBlock::contrast, -900, -900}, {&StateBlock::resolution, 0, 0},
    };
    for (const Case& c : cases) {
        SetStateDefaults();
        GetStateBlock().*c.field = c.stored;
        std::vector<uint8_t> f = WithTrailingCrc(&GetStateBlock(), sizeof(StateBlock));
        WriteFile(STATE_FILE_NAME, f);
        SetStateDefaults();
        EXPECT_TRUE(LoadState());
        EXPECT_EQ(GetStateBlock().*c.field, c.loaded) << c.stored;
    }
    // A zeroed block apart from openViewer = 9 checks that any non-zero openViewer loads as 1.
    StateBlock viewer{};
    viewer.openViewer = 9;
    WriteFile(STATE_FILE_NAME, WithTrailingCrc(&viewer, sizeof(viewer)));
    EXPECT_TRUE(LoadState());
    EXPECT_EQ(GetStateBlock().openViewer, 1);
}

// Every file call of a save failed in turn: the old file stays, or (failing
// past the rename) the new one is complete, and the save reports false.
TEST_F(StateFileTest, SaveFailingAtAnyCallKeepsAWholeFile) {
    // Fails call 1, then 2, and so on, until a save runs with no failure (at most 49 tries). Each
    // round checks that no stray file is left beside the state file, that SaveState's result
    // matches whether a failure was injected, and that any changed file is a whole new one with
    // exposure 12 at byte 48.
    const std::vector<uint8_t> old = SavedFile();
    bool finished = false;
    for (int call = 1; !finished && call < 50; ++call) {
        WriteFile(STATE_FILE_NAME, old);
        ASSERT_TRUE(LoadState());
        GetStateBlock().exposure = 12;
        testing_support::FailingFileAccess access;
        access.FailCall(call, ENOSPC);
        const bool saved = SaveState();
        const std::vector<uint8_t> now = ReadFile(STATE_FILE_NAME);
        SCOPED_TRACE("call " + std::to_string(call));
        EXPECT_EQ(Names(), std::vector<std::string>{STATE_FILE_NAME});
        EXPECT_EQ(saved, !access.Failed());
        finished = !access.Failed();
        if (now != old) {
            ASSERT_EQ(now.size(), STATE_FILE_SIZE);
            EXPECT_TRUE(CheckTrailingCrc(now.data(), now.size()));
            EXPECT_EQ(now[48], 12);
        }
    }
    EXPECT_TRUE(finished);
}
