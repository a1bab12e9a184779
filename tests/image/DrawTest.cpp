/*
 * Draws pictures onto an 8 x 6 platform bitmap through a device context and reads the canvas
 * pixels back. Every test starts from a canvas filled with one background colour, so an unchanged
 * pixel proves nothing was drawn there. The checks cover Draw's return (1 drawn, 0 not), placement
 * at own size, nearest-neighbour stretching, alpha blending with what is already on the canvas, a
 * transparent palette index, clipping, positions at the ends of the int range, and that the
 * context's clip region and stretch mode come back as the caller left them.
 */
#include <gtest/gtest.h>

#include <climits>

#include "image/DibImage.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dc.h"

using plat::COLORREF;
using plat::RGB;
using plat::RGBQUAD;

namespace {

// Differs from every colour drawn below, so untouched pixels can be told apart.
constexpr COLORREF BACKGROUND = RGB(10, 20, 30);

// bitmap is declared before dc, so it exists when the constructor selects it; after that every
// fill and draw through dc lands in bitmap, which At reads.
struct Canvas {
    plat::Bitmap bitmap{8, 6};
    plat::Dc dc;
    Canvas() {
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 8, 6, BACKGROUND);
    }
    COLORREF At(int x, int y) const { return bitmap.GetPixel(x, y); }
};

// Top row red, bottom row blue (rows are stored bottom-up).
void TwoRows(CDibImage& img, int w = 2) {
    ASSERT_TRUE(img.Create(w, 2, 24, 0));
    uint8_t* bottom = img.GetBits();
    uint8_t* top = img.GetBits() + img.GetEffWidth();
    // Byte 0 of a pixel is blue and byte 2 red, so the bottom row (stored first) is blue and the
    // top row red.
    for (int x = 0; x < w; ++x) {
        bottom[3 * x] = 255;
        top[3 * x + 2] = 255;
    }
}

}  // namespace

TEST(Draw, NothingToDraw) {
    Canvas c;
    CDibImage empty;
    // Each of these calls returns 0 and leaves the canvas alone: an empty picture, a null context,
    // a zero width or height even when the other is -1, and a disabled picture.
    EXPECT_EQ(empty.Draw(&c.dc, 0, 0), 0);
    CDibImage img;
    TwoRows(img);
    EXPECT_EQ(img.Draw(nullptr, 0, 0), 0);
    EXPECT_EQ(img.Draw(&c.dc, 0, 0, 0, -1), 0);
    EXPECT_EQ(img.Draw(&c.dc, 0, 0, -1, 0), 0);
    img.Enable(false);
    EXPECT_EQ(img.Draw(&c.dc, 0, 0), 0);
    EXPECT_EQ(c.At(0, 0), BACKGROUND);
}

TEST(Draw, OwnSizeKeepsRowOrder) {
    Canvas c;
    CDibImage img;
    TwoRows(img);
    // A size of -1, -1 draws at the picture's own 2 x 2 size: red row at y = 2, blue at y = 3,
    // nothing at x = 5 or y = 4.
    EXPECT_EQ(img.Draw(&c.dc, 3, 2, -1, -1), 1);
    EXPECT_EQ(c.At(3, 2), RGB(255, 0, 0));
    EXPECT_EQ(c.At(4, 3), RGB(0, 0, 255));
    EXPECT_EQ(c.At(5, 2), BACKGROUND);
    EXPECT_EQ(c.At(3, 4), BACKGROUND);
}

TEST(Draw, ScaledByNearestNeighbour) {
    Canvas c;
    CDibImage img;
    TwoRows(img, 1);
    // A 1 x 2 picture stretched to 3 x 4: each source row covers two canvas rows, red over y 0 to
    // 1 and blue over 2 to 3.
    EXPECT_EQ(img.Draw(&c.dc, 0, 0, 3, 4), 1);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(c.At(x, 0), RGB(255, 0, 0));
        EXPECT_EQ(c.At(x, 1), RGB(255, 0, 0));
        EXPECT_EQ(c.At(x, 2), RGB(0, 0, 255));
        EXPECT_EQ(c.At(x, 3), RGB(0, 0, 255));
    }
    EXPECT_EQ(c.At(3, 0), BACKGROUND);
    EXPECT_EQ(c.At(0, 4), BACKGROUND);
}

// Positions and sizes near the ends of the int range draw nothing and
// never wrap around onto the canvas.
TEST(Draw, PositionsAtTheIntLimitsStayOffTheCanvas) {
    CDibImage img;
    TwoRows(img);
    CDibImage shaded;
    TwoRows(shaded);
    ASSERT_TRUE(shaded.AlphaCreate());
    struct Case {
        int x, y, cx, cy;
    } cases[] = {{INT_MAX - 1, 0, 100, 2},       {0, INT_MAX - 1, 2, 100},  {INT_MAX, INT_MAX, -1, -1},
                 {INT_MIN, 0, INT_MAX, 2},        {-10, INT_MIN + 1, 4, 3}, {INT_MAX - 3, INT_MAX - 3, INT_MAX, INT_MAX}};
    // Each case places the target wholly off the canvas; sums such as INT_MAX - 1 plus width 100
    // pass INT_MAX and cannot be held in an int. Every case runs once plain and once with an alpha
    // plane.
    for (const Case& k : cases) {
        for (CDibImage* picture : {&img, &shaded}) {
            Canvas c;
            picture->Draw(&c.dc, k.x, k.y, k.cx, k.cy);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 8; ++x) ASSERT_EQ(c.At(x, y), BACKGROUND) << k.x << "," << k.y;
        }
    }
    // A picture stretched from far above and left covers the canvas with
    // its bottom right pixel: blue.
    for (CDibImage* picture : {&img, &shaded}) {
        Canvas c;
        // From -2000000000 with size INT_MAX the target ends at 147483647, so canvas pixels 0 to 7
        // lie about 93% down and across, in the source's bottom row, which is blue.
        EXPECT_EQ(picture->Draw(&c.dc, -2000000000, -2000000000, INT_MAX, INT_MAX), 1);
        EXPECT_EQ(c.At(0, 0), RGB(0, 0, 255));
        EXPECT_EQ(c.At(7, 5), RGB(0, 0, 255));
    }
}

TEST(Draw, AlphaCompositingValues) {
    Canvas c;
    CDibImage img;
    ASSERT_TRUE(img.Create(3, 1, 24, 0));
    for (int i = 0; i < 9; ++i) img.GetBits()[i] = 200;
    ASSERT_TRUE(img.AlphaCreate());
    *img.AlphaGetPointer(0, 0) = 0;
    *img.AlphaGetPointer(1, 0) = 128;
    EXPECT_EQ(img.Draw(&c.dc, 0, 0), 1);
    EXPECT_EQ(c.At(0, 0), BACKGROUND);
    // blend weighs source s by a and background b by 255 - a, then divides by 256: red at alpha
    // 128 gives (25600 + 1270) >> 8 = 104. Alpha 0 leaves the background, and alpha 255 must show
    // 200 exactly, where blend would give 199.
    auto blend = [](int s, int b, int a) { return uint8_t((s * a + b * (255 - a)) >> 8); };
    EXPECT_EQ(c.At(1, 0), RGB(blend(200, 10, 128), blend(200, 20, 128), blend(200, 30, 128)));
    EXPECT_EQ(c.At(2, 0), RGB(200, 200, 200));

    // Maximum alpha scales every pixel: 255 * (127 + 1) >> 8 = 127.
    Canvas d;
    img.SetAlphaMax(127);
    EXPECT_EQ(img.Draw(&d.dc, 0, 0), 1);
    // Pixel 2 has alpha 255, scaled to 127, so its red becomes (200*127 + 10*128) >> 8 = 104.
    EXPECT_EQ(d.At(2, 0), RGB(blend(200, 10, 127), blend(200, 20, 127), blend(200, 30, 127)));
}

TEST(Draw, TransparentPaletteIndexIsSkipped) {
    Canvas c;
    CDibImage img;
    ASSERT_TRUE(img.Create(2, 1, 8, 0));
    img.SetPaletteColor(0, RGBQUAD{255, 0, 255, 0});
    img.SetPaletteColor(1, RGBQUAD{0, 255, 0, 0});
    img.GetBits()[1] = 1;
    // Index 0 is marked transparent, so pixel 0 is skipped and the background stays.
    img.SetTransIndex(0);
    EXPECT_EQ(img.Draw(&c.dc, 0, 0), 1);
    EXPECT_EQ(c.At(0, 0), BACKGROUND);
    EXPECT_EQ(c.At(1, 0), RGB(0, 255, 0));
}

TEST(Draw, AlphaPaletteScaledUp) {
    Canvas c;
    CDibImage img;
    ASSERT_TRUE(img.Create(2, 1, 8, 0));
    img.SetPaletteColor(0, RGBQUAD{0, 0, 200, 0});    // reserved 0: (0 + 1) >> 8 = fully transparent
    img.SetPaletteColor(1, RGBQUAD{0, 200, 0, 127});  // reserved 127: a = 255 * 128 >> 8 = 127
    img.GetBits()[1] = 1;
    img.AlphaPaletteEnable();
    // Drawn at 4 x 2, each source pixel covers two columns: columns 0 and 1 show entry 0, fully
    // transparent, and 2 and 3 entry 1 at alpha 127, so green becomes (200*127 + 20*128) >> 8 =
    // 109.
    EXPECT_EQ(img.Draw(&c.dc, 0, 0, 4, 2), 1);
    auto blend = [](int s, int b) { return uint8_t((s * 127 + b * 128) >> 8); };
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(c.At(0, y), BACKGROUND);
        EXPECT_EQ(c.At(1, y), BACKGROUND);
        EXPECT_EQ(c.At(2, y), RGB(blend(0, 10), blend(200, 20), blend(0, 30)));
        EXPECT_EQ(c.At(3, y), RGB(blend(0, 10), blend(200, 20), blend(0, 30)));
    }
    EXPECT_EQ(c.At(4, 0), BACKGROUND);
}

TEST(Draw, ClipLimitsAndIsRestored) {
    Canvas c;
    CDibImage img;
    TwoRows(img, 4);
    // The clip lets through only columns 1 and 2: x = 0 and x = 3 keep the background while x = 1
    // is drawn.
    plat::RECT clip{1, 0, 3, 8};
    EXPECT_EQ(img.Draw(&c.dc, 0, 0, -1, -1, &clip), 1);
    EXPECT_EQ(c.At(0, 0), BACKGROUND);
    EXPECT_EQ(c.At(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(c.At(3, 0), BACKGROUND);
    plat::Region none;
    // After drawing, the context has no clip region again, so a later fill reaches the far corner
    // (7,5).
    EXPECT_FALSE(c.dc.GetClipRgn(&none));
    c.dc.FillSolidRect(0, 0, 8, 6, RGB(1, 2, 3));
    EXPECT_EQ(c.At(7, 5), RGB(1, 2, 3));

    // A clip the caller had set comes back as it was.
    plat::Region own(0, 0, 2, 2);
    c.dc.SelectClipRgn(&own);
    img.Draw(&c.dc, 0, 0, -1, -1, &clip);
    plat::Region after;
    ASSERT_TRUE(c.dc.GetClipRgn(&after));
    EXPECT_TRUE(after == own);
}

TEST(Draw, LeavesTheCallersStretchModeAlone) {
    Canvas c;
    CDibImage img;
    TwoRows(img, 4);
    // The caller's HALFTONE mode must still be set after a draw at own size.
    c.dc.SetStretchBltMode(plat::HALFTONE);
    EXPECT_EQ(img.Draw(&c.dc, 0, 0), 1);  // the unscaled path picks its own mode
    EXPECT_EQ(c.dc.GetStretchBltMode(), plat::HALFTONE);
}

TEST(Draw, CreateFromBitmapReadsItsPixels) {
    // Bitmap row 0 is the top; in the picture rows are bottom-up, so (0,0) is read at (0,2) of 3
    // rows and (3,2) at (3,0).
    plat::Bitmap bitmap(4, 3);
    bitmap.SetPixel(0, 0, RGB(1, 2, 3));
    bitmap.SetPixel(3, 2, RGB(250, 251, 252));
    CDibImage img;
    ASSERT_TRUE(img.CreateFromHBITMAP(&bitmap));
    EXPECT_EQ(img.GetWidth(), 4);
    EXPECT_EQ(img.GetHeight(), 3);
    EXPECT_EQ(img.GetBpp(), 24);
    RGBQUAD top = img.GetPixelColor(0, 2);
    EXPECT_EQ(top.rgbRed, 1);
    EXPECT_EQ(top.rgbBlue, 3);
    EXPECT_EQ(img.GetPixelColor(3, 0).rgbGreen, 251);
    // A null bitmap fails and empties the picture, dropping the one just made.
    EXPECT_FALSE(img.CreateFromHBITMAP(nullptr));
    EXPECT_FALSE(img.IsValid());
}
