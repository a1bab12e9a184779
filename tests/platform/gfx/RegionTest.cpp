/*
 * Tests Region's set operations, its rectangle list, point and rectangle hit tests, the Ring shape
 * and degenerate input. The expected rectangle lists show the storage form: horizontal bands top
 * to bottom, rectangles within a band ordered left to right, and no two rectangles that could
 * merge. Equal pixel sets must give equal lists.
 */
#include <gtest/gtest.h>

#include "platform/gfx/Region.h"

namespace plat {
namespace {

// Turns a brace list into a vector so that it compares with Rects().
std::vector<RECT> R(std::initializer_list<RECT> rects) { return rects; }

struct CombineCase {
    const char* name;
    int mode;
    int kind;
    std::vector<RECT> expected;
};

TEST(RegionTest, CombinesTwoOverlappingRectangles) {
    // a = (0,0)-(4,4), b = (2,2)-(6,6).
    const CombineCase cases[] = {
        {"and", RGN_AND, SIMPLEREGION, R({{2, 2, 4, 4}})},
        {"or", RGN_OR, COMPLEXREGION, R({{0, 0, 4, 2}, {0, 2, 6, 4}, {2, 4, 6, 6}})},
        {"diff", RGN_DIFF, COMPLEXREGION, R({{0, 0, 4, 2}, {0, 2, 2, 4}})},
        {"xor", RGN_XOR, COMPLEXREGION,
         R({{0, 0, 4, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {2, 4, 6, 6}})},
        {"copy", RGN_COPY, SIMPLEREGION, R({{0, 0, 4, 4}})},
    };
    for (const CombineCase& c : cases) {
        Region out;
        EXPECT_EQ(out.Combine(Region(0, 0, 4, 4), Region(2, 2, 6, 6), c.mode), c.kind) << c.name;
        EXPECT_EQ(out.Rects(), c.expected) << c.name;
    }
}

TEST(RegionTest, SamePixelsGiveTheSameRectangles) {
    // Built row by row, as a shaped window's region is, or in one piece.
    Region rows;
    for (int y = 0; y < 5; ++y) rows.Union(RECT{1, y, 4, y + 1});
    // Five one-row strips of equal width merge into one rectangle. Adding a rectangle that touches
    // them on the right widens it to (1,0)-(6,5).
    rows.Union(RECT{4, 0, 6, 5});  // touching on the right merges
    EXPECT_EQ(rows.Rects(), R({{1, 0, 6, 5}}));
    EXPECT_EQ(rows, Region(1, 0, 6, 5));
    EXPECT_EQ(rows.Kind(), SIMPLEREGION);
}

TEST(RegionTest, ContainsHonoursExclusiveEdgesAndHoles) {
    Region ring(0, 0, 10, 10);
    ring.Combine(Region(3, 3, 7, 7), RGN_DIFF);
    EXPECT_TRUE(ring.Contains(0, 0));
    EXPECT_TRUE(ring.Contains(9, 9));
    EXPECT_FALSE(ring.Contains(10, 5));
    EXPECT_FALSE(ring.Contains(5, 10));
    EXPECT_FALSE(ring.Contains(5, 5));
    // The hole's right edge, x 7, is exclusive, so column 7 belongs to the ring.
    EXPECT_TRUE(ring.Contains(7, 5));
    EXPECT_TRUE(ring.Intersects(RECT{2, 2, 4, 4}));
    EXPECT_FALSE(ring.Intersects(RECT{3, 3, 7, 7}));
    EXPECT_EQ(ring.Box(), (RECT{0, 0, 10, 10}));
}

TEST(RegionTest, RingKeepsTheRimAndCutsCornersAndHole) {
    Region ring = Region::Ring(21, 4);
    EXPECT_TRUE(ring.Contains(0, 10));
    EXPECT_TRUE(ring.Contains(10, 20));
    // The centre is (10,10). Per the checks, a point 4 rows above it is kept and a point 3 above
    // is cut.
    EXPECT_TRUE(ring.Contains(10, 6));   // 4 from the centre: kept
    EXPECT_FALSE(ring.Contains(10, 7));  // 3 from the centre: the hole
    EXPECT_FALSE(ring.Contains(10, 10));
    EXPECT_FALSE(ring.Contains(0, 0));
    EXPECT_FALSE(ring.Contains(20, 20));
    EXPECT_EQ(ring.Box(), (RECT{0, 0, 21, 21}));
}

TEST(RegionTest, EmptyAndDegenerateInputs) {
    EXPECT_TRUE(Region(5, 5, 5, 9).IsEmpty());
    EXPECT_EQ(Region(6, 8, 2, 3).Rects(), R({{2, 3, 6, 8}}));  // corners given in any order
    Region r(0, 0, 2, 2);
    // AND with an empty region empties r and makes its box all zero.
    EXPECT_EQ(r.Combine(Region(), RGN_AND), NULLREGION);
    EXPECT_EQ(r.Box(), RECT{});
    Region keep(0, 0, 2, 2);
    // An unknown mode returns RGN_ERROR and leaves the region unchanged.
    EXPECT_EQ(keep.Combine(Region(1, 1, 3, 3), 99), RGN_ERROR);
    EXPECT_EQ(keep, Region(0, 0, 2, 2));
    keep.Offset(10, -1);
    EXPECT_EQ(keep.Rects(), R({{10, -1, 12, 1}}));
}

}  // namespace
}  // namespace plat
