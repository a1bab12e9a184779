// CImageButton through the input path: the picture it shows after each step
// of hovering, pressing, dragging out and back, releasing, checking,
// activating and disabling, for every style the application uses, and the
// clicks it posts.
#include <functional>

#include "SkinFixture.h"
#include "platform/controls/ToolTip.h"
#include "platform/test/TestSeam.h"
#include "platform/window/MessageLoop.h"
#include "ui/ImageButton.h"

using namespace plat;

namespace ui_test {
namespace {

// Control id for every button in the style loop; the final checks expect it in the low word of the
// posted WM_COMMAND wParam.
constexpr UINT ID = 152;

// The picture slots, named by what they hold for a plain button.
enum Slot { N, D, S, H, I, IH };

// The helpers build a button from skin pictures, map a slot to the colour of its picture, and
// count the WM_COMMAND messages the panel has recorded.
class ImageButtonTest : public SkinTest {
protected:
    // IBS_TAG chooses CreateTag with six pictures; any other style uses Create with four. A failed
    // create makes ASSERT_TRUE record a fatal failure and return from Make only, not from the
    // calling test.
    void Make(CImageButton& b, UINT style, int x = 10, int y = 10, UINT id = ID) {
        if (style & IBS_TAG) {
            ASSERT_TRUE(b.CreateTag(x, y, panel.GetSafeHwnd(), id, Name("TagActive").c_str(),
                                    Name("TagInactive").c_str(), Name("TagDisable").c_str(),
                                    Name("TagSelect").c_str(), Name("TagHover").c_str(),
                                    Name("TagInactiveHover").c_str(), style));
        } else {
            ASSERT_TRUE(b.Create(x, y, panel.GetSafeHwnd(), id, Name("Btn").c_str(), Name("BtnDisable").c_str(),
                                 Name("BtnSelect").c_str(), Name("BtnHover").c_str(), style));
        }
        // Drains the messages that creation queued, so the caller starts from a settled window and
        // a later panel.Clear() drops anything creation posted.
        test::RunUntilIdle();
    }
    static COLORREF SlotColor(UINT style, Slot slot) {
        static const char* const plain[] = {"Btn", "BtnDisable", "BtnSelect", "BtnHover", "", ""};
        static const char* const tag[] = {"TagActive",   "TagDisable", "TagSelect",
                                          "TagHover",    "TagInactive", "TagInactiveHover"};
        return Color((style & IBS_TAG) ? tag[slot] : plain[slot]);
    }
    // Centre of the button in its client coordinates, turned by At into a point for the input
    // helpers.
    static POINT Inside(const CImageButton& b) { return At(b.GetSafeHwnd(), BUTTON_W / 2, BUTTON_H / 2); }
    // Steps subtract this count before and after acting, so each step's own clicks are measured
    // even though the panel keeps earlier ones.
    size_t Clicks() const { return panel.Of(WM_COMMAND).size(); }
};

// Each step acts on the button and gives the picture expected for the
// styles 0, 4 (hover), 8 (toggle), 12 (hover and toggle) and 20 (hover tag);
// the steps run in order, each from the state the one before left.
struct Step {
    const char* what;
    // The fixture is passed for Away(), and the panel for rows that change the parent, such as
    // EnableWindow on it.
    std::function<void(ImageButtonTest&, CImageButton&, Panel&)> act;
    // Indexed by column, the same index used into styles in the loop below.
    Slot expect[5];
    int clicks;  // clicks posted by this step
};

// Each column replays all rows on a fresh button, so state carries from row to row within a style
// but never between styles.
TEST_F(ImageButtonTest, PictureFollowsTheSixRulesForEveryStyle) {
    // Same move as out; the two names only label the idle row and the drag-out row.
    auto away = [](ImageButtonTest& t, CImageButton&, Panel&) { test::MoveMouse(t.Away()); };
    auto hover = [](ImageButtonTest&, CImageButton& b, Panel&) { test::MoveMouse(Inside(b)); };
    auto press = [](ImageButtonTest&, CImageButton& b, Panel&) { test::MouseDown(Inside(b)); };
    auto out = [](ImageButtonTest& t, CImageButton&, Panel&) { test::MoveMouse(t.Away()); };
    auto back = [](ImageButtonTest&, CImageButton& b, Panel&) { test::MoveMouse(Inside(b)); };
    // The only release in the table that posts a click; releaseOutside after a press posts none.
    auto releaseInside = [](ImageButtonTest&, CImageButton& b, Panel&) { test::MouseUp(Inside(b)); };
    auto releaseOutside = [](ImageButtonTest& t, CImageButton&, Panel&) { test::MouseUp(t.Away()); };
    // The clicks column sums to one, which the check after the loop relies on.
    const std::vector<Step> steps = {
        {"idle", away, {N, N, N, N, I}, 0},
        {"hover", hover, {N, H, N, H, IH}, 0},
        {"pressed inside", press, {S, S, S, S, S}, 0},
        {"pressed, moved out", out, {N, N, N, N, N}, 0},
        {"pressed, moved back", back, {S, S, S, S, S}, 0},
        // The pointer rests on the button: hover styles show it again.
        {"released inside", releaseInside, {N, H, N, H, IH}, 1},
        {"hover again", [](ImageButtonTest&, CImageButton& b, Panel&) { test::MoveMouse(At(b.GetSafeHwnd(), 3, 3)); },
         {N, H, N, H, IH}, 0},
        {"pressed again", press, {S, S, S, S, S}, 0},
        {"released outside", releaseOutside, {N, N, N, N, I}, 0},
        {"checked", [](ImageButtonTest&, CImageButton& b, Panel&) { b.SetCheck(true); }, {N, N, S, S, I}, 0},
        {"checked, hover", hover, {N, H, S, H, IH}, 0},
        {"checked, pressed inside", press, {S, S, N, N, S}, 0},
        {"checked, moved out", out, {N, N, S, S, N}, 0},
        {"checked, released outside", releaseOutside, {N, N, S, S, I}, 0},
        {"active, hover", [](ImageButtonTest&, CImageButton& b, Panel&) {
             b.SetActive(true);
             test::MoveMouse(Inside(b));
         }, {N, H, S, H, H}, 0},
        {"active, idle", away, {N, N, S, S, N}, 0},
        {"own window disabled", [](ImageButtonTest&, CImageButton& b, Panel&) { b.SetEnabled(false); },
         {D, D, H, D, D}, 0},
        {"disabled, unchecked", [](ImageButtonTest&, CImageButton& b, Panel&) { b.SetCheck(false); },
         {D, D, D, D, D}, 0},
        {"parent disabled", [](ImageButtonTest&, CImageButton& b, Panel& p) {
             // Re-enabling the button first means the disabled picture in this row comes from the
             // parent alone.
             b.SetEnabled(true);
             // The last row re-enables the panel, so the next column's button is made under an
             // enabled parent.
             EnableWindow(p.GetSafeHwnd(), false);
         }, {D, D, D, D, D}, 0},
        {"parent disabled, checked", [](ImageButtonTest&, CImageButton& b, Panel&) { b.SetCheck(true); },
         {D, D, H, D, D}, 0},
        {"parent enabled", [](ImageButtonTest&, CImageButton&, Panel& p) { EnableWindow(p.GetSafeHwnd(), true); },
         {N, N, S, S, N}, 0},
    };
    // Order matches the expect columns: values 0, 4, 8, 12 and 20.
    const UINT styles[] = {0, IBS_HOVER, IBS_TOGGLE, IBS_HOVER | IBS_TOGGLE, IBS_HOVER | IBS_TAG};
    for (int column = 0; column < 5; ++column) {
        const UINT style = styles[column];
        CImageButton b;
        Make(b, style);
        // Cleared after Make so the final check sees only clicks posted by the steps.
        panel.Clear();
        for (const Step& step : steps) {
            const size_t before = Clicks();
            step.act(*this, b, panel);
            // Lets posted messages and painting run before the pixel is read.
            test::RunUntilIdle();
            const Slot want = step.expect[column];
            // A single pixel at (5, 5) is compared with the colour of the expected slot's picture.
            EXPECT_EQ(Pixel(b.GetSafeHwnd(), 5, 5), SlotColor(style, want))
                << "style " << style << ", " << step.what << ": expected slot " << want;
            EXPECT_EQ(Clicks() - before, size_t(step.clicks)) << "style " << style << ", " << step.what;
        }
        // The click carried the id, BN_CLICKED and the button's handle; a
        // click never changes the checked state, the parent does.
        const std::vector<Posted> clicks = panel.Of(WM_COMMAND);
        // Exactly one click per style, from the "released inside" row.
        ASSERT_EQ(clicks.size(), 1u);
        // MAKEWPARAM puts ID in the low word and BN_CLICKED in the high word.
        EXPECT_EQ(clicks[0].wParam, MAKEWPARAM(ID, BN_CLICKED));
        EXPECT_EQ(clicks[0].lParam, LPARAM(b.GetSafeHwnd()));
        // After all rows, neither hover nor press has left the mouse captured.
        EXPECT_EQ(GetCapture(), 0u);
    }
}

TEST_F(ImageButtonTest, CheckBoxShowsItsFourPicturesAndLeavesTheCheckToItsParent) {
    CImageButton box;
    // Made with no picture names; the following checks show it is a 14-pixel-wide toggle.
    ASSERT_TRUE(box.CreateCheckBox(20, 30, panel.GetSafeHwnd(), 103));
    EXPECT_EQ(box.GetStyle(), IBS_TOGGLE);
    RECT r;
    GetClientRect(box.GetSafeHwnd(), &r);
    EXPECT_EQ(r.Width(), 14);
    struct Case {
        bool checked, enabled;
        const char* picture;
    };
    // One case for each checked/enabled pair, each with its own picture.
    for (const Case& c : {Case{false, true, "CheckBoxUncheck"}, Case{true, true, "CheckBoxChecked"},
                          Case{false, false, "CheckBoxUncheckDisable"}, Case{true, false, "CheckBoxCheckedDisable"}}) {
        box.SetCheck(c.checked);
        box.SetEnabled(c.enabled);
        test::RunUntilIdle();
        // (7, 7) is the middle of the 14-pixel box.
        EXPECT_EQ(Pixel(box.GetSafeHwnd(), 7, 7), Color(c.picture)) << c.picture;
    }
    box.SetEnabled(true);
    box.SetCheck(false);
    // A click on the enabled, unchecked box posts one WM_COMMAND.
    test::Click(At(box.GetSafeHwnd(), 7, 7));
    EXPECT_EQ(panel.Of(WM_COMMAND).size(), 1u);
    // The check stays false after the click; changing it is left to the parent.
    EXPECT_FALSE(box.GetCheck());
}

TEST_F(ImageButtonTest, WindowTextsSizesAndMissingPictures) {
    CImageButton plain, tag, missing;
    Make(plain, 0, 10, 10);
    // Placed at x 60 with id 155 so it does not overlap the plain button.
    Make(tag, IBS_HOVER | IBS_TAG, 60, 10, 155);
    EXPECT_EQ(GetWindowText(plain.GetSafeHwnd()), "Image Button");
    EXPECT_EQ(GetWindowText(tag.GetSafeHwnd()), "Tag Button");
    EXPECT_EQ(GetWindowStyle(plain.GetSafeHwnd()) & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(GetDlgCtrlID(tag.GetSafeHwnd()), 155);
    RECT r;
    GetWindowRect(plain.GetSafeHwnd(), &r);
    EXPECT_EQ(r.Width(), BUTTON_W);
    EXPECT_EQ(r.Height(), BUTTON_H);
    // Any missing picture: false and no window.
    EXPECT_FALSE(missing.Create(10, 50, panel.GetSafeHwnd(), 7, Name("Btn").c_str(), Name("BtnDisable").c_str(),
                                Name("Nothing").c_str(), Name("BtnHover").c_str(), 0));
    EXPECT_EQ(missing.GetSafeHwnd(), 0u);
    EXPECT_FALSE(missing.CreateTag(10, 50, panel.GetSafeHwnd(), 7, Name("TagActive").c_str(),
                                   Name("TagInactive").c_str(), Name("TagDisable").c_str(), Name("TagSelect").c_str(),
                                   Name("TagHover").c_str(), Name("Nothing").c_str(), 20));
    EXPECT_EQ(missing.GetSafeHwnd(), 0u);
}

TEST_F(ImageButtonTest, LosingTheCaptureEndsHoverAndCancelsAPress) {
    CImageButton b;
    Make(b, IBS_HOVER);
    Window other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_CHILD | WS_VISIBLE, 300, 200, 20, 20, panel.GetSafeHwnd(), 9));
    test::MoveMouse(Inside(b));
    EXPECT_EQ(Pixel(b.GetSafeHwnd(), 5, 5), Color("BtnHover"));
    EXPECT_EQ(GetCapture(), b.GetSafeHwnd());
    // Taking the capture to another window ends hover, so the plain picture returns.
    SetCapture(other.GetSafeHwnd());
    test::RunUntilIdle();
    EXPECT_EQ(Pixel(b.GetSafeHwnd(), 5, 5), Color("Btn"));
    ReleaseCapture();

    // A press whose capture goes (a message box, another window) is cancelled.
    test::MoveMouse(Inside(b));
    test::MouseDown(Inside(b));
    EXPECT_EQ(Pixel(b.GetSafeHwnd(), 5, 5), Color("BtnSelect"));
    // The capture moves away and is released at once, so the button sees it go while the button is
    // still down.
    SetCapture(other.GetSafeHwnd());
    ReleaseCapture();
    test::RunUntilIdle();
    // No longer pressed; hovered, as the pointer is still on it.
    EXPECT_EQ(Pixel(b.GetSafeHwnd(), 5, 5), Color("BtnHover"));
    // This release follows a cancelled press, so no click is posted.
    test::MouseUp(Inside(b));
    EXPECT_TRUE(panel.Of(WM_COMMAND).empty());
}

// A press that began outside the button must not become a click, even when the release lands on
// the button.
TEST_F(ImageButtonTest, AReleaseWithoutAPressOnTheButtonIsNoClick) {
    CImageButton b;
    Make(b, IBS_HOVER);
    // Pressed on the panel, released over the button.
    test::MouseDown(Away());
    test::MoveMouse(Inside(b));
    test::MouseUp(Inside(b));
    EXPECT_TRUE(panel.Of(WM_COMMAND).empty());
}

TEST_F(ImageButtonTest, TheClickIsPostedAfterTheButtonsOwnMessage) {
    CImageButton b;
    Make(b, 0);
    test::MouseDown(Inside(b));
    // Queues the left-button-up without running the loop.
    input::MouseButton(Inside(b), input::LEFT, false);
    DispatchThrough(WM_LBUTTONUP);
    // The button has handled its up message, yet the panel has nothing: the click is posted, not
    // sent.
    EXPECT_TRUE(panel.Of(WM_COMMAND).empty());
    EXPECT_TRUE(Queued(WM_COMMAND));
    test::RunUntilIdle();
    // Running the loop delivers the queued click.
    EXPECT_EQ(panel.Of(WM_COMMAND).size(), 1u);
}

TEST_F(ImageButtonTest, ToolTipTextIsAskedByControlId) {
    CImageButton b;
    Make(b, IBS_HOVER);
    // The panel answers the tooltip request from this map, keyed by control id.
    panel.tips[ID] = "Close";
    ASSERT_TRUE(EnableToolTips(panel.GetSafeHwnd()));
    test::MoveMouse(Inside(b));
    // Waits past the tooltip delay with some margin.
    test::RunFor(TOOLTIP_DELAY_MS + 300);
    EXPECT_EQ(test::ShownToolTip(), "Close");
    // The hover capture does not stop the tip from following the pointer.
    test::MoveMouse(Away());
    // The tip disappears off the button even though the button holds the hover capture.
    EXPECT_EQ(test::ShownToolTip(), "");
    EnableToolTips(panel.GetSafeHwnd(), false);
}

}  // namespace
}  // namespace ui_test
