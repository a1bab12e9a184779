// The sample program on the headless display, driven through plat::test as
// a user would drive it: what each window received and what the screen shows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "support/SampleApp.h"

using namespace plat;
using namespace sample;

namespace {

class SampleAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::UseHeadlessDisplay(1280, 1024);
        test::ClearMessageBoxes();
        test::ClearMessageBoxAnswers();
        ASSERT_TRUE(app.Create());
        test::RunUntilIdle();
    }

    POINT RingCentre() {
        RECT r;
        GetWindowRect(app.ring.GetSafeHwnd(), &r);
        return POINT{r.left + Ring::SIZE / 2, r.top + Ring::SIZE / 2};
    }

    Frame app;
};

TEST_F(SampleAppTest, StartsCentredAndPainted) {
    RECT r;
    GetWindowRect(app.GetSafeHwnd(), &r);
    EXPECT_EQ(r.Width(), 891);
    EXPECT_EQ(r.Height(), 601);
    EXPECT_EQ(r.left, (1280 - 891) / 2);
    EXPECT_EQ(test::WindowPixel(app.GetSafeHwnd(), 10, 10), TITLE_BK);
    EXPECT_EQ(test::WindowPixel(app.GetSafeHwnd(), 400, 300), FRAME_BK);
    EXPECT_EQ(test::WindowPixel(app.GetSafeHwnd(), 675, 255), THUMB);
    EXPECT_FALSE(IsWindowVisible(app.ring.GetSafeHwnd()));
    EXPECT_EQ(FindWindow("Sample Frame", nullptr), app.GetSafeHwnd());

    char dir[] = "/tmp/zx_sample_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string shot = std::string(dir) + "/screen.png";
    ASSERT_TRUE(test::SaveScreenshot(shot.c_str()));
    std::ifstream in(shot, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    std::remove(shot.c_str());
    // One window alone: the top-level of the window named, frame included.
    std::string one = std::string(dir) + "/frame.png";
    ASSERT_TRUE(test::SaveWindowScreenshot(app.capture.GetSafeHwnd(), one.c_str()));
    // The PNG header's size is the top-level window's: 891 x 601.
    std::ifstream frameFile(one, std::ios::binary);
    unsigned char head[24] = {};
    frameFile.read(reinterpret_cast<char*>(head), 24);
    EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], 891);
    EXPECT_EQ((head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23], 601);
    std::remove(one.c_str());
    EXPECT_FALSE(test::SaveWindowScreenshot(0, one.c_str()));
    rmdir(dir);
}

TEST_F(SampleAppTest, ButtonsNotifyOnlyForClicksThatEndInside) {
    ASSERT_TRUE(test::ClickControl(app.GetSafeHwnd(), ID_CAPTURE));
    ASSERT_EQ(app.commands.size(), 1u);
    EXPECT_EQ(app.commands[0], ID_CAPTURE);

    // Pressed inside, released outside: a cancelled click.
    POINT c = test::ControlCenter(app.GetSafeHwnd(), ID_CAPTURE);
    const COLORREF raisedCorner = test::ScreenPixel(c.x - 100, c.y - 17);
    test::MouseDown(c);
    EXPECT_NE(test::ScreenPixel(c.x - 100, c.y - 17), raisedCorner);  // drawn sunken
    test::MouseUp(POINT{c.x, c.y + 200});
    EXPECT_EQ(app.commands.size(), 1u);
    EXPECT_EQ(test::ScreenPixel(c.x - 100, c.y - 17), raisedCorner);

    // A disabled button says nothing; its parent gets the click instead.
    POINT d = test::ControlCenter(app.GetSafeHwnd(), ID_DISABLED);
    test::Click(d);
    EXPECT_EQ(app.commands.size(), 1u);
    ASSERT_FALSE(app.clicks.empty());
    EXPECT_EQ(app.clicks.back().x, 770);
    EXPECT_EQ(app.clicks.back().y, 165);
}

TEST_F(SampleAppTest, ShapedPopupShowsAndPassesClicksThroughItsHole) {
    ASSERT_TRUE(test::ClickControl(app.GetSafeHwnd(), ID_ABOUT));
    ASSERT_TRUE(IsWindowVisible(app.ring.GetSafeHwnd()));
    POINT c = RingCentre();
    EXPECT_EQ(test::ScreenPixel(c.x - 45, c.y), RING);
    EXPECT_EQ(test::ScreenPixel(c.x, c.y), FRAME_BK);  // the hole shows the frame
    EXPECT_EQ(GetCursor(), LoadCursor(IDC_ARROW));

    // A click in the hole reaches the frame, which marks the spot.
    test::Click(c);
    ASSERT_FALSE(app.clicks.empty());
    POINT client = c;
    ScreenToClient(app.GetSafeHwnd(), &client);
    EXPECT_EQ(app.clicks.back().x, client.x);
    EXPECT_EQ(app.clicks.back().y, client.y);
    EXPECT_EQ(test::ScreenPixel(c.x, c.y), RGB(255, 255, 0));
    EXPECT_TRUE(IsWindowVisible(app.ring.GetSafeHwnd()));  // and stays above the frame
    EXPECT_EQ(test::ScreenPixel(c.x - 45, c.y), RING);

    // Over the ring the cursor is its hand; a click on it hides it.
    test::MoveMouse(POINT{c.x - 45, c.y});
    EXPECT_EQ(GetCursor(), LoadCursor(IDC_HAND));
    test::Click(POINT{c.x - 45, c.y});
    EXPECT_FALSE(IsWindowVisible(app.ring.GetSafeHwnd()));
    EXPECT_EQ(test::ScreenPixel(c.x - 45, c.y), FRAME_BK);
}

TEST_F(SampleAppTest, ThumbFollowsACapturedDragBeyondItsWindow) {
    POINT start = app.Screen(675, 260);
    // Past the right end of the track: the capture keeps the moves coming.
    test::Drag(start, POINT{start.x + 300, start.y + 80}, 6);
    ASSERT_FALSE(app.sliderPositions.empty());
    EXPECT_EQ(app.sliderPositions.back(), 100);
    EXPECT_EQ(app.slider.pos, 100);
    EXPECT_EQ(test::WindowPixel(app.GetSafeHwnd(), 775, 255), THUMB);
    EXPECT_EQ(test::WindowPixel(app.GetSafeHwnd(), 675, 255), TRACK);
    EXPECT_EQ(GetCapture(), 0u);
    // Once released, moves over it do nothing.
    size_t posts = app.sliderPositions.size();
    test::MoveMouse(app.Screen(700, 260));
    EXPECT_EQ(app.sliderPositions.size(), posts);
}

TEST_F(SampleAppTest, TitleStripDragsTheWindowWithItsChildren) {
    RECT before;
    GetWindowRect(app.GetSafeHwnd(), &before);
    POINT button = test::ControlCenter(app.GetSafeHwnd(), ID_CAPTURE);
    test::Drag(app.Screen(300, 20), app.Screen(300 - 150, 20 + 70), 5);
    RECT after;
    GetWindowRect(app.GetSafeHwnd(), &after);
    EXPECT_EQ(after.left, before.left - 150);
    EXPECT_EQ(after.top, before.top + 70);
    POINT moved = test::ControlCenter(app.GetSafeHwnd(), ID_CAPTURE);
    EXPECT_EQ(moved.x, button.x - 150);
    EXPECT_EQ(moved.y, button.y + 70);
    EXPECT_EQ(test::ScreenPixel(after.left + 10, after.top + 10), TITLE_BK);
    // The buttons still answer at their new place.
    test::ClickControl(app.GetSafeHwnd(), ID_CAPTURE);
    EXPECT_EQ(app.commands.size(), 1u);
}

TEST_F(SampleAppTest, MessageBoxFromAButtonIsRecordedAndAnswered) {
    test::QueueMessageBoxAnswer(IDNO);
    test::ClickControl(app.GetSafeHwnd(), ID_ASK);
    EXPECT_EQ(app.answer, IDNO);
    auto boxes = test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, app.GetSafeHwnd());
    EXPECT_EQ(boxes[0].caption, "Sample");
    EXPECT_EQ(boxes[0].text, "Record a video?");
    EXPECT_EQ(boxes[0].icon, MB_ICONQUESTION);
    EXPECT_EQ(boxes[0].buttons, MB_YESNO);
    test::ClickControl(app.GetSafeHwnd(), ID_ASK);
    EXPECT_EQ(app.answer, IDYES);
}

}  // namespace
