// CImageComboBox: sized to its picture (the creation height sizes only the
// list), the current item painted at (4, 4) in the button-text or grey-text
// colour, and CBN_SELCHANGE to the parent when the user picks an item.
#include "SkinFixture.h"
#include "platform/controls/ControlDefs.h"
#include "platform/test/TestSeam.h"
#include "platform/window/MessageLoop.h"
#include "ui/ImageComboBox.h"

using namespace plat;

namespace ui_test {
namespace {

constexpr UINT ID = 111;

class ImageComboBoxTest : public SkinTest {
protected:
    void Make(CImageComboBox& c) {
        ASSERT_TRUE(c.SetPicture(Name("Combo").c_str()));
        ASSERT_TRUE(c.Create(WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, RECT{40, 30, 164, 115},
                             panel.GetSafeHwnd(), ID));
        for (const char* item : {"10M(3712x2784)", "8M(3264x2448)", "6M(2816x2112)", "5M(2592x1944)",
                                 "4M(2304x1728)", "3M(2048x1536)", "2M(1600x1200)", "1M(1280x 960)", "VGA(640x480)"})
            c.AddString(item);
        test::RunUntilIdle();
    }
    // Pixels of one colour in the text area right of (4, 4).
    static int Count(HWND combo, COLORREF color) {
        int n = 0;
        for (int y = 4; y < COMBO_H; ++y)
            for (int x = 4; x < COMBO_W - 10; ++x) n += Pixel(combo, x, y) == color;
        return n;
    }
};

TEST_F(ImageComboBoxTest, TakesThePicturesSizeAndPaintsTheCurrentItem) {
    CImageComboBox c;
    Make(c);
    RECT r;
    GetClientRect(c.GetSafeHwnd(), &r);
    EXPECT_EQ(r.Width(), COMBO_W);
    EXPECT_EQ(r.Height(), COMBO_H);
    const COLORREF picture = Color("Combo");
    // No item yet: only the picture, drawn one row down.
    EXPECT_EQ(Pixel(c.GetSafeHwnd(), COMBO_W - 3, 1), picture);
    EXPECT_EQ(Count(c.GetSafeHwnd(), picture), (COMBO_H - 4) * (COMBO_W - 14));
    EXPECT_EQ(SendMessage(c.GetSafeHwnd(), CB_SETCURSEL, 5, 0), 5);
    test::RunUntilIdle();
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    EXPECT_GT(Count(c.GetSafeHwnd(), text), 10);
    // Nothing of the text above or left of (4, 4).
    for (int x = 0; x < COMBO_W; ++x) EXPECT_EQ(Pixel(c.GetSafeHwnd(), x, 3), picture) << x;
    for (int y = 1; y < COMBO_H; ++y) EXPECT_EQ(Pixel(c.GetSafeHwnd(), 3, y), picture) << y;

    for (HWND disabled : {c.GetSafeHwnd(), panel.GetSafeHwnd()}) {
        EnableWindow(disabled, false);
        InvalidateRect(c.GetSafeHwnd(), nullptr, true);
        test::RunUntilIdle();
        EXPECT_EQ(Count(c.GetSafeHwnd(), text), 0);
        EXPECT_GT(Count(c.GetSafeHwnd(), GetSysColor(COLOR_GRAYTEXT)), 10);
        EnableWindow(disabled, true);
    }
}

TEST_F(ImageComboBoxTest, PickingAnItemNotifiesTheParentAndTheListKeepsTheCreationHeight) {
    CImageComboBox c;
    Make(c);
    c.SetCurSel(0);
    test::RunUntilIdle();
    ASSERT_TRUE(test::PickComboItem(panel.GetSafeHwnd(), ID, 8));
    EXPECT_EQ(SendMessage(c.GetSafeHwnd(), CB_GETCURSEL, 0, 0), 8);
    std::vector<UINT> codes;
    for (const Posted& p : panel.Of(WM_COMMAND))
        if (LOWORD(p.wParam) == ID) codes.push_back(HIWORD(p.wParam));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_SELCHANGE), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_CLOSEUP), 1);
    // The list hangs below the picture, as wide as it, and scrolled to the
    // last of the nine items: the 85 pixels given at creation hold fewer.
    RECT list, box;
    GetWindowRect(c.ListWindow(), &list);
    GetWindowRect(c.GetSafeHwnd(), &box);
    EXPECT_EQ(list.top, box.bottom);
    EXPECT_EQ(list.Width(), COMBO_W);
    EXPECT_LT(c.VisibleRows(), 9);
    EXPECT_LE(list.Height(), 85);
    // The box shows the new item at once (redrawn on the close-up).
    EXPECT_GT(Count(c.GetSafeHwnd(), GetSysColor(COLOR_BTNTEXT)), 10);
}

TEST_F(ImageComboBoxTest, WithoutItsPictureTheComboBoxIsNotMade) {
    CImageComboBox c;
    EXPECT_FALSE(c.SetPicture(Name("Nothing").c_str()));
}

}  // namespace
}  // namespace ui_test
