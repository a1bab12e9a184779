// The view panel driven through plat::test, checked against the view options
// the frame handling reads, the state block and the virtual camera; and what
// both panels share: their layout, tool tips, disabled look and missing
// pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "PanelFixture.h"
#include "capture/ViewOptions.h"
#include "device/CameraConnection.h"
#include "files/SkinArchive.h"
#include "files/StateFile.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/ToolTip.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"

namespace panel_test {
namespace {

using V = CViewPanel;
using A = CAdjustPanel;

class ViewPanelTest : public PanelTest {
protected:
    // Each helper asserts that the driver found the control, then runs until idle so the handler
    // and whatever it posted have run before the next check.
    void Click(plat::UINT id) {
        ASSERT_TRUE(plat::test::ClickControl(view.GetSafeHwnd(), int(id)));
        plat::test::RunUntilIdle();
    }
    void Pick(plat::UINT id, int index) {
        ASSERT_TRUE(plat::test::PickComboItem(view.GetSafeHwnd(), int(id), index));
        plat::test::RunUntilIdle();
    }
    // StillSize reports through out-parameters; both start at 0, so a side it never sets shows as
    // 0.
    static std::pair<int, int> StillSize() {
        int w = 0, h = 0;
        Camera().StillSize(w, h);
        return {w, h};
    }
};

TEST_F(ViewPanelTest, CreationShowsTheStoredFormatAndCrossLine) {
    // Each row stores a format and a cross line before creating the panels, then checks what the
    // panel shows and what it writes back.
    struct Row {
        int resolution, quality, crossLine;
        int shownResolution, shownQuality, storedCrossLine;
    };
    for (const Row& r : {Row{9, 3, 1, 5, 1, 1}, Row{8, 2, 2, 8, 2, 2}, Row{-1, -1, 5, 5, 1, 0}}) {
        SCOPED_TRACE(r.resolution);
        StateBlock& s = GetStateBlock();
        s.resolution = r.resolution;
        s.quality = r.quality;
        s.crossLine = r.crossLine;
        CreatePanels();
        EXPECT_EQ(view.GetResolutionSelection(), r.shownResolution);
        EXPECT_EQ(view.GetQualitySelection(), r.shownQuality);
        // The corrected values are written back into the state block, not only shown.
        EXPECT_EQ(s.resolution, r.shownResolution);
        EXPECT_EQ(s.quality, r.shownQuality);
        EXPECT_EQ(s.crossLine, r.storedCrossLine);
        EXPECT_EQ(Checked(View(V::ID_BLACK_CROSS_LINE)), r.storedCrossLine == 1);
        EXPECT_EQ(Checked(View(V::ID_WHITE_CROSS_LINE)), r.storedCrossLine == 2);
        // Creation sends nothing.
        EXPECT_TRUE(Settings().empty());
        // Destroyed so that the next row's CreatePanels builds fresh panels from the new state.
        view.DestroyWindow();
        adjust.DestroyWindow();
    }
}

TEST_F(ViewPanelTest, ListsHoldTheirItemsAndSendTheChoice) {
    CreatePanels();
    // The lists are reached through their handles, and the casts rely on those children being
    // ComboBox windows.
    auto* resolution = static_cast<plat::ComboBox*>(plat::Window::FromHandle(View(V::ID_RESOLUTION)));
    auto* quality = static_cast<plat::ComboBox*>(plat::Window::FromHandle(View(V::ID_QUALITY)));
    ASSERT_EQ(resolution->GetCount(), 9);
    EXPECT_EQ(resolution->GetLBText(0), "10M(3712x2784)");
    EXPECT_EQ(resolution->GetLBText(7), "1M(1280x 960)");
    EXPECT_EQ(resolution->GetLBText(8), "VGA(640x480)");
    ASSERT_EQ(quality->GetCount(), 3);
    EXPECT_EQ(quality->GetLBText(0), "Best");
    EXPECT_EQ(quality->GetLBText(2), "Normal");

    // Index 8 is the VGA item, so the still size becomes 640 × 480 and the state block stores the
    // index.
    Pick(V::ID_RESOLUTION, 8);
    EXPECT_EQ(StillSize(), std::make_pair(640, 480));
    EXPECT_EQ(GetStateBlock().resolution, 8);
    Pick(V::ID_RESOLUTION, 0);
    EXPECT_EQ(StillSize(), std::make_pair(3712, 2784));
    // Quality index 2 arrives as the pair (17, 3), and LockFormat below sends (17, 1) for index 0,
    // so in both cases the value is the index plus one.
    Pick(V::ID_QUALITY, 2);
    EXPECT_EQ(Settings().back(), std::make_pair(17, 3));
    EXPECT_EQ(GetStateBlock().quality, 2);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ViewPanelTest, TenMegapixelsOnACameraWithoutThemFallsBackToThree) {
    camchip::emu::CameraConfig config;
    // With customSize off, the 10M item is refused, as the checks below expect.
    config.customSize = false;
    Camera().Reset(config);
    CreatePanels();
    // Picking 8 first moves the selection off 0, so the later pick of 0 is a change. Any box from
    // this first pick is cleared, so only the 10M refusal is counted.
    Pick(V::ID_RESOLUTION, 8);
    plat::test::ClearMessageBoxes();
    // The pick does not hold: the panel puts the selection back to 3M.
    plat::test::PickComboItem(view.GetSafeHwnd(), int(V::ID_RESOLUTION), 0);
    plat::test::RunUntilIdle();
    // The boxes are copied before clearing, so the count below sees only this pick.
    const auto boxes = plat::test::MessageBoxes();
    plat::test::ClearMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The camera does not support 10M resolution.");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].icon, plat::MB_ICONERROR);
    // Index 5 is the fallback, with a still size of 2048 × 1536.
    EXPECT_EQ(view.GetResolutionSelection(), 5);
    EXPECT_EQ(GetStateBlock().resolution, 5);
    EXPECT_EQ(StillSize(), std::make_pair(2048, 1536));

    // At start-up the same fallback is silent.
    GetStateBlock().resolution = 0;
    view.RestoreStoredFormat();
    EXPECT_EQ(GetStateBlock().resolution, 5);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ViewPanelTest, LockFormatResetsAndDisablesBothLists) {
    CreatePanels();
    Pick(V::ID_RESOLUTION, 8);
    Pick(V::ID_QUALITY, 2);
    // Cleared so that Settings below holds only what LockFormat sends.
    Camera().ClearRequests();
    // Locking resets resolution to 5 and quality to 0 and sends both, whatever was picked before.
    view.LockFormat(true);
    EXPECT_EQ(view.GetResolutionSelection(), 5);
    EXPECT_EQ(view.GetQualitySelection(), 0);
    EXPECT_EQ(GetStateBlock().resolution, 5);
    EXPECT_EQ(GetStateBlock().quality, 0);
    EXPECT_EQ(Settings(), (std::vector<std::pair<int, int>>{{16, 5}, {17, 1}}));
    EXPECT_EQ(StillSize(), std::make_pair(2048, 1536));
    EXPECT_FALSE(Enabled(View(V::ID_RESOLUTION)));
    EXPECT_FALSE(Enabled(View(V::ID_QUALITY)));
    view.LockFormat(false);
    EXPECT_TRUE(Enabled(View(V::ID_RESOLUTION)));
    EXPECT_TRUE(Enabled(View(V::ID_QUALITY)));
}

TEST_F(ViewPanelTest, ButtonsSetTheViewOptions) {
    CreatePanels();
    int fullScreen = 0, redraws = 0;
    // The counters show whether the panel calls the full-screen and redraw callbacks.
    view.SetFullScreenSwitch([&] { ++fullScreen; });
    view.SetPreviewRedraw([&] { ++redraws; });
    ViewOptions& options = GetViewOptions();
    struct Step {
        plat::UINT id;
        int flip;
        bool red, green, blue;
        int crossLine;
    };
    // The expected state is cumulative. flip goes 0 → 1 → 3 → 2: horizontal adds 1, vertical adds
    // 2, and a second horizontal click takes the 1 away. Each channel button toggles only its own
    // channel. The cross lines exclude each other: black gives 1, white gives 2, and clicking the
    // one already on gives 0.
    const Step steps[] = {
        {V::ID_HORIZONTAL_FLIP, 1, true, true, true, 0},
        {V::ID_VERTICAL_FLIP, 3, true, true, true, 0},
        {V::ID_HORIZONTAL_FLIP, 2, true, true, true, 0},
        {V::ID_RED, 2, false, true, true, 0},
        {V::ID_GREEN, 2, false, false, true, 0},
        {V::ID_BLUE, 2, false, false, false, 0},
        {V::ID_GREEN, 2, false, true, false, 0},
        {V::ID_BLACK_CROSS_LINE, 2, false, true, false, 1},
        {V::ID_WHITE_CROSS_LINE, 2, false, true, false, 2},
        {V::ID_WHITE_CROSS_LINE, 2, false, true, false, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        // Both the view options and the check marks of the buttons are compared, so the two cannot
        // drift apart.
        Click(s.id);
        EXPECT_EQ(options.flip, s.flip);
        EXPECT_EQ(options.red, s.red);
        EXPECT_EQ(options.green, s.green);
        EXPECT_EQ(options.blue, s.blue);
        EXPECT_EQ(Checked(View(V::ID_RED)), s.red);
        EXPECT_EQ(Checked(View(V::ID_GREEN)), s.green);
        EXPECT_EQ(Checked(View(V::ID_BLUE)), s.blue);
        EXPECT_EQ(GetStateBlock().crossLine, s.crossLine);
        EXPECT_EQ(Checked(View(V::ID_BLACK_CROSS_LINE)), s.crossLine == 1);
        EXPECT_EQ(Checked(View(V::ID_WHITE_CROSS_LINE)), s.crossLine == 2);
    }
    // With a camera the next frame shows the cross line; off-line the preview is redrawn.
    EXPECT_EQ(redraws, 0);
    // With the connection flag cleared, the same kind of click calls the redraw callback once.
    CameraConnectedFlag() = false;
    Click(V::ID_BLACK_CROSS_LINE);
    EXPECT_EQ(redraws, 1);
    Click(V::ID_FULL_SCREEN);
    EXPECT_EQ(fullScreen, 1);
}

TEST_F(ViewPanelTest, FocusValueShowsOnlyWhileTheReferenceIsOn) {
    CreatePanels();
    const plat::HWND box = view.GetFocusValueBox();
    const std::string before = Text(box);
    // A value given while the focus reference is off leaves the box as it was.
    view.ShowFocusValue(3.14159f);
    EXPECT_EQ(Text(box), before);
    Click(V::ID_FOCUS);
    EXPECT_TRUE(GetViewOptions().focusOn);
    EXPECT_TRUE(Checked(View(V::ID_FOCUS)));
    EXPECT_TRUE(Enabled(box));
    view.ShowFocusValue(3.14159f);
    // Shown with two decimals: 3.14159 becomes 3.14.
    EXPECT_EQ(Text(box), "3.14");
    Click(V::ID_FOCUS);
    EXPECT_FALSE(GetViewOptions().focusOn);
    EXPECT_FALSE(Checked(View(V::ID_FOCUS)));
    // Switching the reference off empties and disables the box, and later values are ignored.
    EXPECT_EQ(Text(box), "");
    EXPECT_FALSE(Enabled(box));
    view.ShowFocusValue(7.0f);
    EXPECT_EQ(Text(box), "");
}

TEST_F(PanelTest, ControlsStandWhereTheLayoutPutsThem) {
    CreatePanels();
    EXPECT_EQ(plat::GetWindowText(adjust.GetSafeHwnd()), "Panel 1");
    EXPECT_EQ(plat::GetWindowText(view.GetSafeHwnd()), "Panel 3");
    struct Place {
        bool adjustPanel;
        plat::UINT id;
        int x, y;  // main-window coordinates
    };
    // Each entry is the expected top-left corner of a child in the host's client coordinates.
    const Place places[] = {
        {true, 160, 661, 74},   {true, 103, 814, 76},   {true, 125, 706, 90},   {true, 162, 661, 111},
        {true, 131, 706, 127},  {true, 163, 661, 148},  {true, 123, 706, 163},  {true, 161, 661, 185},
        {true, 151, 706, 203},  {true, 164, 661, 224},  {true, 105, 718, 229},  {true, 150, 718, 246},
        {true, 106, 718, 264},  {true, 107, 718, 282},  {true, 108, 718, 300},  {true, 118, 715, 316},
        {true, 120, 715, 338},  {true, 121, 715, 359},  {true, 109, 718, 381},  {true, 110, 779, 381},
        {false, 144, 209, 559}, {false, 145, 245, 559}, {false, 136, 99, 561},  {false, 137, 131, 561},
        {false, 138, 163, 561}, {false, 135, 526, 548}, {false, 134, 561, 548}, {false, 133, 606, 548},
        {false, 142, 16, 561},  {false, 111, 382, 556}, {false, 113, 298, 556},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.id);
        const plat::HWND h = p.adjustPanel ? Adjust(p.id) : View(p.id);
        // A missing child stops this row before its position is read.
        ASSERT_NE(h, 0u);
        plat::RECT r;
        plat::GetWindowRect(h, &r);
        plat::POINT at{r.left, r.top};
        // GetWindowRect gives screen coordinates; converting them to the host makes the positions
        // independent of where the host window stands.
        plat::ScreenToClient(host.GetSafeHwnd(), &at);
        EXPECT_EQ(at.x, p.x);
        EXPECT_EQ(at.y, p.y);
    }
    // Ranges and pages.
    struct Range {
        plat::UINT id;
        int min, max, page;
    };
    // Slider ids with their expected minimum, maximum and page size.
    for (const Range& r : {Range{125, 1, 120, 5}, Range{131, 0, 100, 5}, Range{123, 16, 48, 2}, Range{151, 10, 40, 5},
                           Range{118, 32, 144, 5}, Range{120, 32, 144, 5}, Range{121, 32, 144, 5}}) {
        SCOPED_TRACE(r.id);
        // The cast relies on these ids being CImageSlider children of the adjust panel.
        auto* slider = static_cast<CImageSlider*>(plat::Window::FromHandle(Adjust(r.id)));
        EXPECT_EQ(slider->GetRangeMin(), r.min);
        EXPECT_EQ(slider->GetRangeMax(), r.max);
        EXPECT_EQ(slider->GetPageSize(), r.page);
    }
}

TEST_F(PanelTest, ToolTipsAreTheStringsOfTheIds) {
    CreatePanels();
    struct Tip {
        bool adjustPanel;
        plat::UINT id;
        const char* text;
    };
    for (const Tip& t : {Tip{true, 103, "Auto Exposure"}, Tip{true, 160, "Exposure"}, Tip{true, 164, "White Balance"},
                         Tip{false, 136, "R channel"}, Tip{false, 133, "Full Screen"},
                         Tip{false, 111, "Image Resolution"}}) {
        SCOPED_TRACE(t.id);
        // Moving to an empty point and waiting first lets the previous tip go away, so every row
        // starts from the same state.
        plat::test::MoveMouse(plat::POINT{300, 300});
        plat::test::RunFor(100);
        plat::test::MoveMouse(plat::test::ControlCenter(t.adjustPanel ? adjust.GetSafeHwnd() : view.GetSafeHwnd(),
                                                         int(t.id)));
        // Waits past the tool-tip delay, with 300 ms to spare, before reading the shown tip.
        plat::test::RunFor(plat::TOOLTIP_DELAY_MS + 300);
        EXPECT_EQ(plat::test::ShownToolTip(), t.text);
    }
}

TEST_F(PanelTest, ADisabledPanelShowsEveryChildDisabled) {
    CreatePanels();
    // Puts the white-balance controls into the manual state before any pixel is sampled.
    adjust.SelectWhiteBalance(A::WB_MANUAL, A::REASON_USER);
    plat::test::RunUntilIdle();
    // The look of a child inside a disabled panel is the look of the child
    // disabled on its own, and differs from its enabled look.
    struct Child {
        bool adjustPanel;
        plat::UINT id;
        int x, y;
    };
    // Each child comes with a client point whose colour depends on its enabled state.
    for (const Child& c : {Child{true, A::ID_WB_SAVE, 10, 12}, Child{true, 162, 8, 8},
                           Child{true, A::ID_BRIGHTNESS, 2, 10}, Child{true, A::ID_WB_AUTO, 7, 7},
                           Child{false, V::ID_HORIZONTAL_FLIP, 16, 16}, Child{false, V::ID_RED, 12, 12}}) {
        SCOPED_TRACE(c.id);
        const plat::HWND panel = c.adjustPanel ? adjust.GetSafeHwnd() : view.GetSafeHwnd();
        const plat::HWND child = plat::GetDlgItem(panel, int(c.id));
        const plat::COLORREF enabled = plat::test::WindowPixel(child, c.x, c.y);
        plat::EnableWindow(child, false);
        plat::test::RunUntilIdle();
        const plat::COLORREF disabledAlone = plat::test::WindowPixel(child, c.x, c.y);
        // The child is enabled again before the panel is disabled, so the next sample differs only
        // in the panel's state.
        plat::EnableWindow(child, true);
        plat::EnableWindow(panel, false);
        plat::test::RunUntilIdle();
        EXPECT_NE(disabledAlone, enabled);
        EXPECT_EQ(plat::test::WindowPixel(child, c.x, c.y), disabledAlone);
        plat::EnableWindow(panel, true);
        plat::test::RunUntilIdle();
        // Enabling the panel again must bring back the enabled look.
        EXPECT_EQ(plat::test::WindowPixel(child, c.x, c.y), enabled);
    }
    // Both panels as the main window disables them while it records.
    plat::EnableWindow(adjust.GetSafeHwnd(), false);
    plat::EnableWindow(view.GetSafeHwnd(), false);
    plat::test::RunUntilIdle();
    std::filesystem::create_directories(ZX_SCREENSHOT_DIR);
    EXPECT_TRUE(plat::test::SaveWindowScreenshot(host.GetSafeHwnd(), ZX_SCREENSHOT_DIR "/panels-disabled.png"));
}

TEST_F(PanelTest, AMissingPictureMeansNoPanel) {
    // With no skin archive loaded, Create fails and leaves neither panel with a window handle.
    ReleaseSkinArchive();
    EXPECT_FALSE(adjust.Create(655, 43, host.GetSafeHwnd(), 132));
    EXPECT_FALSE(view.Create(0, 532, host.GetSafeHwnd(), 139));
    EXPECT_EQ(adjust.GetSafeHwnd(), 0u);
    EXPECT_EQ(view.GetSafeHwnd(), 0u);
}

}  // namespace
}  // namespace panel_test
