/*
 * Tests the model list: a fixed table of 20 entries shared by every CSupportManager instance. It
 * is filled through setters, checked by CheckSupportFW against a firmware version, and saved to or
 * loaded from Model.trn in the current directory. The fixture gives each test an emptied directory
 * and a manager, and a failed load is expected to leave two built-in unsupported models. Saved
 * files are taken apart byte by byte with little-endian and CRC helpers, then damaged on purpose
 * to check each load error code and message.
 */
#include <gtest/gtest.h>

#include <kelvara/kelvara.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "support/TestHome.h"

namespace fs = std::filesystem;

namespace {

// Runs the library's CRC over a byte range, for comparison with the checksum stored in the file
// header.
uint32_t CrcOf(const uint8_t* data, size_t size) {
    FastCrc crc(KELVARA_CRC_POLY);
    for (size_t i = 0; i < size; ++i)
        crc.PutByte(data[i]);
    return crc.Done();
}

// Reads a 32-bit little-endian value at a byte offset, the order the header fields are stored in.
uint32_t Le32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Writes a 32-bit value back in the same little-endian order; it is used to repair the header CRC
// after editing bytes.
void SetLe32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// Runs each test in its own current directory, where "Model.trn" is looked for.
class SupportList : public testing::Test {
protected:
    fs::path dir = fs::path(TestHome()) / "support";
    CSupportManager manager;

    // Starting from an emptied directory means no Model.trn left by an earlier test is loaded.
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directory(dir);
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(TestHome());
        fs::remove_all(dir);
    }

    // The state after a failed load: entries 0 and 1 hold the two built-in models at version 1.0,
    // unsupported and with no extra code, and all other entries are empty.
    void ExpectOnlyBuiltIns() {
        EXPECT_STREQ(manager.GetModelName(0), "PX-455  ");
        EXPECT_STREQ(manager.GetModelName(1), "KV-718  ");
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(manager.GetMajorVersion(i), 1);
            EXPECT_EQ(manager.GetMinorVersion(i), 0);
            EXPECT_STREQ(manager.GetExtraCode(i), "");
            EXPECT_FALSE(manager.GetSupport(i));
        }
        EXPECT_EQ(manager.FindFirstEmptyEntry(), 2);
        for (int i = 2; i < manager.GetListLength(); ++i)
            EXPECT_TRUE(manager.GetEmpty(i)) << i;
    }

    // A saved list with one supported model in entry 3.
    Bytes SavedList() {
        EXPECT_EQ(manager.SetData(3, "ZX-100  ", 1, 10, "AB", true), KV_OK);
        EXPECT_EQ(manager.SaveData(), KV_OK);
        return ReadBytes(dir / "Model.trn");
    }
};

TEST_F(SupportList, WithoutFileTheBuiltInModelsAreRejected) {
    // Without a file the load fails, yet the list is refilled with the built-ins. Their models
    // then report as unsupported with a required version of major·100 + minor = 100, while an
    // unknown model passes with a required version of 0.
    EXPECT_EQ(manager.LoadData(), KV_ERR_OPEN);
    EXPECT_STREQ(GetUtilErrorMessage(), "Failed to open Model.trn");
    ExpectOnlyBuiltIns();

    int required = -1;
    EXPECT_EQ(manager.CheckSupportFW("PX-455  ", 500, &required), KV_ERR_UNSUPPORTED);
    EXPECT_EQ(required, 100);
    EXPECT_EQ(manager.CheckSupportFW("KV-718  ", 100, &required), KV_ERR_UNSUPPORTED);
    EXPECT_EQ(manager.CheckSupportFW("OTHER   ", 0, &required), KV_OK);
    EXPECT_EQ(required, 0);
}

TEST_F(SupportList, SavedFileLayoutAndLoadBack) {
    ASSERT_EQ(manager.SetData(0, "KV-718  ", 1, 0, nullptr, true), KV_OK);
    Bytes file = SavedList();
    // A 20-byte header plus 20 entries of 24 bytes makes 500 bytes.
    ASSERT_EQ(file.size(), 20u + 24u * 20u);

    EXPECT_EQ(std::memcmp(file.data(), "Tarn\0\0\0\0", 8), 0);
    EXPECT_EQ(Le32(file, 8), 20u);
    EXPECT_EQ(Le32(file, 12), 20u);
    // The header ends, at offset 16, with the CRC of the 480 entry bytes.
    EXPECT_EQ(Le32(file, 16), CrcOf(file.data() + 20, 24 * 20));

    // Entry layout: a mark byte ('I' in use, 'E' erased), '@', the 8-character name and a NUL, the
    // major version, the minor version, a 5-byte extra code field, 'Y' or 'N' for support, then
    // zero padding.
    const uint8_t inUse[24] = {'I', '@', 'Z', 'X', '-', '1', '0', '0', ' ', ' ', 0, 1, 10,
                               'A', 'B', 0,   0,   0,   'Y', 0,   0,   0,   0,   0};
    const uint8_t erased[24] = {'E', '@', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0,   0,   0, 0, 0, 'N', 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(file.data() + 20 + 3 * 24, inUse, 24), 0);
    // Entry 1 was never set in this manager, so it is saved as erased. Entry 3 starts at 20 + 3·24
    // = 92.
    EXPECT_EQ(std::memcmp(file.data() + 20 + 1 * 24, erased, 24), 0);

    // Erasing the entries in memory first shows that their values come back from the file, not
    // from the earlier state.
    manager.EraseInfo(0);
    manager.EraseInfo(3);
    ASSERT_EQ(manager.LoadData(), KV_OK);
    EXPECT_TRUE(manager.GetSupport(0));
    EXPECT_STREQ(manager.GetModelName(3), "ZX-100  ");
    EXPECT_EQ(manager.GetMajorVersion(3), 1);
    EXPECT_EQ(manager.GetMinorVersion(3), 10);
    EXPECT_STREQ(manager.GetExtraCode(3), "AB");
    EXPECT_TRUE(manager.GetSupport(3));
    EXPECT_TRUE(manager.GetEmpty(1));
    // After the load, entry 1 is the lowest erased entry, so it is the first empty one.
    EXPECT_EQ(manager.FindFirstEmptyEntry(), 1);
}

TEST_F(SupportList, FirmwareCheck) {
    // The required version is major·100 + minor, so entry 0 needs 110.
    manager.SetData(0, "KV-718  ", 1, 10, nullptr, true);
    manager.SetData(1, "PX-455  ", 1, 0, nullptr, false);
    manager.SetData(2, "KV-718  ", 9, 0, nullptr, false);  // shadowed by entry 0
    manager.SetData(4, "OLD     ", 1, 0, nullptr, true);
    manager.EraseInfo(4);
    struct Case {
        const char* model;
        int version;
        int result;
        int required;
    };
    // Matching compares the full 8-character name exactly, and the first in-use matching entry
    // decides. An unsupported entry gives KV_ERR_UNSUPPORTED whatever the version, and no match
    // passes with a required version of 0.
    for (const Case& c : {
             Case{"KV-718  ", 105, KV_ERR_FIRMWARE, 110},
             Case{"KV-718  ", 110, KV_OK, 110},
             Case{"KV-718  ", 200, KV_OK, 110},
             Case{"PX-455  ", 999, KV_ERR_UNSUPPORTED, 100},
             Case{"kv-718  ", 0, KV_OK, 0},    // letter case counts
             Case{"KV-718", 0, KV_OK, 0},      // so do the padding spaces
             Case{"KV-718   ", 0, KV_OK, 0},
             Case{"OLD     ", 0, KV_OK, 0},    // erased entries do not count
             Case{"", 0, KV_OK, 0},
         }) {
        int required = -1;
        EXPECT_EQ(manager.CheckSupportFW(c.model, c.version, &required), c.result) << c.model << c.version;
        EXPECT_EQ(required, c.required) << c.model << c.version;
    }
}

TEST_F(SupportList, DamagedFilesLeaveOnlyTheBuiltIns) {
    const Bytes good = SavedList();
    // Recomputes the header CRC over everything after the header, so only the edited field can
    // make the load fail.
    auto withHeaderCrc = [](Bytes b) {
        SetLe32(b, 16, CrcOf(b.data() + 20, b.size() - 20));
        return b;
    };
    Bytes shortHead(good.begin(), good.begin() + 10);
    Bytes shortList(good.begin(), good.begin() + 20 + 100);
    Bytes wrongTag = good;
    wrongTag[0] = 't';
    Bytes longTag = good;
    // Byte 4 is inside the 8-byte tag, right after "Tarn", so the tag no longer ends there.
    longTag[4] = 'x';
    Bytes changedEntry = good;
    // Offset 12 of entry 3 is its minor version.
    changedEntry[20 + 3 * 24 + 12] = 99;
    Bytes changedCrc = good;
    changedCrc[16] ^= 1;

    char crcText[64];
    // The CRC message shows the stored value first and the computed one second. For the changed
    // entry the stored CRC is still the good one; for the changed CRC the computed one is.
    std::snprintf(crcText, sizeof crcText, "CRC error (%x : %x)", Le32(good, 16),
                  CrcOf(changedEntry.data() + 20, 24 * 20));
    char crcText2[64];
    std::snprintf(crcText2, sizeof crcText2, "CRC error (%x : %x)", Le32(changedCrc, 16), Le32(good, 16));

    struct Case {
        const char* what;
        Bytes bytes;
        int code;
        std::string text;
    };
    const Case cases[] = {
        {"empty", {}, KV_ERR_HEAD, "Size of filehead mismatch (0 : 20)"},
        {"short head", shortHead, KV_ERR_HEAD, "Size of filehead mismatch (10 : 20)"},
        {"wrong tag", withHeaderCrc(wrongTag), KV_ERR_HEAD, "Invalid filehead (Tarn)"},
        {"tag without terminator", withHeaderCrc(longTag), KV_ERR_HEAD, "Invalid filehead (Tarn)"},
        {"short list", shortList, KV_ERR_RECORDS, "Size of model list mismatch (100 : 480)"},
        {"changed entry", changedEntry, KV_ERR_CRC, crcText},
        {"changed CRC", changedCrc, KV_ERR_CRC, crcText2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(dir / "Model.trn", c.bytes);
        // The entry set before each load must be cleared by the failed load, leaving only the
        // built-ins.
        manager.SetData(5, "LEFTOVER", 2, 0, nullptr, true);
        EXPECT_EQ(manager.LoadData(), c.code);
        EXPECT_EQ(std::string(GetUtilErrorMessage()), c.text);
        ExpectOnlyBuiltIns();
        int required = 0;
        // The saved ZX-100 entry is not kept either, so that model is unknown and passes.
        EXPECT_EQ(manager.CheckSupportFW("ZX-100  ", 100, &required), KV_OK);
    }
}

TEST_F(SupportList, FieldsWithoutTerminatorAreReadWithinTheirBounds) {
    // Last entry filled to the end of the list with letters and a valid CRC.
    Bytes file = SavedList();
    // Entry 19 starts at 20 + 19·24 = 476 and runs to the end of the file, so its unterminated
    // fields end where the file does.
    size_t last = 20 + 19 * 24;
    std::memset(&file[last], 'Q', 24);
    file[last] = 'I';
    file[last + 1] = '@';
    // Major 2 and minor 0 give a required version of 200.
    file[last + 11] = 2;
    file[last + 12] = 0;
    file[last + 18] = 'Y';
    SetLe32(file, 16, CrcOf(file.data() + 20, 24 * 20));
    WriteBytes(dir / "Model.trn", file);

    ASSERT_EQ(manager.LoadData(), KV_OK);
    // The name and the extra code are cut at their sizes, 8 and 4 characters, even with no NUL in
    // the bytes.
    EXPECT_STREQ(manager.GetModelName(19), "QQQQQQQQ");
    EXPECT_STREQ(manager.GetExtraCode(19), "QQQQ");
    int required = 0;
    EXPECT_EQ(manager.CheckSupportFW("QQQQQQQQ", 100, &required), KV_ERR_FIRMWARE);
    EXPECT_EQ(required, 200);
    // A 9-character name does not match the 8-character one.
    EXPECT_EQ(manager.CheckSupportFW("QQQQQQQQQ", 100, &required), KV_OK);
}

TEST_F(SupportList, SaveFailuresKeepTheOldFile) {
    Bytes before = SavedList();
    manager.SetData(7, "NEW     ", 1, 0, nullptr, true);

    // A directory named Model.trn.tmp blocks the temporary file the save writes first. The save
    // fails at open, and Model.trn keeps its earlier bytes.
    fs::create_directory(dir / "Model.trn.tmp");
    EXPECT_EQ(manager.SaveData(), KV_ERR_OPEN);
    EXPECT_STREQ(GetUtilErrorMessage(), "Failed to open Model.trn");
    EXPECT_EQ(ReadBytes(dir / "Model.trn"), before);
    fs::remove(dir / "Model.trn.tmp");

    fs::remove(dir / "Model.trn");
    // A non-empty directory at Model.trn cannot be replaced, which gives KV_ERR_WRITE, and the
    // temporary file is removed.
    fs::create_directories(dir / "Model.trn" / "sub");
    EXPECT_EQ(manager.SaveData(), KV_ERR_WRITE);
    EXPECT_TRUE(fs::is_directory(dir / "Model.trn"));
    EXPECT_FALSE(fs::exists(dir / "Model.trn.tmp"));
}

TEST(SupportManager, EntryAccess) {
    CSupportManager m;
    ASSERT_EQ(m.GetListLength(), 20);
    // Erasing all 20 entries starts the test from an empty list, whatever it held before.
    for (int i = 0; i < 20; ++i)
        m.EraseInfo(i);

    // Indexes outside 0..19 and a null name are refused with KV_ERR_INDEX, and the entry stays
    // empty.
    EXPECT_EQ(m.SetData(20, "X", 1, 0, nullptr, true), KV_ERR_INDEX);
    EXPECT_EQ(m.SetData(-1, "X", 1, 0, nullptr, true), KV_ERR_INDEX);
    EXPECT_EQ(m.SetData(0, nullptr, 1, 0, nullptr, true), KV_ERR_INDEX);
    EXPECT_TRUE(m.GetEmpty(0));

    // Long text is cut to the field sizes: 8 characters of name and 4 of extra code.
    EXPECT_EQ(m.SetData(0, "TOO-LONG-NAME", 3, 7, "CODE-TOO-LONG", true), KV_OK);
    EXPECT_FALSE(m.GetEmpty(0));
    EXPECT_STREQ(m.GetModelName(0), "TOO-LONG");
    EXPECT_STREQ(m.GetExtraCode(0), "CODE");
    m.SetModelName(0, "AB");
    m.SetExtraCode(0, "Z");
    m.SetMajorVersion(0, 4);
    m.SetMinorVersion(0, 50);
    m.SetSupport(0, false);
    EXPECT_STREQ(m.GetModelName(0), "AB");
    EXPECT_STREQ(m.GetExtraCode(0), "Z");
    EXPECT_EQ(m.GetMajorVersion(0), 4);
    EXPECT_EQ(m.GetMinorVersion(0), 50);
    EXPECT_FALSE(m.GetSupport(0));

    // Entries not in use (and indexes outside the list) read as empty and ignore setters.
    m.SetModelName(1, "GHOST");
    m.SetSupport(1, true);
    for (int index : {1, 20, -1, 1000}) {
        EXPECT_TRUE(m.GetEmpty(index)) << index;
        EXPECT_STREQ(m.GetModelName(index), "") << index;
        EXPECT_STREQ(m.GetExtraCode(index), "") << index;
        EXPECT_EQ(m.GetMajorVersion(index), -1) << index;
        EXPECT_EQ(m.GetMinorVersion(index), -1) << index;
        EXPECT_FALSE(m.GetSupport(index)) << index;
    }
    m.EraseInfo(99);

    for (int i = 1; i < 20; ++i)
        m.SetData(i, "M", 1, 0, "", false);
    // With all 20 entries in use there is no empty entry, which is reported as -1.
    EXPECT_EQ(m.FindFirstEmptyEntry(), -1);
    m.EraseInfo(12);
    EXPECT_EQ(m.FindFirstEmptyEntry(), 12);
}

TEST(SupportManager, InstancesShareOneList) {
    {
        CSupportManager first;
        first.SetData(0, "SHARED  ", 1, 0, nullptr, true);
        CSupportManager second;
        EXPECT_STREQ(second.GetModelName(0), "SHARED  ");
        // The instance count and the list are static members, so the second manager sees the first
        // one's entry.
        EXPECT_EQ(CSupportManager::instanceCount, 2);
    }
    // When the last instance goes, the list is released and its length is reset to 0.
    EXPECT_EQ(CSupportManager::instanceCount, 0);
    EXPECT_EQ(CSupportManager::supportList, nullptr);
    EXPECT_EQ(CSupportManager::listLength, 0);

    CSupportManager fresh;  // a new list, erased
    EXPECT_EQ(fresh.GetListLength(), 20);
    EXPECT_TRUE(fresh.GetEmpty(0));
    EXPECT_EQ(fresh.FindFirstEmptyEntry(), 0);
}

}  // namespace
