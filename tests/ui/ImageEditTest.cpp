// CImageEdit and CImageStatic: the value box's text over its picture
// (centred or left-aligned, drawn only when there is one), its inner digits
// edit with IES_EDIT (typed into, refusing letters, hidden while disabled),
// GetValue's reading of the text, and the labels' two pictures.
#include <climits>

#include "SkinFixture.h"
#include "platform/controls/ControlDefs.h"
#include "platform/controls/Edit.h"
#include "platform/test/TestSeam.h"
#include "platform/window/MessageLoop.h"
#include "ui/ImageEdit.h"
#include "ui/ImageStatic.h"

using namespace plat;

namespace ui_test {
namespace {

// Builds value boxes with CreateDefault, and finds where ink starts over a known picture colour.
class ImageEditTest : public SkinTest {
protected:
    // Every box gets id 0xFFFF. The tests pass 1, 1 | IES_LEFT or IES_EDIT as flags.
    void Make(CImageEdit& e, UINT flags, int y = 40) {
        ASSERT_TRUE(e.CreateDefault(20, y, panel.GetSafeHwnd(), 0xFFFF, flags));
        test::RunUntilIdle();
    }
    // The first column where something other than the picture shows (the
    // text), -1 when the picture shows alone.
    static int InkLeft(HWND box, COLORREF picture) {
        // Scans columns left to right, each one top to bottom. For a left-aligned "42" this
        // returns 3 to 5.
        for (int x = 0; x < EDIT_W; ++x)
            for (int y = 0; y < EDIT_H; ++y)
                if (Pixel(box, x, y) != picture) return x;
        return -1;
    }
};

// Without IES_EDIT the box has no inner edit and paints its text itself.
TEST_F(ImageEditTest, ShowsItsTextCentredOrLeftAndNothingWhenEmpty) {
    CImageEdit centred, left;
    Make(centred, 1, 40);
    Make(left, 1 | IES_LEFT, 70);
    // A new box starts with a single blank as its text.
    EXPECT_EQ(GetWindowText(centred.GetSafeHwnd()), " ");
    EXPECT_TRUE(GetWindowStyle(centred.GetSafeHwnd()) & WS_TABSTOP);
    EXPECT_EQ(centred.GetInnerEdit(), 0u);
    const COLORREF picture = Color("Panel1Edit");
    EXPECT_EQ(InkLeft(centred.GetSafeHwnd(), picture), -1);  // one blank shows nothing

    // Setting the text shows it at once, without waiting for the loop.
    SetWindowText(centred.GetSafeHwnd(), "42");
    left.SetValue(42);
    EXPECT_EQ(GetWindowText(left.GetSafeHwnd()), "42");
    const int c = InkLeft(centred.GetSafeHwnd(), picture);
    const int l = InkLeft(left.GetSafeHwnd(), picture);
    // Left-aligned text starts 3 to 5 pixels in; centred text starts more than 10 pixels further
    // right.
    EXPECT_GE(l, 3);
    EXPECT_LE(l, 5);
    EXPECT_GT(c, l + 10);
    // Centred: as much room on the right as on the left.
    int right = -1;
    // Scans from the right; the loop stops at the first column that has ink.
    for (int x = EDIT_W - 1; x >= 0 && right < 0; --x)
        for (int y = 0; y < EDIT_H; ++y)
            if (Pixel(centred.GetSafeHwnd(), x, y) != picture) right = x;
    // The left margin c and the right margin EDIT_W - 1 - right agree within 2 pixels.
    EXPECT_NEAR(c, EDIT_W - 1 - right, 2);

    SetWindowText(centred.GetSafeHwnd(), "");
    EXPECT_EQ(InkLeft(centred.GetSafeHwnd(), picture), -1);

    // A disabled box shows its disabled picture and still draws its text from column 3 on.
    EnableWindow(left.GetSafeHwnd(), false);
    test::RunUntilIdle();
    EXPECT_EQ(Pixel(left.GetSafeHwnd(), EDIT_W - 2, 2), Color("Panel1EditDisable"));
    EXPECT_GE(InkLeft(left.GetSafeHwnd(), Color("Panel1EditDisable")), 3);
    EnableWindow(left.GetSafeHwnd(), true);
    // Disabling only the parent is enough to show the disabled picture.
    EnableWindow(panel.GetSafeHwnd(), false);
    test::RunUntilIdle();
    EXPECT_EQ(Pixel(centred.GetSafeHwnd(), EDIT_W - 2, 2), Color("Panel1EditDisable"));
}

// Leading blanks and a sign are accepted. Reading stops at the first non-digit ("1.5" gives 1,
// "abc" gives 0), and out-of-range values clamp to INT_MAX or INT_MIN.
TEST_F(ImageEditTest, GetValueReadsTheLeadingNumber) {
    CImageEdit box;
    Make(box, 1);
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"", 0},          {" ", 0},         {"42", 42},       {"  7 seconds", 7},
        {"-3", -3},       {"+8", 8},        {"abc", 0},       {"1.5", 1},
        {"2147483647", INT_MAX},            {"99999999999", INT_MAX},
        {"-2147483648", INT_MIN},           {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        SetWindowText(box.GetSafeHwnd(), c.text);
        EXPECT_EQ(box.GetValue(), c.value) << '"' << c.text << '"';
    }
    // SetValue writes the number as decimal text, sign included.
    box.SetValue(-17);
    EXPECT_EQ(GetWindowText(box.GetSafeHwnd()), "-17");
    EXPECT_EQ(box.GetValue(), -17);
}

TEST_F(ImageEditTest, InnerEditTakesDigitsAndHidesWhileDisabled) {
    CImageEdit box;
    Make(box, IES_EDIT);
    // The inner edit is a child of the box, found by IMAGE_EDIT_INNER_ID.
    const HWND inner = GetDlgItem(box.GetSafeHwnd(), IMAGE_EDIT_INNER_ID);
    ASSERT_NE(inner, 0u);
    EXPECT_EQ(inner, box.GetInnerEdit());
    EXPECT_EQ(GetClassName(inner), "EDIT");
    EXPECT_EQ(GetWindowStyle(inner) & (ES_NUMBER | ES_CENTER | ES_AUTOHSCROLL), ES_NUMBER | ES_CENTER | ES_AUTOHSCROLL);
    RECT r, outer;
    GetWindowRect(inner, &r);
    GetWindowRect(box.GetSafeHwnd(), &outer);
    // The inner edit is inset 2 pixels on every side of the box.
    EXPECT_EQ(r.left - outer.left, 2);
    EXPECT_EQ(r.top - outer.top, 2);
    EXPECT_EQ(outer.right - r.right, 2);
    EXPECT_EQ(outer.bottom - r.bottom, 2);
    EXPECT_TRUE(IsWindowVisible(inner));

    test::Click(At(inner, 5, 5));
    EXPECT_EQ(GetFocus(), inner);
    test::TypeText("12");
    // ES_NUMBER refuses the letter, which gives the single beep checked below.
    test::TypeText("a");
    EXPECT_EQ(GetWindowText(inner), "12");
    EXPECT_EQ(test::Beeps().size(), 1u);  // the letter was refused
    // GetValue reads what was typed into the inner edit.
    EXPECT_EQ(box.GetValue(), 12);

    // Both SetValue and SetWindowText on the outer box reach the inner edit's text.
    box.SetValue(35);
    EXPECT_EQ(GetWindowText(inner), "35");
    SetWindowText(box.GetSafeHwnd(), "7");
    EXPECT_EQ(GetWindowText(inner), "7");

    // Disabled: the inner edit hides and the box draws its text itself.
    const COLORREF off = Color("Panel1EditDisable");
    box.SetValue(9);
    EnableWindow(box.GetSafeHwnd(), false);
    test::RunUntilIdle();
    EXPECT_FALSE(IsWindowVisible(inner));
    const int ink = InkLeft(box.GetSafeHwnd(), off);
    EXPECT_GT(ink, 10);
    // The 2-pixel border the inner edit left uncovered now shows the disabled picture.
    EXPECT_EQ(Pixel(box.GetSafeHwnd(), 2, 2), off);
    // A value set meanwhile shows at once.
    box.SetValue(1234);
    test::RunUntilIdle();
    // The box is centred, so the wider "1234" starts further left than "9".
    EXPECT_LT(InkLeft(box.GetSafeHwnd(), off), ink);
    SetWindowText(box.GetSafeHwnd(), "");
    // Empty text draws nothing while disabled, as it does while enabled.
    EXPECT_EQ(InkLeft(box.GetSafeHwnd(), off), -1);
    EnableWindow(box.GetSafeHwnd(), true);
    test::RunUntilIdle();
    // Enabling the box shows the inner edit again.
    EXPECT_TRUE(IsWindowVisible(inner));
}

TEST_F(ImageEditTest, MissingPicturesCreateNothing) {
    CImageEdit box;
    // Only the disabled picture is missing here; that alone stops creation.
    EXPECT_FALSE(box.Create(0, 0, panel.GetSafeHwnd(), Name("Panel1Edit").c_str(), Name("Nothing").c_str(), 0xFFFF, 1));
    EXPECT_EQ(box.GetSafeHwnd(), 0u);
    CImageStatic label;
    // Here the first label picture is missing.
    EXPECT_FALSE(label.Create(0, 0, panel.GetSafeHwnd(), Name("Nothing").c_str(), Name("LabelDisable").c_str()));
    EXPECT_EQ(label.GetSafeHwnd(), 0u);
}

TEST_F(ImageEditTest, LabelShowsItsDisabledPictureWhenItOrItsParentIsDisabled) {
    CImageStatic label;
    ASSERT_TRUE(label.Create(100, 150, panel.GetSafeHwnd(), Name("Label").c_str(), Name("LabelDisable").c_str()));
    test::RunUntilIdle();
    EXPECT_EQ(GetWindowText(label.GetSafeHwnd()), "Image Static");
    EXPECT_EQ(GetDlgCtrlID(label.GetSafeHwnd()), 0xFFFF);
    RECT r;
    GetClientRect(label.GetSafeHwnd(), &r);
    // The label's client area is 20 by 10 pixels, so (10, 5) below is its middle.
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 10);
    struct Case {
        bool self, parent;
        const char* picture;
    };
    // Disabling either the label or its parent shows LabelDisable. The last case enables both
    // again and expects Label back.
    for (const Case& c : {Case{true, true, "Label"}, Case{false, true, "LabelDisable"},
                          Case{true, false, "LabelDisable"}, Case{true, true, "Label"}}) {
        EnableWindow(label.GetSafeHwnd(), c.self);
        EnableWindow(panel.GetSafeHwnd(), c.parent);
        test::RunUntilIdle();
        EXPECT_EQ(Pixel(label.GetSafeHwnd(), 10, 5), Color(c.picture)) << c.self << c.parent;
    }
}

}  // namespace
}  // namespace ui_test
