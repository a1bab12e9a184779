// CImageSlider through the input path: the thumb's 100-pixel travel and its
// truncating arithmetic, a notification on every drag move, no paging by a
// click on the track, the keys once a click gave it the focus, and the range
// rules.
#include "SkinFixture.h"
#include "platform/window/MessageLoop.h"
#include "ui/ImageSlider.h"

using namespace plat;

namespace ui_test {
namespace {

constexpr UINT ID = 131;
constexpr int TOP = 100;

class ImageSliderTest : public SkinTest {
protected:
    void Make(CImageSlider& s, int min, int max) {
        ASSERT_TRUE(s.Create(10, TOP, panel.GetSafeHwnd(), ID, Name("SliderBk").c_str(),
                             Name("SliderBkDisable").c_str(), Name("SliderThumb").c_str(),
                             Name("SliderThumbDisable").c_str()));
        s.SetRange(min, max, true);
        test::RunUntilIdle();
        panel.Clear();
    }
    // The positions posted since the last Clear, in order.
    std::vector<int> PostedPositions() const {
        std::vector<int> out;
        for (const Posted& p : panel.Of(WM_SLIDER_CHANGED)) {
            EXPECT_EQ(p.wParam, WPARAM(ID));
            out.push_back(int(p.lParam));
        }
        return out;
    }
    // Where the thumb shows: the first column of the thumb's colour.
    int ShownThumb(const CImageSlider& s, const char* thumb = "SliderThumb") {
        for (int x = 0; x < SLIDER_W; ++x)
            if (Pixel(s.GetSafeHwnd(), x, 10) == Color(thumb)) return x;
        return -1;
    }
    static POINT OnSlider(const CImageSlider& s, int x) { return At(s.GetSafeHwnd(), x, 10); }
};

TEST_F(ImageSliderTest, DraggingTheThumbMapsItsOffsetOntoTheRange) {
    struct Case {
        int pointerX;  // where the thumb's grab point is dragged to
        int offset, position;
    };
    // Range 1..120; the thumb is grabbed 3 pixels right of its left edge.
    const Case cases[] = {
        {3, 0, 1}, {53, 50, 60}, {103, 100, 120}, {400, 100, 120}, {-50, 0, 1}, {33, 30, 36},
    };
    for (const Case& c : cases) {
        CImageSlider s;
        Make(s, 1, 120);
        const int steps = 5;
        test::Drag(OnSlider(s, 3), OnSlider(s, c.pointerX), steps);
        EXPECT_EQ(s.GetThumbOffset(), c.offset);
        EXPECT_EQ(ShownThumb(s), c.offset);
        EXPECT_EQ(s.GetPos(), c.position);
        // One notification per move while dragging, the release's own move
        // included, even when the position stays the same.
        std::vector<int> posted = PostedPositions();
        ASSERT_EQ(posted.size(), size_t(steps + 1)) << c.pointerX;
        EXPECT_EQ(posted.back(), c.position);
        EXPECT_EQ(posted[steps - 1], c.position);
        EXPECT_EQ(GetCapture(), 0u);
        s.DestroyWindow();
    }
}

TEST_F(ImageSliderTest, TheNotificationIsPostedWhileDragging) {
    CImageSlider s;
    Make(s, 0, 100);
    test::MouseDown(OnSlider(s, 3));
    input::MouseMove(OnSlider(s, 23));
    DispatchThrough(WM_MOUSEMOVE);
    EXPECT_TRUE(PostedPositions().empty());
    EXPECT_TRUE(Queued(WM_SLIDER_CHANGED));
    test::MouseUp(OnSlider(s, 23));
    EXPECT_EQ(PostedPositions().front(), 20);
}

TEST_F(ImageSliderTest, SetPosPlacesTheThumbWithoutNotifying) {
    CImageSlider s;
    Make(s, 16, 48);
    s.SetPos(32);
    test::RunUntilIdle();
    EXPECT_EQ(s.GetThumbOffset(), 50);
    EXPECT_EQ(ShownThumb(s), 50);
    EXPECT_EQ(Pixel(s.GetSafeHwnd(), 49, 10), Color("SliderBk"));
    s.SetPos(33);  // (33 - 16) * 100 / 32 = 53.125, truncated
    EXPECT_EQ(s.GetThumbOffset(), 53);
    s.SetPos(1000);
    EXPECT_EQ(s.GetPos(), 48);
    EXPECT_EQ(s.GetThumbOffset(), 100);
    s.SetPos(-5);
    EXPECT_EQ(s.GetPos(), 16);
    test::RunUntilIdle();
    EXPECT_TRUE(PostedPositions().empty());
}

TEST_F(ImageSliderTest, AClickOnTheTrackTakesTheFocusButDoesNotPage) {
    CImageSlider s;
    Make(s, 0, 100);
    s.SetPos(50);
    // Keys go nowhere before a click gave the slider the focus.
    test::PressKey(VK_NEXT);
    EXPECT_TRUE(PostedPositions().empty());
    test::Click(OnSlider(s, 110));
    EXPECT_EQ(GetFocus(), s.GetSafeHwnd());
    EXPECT_EQ(s.GetPos(), 50);
    EXPECT_EQ(ShownThumb(s), 50);
    EXPECT_TRUE(PostedPositions().empty());
}

TEST_F(ImageSliderTest, KeysMoveByOneOrAPageAndClampAtTheEnds) {
    CImageSlider s;
    Make(s, 0, 100);
    EXPECT_EQ(s.SetPageSize(10), 10);
    s.SetPos(50);
    test::Click(OnSlider(s, 120));
    struct Case {
        int start;  // -1: where the previous key left it
        UINT vk;
        int position;  // -1: nothing posted
    };
    const Case cases[] = {
        {-1, VK_PRIOR, 40}, {-1, VK_NEXT, 50}, {-1, VK_LEFT, 49}, {-1, VK_UP, 48},
        {-1, VK_RIGHT, 49}, {-1, VK_DOWN, 50}, {-1, VK_HOME, -1}, {-1, 'A', -1},
        {3, VK_PRIOR, 0},   {-1, VK_LEFT, 0},  {97, VK_NEXT, 100}, {-1, VK_NEXT, 100},
        {-1, VK_RIGHT, 100},
    };
    for (const Case& c : cases) {
        if (c.start >= 0) s.SetPos(c.start);
        panel.Clear();
        test::PressKey(c.vk);
        const std::vector<int> posted = PostedPositions();
        if (c.position < 0) {
            EXPECT_TRUE(posted.empty()) << c.vk;
            continue;
        }
        ASSERT_EQ(posted.size(), 1u) << c.vk;
        EXPECT_EQ(posted[0], c.position) << c.vk;
        EXPECT_EQ(ShownThumb(s), c.position) << c.vk;  // range 0..100: offset = position
    }
}

TEST_F(ImageSliderTest, PageDownAtTheMaximumPostsTheMaximumAgain) {
    CImageSlider s;
    Make(s, 1, 120);
    s.SetPageSize(5);
    s.SetPos(120);
    test::Click(OnSlider(s, 120));  // off the thumb (100..112): only the focus
    panel.Clear();
    test::PressKey(VK_NEXT);
    EXPECT_EQ(PostedPositions(), std::vector<int>{120});
    EXPECT_EQ(s.GetThumbOffset(), 100);
}

TEST_F(ImageSliderTest, RangeRules) {
    CImageSlider s;
    Make(s, 0, 100);
    s.SetRange(5, 5, false);
    EXPECT_EQ(s.GetRangeMin(), 5);
    EXPECT_EQ(s.GetRangeMax(), 6);
    EXPECT_EQ(s.GetPos(), 5);  // raised to the new minimum
    s.SetPos(6);
    EXPECT_EQ(s.GetThumbOffset(), 100);
    s.SetRange(10, 2, false);
    EXPECT_EQ(s.GetRangeMax(), 11);
    // A position above a new maximum stays until the next SetPos.
    s.SetRange(0, 100, false);
    s.SetPos(90);
    s.SetRange(0, 50, false);
    EXPECT_EQ(s.GetPos(), 90);
    s.SetPos(s.GetPos());
    EXPECT_EQ(s.GetPos(), 50);
    // Wide ranges do not overflow the arithmetic.
    s.SetRange(INT32_MIN, INT32_MAX, false);
    s.SetPos(0);
    EXPECT_EQ(s.GetThumbOffset(), 50);
    test::RunUntilIdle();
    EXPECT_TRUE(PostedPositions().empty());
}

TEST_F(ImageSliderTest, DisabledPicturesLiftAndWindowText) {
    CImageSlider s;
    Make(s, 0, 100);
    s.SetPos(20);
    EnableWindow(s.GetSafeHwnd(), false);
    test::RunUntilIdle();
    EXPECT_EQ(Pixel(s.GetSafeHwnd(), 5, 10), Color("SliderBkDisable"));
    EXPECT_EQ(ShownThumb(s, "SliderThumbDisable"), 20);
    EnableWindow(s.GetSafeHwnd(), true);
    EnableWindow(panel.GetSafeHwnd(), false);
    test::RunUntilIdle();
    EXPECT_EQ(Pixel(s.GetSafeHwnd(), 5, 10), Color("SliderBkDisable"));
    EnableWindow(panel.GetSafeHwnd(), true);
    test::RunUntilIdle();
    EXPECT_EQ(Pixel(s.GetSafeHwnd(), 5, 10), Color("SliderBk"));
    EXPECT_EQ(GetWindowText(s.GetSafeHwnd()), "Image Slider");

    CImageSlider lifted;
    ASSERT_TRUE(lifted.CreateDefault(200, 50, panel.GetSafeHwnd(), 125));
    RECT r;
    GetWindowRect(lifted.GetSafeHwnd(), &r);
    POINT tl{r.left, r.top};
    ScreenToClient(panel.GetSafeHwnd(), &tl);
    EXPECT_EQ(tl.x, 200);
    EXPECT_EQ(tl.y, 46);
    EXPECT_EQ(r.Width(), SLIDER_W);
    CImageSlider missing;
    EXPECT_FALSE(missing.Create(0, 0, panel.GetSafeHwnd(), 1, Name("SliderBk").c_str(), Name("Nothing").c_str(),
                                Name("SliderThumb").c_str(), Name("SliderThumbDisable").c_str()));
    EXPECT_EQ(missing.GetSafeHwnd(), 0u);
}

TEST_F(ImageSliderTest, ADragEndsWhenItsCaptureIsTakenAway) {
    CImageSlider s;
    Make(s, 0, 100);
    Window other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_CHILD | WS_VISIBLE, 300, 200, 20, 20, panel.GetSafeHwnd(), 9));
    test::MouseDown(OnSlider(s, 3));
    test::MoveMouse(OnSlider(s, 13));
    EXPECT_EQ(s.GetThumbOffset(), 10);
    SetCapture(other.GetSafeHwnd());
    ReleaseCapture();
    panel.Clear();
    test::MoveMouse(OnSlider(s, 53));
    test::MouseUp(OnSlider(s, 53));
    EXPECT_EQ(s.GetThumbOffset(), 10);
    EXPECT_TRUE(PostedPositions().empty());
}

}  // namespace
}  // namespace ui_test
