// The data files saved while allocations fail: each save answers with one of
// the codes saving gives (0, 2 or 12; 15 for an empty unit list) and throws
// nothing. A binary of its own, because it replaces the allocation
// functions for itself and the library.
#include <gtest/gtest.h>

#include <kelvara/kelvara.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/FailingNew.h"

namespace {

// Runs `save` with every allocation failing.
template <typename Save>
int WhileMemoryIsShort(Save save) {
    g_failAllocationsFrom = 1;
    int result = save();
    g_failAllocationsFrom = 0;
    return result;
}

// A private current directory for the camera list.
class MemoryShort : public ::testing::Test {
protected:
    void SetUp() override {
        std::string dir = (std::filesystem::temp_directory_path() / "kelvara-memory-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        m_dir = dir;
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
    }
    void TearDown() override {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir, m_previous;
};

}  // namespace

TEST_F(MemoryShort, SavingTheCameraListGivesOneOfItsCodes) {
    CSupportManager manager;
    ASSERT_EQ(manager.SetData(2, "ZX-100  ", 1, 10, "AB", true), KV_OK);
    const int result = WhileMemoryIsShort([&] { return manager.SaveData(); });
    EXPECT_TRUE(result == KV_OK || result == KV_ERR_OPEN || result == KV_ERR_WRITE) << result;
    EXPECT_EQ(std::filesystem::exists(m_dir / "Model.trn"), result == KV_OK);
}

TEST_F(MemoryShort, SavingTheUnitDataGivesOneOfItsCodes) {
    CUnitManager units;
    units.AddModel("Stereo");
    units.AddUnit("4X", UNIT_UM, 28.0f, 10.0f, 0.357f);
    const int result = WhileMemoryIsShort([&] { return units.SaveData(UNITDATA_MEASURE_II); });
    EXPECT_TRUE(result == KV_OK || result == KV_ERR_OPEN || result == KV_ERR_WRITE) << result;
}
