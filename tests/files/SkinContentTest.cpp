// The skin archives the build produced, in English, traditional Chinese and
// Japanese, hold every picture the application asks for, and their sizes
// keep the layout: every control inside its panel, no two controls of a panel
// that are shown together overlapping, panels fitting between their origins
// in the 885 x 595 client area. The three archives hold the same pictures in
// the same sizes, only their words differ.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "files/AppDirectory.h"
#include "files/SkinArchive.h"
#include "files/SkinArchiveFormat.h"
#include "image/DibImage.h"

namespace {

// The tests decode named pictures from the loaded skin archive and compare their sizes with fixed
// screen positions. The fixture's Picture caches each decoded size for one test, so a picture
// named by several controls is decoded and reported only once. CheckPanel turns each control's
// position into a rectangle relative to its panel, checks that it stays inside, and checks it
// against every control placed before it. SetUp must enter the runtime directory and load both
// archives before any picture is read; TearDown releases them and restores the previous working
// directory. The last test reads the archive directories raw and compares names, sizes and pixels
// across the three languages.
constexpr int CLIENT_W = 885, CLIENT_H = 595;

// A zero width marks a picture that is missing or failed to decode; Picture's EXPECT_GT relies on
// this default.
struct Size {
    int w = 0, h = 0;
};

// Half-open: r and b lie one past the last pixel, so two rectangles that only share an edge do not
// count as overlapping.
struct Rect {
    int l, t, r, b;
};

bool Overlap(const Rect& a, const Rect& b) { return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b; }

// Capture panel modes in which a control is shown.
constexpr int M0 = 1, M1 = 2, M2 = 4, ALL = 7;

// modes is a bit mask of M0, M1 and M2, and two controls are checked for overlap only if their
// masks share a bit. The capture button (M0 | M1 = 3) and the record button (M2 = 4) give 3 & 4 =
// 0, so they may sit at the same place.
struct Control {
    const char* what;
    int x, y;                         // main-window coordinates, or panel ones for the capture panel
    // Every further name must decode to exactly this size, because all states of a control are
    // drawn in the same rectangle.
    std::vector<std::string> names;   // the first one sets the size
    int modes = ALL;
    // Used only when names is empty; a control with neither names nor a fixed size gets an empty
    // rectangle and is never reported as overlapping.
    Size fixed{};                     // a control without picture (standard check box, text)
};

// Normal, disabled, selected and hover pictures of a push button; CheckPanel requires all four to
// have one size.
std::vector<std::string> States(const std::string& base) {
    return {base + ".png", base + "Disable.png", base + "Select.png", base + "Hover.png"};
}
std::vector<std::string> Static(const std::string& base) { return {base + ".png", base + "Disable.png"}; }
// The six pictures of a capture-panel tab, which includes separate hover pictures for the active
// and inactive states.
std::vector<std::string> Tag(const std::string& base) {
    return {base + "Active.png", base + "Inactive.png", base + "Disable.png",
            base + "Select.png", base + "Hover.png",    base + "InactiveHover.png"};
}
const std::vector<std::string> CHECK_BOX = {"CheckBoxUncheck.png", "CheckBoxUncheckDisable.png", "CheckBoxChecked.png",
                                            "CheckBoxCheckedDisable.png"};
const std::vector<std::string> SLIDER = {"SliderBk.png", "SliderBkDisable.png"};
const std::vector<std::string> EDIT = {"Panel1Edit.png", "Panel1EditDisable.png"};
const std::vector<std::string> RADIO = {"RoundCheckButton.png", "RoundCheckButtonDisable.png",
                                        "RoundCheckButtonSelect.png"};
// CreateDefault of the slider lifts it by 4 pixels.
constexpr int LIFT = 4;

// Parameter: the language index (0 English, 1 traditional Chinese, 2 Japanese).
class SkinContentTest : public ::testing::TestWithParam<int> {
protected:
    // A fatal assertion here skips the test body, so no test reads pictures from an archive that
    // did not load. The previous directory is saved first so TearDown can return to it.
    void SetUp() override {
        m_previous = GetCurrentDir();
        ASSERT_EQ(chdir(ZX_RUNTIME_DIR), 0);
        SetAppDirectory(ZX_RUNTIME_DIR);
        ASSERT_TRUE(LoadSkinArchive(GetParam())) << SkinArchiveFileName(GetParam()) << " in " << ZX_RUNTIME_DIR;
        ASSERT_TRUE(LoadToolArchive());
    }
    // Releases both archives and puts the working directory back, so later tests do not depend on
    // ZX_RUNTIME_DIR.
    void TearDown() override {
        ReleaseSkinArchive();
        ReleaseToolArchive();
        ASSERT_EQ(chdir(m_previous.c_str()), 0);
    }

    // Decodes the picture once; a missing or broken one fails the test.
    Size Picture(const std::string& file) {
        // gtest builds a new fixture for each test, so this cache lasts only one test. Failed
        // pictures are cached as {0, 0} too, which reports each missing picture once.
        auto it = m_sizes.find(file);
        if (it != m_sizes.end()) return it->second;
        CDibImage img;
        Size s;
        // Skin entries live under an "Interface\\" folder. A decode that succeeds with zero width
        // still counts as missing.
        if (GetSkinPicture(("Interface\\" + file).c_str(), img) && img.GetWidth() > 0) s = {img.GetWidth(), img.GetHeight()};
        EXPECT_GT(s.w, 0) << file << " is missing or does not decode";
        return m_sizes[file] = s;
    }

    // Checks the pictures of every control (same size for all states), that
    // each lies in the panel and that controls shown together do not overlap.
    void CheckPanel(const char* panel, int ox, int oy, Size size, const std::vector<Control>& controls) {
        // Pointers into controls stay valid because the vector is taken by const reference and is
        // not changed while the loop runs.
        std::vector<std::pair<Rect, const Control*>> placed;
        for (const Control& c : controls) {
            Size s = c.fixed;
            if (!c.names.empty()) {
                // The inner loop also meets names[0], which compares with itself from the cache
                // and always passes.
                s = Picture(c.names[0]);
                for (const std::string& other : c.names) {
                    Size o = Picture(other);
                    EXPECT_TRUE(o.w == s.w && o.h == s.h) << other << " differs in size from " << c.names[0];
                }
            }
            // Panel-relative rectangle. For example, the exposure slider at main-window (706, 90)
            // in the adjustment panel with origin (655, 43) starts at (51, 47).
            Rect r{c.x - ox, c.y - oy, c.x - ox + s.w, c.y - oy + s.h};
            // Touching the right or bottom edge is allowed, since r and b are exclusive.
            EXPECT_TRUE(r.l >= 0 && r.t >= 0 && r.r <= size.w && r.b <= size.h)
                << panel << ": " << c.what << " (" << r.l << "," << r.t << ")-(" << r.r << "," << r.b
                << ") leaves the panel " << size.w << "x" << size.h;
            // Each pair is tested once, the later control against all earlier ones, and only when
            // the two mode masks intersect.
            for (const auto& [pr, pc] : placed)
                if ((pc->modes & c.modes) && Overlap(pr, r)) ADD_FAILURE() << panel << ": " << c.what << " overlaps " << pc->what;
            // Stored even if the control left the panel, so it still takes part in later overlap
            // checks.
            placed.emplace_back(r, &c);
        }
    }

    std::map<std::string, Size> m_sizes;
    std::string m_previous;
};

}  // namespace

// Runs each TEST_P once per language index and names each run by its language instead of its
// number.
INSTANTIATE_TEST_SUITE_P(Languages, SkinContentTest, ::testing::Values(0, 1, 2), [](const auto& info) {
    return std::string(info.param == 1 ? "TraditionalChinese" : info.param == 2 ? "Japanese" : "English");
});

TEST_P(SkinContentTest, MainWindowPictures) {
    // The top bar must span the full client width, and its height must fit above y = 43, where the
    // preview background starts.
    Size top = Picture("TopBarBk.png"), preview = Picture("PreviewAreaBk.png");
    EXPECT_EQ(top.w, CLIENT_W);
    EXPECT_LE(top.h, 43);
    // The preview background, drawn at (0, 43), holds the preview rectangle (8, 47)-(648, 527).
    EXPECT_GE(preview.w, 648);
    // The preview bottom, 43 + height, must lie between the preview rectangle's bottom (527) and
    // the view panel's origin (532), so the height is from 484 to 489.
    EXPECT_GE(43 + preview.h, 527);
    EXPECT_LE(43 + preview.h, 532);
    std::vector<Control> title = {
        {"Scale", 730, 0, States("ScaleButton")},
        {"Info", 770, 0, States("InfoButton")},
        {"Minimise", 818, 0, States("MinButton")},
        {"Close", 849, 0, States("CloseButton")},
        // The product label sits left of the buttons.
        {"label", 0, 0, {"LabelV30.png"}},
    };
    // The top bar picture serves as the panel, with origin (0, 0), so title-bar positions are used
    // unchanged.
    CheckPanel("title bar", 0, 0, top, title);
}

TEST_P(SkinContentTest, PanelsTileTheClientArea) {
    // The adjustment panel sits at (655, 43) and must end by y = 419, where the capture panel
    // starts. The capture panel runs from (655, 419) to the client bottom, so its height is at
    // most 595 − 419 = 176. The view panel sits at (0, 532) left of x = 655.
    Size adjust = Picture("Panel1Bk.png"), capture = Picture("Panel2Bk.png"), view = Picture("Panel3Bk.png");
    Size adjustOff = Picture("Panel1BkDisable.png");
    EXPECT_TRUE(adjustOff.w == adjust.w && adjustOff.h == adjust.h);
    EXPECT_LE(655 + adjust.w, CLIENT_W);
    EXPECT_LE(43 + adjust.h, 419);
    EXPECT_LE(655 + capture.w, CLIENT_W);
    EXPECT_LE(419 + capture.h, CLIENT_H);
    EXPECT_LE(view.w, 655);
    EXPECT_LE(532 + view.h, CLIENT_H);
}

TEST_P(SkinContentTest, AdjustmentPanel) {
    // Positions below are in main-window coordinates, and this origin converts them. All controls
    // use the default ALL mask, so every pair is tested for overlap; for example, each radio at x
    // = 718 must be at most 17 wide, or it overlaps its label at 735.
    const int ox = 655, oy = 43;
    std::vector<Control> c = {
        {"panel title", 655, 43, Static("Panel1Label")},
        {"exposure icon", 661, 74, Static("ExposureIcon")},
        {"auto label", 833, 75, Static("ExposureAutoLabel")},
        {"auto-exposure box", 814, 76, CHECK_BOX},
        {"exposure slider", 706, 94 - LIFT, SLIDER},
        {"exposure value", 831, 90, EDIT},
        {"brightness icon", 661, 111, Static("BrightnessIcon")},
        {"brightness ticks", 700, 115, Static("BriConSliderTick")},
        {"brightness slider", 706, 131 - LIFT, SLIDER},
        {"brightness value", 831, 127, EDIT},
        {"contrast icon", 661, 148, Static("ContrastIcon")},
        {"contrast ticks", 700, 152, Static("BriConSliderTick")},
        {"contrast slider", 706, 167 - LIFT, SLIDER},
        {"contrast value", 831, 164, EDIT},
        {"zoom icon", 661, 185, Static("ZoomIcon")},
        {"zoom ticks", 700, 189, Static("ZoomSliderTick")},
        {"zoom slider", 706, 203, {"ZoomSliderBk.png", "ZoomSliderBkDisable.png"}},
        {"zoom value", 831, 202, EDIT},
        {"white-balance icon", 661, 224, Static("WbIcon")},
        {"automatic radio", 718, 229, RADIO},
        {"automatic label", 735, 229, Static("WbAutoLabel")},
        {"user radio", 718, 246, RADIO},
        {"user label", 735, 246, Static("WbUserDefineLabel")},
        {"fluorescent radio", 718, 264, RADIO},
        {"fluorescent label", 735, 264, Static("WbFluorescentLabel")},
        {"tungsten radio", 718, 282, RADIO},
        {"tungsten label", 735, 282, Static("WbTungstenLabel")},
        {"manual radio", 718, 300, RADIO},
        {"manual label", 735, 300, Static("WbManualLabel")},
        {"red label", 655, 317, Static("RGainLabel")},
        {"red slider", 715, 320 - LIFT, SLIDER},
        {"red value", 833, 317, EDIT},
        {"green label", 655, 339, Static("GGainLabel")},
        {"green slider", 715, 342 - LIFT, SLIDER},
        {"green value", 833, 339, EDIT},
        {"blue label", 655, 361, Static("BGainLabel")},
        {"blue slider", 715, 363 - LIFT, SLIDER},
        {"blue value", 833, 361, EDIT},
        {"save gains", 718, 381, States("WbSaveButton")},
        {"load gains", 779, 381, States("WbLoadButton")},
    };
    CheckPanel("adjustment panel", ox, oy, Picture("Panel1Bk.png"), c);
    // The separator is painted at four places across the panel.
    std::vector<Control> painted;
    // Each separator gets its own CheckPanel call, so only containment is checked: separators are
    // painted under the controls and must not count as overlapping them or each other.
    for (int y : {110, 147, 184, 223}) painted.push_back({"separator", 661, y, {"Panel1SeparateBar.png"}});
    for (const Control& p : painted) CheckPanel("adjustment panel background", ox, oy, Picture("Panel1Bk.png"), {p});
}

TEST_P(SkinContentTest, SliderThumbsTravelInsideTheirTracks) {
    // The disabled thumb must match the normal one, because both are drawn at the same place.
    Size thumb = Picture("SliderThumb.png"), thumbOff = Picture("SliderThumbDisable.png");
    EXPECT_TRUE(thumb.w == thumbOff.w && thumb.h == thumbOff.h);
    for (const char* track : {"SliderBk.png", "ZoomSliderBk.png"}) {
        Size t = Picture(track);
        // The thumb's left edge runs from 0 to 100.
        EXPECT_GE(t.w, 100 + thumb.w) << track;
        EXPECT_LE(thumb.h, t.h) << track;
    }
}

TEST_P(SkinContentTest, CapturePanel) {
    // The origin is (0, 0), so these are panel coordinates. Controls that share a place are split
    // by mode: raw capture (M0) and stop (M1 | M2) both sit at (118, 116), and capture (M0 | M1)
    // and record (M2) both sit at (166, 116).
    std::vector<Control> c = {
        {"capture tag", 0, 0, Tag("CaptureTag")},
        {"auto capture tag", 63, 0, Tag("AutoCaptureTag")},
        {"video tag", 126, 0, Tag("VideoTag")},
        {"separator", 8, 115, {"Panel2SeparateBar.png"}},
        {"capture button", 166, 116, States("CaptureButton"), M0 | M1},
        {"raw capture button", 118, 116, States("CaptureRawButton"), M0},
        {"date box", 10, 67, {}, M0, {110, 24}},
        {"time box", 10, 91, {}, M0, {110, 24}},
        {"viewer label", 26, 133, Static("PictureViewerLabel"), M0},
        {"viewer box", 10, 133, CHECK_BOX, M0},
        {"save-to label", 9, 29, Static("SaveToLabel")},
        {"save-to box", 9, 44, Static("SaveToFrame")},
        {"browse", 188, 44, {"BrowseButton.png", "BrowseButtonDisable.png"}},
        {"minutes", 80, 74, Static("AutoCaptureValue"), M1},
        {"seconds", 144, 74, Static("AutoCaptureValue"), M1},
        {"pictures", 116, 93, Static("AutoCaptureValue"), M1},
        {"stop", 118, 116, States("StopButton"), M1 | M2},
        {"auto-capture icon", 8, 129, Static("AutoCaptureIcon"), M1},
        {"busy label", 50, 147, {"RecordingLabel.png"}, M1 | M2},
        {"record", 166, 116, States("RecordButton"), M2},
        {"recording icon", 8, 123, Static("RecordingIcon"), M2},
        {"elapsed time", 50, 129, {}, M2, {58, 16}},
    };
    Size panel = Picture("Panel2Bk.png");
    // Pictures painted by the panel background are checked in a separate call, so the action icons
    // at (8, 129) are not compared with the auto-capture icon control placed at the same spot.
    // Every action-icon frame and AutoCaptureIcon.png must share the first frame's size.
    CheckPanel("capture panel", 0, 0, panel, c);
    // Painted by the panel in timed-capture mode.
    CheckPanel("capture panel background", 0, 0, panel,
               {{"setting label", 9, 77, {"AutoCaptureSettingLabel.png"}},
                {"action icon 1", 8, 129, {"AutoCaptureActionIcon1.png", "AutoCaptureActionIcon2.png",
                                           "AutoCaptureActionIcon3.png", "AutoCaptureIcon.png"}}});
}

TEST_P(SkinContentTest, ViewPanel) {
    // Positions are in main-window coordinates, and the panel starts at y = 532.
    const int ox = 0, oy = 532;
    std::vector<Control> c = {
        {"cross-line title", 206, 543, Static("CrossLineLabel")},
        {"black cross line", 209, 559, States("BlackCrossLineButton")},
        {"white cross line", 245, 559, States("WhiteCrossLineButton")},
        {"channel title", 95, 543, Static("ChannelLabel")},
        {"red channel", 99, 561, {"RChannelButton.png", "RChannelButtonDisable.png", "RChannelButtonSelect.png"}},
        {"green channel", 131, 561, {"GChannelButton.png", "GChannelButtonDisable.png", "GChannelButtonSelect.png"}},
        {"blue channel", 163, 561, {"BChannelButton.png", "BChannelButtonDisable.png", "BChannelButtonSelect.png"}},
        {"horizontal flip", 526, 548, States("HFlipButton")},
        {"vertical flip", 561, 548, States("VFlipButton")},
        {"full screen", 606, 548, States("FullScreenButton")},
        {"focus title", 16, 543, Static("FocusRefLabel")},
        {"focus box", 16, 561, CHECK_BOX},
        {"focus value", 33, 557, Static("FocusRefValue")},
        {"resolution title", 382, 543, Static("ResolutionLabel")},
        {"resolution list", 382, 556, {"ResolutionComboBox.png"}},
        {"quality title", 298, 543, Static("QualityLabel")},
        {"quality list", 298, 556, {"QualityComboBox.png"}},
    };
    Size panel = Picture("Panel3Bk.png");
    CheckPanel("view panel", ox, oy, panel, c);
    // Group backgrounds hold their buttons; all painted pieces lie in the panel.
    CheckPanel("view panel background", ox, oy, panel,
               {{"channel group", 95, 557, {"ChannelBk.png"}},
                {"separator", 601, 548, {"SeparateBar.png"}},
                {"cross-line group", 206, 557, {"CrossLineBk.png"}}});
    Size channels = Picture("ChannelBk.png"), cross = Picture("CrossLineBk.png"), button = Picture("BChannelButton.png"),
         white = Picture("WhiteCrossLineButton.png");
    // For example, the last channel button's right edge, 163 + width, must not pass the channel
    // group's right edge, 95 + group width.
    EXPECT_LE(163 + button.w, 95 + channels.w);
    EXPECT_LE(561 + button.h, 557 + channels.h);
    EXPECT_LE(245 + white.w, 206 + cross.w);
    EXPECT_LE(559 + white.h, 557 + cross.h);
}

TEST_P(SkinContentTest, ProgressBarPieces) {
    // The background and its mask must be exactly 400 × 30.
    for (const char* f : {"ProgressBarBk.png", "ProgressBarBkMask.png"}) {
        Size s = Picture(f);
        EXPECT_TRUE(s.w == 400 && s.h == 30) << f;
    }
    for (const char* f : {"ProgressBarCircle01.png", "ProgressBarCircle02.png", "ProgressBarCircle03.png",
                          "ProgressBarCircle04.png"}) {
        Size s = Picture(f);
        // Drawn at (4, 0), left of the bar that starts at 39.
        EXPECT_LE(4 + s.w, 39) << f;
        EXPECT_LE(s.h, 30) << f;
    }
    for (const char* f : {"ProgressBarLeftThumb.png", "ProgressBarLeftThumbMask.png", "ProgressBarRightThumb.png",
                          "ProgressBarRightThumbMask.png"}) {
        Size s = Picture(f);
        // All four thumb ends and masks must be exactly 6 × 12, and the middle piece exactly 3 ×
        // 12.
        EXPECT_TRUE(s.w == 6 && s.h == 12) << f;
    }
    Size mid = Picture("ProgressBarMidThumb.png");
    EXPECT_EQ(mid.w, 3);
    EXPECT_EQ(mid.h, 12);
}

TEST_P(SkinContentTest, AboutAndToolPictures) {
    // The about window's shape: magenta corners cut out, a solid middle.
    CDibImage about;
    ASSERT_TRUE(GetSkinPicture("Interface\\InfoV30.png", about));
    // One corner pixel and the centre pixel: magenta must be the cut-out colour at the corner and
    // must not appear in the middle.
    plat::RGBQUAD corner = about.GetPixelColor(0, 0), middle = about.GetPixelColor(about.GetWidth() / 2, about.GetHeight() / 2);
    EXPECT_TRUE(corner.rgbRed == 255 && corner.rgbGreen == 0 && corner.rgbBlue == 255);
    EXPECT_FALSE(middle.rgbRed == 255 && middle.rgbGreen == 0 && middle.rgbBlue == 255);

    // These are looked up as raw bytes in the tool archive that SetUp loaded, then decoded as PNG,
    // so each entry must exist there and be valid PNG data.
    for (const char* name : {"Interface\\InfoV30.png", "Interface\\LabelV30.png", "Interface\\MeasureTool_Line.png",
                             "Interface\\MeasureTool_Circle.png", "Interface\\MeasureTool_Angle.png"}) {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        ASSERT_TRUE(FindToolPicture(name, &data, &size)) << name;
        CDibImage img;
        ASSERT_TRUE(img.Decode(data, size, IMAGE_TYPE_PNG)) << name;
    }
    // The tool buttons take the picture's size plus 5 and must keep their places.
    struct Tool {
        const char* name;
        int left, right, top, bottom;
    } tools[] = {{"Interface\\MeasureTool_Line.png", 10, 50, 194, 218},
                 {"Interface\\MeasureTool_Circle.png", 50, 90, 194, 218},
                 {"Interface\\MeasureTool_Angle.png", 90, 132, 194, 230}};
    // For example, the line tool's button spans x from 10 to 50, so picture width + 5 must not
    // pass 50, which allows at most 35 pixels; its height may be at most 218 − 194 − 5 = 19.
    for (const Tool& t : tools) {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        ASSERT_TRUE(FindToolPicture(t.name, &data, &size));
        CDibImage img;
        ASSERT_TRUE(img.Decode(data, size, IMAGE_TYPE_PNG));
        EXPECT_LE(t.left + img.GetWidth() + 5, t.right) << t.name;
        EXPECT_LE(t.top + img.GetHeight() + 5, t.bottom) << t.name;
    }
}

namespace {

// The names of an archive's directory, in order.
std::vector<std::string> ArchiveNames(const char* file) {
    // The path is built from ZX_RUNTIME_DIR, so the working directory does not matter. A missing
    // file gives an empty list, and a short directory gives the names read so far.
    std::ifstream in(std::string(ZX_RUNTIME_DIR) + "/" + file, std::ios::binary);
    SKINARCHIVEHEADER header{};
    std::vector<std::string> names;
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return names;
    for (int i = 0; i < header.count; ++i) {
        SKINARCHIVEENTRY entry{};
        if (!in.read(reinterpret_cast<char*>(&entry), sizeof entry)) break;
        // strnlen bounds each name by its field, so a name filling the whole field without a
        // terminator is still read correctly.
        names.emplace_back(entry.name, strnlen(entry.name, sizeof entry.name));
    }
    return names;
}

// pixels holds the raw rows, padding included (GetEffWidth bytes per row), so equality compares
// stored bytes exactly.
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

}  // namespace

// The default archive's directory is the reference: each language archive must list the same names
// in the same order, and more than 100 names guards against an empty or cut directory.
TEST(SkinLanguagesTest, ArchivesHoldTheSamePicturesInTheSameSizesWithTranslatedWords) {
    std::string previous = GetCurrentDir();
    ASSERT_EQ(chdir(ZX_RUNTIME_DIR), 0);
    const std::vector<std::string> names = ArchiveNames(SKIN_ARCHIVE_FILE);
    ASSERT_GT(names.size(), 100u);
    std::map<int, std::map<std::string, Decoded>> pictures;
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(SkinArchiveFileName(language));
        EXPECT_EQ(ArchiveNames(SkinArchiveFileName(language)), names);
        ASSERT_TRUE(LoadSkinArchive(language));
        for (const std::string& name : names) {
            CDibImage image;
            ASSERT_TRUE(GetSkinPicture(name.c_str(), image)) << name;
            Decoded& d = pictures[language][name];
            d.width = image.GetWidth();
            d.height = image.GetHeight();
            // Copies GetEffWidth × height bytes, which is the whole padded bitmap.
            d.pixels.assign(image.GetBits(), image.GetBits() + size_t(image.GetEffWidth()) * size_t(d.height));
            // English (index 0) is decoded first in this loop, so pictures[0][name] already exists
            // when the other languages compare their sizes with it.
            if (language == 0) continue;
            const Decoded& english = pictures[0][name];
            EXPECT_TRUE(d.width == english.width && d.height == english.height) << name;
        }
        ReleaseSkinArchive();
    }
    // Pictures with words differ in each language; one without stays the same.
    for (const char* name : {"Interface\\Panel1Label.png", "Interface\\CaptureTagActive.png",
                             "Interface\\WbAutoLabel.png", "Interface\\SaveToLabel.png", "Interface\\InfoV30.png"}) {
        // Each pair of languages must differ in these word-bearing pictures; SliderThumb, which
        // has no words, must match byte for byte between English and traditional Chinese.
        EXPECT_NE(pictures[1][name].pixels, pictures[0][name].pixels) << name;
        EXPECT_NE(pictures[2][name].pixels, pictures[0][name].pixels) << name;
        EXPECT_NE(pictures[2][name].pixels, pictures[1][name].pixels) << name;
    }
    EXPECT_EQ(pictures[1]["Interface\\SliderThumb.png"].pixels, pictures[0]["Interface\\SliderThumb.png"].pixels);
    ASSERT_EQ(chdir(previous.c_str()), 0);
}
