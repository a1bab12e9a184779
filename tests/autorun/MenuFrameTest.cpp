// Frames and buttons on the menu window, driven through the input path:
// what each state shows, where a button is hit, what a press, a move and a
// release do, the description picture and the click sounds.
#include "autorun/MenuFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "autorun/MenuMessages.h"
#include "platform/media/Sound.h"
#include "platform/window/Cursor.h"

namespace {

using namespace menutest;
using Argv = std::vector<std::string>;

// Each test starts with the menu window already open and hidden, and loads its own script through
// LoadMenu below, so every frame comes in through the loader and the window's message queue.
class MenuFrameTest : public MenuWindowTest {
protected:
    // Loads a script whose buttons run "%EXECUTE% <n>" and answers their starts.
    void LoadMenu(const std::string& text) {
        // One queued answer for each start a button press can make, up to eight, so that commands
        // run without a real program and still show up in Starts().
        for (int i = 0; i < 8; ++i) plat::test::QueueProgramStartAnswer(33);
        ASSERT_TRUE(Load(Script("menu.ini", text)));
        // Load() runs the queue until idle, so by this point the posted frame has been installed
        // or rejected.
        ASSERT_NE(Frame(), nullptr) << "the frame was not installed";
    }
    // The at() call throws on an index past the frame's buttons, so a test that asks for a button
    // the script did not make fails loudly.
    CMenuButton& Button(size_t i) const { return *Frame()->Buttons().at(i); }
};

// The window stays hidden until the first frame arrives, and the 640 x 480 background then covers
// the client area from corner to corner.
TEST_F(MenuFrameTest, TheFirstFrameShowsTheHiddenWindow) {
    EXPECT_FALSE(plat::IsWindowVisible(Hwnd()));
    LoadMenu(FrameSection(0));
    EXPECT_TRUE(plat::IsWindowVisible(Hwnd()));
    EXPECT_EQ(Frame()->Buttons().size(), 0u);
    EXPECT_EQ(Pixel(0, 0), kBackground.Ref());
    EXPECT_EQ(Pixel(639, 479), kBackground.Ref());
}

// A missing TotalButtons key is read as zero buttons, and unlike the missing keys in
// MissingOrBadPictures no message box is shown for it.
TEST_F(MenuFrameTest, AFrameWithoutTotalButtonsStillShows) {
    LoadMenu("[Frame]\nBackgroundBitmap=%APP_DIR%/bg.bmp\nDescriptionFontSize=20\n");
    EXPECT_TRUE(Frame()->Buttons().empty());
    EXPECT_TRUE(plat::IsWindowVisible(Hwnd()));
}

// The button's picture is 40 x 30 at (100, 100), so (105, 105) lies inside it and (99, 105) lies
// on the background just left of it.
TEST_F(MenuFrameTest, EachStateShowsItsPicture) {
    LoadMenu(FrameSection(1) + ButtonSection(1, 100, 100, "%EXECUTE% one"));
    EXPECT_EQ(Pixel(105, 105), kNormal.Ref());
    EXPECT_EQ(Pixel(99, 105), kBackground.Ref());
    Move(110, 110);
    EXPECT_EQ(Button(0).GetState(), CMenuButton::HILIGHT);
    EXPECT_EQ(Pixel(105, 105), kHilight.Ref());
    Down(110, 110);
    EXPECT_EQ(Pixel(105, 105), kClick.Ref());
    // A press only changes the picture; the command runs on the release, shown by the single start
    // with argv {"one"} after Up.
    EXPECT_TRUE(Starts().empty()) << "commands run on release";
    Up(110, 110);
    EXPECT_EQ(Pixel(105, 105), kNormal.Ref());
    EXPECT_EQ(Starts(), std::vector<Argv>{{"one"}});

    // Nothing in the scripts disables a button; one that is disabled shows
    // its picture and is never hit.
    Move(300, 300);
    Button(0).SetState(CMenuButton::DISABLE);
    plat::test::RunUntilIdle();
    EXPECT_EQ(Pixel(105, 105), kDisable.Ref());
    Move(110, 110);
    EXPECT_EQ(Frame()->HoveredButton(), nullptr);
    Down(110, 110);
    Up(110, 110);
    // The count is still the one start from before the disable, so the press and release on a
    // disabled button ran nothing.
    EXPECT_EQ(Starts().size(), 1u);
}

// The stack picture is 40 wide and 4 x 30 tall, one band for each state in the order normal,
// click, disable, hilight; a compact button cuts it into quarters.
TEST_F(MenuFrameTest, CompactButtonsShowTheirQuarterOfTheStack) {
    Bands(40, 30, {kNormal, kClick, kDisable, kHilight}).Write(m_dir.File("stack.bmp"));
    LoadMenu(FrameSection(1) +
             "[Button1]\nCompactBitmap=yes\nBitmapPosX=200\nBitmapPosY=50\nBitmapNormalMode=%APP_DIR%/stack.bmp\n"
             "Description=Compact\nRun=%EXECUTE% compact\n");
    // The button's rectangle is one quarter, 40 x 30, so it ends at y = 80 even though the picture
    // is 120 rows high.
    EXPECT_EQ(Button(0).Rect(), (plat::RECT{200, 50, 240, 80}));
    EXPECT_EQ(Pixel(210, 79), kNormal.Ref());
    EXPECT_EQ(Pixel(210, 80), kBackground.Ref()) << "only one quarter is drawn";
    Move(210, 60);
    EXPECT_EQ(Pixel(210, 60), kHilight.Ref());
    Down(210, 60);
    EXPECT_EQ(Pixel(210, 60), kClick.Ref());
    Up(210, 60);
    EXPECT_EQ(Pixel(210, 60), kNormal.Ref());
}

// Button 1 spans 100..140 by 100..130 and the hit test takes both far edges, so (140, 130) hits
// while (141, 110) and (110, 131) miss.
TEST_F(MenuFrameTest, HitTestTakesTheEdgesAndLeavesTheMaskHoles) {
    // A black mask with a white 10 x 10 corner: the corner is a hole.
    bmptest::Bmp mask = Bands(40, 30, {Rgb{0, 0, 0}});
    // White is written into the top 10 rows and the left 10 columns of the 24-bit mask, and those
    // pixels are where presses fall through.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) mask.Row(y)[3 * x] = mask.Row(y)[3 * x + 1] = mask.Row(y)[3 * x + 2] = 255;
    mask.Write(m_dir.File("mask.bmp"));
    // The same shape as a 1-bit mask with a palette.
    bmptest::Bmp mono = BlackAndWhite(40, 30, 1, 0);
    // In the 1-bit rows, 0xFF sets the first 8 pixels and 0xC0 sets the next 2, which gives 10
    // white pixels with palette index 1, the same 10 x 10 corner as mask.bmp.
    for (int y = 0; y < 10; ++y) mono.Row(y)[0] = 0xFF, mono.Row(y)[1] = 0xC0;
    mono.Write(m_dir.File("mono.bmp"));
    LoadMenu(FrameSection(3) + ButtonSection(1, 100, 100, "%EXECUTE% one") +
             ButtonSection(2, 300, 100, "%EXECUTE% two", "b", "ButtonMask=%APP_DIR%/mask.bmp\n") +
             ButtonSection(3, 300, 300, "%EXECUTE% three", "b", "ButtonMask=%APP_DIR%/mono.bmp\n"));
    // Buttons 2 and 3 have their holes at x 300..309, so (309, 109) is still in the hole and (310,
    // 105) is the first column that hits.
    struct Case {
        plat::POINT pt;
        int hovered;  // button index, -1 none
    } cases[] = {
        {{100, 100}, 0}, {{140, 130}, 0}, {{141, 110}, -1}, {{110, 131}, -1}, {{99, 110}, -1},
        {{305, 105}, -1}, {{309, 109}, -1}, {{310, 105}, 1}, {{305, 110}, 1}, {{340, 130}, 1},
        {{305, 305}, -1}, {{310, 305}, 2}, {{340, 330}, 2},
    };
    // Each point is reached by a move on its own, and the hovered button is compared by address
    // with the frame's button at that index.
    for (const Case& c : cases) {
        Move(c.pt.x, c.pt.y);
        const CMenuButton* expected = c.hovered < 0 ? nullptr : &Button(size_t(c.hovered));
        EXPECT_EQ(Frame()->HoveredButton(), expected) << c.pt.x << "," << c.pt.y;
    }
    EXPECT_TRUE(m_boxes.Texts().empty()) << "reading a 1-bit mask shows nothing";
}

// Moving within the same button keeps the hand, and once the pointer leaves, the button drops back
// to NORMAL.
TEST_F(MenuFrameTest, PointerSetsTheHandOverButtonsAndTheArrowElsewhere) {
    LoadMenu(FrameSection(1) + ButtonSection(1, 100, 100, "%EXECUTE% one"));
    Move(300, 300);
    EXPECT_EQ(plat::GetCursor(), plat::LoadCursor(plat::IDC_ARROW));
    Move(110, 110);
    EXPECT_EQ(plat::GetCursor(), plat::LoadCursor(plat::IDC_HAND));
    Move(120, 110);
    EXPECT_EQ(plat::GetCursor(), plat::LoadCursor(plat::IDC_HAND));
    Move(300, 300);
    EXPECT_EQ(plat::GetCursor(), plat::LoadCursor(plat::IDC_ARROW));
    EXPECT_EQ(Button(0).GetState(), CMenuButton::NORMAL);
}

// The press captures the pointer: the button stays in CLICK while the pointer is away, the release
// far off still runs the command, and capture is released afterwards.
TEST_F(MenuFrameTest, PressMoveOffAndReleaseStillRunsTheCommand) {
    LoadMenu(FrameSection(1) + ButtonSection(1, 100, 100, "%EXECUTE% one"));
    Move(110, 110);
    Down(110, 110);
    Move(400, 400);
    EXPECT_EQ(Button(0).GetState(), CMenuButton::CLICK) << "a pressed button stays pressed";
    EXPECT_EQ(Frame()->HoveredButton(), nullptr);
    Up(400, 400);
    EXPECT_EQ(Starts(), std::vector<Argv>{{"one"}});
    EXPECT_EQ(Button(0).GetState(), CMenuButton::NORMAL);
    EXPECT_EQ(Pixel(105, 105), kNormal.Ref());
    EXPECT_EQ(plat::GetCapture(), plat::HWND(0));
}

// The two buttons overlap at (130, 120); only the first one hovers, but a press takes both, and
// the release runs them in the order of their sections.
TEST_F(MenuFrameTest, OverlappingButtonsArePressedTogetherAndRunInOrder) {
    LoadMenu(FrameSection(2) + ButtonSection(1, 100, 100, "%EXECUTE% first") +
             ButtonSection(2, 120, 110, "%EXECUTE% second"));
    Move(130, 120);
    EXPECT_EQ(Frame()->HoveredButton(), &Button(0)) << "only the first is highlighted";
    EXPECT_EQ(Button(1).GetState(), CMenuButton::NORMAL);
    Down(130, 120);
    EXPECT_EQ(Button(0).GetState(), CMenuButton::CLICK);
    EXPECT_EQ(Button(1).GetState(), CMenuButton::CLICK);
    Up(130, 120);
    EXPECT_EQ(Starts(), (std::vector<Argv>{{"first"}, {"second"}}));
}

// Both positions are clamped to the range -32767..32767 before the 40 x 30 size is added, so right
// = 32767 + 40 = 32807 does not overflow.
TEST_F(MenuFrameTest, ButtonPositionsAreClampedBeforeSizesAreAdded) {
    LoadMenu(FrameSection(2) + "[Button1]\nBitmapPosX=2147483647\nBitmapPosY=\nBitmapNormalMode=%APP_DIR%/b-normal.bmp\n"
                               "Description=far\nRun=x\n" +
             "[Button2]\nBitmapPosX=-99999\nBitmapPosY=5\nBitmapNormalMode=%APP_DIR%/b-normal.bmp\n"
             "Description=far\nRun=x\n");
    // BitmapPosY has an empty value here and ends at -32767, the low end of the clamp.
    EXPECT_EQ(Button(0).Rect(), (plat::RECT{32767, -32767, 32807, -32737}));
    EXPECT_EQ(Button(1).Rect(), (plat::RECT{-32767, 5, -32727, 35}));
}

// Each bad script still loads as a file, so Load returns true, but the frame it builds is thrown
// away with the expected message boxes and the first frame stays on screen.
TEST_F(MenuFrameTest, MissingOrBadPicturesRejectTheFrameAndTheCurrentOneStays) {
    LoadMenu(FrameSection(1) + ButtonSection(1, 100, 100, "%EXECUTE% one"));
    const CMenuFrame* current = Frame();
    // This text is long enough to be read but is not a bitmap, so it brings the "cannot be
    // congnized" message and not the not-found one.
    m_dir.Write("bad.bmp", "this is not a bitmap file at all, though it is long enough");
    const std::string dir = m_dir.Path();
    struct Case {
        std::string script;
        std::vector<std::string> messages;
    } cases[] = {
        {"[Frame]\nTotalButtons=0\n",
         {"The entry \"BackgroundBitmap\" cannot be found \r\nin section [Frame], which is \r\nin  the file \"" + dir +
          "/next.ini\"."}},
        {"[Frame]\nBackgroundBitmap=%APP_DIR%/none.bmp\n",
         {"The specified file was not found, named \r\n" + dir + "/none.bmp ."}},
        {"[Frame]\nBackgroundBitmap=%APP_DIR%/bad.bmp\n",
         {"This bitmap cannot be congnized. The file name \r\nis \"" + dir + "/bad.bmp\"."}},
        {FrameSection(2) + ButtonSection(1, 0, 0, "x"),
         {"The section [Button2] cannot be found \r\nin the file \"" + dir + "/next.ini\"."}},
        {FrameSection(1) + "[Button1]\nCompactBitmap=YES\nBitmapNormalMode=%APP_DIR%/b-normal.bmp\nRun=x\n",
         {"The entry \"BitmapPosX\" cannot be found \r\nin section [Button1], which is \r\nin  the file \"" + dir +
              "/next.ini\".",
          "The entry \"BitmapPosY\" cannot be found \r\nin section [Button1], which is \r\nin  the file \"" + dir +
              "/next.ini\".",
          "The entry \"Description\" cannot be found \r\nin section [Button1], which is \r\nin  the file \"" + dir +
              "/next.ini\"."}},
    };
    for (const Case& c : cases) {
        m_boxes.Clear();
        // All cases are written to the same next.ini, which is why each expected message names
        // that file.
        EXPECT_TRUE(Load(Script("next.ini", c.script))) << "the script itself was there";
        EXPECT_EQ(m_boxes.Texts(), c.messages) << c.script;
        // Frame() is compared by address, so this checks that the old frame object was kept and
        // not rebuilt from menu.ini.
        EXPECT_EQ(Frame(), current) << c.script;
        EXPECT_EQ(Pixel(105, 105), kNormal.Ref());
    }
    m_boxes.Clear();
    // A script that does not exist makes LoadScript return false, and it gives the same not-found
    // message used for a missing picture.
    EXPECT_FALSE(Load(m_dir.File("absent.ini")));
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"The specified file was not found, named \r\n" + dir +
                                                        "/absent.ini ."});
    EXPECT_EQ(Frame(), current);
}

// The area needs all four keys, sizes above zero and at most 4096, and a position that does not
// overflow once the size is added: 2147483600 + 100 is past 2147483647.
TEST_F(MenuFrameTest, DescriptionAreaNeedsFourSensibleValues) {
    struct Case {
        std::string keys;
        bool present;
    } cases[] = {
        {"DescriptionAreaPosX=10\nDescriptionAreaPosY=10\nDescriptionAreaWidth=100\nDescriptionAreaHeight=20\n", true},
        {"DescriptionAreaPosX=0\nDescriptionAreaPosY=0\nDescriptionAreaWidth=0\nDescriptionAreaHeight=0\n", false},
        {"DescriptionAreaPosX=10\nDescriptionAreaPosY=10\nDescriptionAreaWidth=100\n", false},
        {"DescriptionAreaPosX=10\nDescriptionAreaPosY=10\nDescriptionAreaWidth=-100\nDescriptionAreaHeight=20\n",
         false},
        {"DescriptionAreaPosX=10\nDescriptionAreaPosY=10\nDescriptionAreaWidth=4097\nDescriptionAreaHeight=20\n",
         false},
        {"DescriptionAreaPosX=10\nDescriptionAreaPosY=10\nDescriptionAreaWidth=4096\nDescriptionAreaHeight=4096\n",
         true},
        {"DescriptionAreaPosX=2147483600\nDescriptionAreaPosY=10\nDescriptionAreaWidth=100\nDescriptionAreaHeight=20\n",
         false},
    };
    // Every case loads a fresh frame with no buttons over the last one, so each check reads only
    // that case's keys.
    for (const Case& c : cases) {
        LoadMenu(FrameSection(0, c.keys + "Description=Hello\n"));
        EXPECT_EQ(Frame()->HasDescriptionArea(), c.present) << c.keys;
        EXPECT_EQ(Frame()->DescriptionPicture() != nullptr, c.present) << c.keys;
    }
}

// The description text in a solid colour over a solid background: where the
// text is fully drawn, each transparency gives a known blend.
TEST_F(MenuFrameTest, TransparencyBlendsTheTextWithTheBackground) {
    // The area spans x 20..620 and y 380..460 over the solid kBackground, so the blend at any
    // fully covered pixel depends only on the transparency.
    const std::string area =
        "DescriptionAreaPosX=20\nDescriptionAreaPosY=380\nDescriptionAreaWidth=600\nDescriptionAreaHeight=80\n"
        "DescriptionFontColorRed=255\nDescriptionFontColorGreen=255\nDescriptionFontColorBlue=0\n"
        "DescriptionFontStyle=BOLD\nDescription=HHHH\n";
    const std::string font = "DescriptionFontSize=60\nDescriptionFontFace=DejaVu Sans\n";
    // With transparency 0 the text is opaque, so the first pixel in exact yellow is one the glyphs
    // cover fully, and it is then reused for the other two loads.
    LoadMenu(FrameSection(0, area + "DescriptionFontTransparency=0\n", font));
    plat::POINT solid{-1, -1};
    for (int y = 380; y < 460 && solid.x < 0; ++y)
        for (int x = 20; x < 620 && solid.x < 0; ++x)
            if (Pixel(x, y) == plat::RGB(255, 255, 0)) solid = plat::POINT{x, y};
    ASSERT_GE(solid.x, 0) << "no pixel shows the text colour";
    EXPECT_EQ(Pixel(19, solid.y), kBackground.Ref()) << "nothing drawn outside the area";

    // Each byte = (text * (255 - T) + background * T) / 255.
    auto blend = [](int text, int back, int t) { return uint8_t((text * (255 - t) + back * t) / 255); };
    LoadMenu(FrameSection(0, area + "DescriptionFontTransparency=128\n", font));
    // With kBackground (10, 20, 30) and T = 128 the expected colour is ((255*127 + 10*128)/255,
    // (255*127 + 20*128)/255, 30*128/255) = (132, 137, 15).
    EXPECT_EQ(Pixel(solid.x, solid.y), plat::RGB(blend(255, kBackground.r, 128), blend(255, kBackground.g, 128),
                                                 blend(0, kBackground.b, 128)));
    LoadMenu(FrameSection(0, area + "DescriptionFontTransparency=255\n", font));
    // At 255 the text adds nothing, so the pixel is exactly the background.
    EXPECT_EQ(Pixel(solid.x, solid.y), kBackground.Ref());
}

// Entering the button changes only its own picture and the description text, so every presented
// rectangle must fall inside the union of the two.
TEST_F(MenuFrameTest, HoverShowsTheButtonsDescriptionRepaintingOnlyWhatChanged) {
    const std::string area =
        "DescriptionAreaPosX=20\nDescriptionAreaPosY=400\nDescriptionAreaWidth=600\nDescriptionAreaHeight=60\n"
        "DescriptionFontColorRed=255\nDescription=Frame text\n";
    LoadMenu(FrameSection(1, area) + ButtonSection(1, 100, 100, "x"));
    // Drawing left over from the load is taken and thrown away, so only what the hover repaints is
    // checked.
    plat::test::TakePresented();
    Move(110, 110);
    const plat::RECT allowed = plat::UnionRect(plat::RECT{20, 400, 620, 460}, Button(0).Rect());
    std::vector<std::pair<plat::HWND, plat::RECT>> presented = plat::test::TakePresented();
    ASSERT_FALSE(presented.empty());
    plat::POINT origin{0, 0};
    plat::ClientToScreen(Hwnd(), &origin);
    plat::RECT window;
    plat::GetWindowRect(Hwnd(), &window);
    for (auto& [hwnd, r] : presented) {
        // Presented rectangles are in window coordinates; make them client ones.
        plat::RECT client{r.left - (origin.x - window.left), r.top - (origin.y - window.top),
                          r.right - (origin.x - window.left), r.bottom - (origin.y - window.top)};
        // A rectangle lies inside allowed exactly when adding it to allowed leaves allowed
        // unchanged.
        EXPECT_EQ(plat::UnionRect(client, allowed), allowed)
            << client.left << "," << client.top << "," << client.right << "," << client.bottom;
    }
}

TEST_F(MenuFrameTest, TheFirstClickSoundPlaysToItsEndLaterOnesDoNot) {
    // The file only has to exist; the sound is recorded by the test platform and not decoded.
    m_dir.Write("click.wav", "RIFF");
    LoadMenu(FrameSection(2) + ButtonSection(1, 100, 100, "x", "b", "ClickSound=%APP_DIR%/click.wav\n") +
             ButtonSection(2, 300, 100, "y"));
    // Two press and release pairs on the first button give two records; the second button has no
    // ClickSound and adds none.
    for (int i = 0; i < 2; ++i) {
        Down(110, 110);
        Up(110, 110);
    }
    Down(310, 110);
    Up(310, 110);
    std::vector<plat::test::SoundRecord> sounds = plat::test::Sounds();
    ASSERT_EQ(sounds.size(), 2u) << "the silent button plays nothing";
    EXPECT_EQ(sounds[0].sound, m_dir.File("click.wav"));
    EXPECT_EQ(sounds[0].flags, plat::media::SND_FILENAME | plat::media::SND_NODEFAULT);
    // The flags are also checked as a raw number, so a change in the flag constants would show
    // here.
    EXPECT_EQ(sounds[0].flags, 0x20002u);
    // The later play of the same sound uses different flags from the first, which matches the
    // test's name.
    EXPECT_EQ(sounds[1].flags, 0x20001u);
    EXPECT_EQ(m_window->ClickSoundsPlayed(), 2);

    // Only the current frame's own sounds are played, whoever asks.
    const char* stranger = "/etc/passwd";
    // The path is sent straight to the window; because it is none of the current frame's sounds,
    // no record is added.
    plat::SendMessage(Hwnd(), WM_PLAY_CLICK_SOUND, 0, plat::LPARAM(stranger));
    EXPECT_EQ(plat::test::Sounds().size(), 2u);
}

// The %NEW_FRAME% command loads the script that follows it, and the new frame replaces the old one
// on release, leaving two entries in the loader's history.
TEST_F(MenuFrameTest, ANewFrameReplacesTheCurrentOneFromAButton) {
    Bands(640, 480, {Rgb{0, 90, 0}}).Write(m_dir.File("second.bmp"));
    Script("second.ini", "[Frame]\nBackgroundBitmap=%APP_DIR%/second.bmp\nDescriptionFontSize=20\n");
    LoadMenu(FrameSection(1) + ButtonSection(1, 100, 100, "%NEW_FRAME%%APP_DIR%/second.ini"));
    Down(110, 110);
    Up(110, 110);
    EXPECT_EQ(Pixel(300, 300), plat::RGB(0, 90, 0));
    EXPECT_EQ(m_loader.HistorySize(), 2u);
}

// The loader keeps a count of frames it has posted but not yet seen installed, and this test
// follows that count through its three paths.
TEST_F(MenuFrameTest, FramesOnTheirWayAreFreedAndStrangersIgnored) {
    LoadMenu(FrameSection(0));
    const CMenuFrame* current = Frame();
    // A value no loader posted (another program can post to our window).
    plat::PostMessage(Hwnd(), WM_FRAME_READY, 0, plat::LPARAM(0x1234));
    plat::test::RunUntilIdle();
    EXPECT_EQ(Frame(), current);

    // Posted, then the window goes before the message is handled: the
    // frame stays listed until the end frees it.
    ASSERT_TRUE(m_loader.LoadScript(m_dir.File("menu.ini")));
    // The frame is posted but not yet handled, because the queue has not been run.
    EXPECT_EQ(m_loader.PostedFrames(), 1u);
    m_window->DestroyWindow();
    plat::test::RunUntilIdle();
    // Once the window is gone the posted message is never handled, so the frame is still in the
    // list.
    EXPECT_EQ(m_loader.PostedFrames(), 1u);
    m_loader.FreePostedFrames();
    EXPECT_EQ(m_loader.PostedFrames(), 0u);
    // Posted to a window that is gone: freed at once.
    ASSERT_TRUE(m_loader.LoadScript(m_dir.File("menu.ini")));
    // With no window left to post to, the new frame is freed inside LoadScript and never listed.
    EXPECT_EQ(m_loader.PostedFrames(), 0u);
}

}  // namespace
