// The data files saved while allocations fail: each save answers with one of
// the codes saving gives (0, 2 or 12; 15 for an empty unit list) and throws
// nothing. A binary of its own, because it replaces the allocation
// functions for itself and the library.
#include <gtest/gtest.h>

#include <kelvara/kelvara.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

namespace {

bool g_failAllocations = false;

void* Allocate(std::size_t size) { return g_failAllocations ? nullptr : std::malloc(size ? size : 1); }

void* AllocateOrThrow(std::size_t size) {
    void* p = Allocate(size);
    if (!p) throw std::bad_alloc();
    return p;
}

// Runs `save` with every allocation failing.
template <typename Save>
int WhileMemoryIsShort(Save save) {
    g_failAllocations = true;
    int result = save();
    g_failAllocations = false;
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

// Every form, so that what one allocates another may free.
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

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
