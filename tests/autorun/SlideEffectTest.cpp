/*
 * Tests CSlideEffect objects from CreateSlideEffect, each used as a 24-bit image. Each is created,
 * allocated and given a step count before Compose draws one frame between a "from" and a "to"
 * picture. Compose takes each picture's image and first row, then the step, so both pictures can
 * sit in one strip image. Step 0 shows the from picture and the last step shows the to picture.
 * The tests check how each named effect fills the steps in between, as bands, a rectangle or a
 * weighted mean, and which sources are refused.
 */
#include "autorun/SlideEffect.h"

#include <gtest/gtest.h>

#include <vector>

#include "MessageRecorder.h"

namespace {

// A 24-bit image of `width` x `height` with every byte `value`.
std::unique_ptr<CRasterImage> Solid(int width, int height, uint8_t value) {
    // Every byte of the 24-bit image is set to value through PutRowsRgb, so each channel of each
    // pixel equals it.
    auto image = std::make_unique<CRasterImage>();
    EXPECT_TRUE(image->CreateImage(width, height, RI_RGB24));
    EXPECT_TRUE(image->Allocate());
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 3, value);
    EXPECT_TRUE(image->PutRowsRgb(0, 0, width, height, bytes.data()));
    return image;
}

// A strip of two pictures: the "from" picture (bytes 10) above the "to" picture (bytes 250).
struct Strip {
    // The image is twice the picture's height: rows 0 to height-1 hold bytes 10, and rows from
    // height on hold bytes 250. picture records the row where the to picture starts.
    explicit Strip(int width, int height) : picture(height), image(Solid(width, 2 * height, 10)) {
        std::vector<uint8_t> to(size_t(width) * size_t(height) * 3, 250);
        image->PutRowsRgb(0, height, width, height, to.data());
    }
    int picture;
    std::unique_ptr<CRasterImage> image;
};

// Follows the required order: create by name, CreateImage, Allocate, then SetSteps.
std::unique_ptr<CSlideEffect> Effect(const char* name, int width, int height, int steps) {
    std::unique_ptr<CSlideEffect> e = CreateSlideEffect(name);
    EXPECT_NE(e, nullptr) << name;
    EXPECT_TRUE(e->CreateImage(width, height, RI_RGB24));
    EXPECT_TRUE(e->Allocate());
    EXPECT_TRUE(e->SetSteps(steps));
    return e;
}

// Returns byte 0 of one pixel, which tells the from picture (10) from the to picture (250).
uint8_t ByteAt(const CRasterImage& image, int x, int y) {
    uint8_t px[3] = {};
    EXPECT_TRUE(image.GetRowsRgb(x, y, 1, 1, px));
    return px[0];
}

// Rows (or columns) whose pixels all come from the "to" picture.
std::vector<int> NewLines(const CRasterImage& image, bool columns) {
    // Samples one pixel per line, pixel 0 of each row or row 0 of each column, so it assumes whole
    // lines change together.
    std::vector<int> lines;
    int n = columns ? image.Width() : image.Height();
    for (int i = 0; i < n; ++i) {
        if (ByteAt(image, columns ? i : 0, columns ? 0 : i) == 250) lines.push_back(i);
    }
    return lines;
}

// Names match exactly, with no case folding or trimming, and any other name gives null.
TEST(SlideEffect, NamesAreExact) {
    for (const char* name : {"Replacement", "Transparency", "ArithmeticalMean", "HorizontalBlinds",
                             "VerticalBlinds", "Outward", "Dissolve"}) {
        EXPECT_NE(CreateSlideEffect(name), nullptr) << name;
    }
    for (const char* name : {"outward", "Outward ", "", "Fade"}) {
        EXPECT_EQ(CreateSlideEffect(name), nullptr) << name;
    }
}

// At step 0 every listed effect shows the from picture, and at step 3 of 3 it shows the to
// picture; ArithmeticalMean is tested separately.
TEST(SlideEffect, EndsCopyWholePictures) {
    Strip strip(5, 4);
    for (const char* name : {"Replacement", "Transparency", "HorizontalBlinds", "VerticalBlinds", "Outward", "Dissolve"}) {
        auto e = Effect(name, 5, 4, 3);
        ASSERT_TRUE(e->Compose(*strip.image, 0, *strip.image, 4, 0));
        EXPECT_EQ(ByteAt(*e, 4, 3), 10) << name;
        ASSERT_TRUE(e->Compose(*strip.image, 0, *strip.image, 4, 3));
        EXPECT_EQ(ByteAt(*e, 0, 0), 250) << name;
        EXPECT_EQ(ByteAt(*e, 4, 3), 250) << name;
    }
    auto cut = Effect("Replacement", 5, 4, 3);
    ASSERT_TRUE(cut->Compose(*strip.image, 0, *strip.image, 4, 0));
    ASSERT_TRUE(cut->Compose(*strip.image, 0, *strip.image, 4, 2));
    EXPECT_EQ(ByteAt(*cut, 2, 2), 10) << "a cut keeps the from picture until the last step";
    // CurrentStep reports the step last passed to Compose.
    EXPECT_EQ(cut->CurrentStep(), 2);
}

// With 4 steps, 10 rows split into bands of 4; step 1 fills the first row of each band (0, 4, 8),
// and step 3 fills the first three, where the last band has only rows 8 and 9.
TEST(SlideEffect, HorizontalBlindsBandsOfStepsRows) {
    Strip strip(3, 10);
    auto e = Effect("HorizontalBlinds", 3, 10, 4);
    ASSERT_TRUE(e->Compose(*strip.image, 0, *strip.image, 10, 1));
    EXPECT_EQ(NewLines(*e, false), (std::vector<int>{0, 4, 8}));
    ASSERT_TRUE(e->Compose(*strip.image, 0, *strip.image, 10, 3));
    EXPECT_EQ(NewLines(*e, false), (std::vector<int>{0, 1, 2, 4, 5, 6, 8, 9}));
}

TEST(SlideEffect, VerticalBlindsBandsOfStepsColumns) {
    Strip strip(10, 2);
    auto e = Effect("VerticalBlinds", 10, 2, 4);
    ASSERT_TRUE(e->Compose(*strip.image, 0, *strip.image, 2, 3));
    EXPECT_EQ(NewLines(*e, true), (std::vector<int>{0, 1, 2, 4, 5, 6, 8, 9}));
    EXPECT_EQ(ByteAt(*e, 9, 1), 250) << "whole columns";
    // Advance moves from step 3 to step 4, the last, which shows the whole to picture.
    ASSERT_TRUE(e->Advance(*strip.image, 0, *strip.image, 2));
    EXPECT_EQ(NewLines(*e, true).size(), 10u) << "the last step copies the to picture";
}

TEST(SlideEffect, OutwardGrowsACentredRectangle) {
    Strip strip(100, 50);
    auto e = Effect("Outward", 100, 50, 10);
    ASSERT_TRUE(e->Compose(*strip.image, 0, *strip.image, 50, 5));
    int minX = 100, minY = 50, maxX = -1, maxY = -1, count = 0;
    std::vector<uint8_t> row(300);
    for (int y = 0; y < 50; ++y) {
        ASSERT_TRUE(e->GetRowsRgb(0, y, 100, 1, row.data()));
        for (int x = 0; x < 100; ++x) {
            if (row[3 * x] != 250) continue;
            ++count;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    // The expected sizes match width * step / steps: 100 * 5 / 10 = 50 and 50 * 5 / 10 = 25.
    // Centring gives x 25 to 74 and y (50 - 25) / 2 = 12 to 36, so 1250 pixels.
    EXPECT_EQ(count, 50 * 25);
    EXPECT_EQ(minX, 25);
    EXPECT_EQ(minY, 12);
    EXPECT_EQ(maxX, 74);
    EXPECT_EQ(maxY, 36);

    ASSERT_TRUE(e->Compose(*strip.image, 0, *strip.image, 50, 0));
    // With 1000 steps, 100 * 5 / 1000 and 50 * 5 / 1000 are both 0, so nothing is copied.
    auto tiny = Effect("Outward", 100, 50, 1000);
    ASSERT_TRUE(tiny->Compose(*strip.image, 0, *strip.image, 50, 5));
    EXPECT_TRUE(NewLines(*tiny, false).empty()) << "an empty rectangle copies nothing";
}

TEST(SlideEffect, BlendIsIntegerWeightedMean) {
    auto from = Solid(7, 3, 101);
    auto to = Solid(7, 3, 202);
    auto e = Effect("Transparency", 7, 3, 4);
    ASSERT_TRUE(e->Compose(*from, 0, *to, 0, 1));
    // Step 1 of 4 weights from by 3 and to by 1: (303 + 202) / 4 = 126 after integer division;
    // step 3 gives 707 / 4 = 176.
    EXPECT_EQ(ByteAt(*e, 6, 2), (3 * 101 + 202) / 4);
    ASSERT_TRUE(e->Compose(*from, 0, *to, 0, 3));
    EXPECT_EQ(ByteAt(*e, 0, 0), (101 + 3 * 202) / 4);

    // The description blend: 255 steps, the transparency as step.
    auto text = Solid(700, 40, 0);
    auto back = Solid(700, 40, 255);
    auto mean = Effect("ArithmeticalMean", 700, 40, 255);
    ASSERT_TRUE(mean->Compose(*text, 0, *back, 0, 100));
    // From 0 and to 255 at step 100 of 255 give 255 * 100 / 255 = 100.
    EXPECT_EQ(ByteAt(*mean, 699, 39), 255 * 100 / 255);
}

TEST(SlideEffect, SourcesThroughPaletteOrRefused) {
    CRasterImage grey;
    ASSERT_TRUE(grey.CreateImage(2, 2, RI_GREY256));
    ASSERT_TRUE(grey.Allocate());
    const uint8_t idx[4] = {40, 40, 40, 40};
    ASSERT_TRUE(grey.WriteRect(0, 0, 2, 2, idx, 2));
    auto to = Solid(2, 2, 200);
    auto e = Effect("Transparency", 2, 2, 2);
    ASSERT_TRUE(e->Compose(grey, 0, *to, 0, 1));
    // An 8-bit grey source without a palette reads as grey 40, so half way gives (40 + 200) / 2 =
    // 120.
    EXPECT_EQ(ByteAt(*e, 1, 1), (40 + 200) / 2);

    MessageRecorder boxes;
    CRasterImage four;
    ASSERT_TRUE(four.CreateImage(2, 2, RI_GREY16));
    ASSERT_TRUE(four.Allocate());
    // A 4-bit source is refused with the depth message, one box.
    EXPECT_FALSE(e->Compose(four, 0, *to, 0, 1));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"This program cannot support 1, 4, and 32 bits image."});

    // Starting at row 1 of a 2-row source leaves too few rows for the 2-row effect.
    EXPECT_FALSE(e->Compose(*to, 1, *to, 0, 0)) << "rows past the source";
    CRasterImage empty;
    EXPECT_FALSE(e->Compose(empty, 0, *to, 0, 0));

    std::unique_ptr<CSlideEffect> notRgb = CreateSlideEffect("Outward");
    // Steps are refused before any image exists, and again once the image is created 8-bit grey.
    EXPECT_FALSE(notRgb->SetSteps(3)) << "only a 24-bit effect image takes steps";
    ASSERT_TRUE(notRgb->CreateImage(2, 2, RI_GREY256));
    EXPECT_FALSE(notRgb->SetSteps(3));
}

}  // namespace
