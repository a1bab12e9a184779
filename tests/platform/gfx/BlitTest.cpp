/*
 * Checks the DC's copy operations on small Canvas bitmaps: BitBlt with each raster operation, the
 * two-pass mask-and-paint used to put a shape over a background, source areas that run off their
 * bitmap, a blit from a DC onto itself, and StretchBlt scaling and mirroring. Each result is
 * judged only by the destination pixels, read back through At, Picture or Ink.
 */
#include <gtest/gtest.h>

#include "GfxTestUtil.h"

namespace plat {
namespace {

using testing::Canvas;

TEST(BlitTest, RasterOperationsCombineSourceAndDestination) {
    // The expected colours are bitwise results on the packed COLORREF. For example, d & s is
    // RGB(0x30, 0x0A, 0x05) and d ^ s is RGB(0xCC, 0xA5, 0x5A). The NOT cases are masked with
    // 0xFFFFFF so that the fourth byte stays zero.
    const COLORREF d = RGB(0xF0, 0x0F, 0x55), s = RGB(0x3C, 0xAA, 0x0F), brush = RGB(9, 8, 7);
    struct Case {
        const char* name;
        DWORD rop;
        COLORREF expected;
    } cases[] = {
        {"SRCCOPY", SRCCOPY, s},
        {"SRCAND", SRCAND, d & s},
        {"SRCPAINT", SRCPAINT, d | s},
        {"SRCINVERT", SRCINVERT, d ^ s},
        {"NOTSRCCOPY", NOTSRCCOPY, ~s & 0xFFFFFF},
        {"DSTINVERT", DSTINVERT, ~d & 0xFFFFFF},
        {"BLACKNESS", BLACKNESS, RGB(0, 0, 0)},
        {"WHITENESS", WHITENESS, RGB(255, 255, 255)},
        {"PATCOPY", PATCOPY, brush},
    };
    Canvas src(4, 4, s);
    for (const Case& c : cases) {
        Canvas dst(6, 6, d);
        // Only PATCOPY takes its colour from this brush; the other operations must ignore it.
        dst.dc.SelectObject(Brush(brush));
        // The 3x2 target covers x 1 to 3 and y 2 to 3. So (1,2) and (3,3) are its corner pixels,
        // and the three points checked after them lie just outside it.
        EXPECT_TRUE(dst.dc.BitBlt(1, 2, 3, 2, &src.dc, 0, 0, c.rop)) << c.name;
        EXPECT_EQ(dst.At(1, 2), c.expected) << c.name;
        EXPECT_EQ(dst.At(3, 3), c.expected) << c.name;
        EXPECT_EQ(dst.At(4, 3), d) << c.name;  // right edge exclusive
        EXPECT_EQ(dst.At(1, 4), d) << c.name;  // bottom edge exclusive
        EXPECT_EQ(dst.At(0, 2), d) << c.name;
    }
    Canvas dst(6, 6, d);
    // BitBlt returns false for a raster code it does not handle and for a null source. The empty
    // Ink(d) shows that neither call touched a pixel.
    EXPECT_FALSE(dst.dc.BitBlt(0, 0, 6, 6, &src.dc, 0, 0, 0x00BB0226));
    EXPECT_FALSE(dst.dc.BitBlt(0, 0, 6, 6, nullptr, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.Ink(d), RECT{});
}

TEST(BlitTest, MaskThenPaintDrawsAShapeOverTheBackground) {
    // The progress bar's way: the mask is black inside the shape and white
    // around it; the picture is black around the shape.
    const COLORREF background = RGB(20, 140, 60), shape = RGB(200, 30, 90);
    Canvas mask(5, 5, RGB(255, 255, 255));
    Canvas picture(5, 5, RGB(0, 0, 0));
    mask.dc.FillSolidRect(1, 1, 3, 3, RGB(0, 0, 0));
    picture.dc.FillSolidRect(1, 1, 3, 3, shape);
    Canvas window(9, 9, background);
    // SRCAND keeps the background under the white mask and blackens the 3x3 centre. SRCPAINT then
    // ORs black (no change) around the shape and the shape colour into that black hole.
    window.dc.BitBlt(2, 2, 5, 5, &mask.dc, 0, 0, SRCAND);
    window.dc.BitBlt(2, 2, 5, 5, &picture.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(window.Picture(shape), testing::Rows({".........",
                                                    ".........",
                                                    ".........",
                                                    "...###...",
                                                    "...###...",
                                                    "...###...",
                                                    ".........",
                                                    ".........",
                                                    "........."}));
    // At (2,2) the white mask border meets the black picture border, so the background survives
    // both passes.
    EXPECT_EQ(window.At(2, 2), background);
    EXPECT_EQ(window.At(6, 6), background);
}

TEST(BlitTest, SourcePixelsOutsideTheSourceLeaveTheDestination) {
    Canvas src(4, 3, RGB(1, 1, 1));
    src.dc.FillSolidRect(3, 2, 1, 1, RGB(2, 2, 2));
    Canvas dst(8, 8, RGB(9, 9, 9));
    // Starting at (2,1) in a 4x3 source leaves only a 2x2 block of source pixels to copy. Only dst
    // (0,0)-(2,2) changes, and dst (1,1) receives src (3,2).
    EXPECT_TRUE(dst.dc.BitBlt(0, 0, 6, 6, &src.dc, 2, 1, SRCCOPY));
    EXPECT_EQ(dst.Ink(RGB(9, 9, 9)), (RECT{0, 0, 2, 2}));
    EXPECT_EQ(dst.At(1, 1), RGB(2, 2, 2));
    // Negative source coordinates: only the part inside the source is copied.
    Canvas dst2(8, 8, RGB(9, 9, 9));
    // Source x -2 to 1 and y -1 to 2 overlap the source at x 0 to 1 and y 0 to 2, which land at
    // dst x 2 to 3 and y 1 to 3.
    dst2.dc.BitBlt(0, 0, 4, 4, &src.dc, -2, -1, SRCCOPY);
    EXPECT_EQ(dst2.Ink(RGB(9, 9, 9)), (RECT{2, 1, 4, 4}));
}

TEST(BlitTest, BlitOntoItselfMovesPixelsWithoutSmearing) {
    Canvas c(6, 1, RGB(0, 0, 0));
    for (int x = 0; x < 6; ++x) c.dc.SetPixel(x, 0, RGB(uint8_t(x), 0, 0));
    // A plain left-to-right copy in place would smear pixel 0 along the row. The checks require
    // each x to hold the old value of x - 1.
    c.dc.BitBlt(1, 0, 5, 1, &c.dc, 0, 0, SRCCOPY);  // move right by one
    for (int x = 1; x < 6; ++x) EXPECT_EQ(c.At(x, 0), RGB(uint8_t(x - 1), 0, 0)) << x;
    c.dc.BitBlt(0, 0, 5, 1, &c.dc, 1, 0, SRCCOPY);  // and back
    for (int x = 0; x < 5; ++x) EXPECT_EQ(c.At(x, 0), RGB(uint8_t(x), 0, 0)) << x;
}

TEST(BlitTest, StretchBltEnlargesAndMirrorsByNearestPixel) {
    Canvas src(2, 2);
    src.dc.SetPixel(0, 0, RGB(1, 0, 0));
    src.dc.SetPixel(1, 0, RGB(2, 0, 0));
    src.dc.SetPixel(0, 1, RGB(3, 0, 0));
    src.dc.SetPixel(1, 1, RGB(4, 0, 0));
    Canvas dst(4, 4);
    EXPECT_TRUE(dst.dc.StretchBlt(0, 0, 4, 4, &src.dc, 0, 0, 2, 2, SRCCOPY));
    // Scaling 2 to 4 gives each source pixel two destination pixels, so (1,1) still takes source
    // (0,0) and (2,1) takes source (1,0).
    EXPECT_EQ(dst.At(1, 1), RGB(1, 0, 0));
    EXPECT_EQ(dst.At(2, 1), RGB(2, 0, 0));
    EXPECT_EQ(dst.At(1, 2), RGB(3, 0, 0));
    EXPECT_EQ(dst.At(3, 3), RGB(4, 0, 0));
    // A negative width runs left from its start pixel.
    Canvas m(4, 2);
    // Columns 3 and 2 take source column 0, and columns 1 and 0 take source column 1.
    m.dc.StretchBlt(3, 0, -4, 2, &src.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(m.At(0, 0), RGB(2, 0, 0));
    EXPECT_EQ(m.At(1, 0), RGB(2, 0, 0));
    EXPECT_EQ(m.At(3, 0), RGB(1, 0, 0));
}

}  // namespace
}  // namespace plat
