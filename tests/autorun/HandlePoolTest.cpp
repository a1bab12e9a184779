/*
 * Tests the handle pool through its free functions. The fixture attaches before each test and
 * detaches after it. The tests check that a block's handle never lands on slot 0 of a page, that a
 * lock holds until it is unlocked, and that a freed slot is the first one reused. They also check
 * that filling a page moves allocation to the next page, and that after the last detach allocation
 * fails with POOL_NO_TABLE.
 */
#include "autorun/HandlePool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class HandlePoolTest : public ::testing::Test {
protected:
    void SetUp() override { PoolAttach(); }
    void TearDown() override { PoolDetach(); }
};

TEST_F(HandlePoolTest, BlockLifecycleAndFlags) {
    HPOOLBLOCK h = PoolAlloc(100);
    ASSERT_NE(h, 0);
    EXPECT_NE(h % POOL_PAGE_ENTRIES, 0) << "slot 0 of a page is never used";
    EXPECT_EQ(PoolSize(h), 100u);
    EXPECT_TRUE(PoolIsAllocated(h));
    EXPECT_EQ(PoolFlags(h), POOL_FLAG_BASE | POOL_FLAG_ALLOCATED | POOL_FLAG_IN_USE);

    auto* p = static_cast<uint8_t*>(PoolLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[99], 0) << "blocks start zeroed";
    EXPECT_TRUE(PoolFlags(h) & POOL_FLAG_LOCKED);
    // A second lock without an unlock does not nest: it returns null and records
    // POOL_ALREADY_LOCKED.
    EXPECT_EQ(PoolLock(h), nullptr);
    EXPECT_EQ(PoolLastError(), POOL_ALREADY_LOCKED);
    EXPECT_TRUE(PoolUnlock(h));
    EXPECT_EQ(PoolLock(h), p);
    PoolUnlock(h);

    EXPECT_TRUE(PoolFree(h));
    EXPECT_FALSE(PoolIsAllocated(h));
    EXPECT_EQ(PoolSize(h), 0u);
    EXPECT_EQ(PoolFlags(h), POOL_FLAG_BASE);
    EXPECT_EQ(PoolLock(h), nullptr);
    EXPECT_EQ(PoolAlloc(8), h) << "the first free slot is reused";
    PoolFree(h);
}

TEST_F(HandlePoolTest, InvalidHandles) {
    EXPECT_EQ(PoolLock(0), nullptr);
    EXPECT_EQ(PoolLastError(), POOL_INVALID_HANDLE);
    // Page 15, slot 1 is shaped like a real handle, but no block was allocated there in this test.
    EXPECT_EQ(PoolLock(HPOOLBLOCK(15 * POOL_PAGE_ENTRIES + 1)), nullptr);
    EXPECT_EQ(PoolLastError(), POOL_INVALID_HANDLE);
    // Slot 0 of page 1 is never handed out, so freeing it fails.
    EXPECT_FALSE(PoolFree(HPOOLBLOCK(POOL_PAGE_ENTRIES)));
}

TEST_F(HandlePoolTest, FullPageChainsToTheNext) {
    std::vector<HPOOLBLOCK> handles;
    for (int i = 0; i < POOL_PAGE_ENTRIES; ++i) {
        HPOOLBLOCK h = PoolAlloc(1);
        ASSERT_NE(h, 0);
        handles.push_back(h);
    }
    // 4095 slots on page 0, then page 1 slot 1.
    EXPECT_EQ(handles.back(), POOL_PAGE_ENTRIES + 1);
    for (HPOOLBLOCK h : handles) PoolFree(h);
}

// This test uses no fixture, so its own attach and detach are the only pair and the detach is the
// last one.
TEST(HandlePoolLifetime, LastDetachFreesTheTable) {
    PoolAttach();
    HPOOLBLOCK h = PoolAlloc(16);
    ASSERT_NE(h, 0);
    PoolDetach();
    EXPECT_EQ(PoolAlloc(16), 0);
    EXPECT_EQ(PoolLastError(), POOL_NO_TABLE);
    // The table went with the detach, so the old handle no longer counts as allocated.
    EXPECT_FALSE(PoolIsAllocated(h));
}

}  // namespace
