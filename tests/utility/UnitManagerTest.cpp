/*
 * Tests the unit manager: a list of models, each holding a list of measurement units (type, name,
 * pixels, value and converter). The manager keeps a selected model and a selected unit, which
 * index -1 and the unit calls refer to. Its two data files, measureI.trn and measureII.trn, live
 * in the start directory. Helpers build the file format by hand: a 64-byte header, then for each
 * model a 48-byte name and a unit count, 32 bytes per unit, and a big-endian CRC at the end. Saved
 * files can thus be compared byte for byte, and damaged files crafted with a correct or broken
 * checksum. Failed loads are expected to leave one built-in default model.
 */
#include <gtest/gtest.h>

#include <kelvara/kelvara.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "TestHome.h"

namespace fs = std::filesystem;

namespace {

// Appends a 32-bit value, least significant byte first.
void PutLe32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Appends the float's raw bits, taken with memcpy, as a little-endian 32-bit value.
void PutFloat(Bytes& b, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutLe32(b, v);
}

// Appends text as a fixed-width field: the first size characters, then zero bytes up to size. A
// name of exactly size characters gets no terminator.
void PutText(Bytes& b, const std::string& text, size_t size) {
    for (size_t i = 0; i < size; ++i)
        b.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

// Appends the big-endian trailing CRC of everything before it.
void AppendCrc(Bytes& b) {
    FastCrc crc(KELVARA_CRC_POLY);
    for (uint8_t byte : b)
        crc.PutByte(byte);
    uint32_t v = crc.Done();
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(uint8_t(v >> shift));
}

// Builds the 64-byte header: a 16-byte tag, the model count at 16, the value 64 at 20, and the
// selected model and unit as 16-bit little-endian values at 24 and 26, with zeros after.
Bytes Header(uint32_t models, uint16_t selModel, uint16_t selUnit) {
    Bytes b(64, 0);
    std::memcpy(b.data(), "ZEPHYRIX UNIT@@@", 16);
    const uint32_t fields[2] = {models, 64};
    for (int f = 0; f < 2; ++f) {
        for (int i = 0; i < 4; ++i)
            b[16 + 4 * f + i] = uint8_t(fields[f] >> (8 * i));
    }
    b[24] = uint8_t(selModel);
    b[25] = uint8_t(selModel >> 8);
    b[26] = uint8_t(selUnit);
    b[27] = uint8_t(selUnit >> 8);
    return b;
}

// One unit record is 4 + 16 + 3·4 = 32 bytes: type, 16-byte name, pixels, value and converter.
void PutUnit(Bytes& b, int32_t kind, const std::string& name, float pixels, float value, float conv) {
    PutLe32(b, uint32_t(kind));
    PutText(b, name, 16);
    PutFloat(b, pixels);
    PutFloat(b, value);
    PutFloat(b, conv);
}

// The buffer starts as "unchanged", so when the getter finds no model the test still sees that
// text.
std::string ModelName(CUnitManager& m, int index) {
    char name[UNIT_MODEL_NAME_SIZE + 1] = "unchanged";
    return m.GetModelName(name, index);
}

std::string UnitName(CUnitManager& m, int index) {
    char name[UNIT_UNIT_NAME_SIZE + 1] = "unchanged";
    return m.GetUnitName(name, index);
}

// What a manager holds after a failed load: the single model "Default" with the unit "10x" of type
// UNIT_UM, 20 pixels, value 1 and converter 20.
void ExpectBuiltInDefault(CUnitManager& m) {
    ASSERT_EQ(m.GetModelCount(), 1);
    EXPECT_EQ(ModelName(m, 0), "Default");
    ASSERT_EQ(m.GetUnitCount(), 1);
    EXPECT_EQ(UnitName(m, 0), "10x");
    EXPECT_EQ(m.GetUnitType(0), UNIT_UM);
    EXPECT_EQ(m.GetUnitPixels(0), 20.0f);
    EXPECT_EQ(m.GetUnitValue(0), 1.0f);
    EXPECT_EQ(m.GetUnitConverter(0), 20.0f);
}

class UnitFile : public testing::Test {
protected:
    fs::path home = TestHome();
    fs::path fileI = home / "measureI.trn";
    fs::path fileII = home / "measureII.trn";

    // Removes the files before and after each test. remove_all also clears the directories some
    // tests put in their place.
    void SetUp() override { Clean(); }
    void TearDown() override {
        fs::current_path(home);
        Clean();
    }
    void Clean() {
        for (const char* name : {"measureI.trn", "measureII.trn", "measureI.trn.tmp", "measureII.trn.tmp"})
            fs::remove_all(home / name);
    }

    // Three models: one with two units, one without units, one with a
    // full-length name; selection model 2, unit 1 is set by the caller.
    static void Fill(CUnitManager& m) {
        m.AddModel("Stereo");
        m.AddUnit("4X", UNIT_UM, 28.0f, 10.0f, 0.357f);
        m.AddUnit("10X", UNIT_MM, 70.5f, 0.01f, 1.5e-4f);
        m.AddModel("Empty");
        m.AddModel(std::string(UNIT_MODEL_NAME_SIZE, 'M').c_str());
        // Units go to the selected model, so selecting model 2 before the last two AddUnit calls
        // gives it the 16-character unit and 100X.
        m.SetCurSelModel(2);
        m.AddUnit("0123456789abcdef", UNIT_NM, 1.0f, 2.0f, 3.0f);
        m.AddUnit("100X", UNIT_AM, 700.0f, 10.0f, 0.0142857f);
    }
};

TEST_F(UnitFile, FilesLiveInTheStartDirectory) {
    fs::path elsewhere = home / "elsewhere";
    fs::create_directory(elsewhere);
    fs::current_path(elsewhere);  // the start directory was fixed at load time

    CUnitManager m;
    m.AddModel("Model");
    m.AddUnit("5X", UNIT_UM, 35.0f, 10.0f, 0.2857f);
    EXPECT_EQ(m.SaveData(UNITDATA_MEASURE_I), KV_OK);
    EXPECT_EQ(m.SaveData(UNITDATA_FILETYPE(7)), KV_OK);  // any non-zero type is measureII
    EXPECT_TRUE(fs::exists(fileI));
    EXPECT_TRUE(fs::exists(fileII));
    EXPECT_TRUE(fs::is_empty(elsewhere));

    CUnitManager loaded;
    // A second manager reads back the measureII file written through type 7.
    EXPECT_EQ(loaded.LoadData(UNITDATA_MEASURE_II), KV_OK);
    EXPECT_EQ(ModelName(loaded, 0), "Model");
}

TEST_F(UnitFile, SavedFileHasTheDocumentedLayout) {
    CUnitManager m;
    m.AddModel("Default");
    m.AddUnit("10x", UNIT_UM, 20.0f, 1.0f, 20.0f);
    m.AddModel("B");
    m.SetCurSelModel(1);
    ASSERT_EQ(m.SaveData(UNITDATA_MEASURE_I), KV_OK);

    // The expected bytes are a header with 2 models and selection 1/0, "Default" with one unit of
    // type 1, "B" with no units, and then the CRC of all of it.
    Bytes expected = Header(2, 1, 0);
    PutText(expected, "Default", 48);
    PutLe32(expected, 1);
    PutUnit(expected, 1, "10x", 20.0f, 1.0f, 20.0f);
    PutText(expected, "B", 48);
    PutLe32(expected, 0);
    AppendCrc(expected);
    EXPECT_EQ(ReadBytes(fileI), expected);
    // After a successful save the temporary file is gone.
    EXPECT_FALSE(fs::exists(home / "measureI.trn.tmp"));
}

TEST_F(UnitFile, SaveThenLoadKeepsEverything) {
    CUnitManager m;
    Fill(m);
    m.SetCurSelUnit(1);
    ASSERT_EQ(m.SaveData(UNITDATA_MEASURE_II), KV_OK);

    CUnitManager loaded;
    loaded.AddModel("stale");  // replaced by the file's lists
    ASSERT_EQ(loaded.LoadData(UNITDATA_MEASURE_II), KV_OK);
    EXPECT_EQ(loaded.GetCurSelModel(), 2);
    // Selections are read back from the header, and the unit count is that of the selected model
    // 2.
    EXPECT_EQ(loaded.GetCurSelUnit(), 1);
    ASSERT_EQ(loaded.GetModelCount(), 3);
    EXPECT_EQ(ModelName(loaded, 0), "Stereo");
    EXPECT_EQ(ModelName(loaded, 1), "Empty");
    EXPECT_EQ(ModelName(loaded, 2), std::string(UNIT_MODEL_NAME_SIZE, 'M'));

    ASSERT_EQ(loaded.GetUnitCount(), 2);
    // A 16-character unit name fills its field without a terminator and still reads back whole.
    EXPECT_EQ(UnitName(loaded, 0), "0123456789abcdef");
    EXPECT_EQ(loaded.GetUnitType(0), UNIT_NM);
    EXPECT_EQ(UnitName(loaded, 1), "100X");
    // Index -1 reads the selected unit, unit 1, which is "100X".
    EXPECT_EQ(loaded.GetUnitType(-1), UNIT_AM);
    EXPECT_EQ(loaded.GetUnitPixels(-1), 700.0f);
    EXPECT_EQ(loaded.GetUnitValue(-1), 10.0f);
    EXPECT_EQ(loaded.GetUnitConverter(-1), 0.0142857f);

    loaded.SetCurSelModel(0);
    ASSERT_EQ(loaded.GetUnitCount(), 2);
    EXPECT_EQ(UnitName(loaded, 1), "10X");
    EXPECT_EQ(loaded.GetUnitType(1), UNIT_MM);
    EXPECT_EQ(loaded.GetUnitPixels(1), 70.5f);
    // Floats come back bit for bit, so exact equality holds.
    EXPECT_EQ(loaded.GetUnitConverter(1), 1.5e-4f);

    // A model saved without units comes back empty and takes new units normally.
    loaded.SetCurSelModel(1);
    EXPECT_EQ(loaded.GetUnitCount(), 0);
    loaded.AddUnit("20X", UNIT_UM, 140.0f, 10.0f, 0.07f);
    EXPECT_EQ(loaded.GetUnitCount(), 1);
    EXPECT_EQ(UnitName(loaded, 0), "20X");
}

TEST_F(UnitFile, NothingToSaveKeepsTheOldFile) {
    CUnitManager m;
    m.AddModel("Only");
    ASSERT_EQ(m.SaveData(UNITDATA_MEASURE_I), KV_OK);
    Bytes before = ReadBytes(fileI);
    m.DelModel(0);
    EXPECT_EQ(m.GetModelCount(), 0);
    // With no models there is nothing to write: the save returns KV_ERR_NOTHING and the old file
    // stays byte for byte.
    EXPECT_EQ(m.SaveData(UNITDATA_MEASURE_I), KV_ERR_NOTHING);
    EXPECT_EQ(ReadBytes(fileI), before);
}

TEST_F(UnitFile, SaveFailuresKeepTheOldFile) {
    CUnitManager m;
    m.AddModel("Keep");
    ASSERT_EQ(m.SaveData(UNITDATA_MEASURE_I), KV_OK);
    Bytes before = ReadBytes(fileI);
    m.SetModelName("Changed", 0);

    // The file cannot be created at all.
    fs::create_directory(home / "measureI.trn.tmp");
    // The error text is the system message for the failed open; a directory at the temporary path
    // gives EISDIR.
    EXPECT_EQ(m.SaveData(UNITDATA_MEASURE_I), KV_ERR_OPEN);
    EXPECT_STREQ(GetUtilErrorMessage(), std::strerror(EISDIR));
    EXPECT_EQ(ReadBytes(fileI), before);
    fs::remove(home / "measureI.trn.tmp");

    // Written, but it cannot take the place of what is there.
    fs::create_directories(home / "measureII.trn" / "sub");
    // Replacing a non-empty directory fails after the write, giving KV_ERR_WRITE with a non-empty
    // message, and the temporary file is removed.
    EXPECT_EQ(m.SaveData(UNITDATA_MEASURE_II), KV_ERR_WRITE);
    EXPECT_NE(std::string(GetUtilErrorMessage()), "");
    EXPECT_TRUE(fs::is_directory(home / "measureII.trn"));
    EXPECT_FALSE(fs::exists(home / "measureII.trn.tmp"));
}

TEST_F(UnitFile, MissingFileGivesOpenErrorAndDefault) {
    CUnitManager m;
    m.AddModel("Old");
    m.AddModel("Older");
    m.SetCurSelModel(1);
    EXPECT_EQ(m.LoadData(UNITDATA_MEASURE_I), KV_ERR_OPEN);
    // A missing file reports the system text for ENOENT and replaces the lists with the built-in
    // default.
    EXPECT_STREQ(GetUtilErrorMessage(), std::strerror(ENOENT));
    ExpectBuiltInDefault(m);
    EXPECT_EQ(m.GetCurSelModel(), 1);  // selections keep their values on failure
}

TEST_F(UnitFile, UnreadableFileGivesReadError) {
    fs::create_directory(fileII);  // opens, but every read fails
    CUnitManager m;
    EXPECT_EQ(m.LoadData(UNITDATA_MEASURE_II), KV_ERR_READ);
    EXPECT_STREQ(GetUtilErrorMessage(), std::strerror(EISDIR));
    ExpectBuiltInDefault(m);

    // Success leaves the last failure's text in place.
    EXPECT_EQ(m.SaveData(UNITDATA_MEASURE_I), KV_OK);
    EXPECT_EQ(m.LoadData(UNITDATA_MEASURE_I), KV_OK);
    EXPECT_STREQ(GetUtilErrorMessage(), std::strerror(EISDIR));
}

// Files that cannot be used: each gives its code and leaves the built-in default.
TEST_F(UnitFile, DamagedFiles) {
    CUnitManager m;
    Fill(m);
    ASSERT_EQ(m.SaveData(UNITDATA_MEASURE_I), KV_OK);
    const Bytes good = ReadBytes(fileI);
    // The first model takes 48 name bytes plus a 4-byte unit count, so its first unit starts at 64
    // + 52 = 116.
    const size_t firstUnit = 64 + 52;

    // Recomputes the trailing CRC over the body, so the case fails on its structure rather than on
    // the checksum.
    auto withCrc = [](const Bytes& b) {
        Bytes body(b.begin(), b.end() - 4);
        AppendCrc(body);
        return body;
    };
    auto flipped = [&](size_t at) {
        Bytes b = good;
        // Toggling bit 0x20 switches the case of a letter. Without a new CRC, the load fails on
        // the checksum.
        b[at] ^= 0x20;
        return b;
    };
    auto truncated = [&](size_t size) { return Bytes(good.begin(), good.begin() + long(size)); };
    auto negativeUnits = [&]() {
        Bytes b = good;
        // Bytes 112 to 115 are the first model's unit count; all 0xFF reads as -1.
        std::memset(&b[64 + 48], 0xFF, 4);
        return withCrc(b);
    };
    auto negativeModels = [&]() {
        Bytes b = good;
        // All 0xFF at offset 16 makes the model count -1, which is rejected as a bad header.
        std::memset(&b[16], 0xFF, 4);
        return withCrc(b);
    };
    auto moreModelsThanStored = [&]() {
        Bytes b = good;
        // The header claims 4 models while 3 are stored, so the reader runs out of bytes.
        b[16] = 4;
        return withCrc(b);
    };
    auto hugeUnitCount = [&]() {
        Bytes b = good;
        // Gives the first model 0x7FFFFFFF units, far more than the file holds; the load ends in a
        // read error.
        b[64 + 48] = 0xFF;
        b[64 + 49] = 0xFF;
        b[64 + 50] = 0xFF;
        b[64 + 51] = 0x7F;
        return withCrc(b);
    };

    struct Case {
        const char* what;
        Bytes bytes;
        int code;
        const char* text;  // start of the error text, or nullptr
    };
    const Case cases[] = {
        {"empty file", {}, KV_ERR_READ, "Unexpected end of file"},
        {"short header", truncated(40), KV_ERR_READ, "Unexpected end of file"},
        {"cut in a model head", truncated(64 + 30), KV_ERR_READ, nullptr},
        {"cut in a unit", truncated(firstUnit + 10), KV_ERR_READ, nullptr},
        {"trailing CRC missing", truncated(good.size() - 4), KV_ERR_READ, nullptr},
        {"trailing CRC cut", truncated(good.size() - 2), KV_ERR_READ, nullptr},
        {"more models than stored", moreModelsThanStored(), KV_ERR_READ, nullptr},
        {"huge unit count", hugeUnitCount(), KV_ERR_READ, nullptr},
        {"wrong tag", withCrc(flipped(3)), KV_ERR_HEAD, "Invalid filehead"},
        {"negative model count", negativeModels(), KV_ERR_HEAD, nullptr},
        {"negative unit count", negativeUnits(), KV_ERR_RECORDS, nullptr},
        {"changed model name", flipped(64 + 2), KV_ERR_CRC, "CRC error"},
        {"changed unit pixels", flipped(firstUnit + 21), KV_ERR_CRC, "CRC error"},
        {"changed selection", flipped(24), KV_ERR_CRC, "CRC error"},
        {"changed CRC", flipped(good.size() - 1), KV_ERR_CRC, "CRC error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(fileI, c.bytes);
        CUnitManager loaded;
        EXPECT_EQ(loaded.LoadData(UNITDATA_MEASURE_I), c.code);
        if (c.text != nullptr) {
            // rfind at position 0 checks that the message starts with the expected text.
            EXPECT_EQ(std::string(GetUtilErrorMessage()).rfind(c.text, 0), 0u) << GetUtilErrorMessage();
        }
        // Every failure leaves the fresh manager with the default list.
        ExpectBuiltInDefault(loaded);
    }

    // A damaged file is not rewritten by loading it.
    WriteBytes(fileI, flipped(70));
    CUnitManager loaded;
    EXPECT_EQ(loaded.LoadData(UNITDATA_MEASURE_I), KV_ERR_CRC);
    EXPECT_EQ(ReadBytes(fileI), flipped(70));
}

TEST_F(UnitFile, SelectionsOutsideTheListsAreBroughtInside) {
    // One model with two units, but selections 5 and 9 in the header. After the load the model
    // selection is 0 and the unit selection is 1, the last index of each list.
    Bytes b = Header(1, 5, 9);
    PutText(b, "One", 48);
    PutLe32(b, 2);
    PutUnit(b, 1, "a", 1, 1, 1);
    PutUnit(b, 1, "b", 2, 2, 2);
    AppendCrc(b);
    WriteBytes(fileI, b);

    CUnitManager m;
    ASSERT_EQ(m.LoadData(UNITDATA_MEASURE_I), KV_OK);
    EXPECT_EQ(m.GetCurSelModel(), 0);
    EXPECT_EQ(m.GetCurSelUnit(), 1);
}

// A well-formed file that lists no model at all.
TEST_F(UnitFile, FileWithoutModelsLoadsAsAnEmptyList) {
    // The header alone, with 0 models and selections 3 and 4, followed by its CRC.
    Bytes b = Header(0, 3, 4);
    AppendCrc(b);
    WriteBytes(fileI, b);

    CUnitManager m;
    ASSERT_EQ(m.LoadData(UNITDATA_MEASURE_I), KV_OK);
    EXPECT_EQ(m.GetModelCount(), 0);
    // Both selections drop to 0 when there is nothing to select.
    EXPECT_EQ(m.GetCurSelModel(), 0);
    EXPECT_EQ(m.GetCurSelUnit(), 0);
    EXPECT_EQ(m.GetUnitCount(), 0);
}

TEST(UnitManager, NamesAreBoundedByTheirFields) {
    CUnitManager m;
    std::string longName(80, 'L');
    // 80 characters, longer than either name field.
    m.AddModel(longName.c_str());
    m.AddUnit(longName.c_str(), UNIT_UM, 1, 1, 1);

    // Each destination gets a guard byte after its documented size.
    char model[UNIT_MODEL_NAME_SIZE + 2];
    std::memset(model, '#', sizeof model);
    m.GetModelName(model, 0);
    EXPECT_EQ(std::string(model), std::string(UNIT_MODEL_NAME_SIZE, 'L'));
    // The guard byte after the terminator stays '#', so the getter writes at most the field size
    // plus one terminator.
    EXPECT_EQ(model[UNIT_MODEL_NAME_SIZE + 1], '#');

    char unit[UNIT_UNIT_NAME_SIZE + 2];
    std::memset(unit, '#', sizeof unit);
    m.GetUnitName(unit, 0);
    EXPECT_EQ(std::string(unit), std::string(UNIT_UNIT_NAME_SIZE, 'L'));
    EXPECT_EQ(unit[UNIT_UNIT_NAME_SIZE + 1], '#');

    // A shorter name replaces a full one completely.
    m.SetModelName("Short", 0);
    m.SetUnitName("S", 0);
    // No characters of the earlier long name remain after the shorter one.
    EXPECT_EQ(ModelName(m, 0), "Short");
    EXPECT_EQ(UnitName(m, 0), "S");
    // Index -1 names the selected model, here model 0.
    m.SetModelName(longName.c_str(), -1);
    EXPECT_EQ(ModelName(m, -1), std::string(UNIT_MODEL_NAME_SIZE, 'L'));
}

TEST(UnitManager, IndexesAndSelections) {
    CUnitManager m;
    m.AddModel("A");
    m.AddUnit("a1", UNIT_UM, 10, 1, 0.1f);
    m.AddUnit("a2", UNIT_UM, 20, 1, 0.05f);
    m.AddModel("B");
    m.AddModel("C");
    EXPECT_EQ(m.GetModelCount(), 3);

    // Beyond the end: the last model or unit; -1: the selection.
    EXPECT_EQ(m.GetUnitPixels(5), 20.0f);
    EXPECT_EQ(ModelName(m, 99), "C");
    m.SetCurSelUnit(1);
    EXPECT_EQ(UnitName(m, -1), "a2");
    m.SetCurSelUnit(2);  // out of range: ignored
    EXPECT_EQ(m.GetCurSelUnit(), 1);

    m.SetCurSelModel(0);  // the same model keeps the unit selection
    EXPECT_EQ(m.GetCurSelUnit(), 1);
    // Neither 3, past the last model, nor -1 moves the selection away from 0.
    m.SetCurSelModel(3);
    m.SetCurSelModel(-1);
    EXPECT_EQ(m.GetCurSelModel(), 0);
    m.SetCurSelModel(2);  // another model resets it
    EXPECT_EQ(m.GetCurSelModel(), 2);
    EXPECT_EQ(m.GetCurSelUnit(), 0);

    // Setters take the value first, the index second, and act on the selected model.
    m.SetCurSelModel(0);
    m.SetUnitPixels(99.5f, 0);
    m.SetUnitValue(3.0f, -1);
    m.SetUnitConverter(7.0f, 0);
    m.SetUnitType(UNIT_PM, 0);
    EXPECT_EQ(m.GetUnitPixels(0), 99.5f);
    EXPECT_EQ(m.GetUnitValue(0), 3.0f);
    EXPECT_EQ(m.GetUnitConverter(0), 7.0f);
    EXPECT_EQ(m.GetUnitType(0), UNIT_PM);
    EXPECT_EQ(m.GetUnitPixels(1), 20.0f);

    // Removing the selected unit and model brings the selections back inside.
    m.SetCurSelUnit(1);
    // Deleting the selected unit 1 of two leaves one unit and moves the selection to 0.
    m.DelUnit(-1);
    EXPECT_EQ(m.GetUnitCount(), 1);
    EXPECT_EQ(m.GetCurSelUnit(), 0);
    m.DelUnit(5);  // no such unit
    EXPECT_EQ(m.GetUnitCount(), 1);
    m.SetCurSelModel(2);
    // Deleting model 1 while model 2 is selected shifts the selection to 1, which is still "C".
    m.DelModel(1);
    EXPECT_EQ(m.GetModelCount(), 2);
    EXPECT_EQ(m.GetCurSelModel(), 1);
    EXPECT_EQ(ModelName(m, -1), "C");
    m.DelModel(7);
    EXPECT_EQ(m.GetModelCount(), 2);
}

TEST(UnitManager, WithoutModelsNothingIsFound) {
    CUnitManager m;
    EXPECT_EQ(m.GetModelCount(), 0);
    EXPECT_EQ(m.GetUnitCount(), 0);
    // The getters find nothing: name buffers are left as they were, and numeric getters give 0.
    EXPECT_EQ(ModelName(m, 0), "unchanged");
    EXPECT_EQ(UnitName(m, -1), "unchanged");
    EXPECT_EQ(m.GetUnitPixels(0), 0.0f);
    EXPECT_EQ(m.GetUnitValue(-1), 0.0f);
    EXPECT_EQ(m.GetUnitConverter(0), 0.0f);
    // Adding, changing and deleting units with no model present leaves the counts at 0.
    m.AddUnit("orphan", UNIT_UM, 1, 1, 1);
    m.SetUnitPixels(5, 0);
    m.DelUnit(0);
    m.DelModel(0);
    EXPECT_EQ(m.GetUnitCount(), 0);
    EXPECT_EQ(m.GetCurSelModel(), 0);

    m.AddModel("First");
    // Deleting the only model through -1 empties the list and keeps the selection at 0.
    m.DelModel(-1);
    EXPECT_EQ(m.GetModelCount(), 0);
    EXPECT_EQ(m.GetCurSelModel(), 0);
}

}  // namespace
