// The data files the build puts into the runtime directory.
#include <gtest/gtest.h>

#include <kelvara/kelvara.h>

#include <filesystem>
#include <string>

#include "support/TestHome.h"

namespace fs = std::filesystem;

namespace {

class ShippedData : public testing::Test {
protected:
    // Where the build puts the data files; each test copies what it needs from here.
    fs::path runtime = ZX_RUNTIME_DIR;
    fs::path dir = fs::path(TestHome()) / "shipped";

    // Each test starts from an empty scratch folder.
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directory(dir);
    }
    void TearDown() override {
        // Leaves the scratch folder before removing it, and removes the unit file that the second
        // test copied into TestHome.
        fs::current_path(TestHome());
        fs::remove_all(dir);
        fs::remove(fs::path(TestHome()) / "measureI.trn");
    }
};

TEST_F(ShippedData, ModelListAcceptsBothCamerasFromFirmware100) {
    fs::copy_file(runtime / "Model.trn", dir / "Model.trn");
    // The model list is loaded with the scratch folder as the working directory.
    fs::current_path(dir);
    CSupportManager list;
    ASSERT_EQ(list.LoadData(), KV_OK) << GetUtilErrorMessage();
    // Model names are padded with spaces to eight characters. Firmware 100 passes and reports 100
    // as required, while 99 fails.
    for (const char* model : {"PX-455  ", "KV-718  "}) {
        int required = 0;
        EXPECT_EQ(list.CheckSupportFW(model, 100, &required), KV_OK) << model;
        EXPECT_EQ(required, 100);
        EXPECT_EQ(list.CheckSupportFW(model, 99, &required), KV_ERR_FIRMWARE) << model;
    }
    EXPECT_EQ(list.FindFirstEmptyEntry(), 2);
}

TEST_F(ShippedData, UnitDataHasTheDefaultMicroscope) {
    fs::copy_file(runtime / "measureI.trn", fs::path(TestHome()) / "measureI.trn",
                  fs::copy_options::overwrite_existing);
    CUnitManager units;
    ASSERT_EQ(units.LoadData(UNITDATA_MEASURE_I), KV_OK) << GetUtilErrorMessage();
    ASSERT_EQ(units.GetModelCount(), 1);
    char name[UNIT_MODEL_NAME_SIZE + 1];
    EXPECT_STREQ(units.GetModelName(name, 0), "Default");
    ASSERT_GE(units.GetUnitCount(), 2);
    for (int i = 0; i < units.GetUnitCount(); ++i) {
        char unit[UNIT_UNIT_NAME_SIZE + 1];
        SCOPED_TRACE(units.GetUnitName(unit, i));
        EXPECT_GT(units.GetUnitPixels(i), 0.0f);
        EXPECT_GT(units.GetUnitValue(i), 0.0f);
        // The converter is value per pixel, so it must equal value / pixels.
        EXPECT_FLOAT_EQ(units.GetUnitConverter(i), units.GetUnitValue(i) / units.GetUnitPixels(i));
        if (i > 0) {
            // Pixels per unit value rise from each unit to the next.
            EXPECT_GT(units.GetUnitPixels(i) / units.GetUnitValue(i),
                      units.GetUnitPixels(i - 1) / units.GetUnitValue(i - 1));  // stronger lenses later
        }
    }
}

}  // namespace
