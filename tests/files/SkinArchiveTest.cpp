/*
 * Exercises the interface picture archive and the tool archive against files built in the scratch
 * application directory: loading checks title, version and trailing CRC, and lookups find pictures
 * by exact name. The skin archive is read from disk again on each lookup, while the tool archive
 * is kept in memory once loaded. Both are process-wide, so TearDown releases them before the
 * fixture's own cleanup. Skin archive failures show error boxes; the tool archive stays silent.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "FilesFixture.h"
#include "files/AppDirectory.h"
#include "files/SkinArchive.h"
#include "files/SkinArchiveFormat.h"
#include "image/DibImage.h"

namespace {

// Expected messages, with the "!" that TakeMessages puts before error-icon boxes.
const std::string CORRUPTED = "!\"Interface.trn\" is missing or corrupted.";
const std::string OUTDATED = "!The version of \"Interface.trn\" is outdated.";

class SkinArchiveTest : public FilesTest {
protected:
    void TearDown() override {
        ReleaseSkinArchive();
        ReleaseToolArchive();
        FilesTest::TearDown();
    }
    // Two pictures of distinct sizes, so a lookup can be told apart by its width.
    std::vector<SkinArchiveItem> Items() const {
        return {{"Interface\\CloseButton.png", Png(36, 22)}, {"Interface\\PreviewAreaBk.png", Png(5, 4)}};
    }
};

}  // namespace

TEST_F(SkinArchiveTest, LoadsAndDecodesPicturesByExactName) {
    WriteFile("Interface.trn", BuildSkinArchive(Items()));
    ASSERT_TRUE(LoadSkinArchive(0));
    EXPECT_TRUE(IsSkinArchiveLoaded());
    CDibImage img;
    ASSERT_TRUE(GetSkinPicture("Interface\\CloseButton.png", img));
    EXPECT_EQ(img.GetWidth(), 36);
    EXPECT_EQ(img.GetHeight(), 22);
    ASSERT_TRUE(GetSkinPicture("Interface\\PreviewAreaBk.png", img));
    EXPECT_EQ(img.GetWidth(), 5);
    // Case matters; unknown names fail quietly and keep the picture.
    EXPECT_FALSE(GetSkinPicture("Interface\\closebutton.png", img));
    EXPECT_FALSE(GetSkinPicture("Interface\\Nothing.png", img));
    EXPECT_EQ(img.GetWidth(), 5);
    EXPECT_TRUE(TakeMessages().empty());
    ReleaseSkinArchive();
    // After release, lookups fail even though the file is still there.
    EXPECT_FALSE(GetSkinPicture("Interface\\CloseButton.png", img));
}

TEST_F(SkinArchiveTest, FirstOfTwoEqualNamesWins) {
    WriteFile("Interface.trn", BuildSkinArchive({{"Interface\\A.png", Png(3, 3)}, {"Interface\\A.png", Png(7, 7)}}));
    ASSERT_TRUE(LoadSkinArchive(0));
    CDibImage img;
    ASSERT_TRUE(GetSkinPicture("Interface\\A.png", img));
    // The 3-pixel picture listed first is returned.
    EXPECT_EQ(img.GetWidth(), 3);
}

TEST_F(SkinArchiveTest, RejectsDamagedArchives) {
    std::vector<uint8_t> good = BuildSkinArchive(Items());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    std::vector<uint8_t> lastByte = good;
    lastByte.back() ^= 1;
    std::vector<uint8_t> pictureByte = good;
    // Offset size - 40 lies in the last picture's data, before the four CRC bytes at the end.
    pictureByte[good.size() - 40] ^= 0x80;
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    // Versions 1.01 and 0.99 are reported as outdated, not corrupted.
    std::vector<Case> cases = {
        {"trailing CRC altered", lastByte, CORRUPTED},
        {"picture byte altered", pictureByte, CORRUPTED},
        {"truncated", truncated, CORRUPTED},
        {"too short for a header", {1, 2, 3}, CORRUPTED},
        {"wrong title", BuildSkinArchive(Items(), 1, 2, "Zephyrix V1.0 Interfac"), CORRUPTED},
        {"version 1.01", BuildSkinArchive(Items(), 1, 1), OUTDATED},
        {"version 0.99", BuildSkinArchive(Items(), 0, 99), OUTDATED},
    };
    // A directory count that runs past the file, with a correct CRC.
    std::vector<uint8_t> counted(good.begin(), good.end() - 4);
    // Setting the bytes at offsets 40 and 41 to 0xFF inflates the count; the CRC is then appended
    // afresh over the changed bytes.
    counted[40] = 0xFF;
    counted[41] = 0xFF;
    AppendTrailingCrc(counted);
    cases.push_back({"directory past the end", counted, CORRUPTED});
    for (const Case& c : cases) {
        WriteFile("Interface.trn", c.bytes);
        EXPECT_FALSE(LoadSkinArchive(0)) << c.what;
        EXPECT_FALSE(IsSkinArchiveLoaded()) << c.what;
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.message}) << c.what;
    }
    // A missing archive gives the same corrupted message.
    std::remove(Path("Interface.trn").c_str());
    EXPECT_FALSE(LoadSkinArchive(0));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{CORRUPTED});
}

TEST_F(SkinArchiveTest, AcceptsNewerVersions) {
    // Versions compare as major then minor: 1.10 passes because its minor 10 exceeds 2.
    for (auto [major, minor] : {std::pair{1, 2}, {1, 10}, {2, 0}}) {
        WriteFile("Interface.trn", BuildSkinArchive(Items(), major, minor));
        EXPECT_TRUE(LoadSkinArchive(0)) << major << "." << minor;
    }
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(SkinArchiveTest, LanguageChoosesTheFileAndMessagesNameTheMainOne) {
    EXPECT_STREQ(SkinArchiveFileName(0), "Interface.trn");
    EXPECT_STREQ(SkinArchiveFileName(1), "Interface_tw.trn");
    EXPECT_STREQ(SkinArchiveFileName(2), "Interface_jp.trn");
    // Any language other than 1 and 2 falls back to the main name.
    EXPECT_STREQ(SkinArchiveFileName(7), "Interface.trn");
    WriteFile("Interface.trn", BuildSkinArchive(Items()));
    // Language 1 reads only its own file, and the message still names Interface.trn.
    EXPECT_FALSE(LoadSkinArchive(1));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{CORRUPTED});
    WriteFile("Interface_jp.trn", BuildSkinArchive({{"Interface\\Jp.png", Png(2, 2)}}));
    ASSERT_TRUE(LoadSkinArchive(2));
    CDibImage img;
    EXPECT_TRUE(GetSkinPicture("Interface\\Jp.png", img));
}

TEST_F(SkinArchiveTest, ReadsFromTheAppDirectoryAndKeepsTheCurrentOne) {
    WriteFile("Interface.trn", BuildSkinArchive(Items()));
    ASSERT_TRUE(LoadSkinArchive(0));
    std::string elsewhere = Path("captures");
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
    ASSERT_EQ(chdir(elsewhere.c_str()), 0);
    CDibImage img;
    EXPECT_TRUE(GetSkinPicture("Interface\\CloseButton.png", img));
    // Reading a picture leaves the current directory where the caller put it.
    EXPECT_EQ(GetCurrentDir(), elsewhere);
    // The archive gone since loading: a plain message, no icon.
    std::remove(Path("Interface.trn").c_str());
    EXPECT_FALSE(GetSkinPicture("Interface\\CloseButton.png", img));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Failed to read Interface.trn"});
    EXPECT_EQ(GetCurrentDir(), elsewhere);
}

TEST_F(SkinArchiveTest, EntryPointingOutsideTheFileIsNotRead) {
    std::vector<uint8_t> bytes = BuildSkinArchive(Items());
    bytes.resize(bytes.size() - 4);
    SKINARCHIVEENTRY entry;
    // The first directory entry sits at offset 48; its size is pushed far past the file and the
    // CRC rebuilt, so loading succeeds but that entry cannot be read.
    std::memcpy(&entry, bytes.data() + 48, sizeof(entry));
    entry.size = 0x7FFFFFF0;
    std::memcpy(bytes.data() + 48, &entry, sizeof(entry));
    AppendTrailingCrc(bytes);
    WriteFile("Interface.trn", bytes);
    ASSERT_TRUE(LoadSkinArchive(0));
    CDibImage img;
    EXPECT_FALSE(GetSkinPicture("Interface\\CloseButton.png", img));
    // The second entry is unaffected.
    EXPECT_TRUE(GetSkinPicture("Interface\\PreviewAreaBk.png", img));
}

TEST_F(SkinArchiveTest, ToolArchiveIsHeldInMemory) {
    WriteFile("Interface_tool.trn", BuildSkinArchive({{"Interface\\MeasureTool_Line.png", Png(32, 19)}}));
    ASSERT_TRUE(LoadToolArchive());
    // The file is removed after loading, and lookups still succeed from memory.
    std::remove(Path("Interface_tool.trn").c_str());
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(FindToolPicture("Interface\\MeasureTool_Line.png", &data, &size));
    CDibImage img;
    ASSERT_TRUE(img.Decode(data, size, IMAGE_TYPE_PNG));
    EXPECT_EQ(img.GetWidth(), 32);
    EXPECT_FALSE(FindToolPicture("Interface\\MeasureTool_Angle.png", &data, &size));
    ReleaseToolArchive();
    EXPECT_FALSE(FindToolPicture("Interface\\MeasureTool_Line.png", &data, &size));
}

TEST_F(SkinArchiveTest, ToolArchiveRulesAndSilence) {
    std::vector<SkinArchiveItem> items = {{"Interface\\InfoV30.png", Png(4, 4)}};
    std::vector<uint8_t> bad = BuildSkinArchive(items);
    bad[bad.size() - 1] ^= 1;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool accepted;
    } cases[] = {
        {"good", BuildSkinArchive(items), true},
        {"version 1.01", BuildSkinArchive(items, 1, 1), false},
        {"CRC", bad, false},
        // Only the first 23 bytes of the title are compared.
        {"longer title", BuildSkinArchive(items, 1, 2, "Zephyrix V1.0 Interface2"), true},
        {"other title", BuildSkinArchive(items, 1, 2, "Zephyrix V1.0 Interfase"), false},
    };
    for (const Case& c : cases) {
        WriteFile("Interface_tool.trn", c.bytes);
        EXPECT_EQ(LoadToolArchive(), c.accepted) << c.what;
        // Null output pointers are accepted when only presence matters.
        EXPECT_EQ(FindToolPicture("Interface\\InfoV30.png", nullptr, nullptr), c.accepted) << c.what;
    }
    std::remove(Path("Interface_tool.trn").c_str());
    // A missing tool archive fails without a message.
    EXPECT_FALSE(LoadToolArchive());
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(SkinArchiveTest, ArchivesThatAreNotFilesAreRejected) {
    // Directories carrying both archive names must be rejected as not readable files.
    ASSERT_EQ(mkdir(Path("Interface.trn").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("Interface_tool.trn").c_str(), 0755), 0);
    EXPECT_FALSE(LoadSkinArchive(0));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{CORRUPTED});
    EXPECT_FALSE(LoadToolArchive());
    EXPECT_FALSE(FindToolPicture("Interface\\MeasureTool_Line.png", nullptr, nullptr));
    EXPECT_TRUE(TakeMessages().empty());
}

// The archive name is relative to the application directory: when that
// cannot be made current, the copy in the save folder is not the one to read.
TEST_F(SkinArchiveTest, PictureIsNotReadWhenTheAppDirectoryIsGone) {
    WriteFile("Interface.trn", BuildSkinArchive(Items()));
    ASSERT_TRUE(LoadSkinArchive(0));
    // Points the application directory at a path that was never created.
    SetAppDirectory(Path("vanished"));
    CDibImage img;
    EXPECT_FALSE(GetSkinPicture("Interface\\CloseButton.png", img));
    // The picture stays invalid since nothing was decoded.
    EXPECT_FALSE(img.IsValid());
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Failed to read Interface.trn"});
    // The current directory is back to the scratch one after the failed read.
    EXPECT_EQ(GetCurrentDir(), m_dir);
}
