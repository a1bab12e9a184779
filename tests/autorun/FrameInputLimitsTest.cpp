// Script values a frame must survive: a missing description font size (the
// not-found marker reaches the font as its height) and a compact slideshow
// strip of a depth the effects cannot read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"

namespace {

using namespace menutest;

using FrameInputLimitsTest = MenuWindowTest;

TEST_F(FrameInputLimitsTest, AMissingFontSizeStillDescribes) {
    ASSERT_TRUE(Load(Script("menu.ini", FrameSection(0,
                                                     "DescriptionAreaPosX=20\nDescriptionAreaPosY=400\n"
                                                     "DescriptionAreaWidth=600\nDescriptionAreaHeight=60\n"
                                                     "DescriptionFontColorRed=255\nDescription=No size given\n",
                                                     ""))));
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Frame()->DescriptionFont().lfHeight, INT32_MIN);
    EXPECT_NE(Frame()->DescriptionPicture(), nullptr);
    EXPECT_TRUE(plat::IsWindowVisible(Hwnd()));
}

TEST_F(FrameInputLimitsTest, AnUnsupportedStripIsReportedOnceAndDropped) {
    BlackAndWhite(16, 16, 4, 0x11).Write(m_dir.File("strip4.bmp"));
    ASSERT_TRUE(Load(Script("menu.ini", FrameSection(0) +
                                            "[Sliding Bitmaps]\nBitmapNumbers=2\nBitmapPosX=100\nBitmapPosY=100\n"
                                            "SlidingDuration=2\nRemainSlideDuration=0\nReplay=YES\n"
                                            "SlidingEffect=Transparency\nCompactBitmap=YES\n"
                                            "Bitmap1=%APP_DIR%/strip4.bmp\n")));
    ASSERT_NE(Frame(), nullptr);
    // Several whole cycles of the 100 ms timer.
    plat::test::RunFor(1000);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"This program cannot support 1, 4, and 32 bits image."});
    EXPECT_EQ(Pixel(300, 300), kBackground.Ref()) << "the frame still shows";
}

}  // namespace
