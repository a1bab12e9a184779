#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "FilesFixture.h"
#include "files/AppDirectory.h"
#include "files/SkinArchiveFormat.h"
#include "files/StateFile.h"

namespace {

class StateFileTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        std::memset(&GetStateBlock(), 0, sizeof(StateBlock));
    }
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
        s.wbMode = 3;
        s.exposure = 77;
        s.crossLine = 2;
        s.openViewer = 1;
        s.pictureCount = 9;
        SetSaveFolder("/somewhere/pictures");
        EXPECT_TRUE(SaveState());
        std::memset(&s, 0, sizeof(s));
        return ReadFile(STATE_FILE_NAME);
    }
};

}  // namespace

TEST_F(StateFileTest, SavedFileLayout) {
    std::vector<uint8_t> f = SavedFile();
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
        std::remove(Path(STATE_FILE_NAME).c_str());
        if (c.bytes) WriteFile(STATE_FILE_NAME, *c.bytes);
        // Fields without a default keep what the block held.
        GetStateBlock().crossLine = 1;
        GetStateBlock().openViewer = 1;
        EXPECT_FALSE(LoadState()) << c.what;
        ExpectDefaults(m_dir);
        EXPECT_EQ(GetStateBlock().crossLine, 1) << c.what;
        EXPECT_EQ(GetStateBlock().openViewer, 1) << c.what;
        std::vector<uint8_t> rewritten = ReadFile(STATE_FILE_NAME);
        ASSERT_EQ(rewritten.size(), 360u) << c.what;
        EXPECT_TRUE(CheckTrailingCrc(rewritten.data(), rewritten.size()));
        EXPECT_TRUE(TakeMessages().empty());
    }
}

TEST_F(StateFileTest, SaveGoesToTheAppDirectoryFromTheSaveFolder) {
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
    std::memset(GetStateBlock().saveFolder, 'a', STATE_PATH_SIZE);
    EXPECT_EQ(GetSaveFolder(), std::string(STATE_PATH_SIZE, 'a'));
    EXPECT_FALSE(SetSaveFolder(std::string(STATE_PATH_SIZE, 'b')));
    EXPECT_TRUE(SetSaveFolder(std::string(STATE_PATH_SIZE - 1, 'b')));
    EXPECT_EQ(GetSaveFolder(), std::string(STATE_PATH_SIZE - 1, 'b'));
}

TEST_F(StateFileTest, UnwritableDirectoryFailsQuietly) {
    SetAppDirectory(Path("no_such_dir"));
    EXPECT_FALSE(LoadState());
    ExpectDefaults(m_dir);
    EXPECT_TRUE(ReadFile(STATE_FILE_NAME).empty());
    EXPECT_EQ(GetCurrentDir(), m_dir);
    EXPECT_TRUE(TakeMessages().empty());
}
