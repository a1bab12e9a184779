/*
 * Tests building a slideshow from a script section and driving it tick by tick. FakeHost stands in
 * for the window and records timers, kills and draws. SetUp writes pictures whose every byte is
 * their number into a temporary directory and points the APP_DIR macro there, so one sampled byte
 * names the picture on screen. Build writes a menu.ini holding a complete default section with the
 * test's changes applied, then calls BuildSlideshow. Run calls Tick with the slideshow's own timer
 * id and samples the effect image after each tick.
 */
#include "autorun/Slideshow.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "MessageRecorder.h"
#include "autorun/MacroDirectories.h"
#include "autorun/ScriptReader.h"
#include "support/TempDir.h"

namespace {

// A window that only records what the slideshow asks of it.
class FakeHost : public ISlideshowHost {
public:
    // Records the interval under its id, overwriting any earlier one, and always reports success,
    // so a start never fails on the host's side.
    bool SetTimer(plat::UINT id, plat::UINT ms) override {
        timers[id] = ms;
        return true;
    }
    // Logs every kill in order and drops the id from timers, so timers holds only the timers still
    // running; an empty map after a failed start means none was left behind.
    void KillTimer(plat::UINT id) override {
        killed.push_back(id);
        timers.erase(id);
    }
    // Keeps only the position and the first byte of one pixel of the drawn image; the pictures are
    // filled with one value, so that byte is enough to tell what was drawn.
    void DrawEffect(const CRasterImage& image, int x, int y) override {
        uint8_t px[3] = {};
        image.GetRowsRgb(0, image.Height() - 1, 1, 1, px);
        draws.push_back({x, y, px[0]});
    }

    struct Draw {
        int x, y;
        uint8_t value;
    };
    std::map<plat::UINT, plat::UINT> timers;
    std::vector<plat::UINT> killed;
    std::vector<Draw> draws;
};

// Reads the first byte of the effect image's first pixel: the picture's number when a picture is
// still, a mix of two numbers during a blend. If the read fails, the failure is recorded and 0 is
// returned, a value no picture uses.
uint8_t Shown(const CSlideshow& show) {
    uint8_t px[3] = {};
    EXPECT_TRUE(show.Effect().GetRowsRgb(0, 0, 1, 1, px));
    return px[0];
}

class SlideshowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty path means there is no temporary directory; ASSERT in SetUp ends the test
        // before any file is written.
        ASSERT_FALSE(m_dir.Path().empty());
        MacroDirectories dirs;
        dirs.appDir = m_dir.Path();
        // Makes %APP_DIR% in the Bitmap keys expand to the temporary directory.
        SetMacroDirectories(dirs);
        // Picture i is 4 x 2 with every byte i.
        for (int i = 1; i <= 3; ++i) {
            bmptest::Bmp b;
            b.width = 4;
            b.height = 2;
            b.Fill(uint8_t(i));
            b.Write(m_dir.File("p" + std::to_string(i) + ".bmp"));
        }
        // The three pictures stacked, and one spare row that no picture uses.
        bmptest::Bmp strip;
        strip.width = 4;
        strip.height = 7;
        strip.Fill(9);
        // Rows 2i and 2i+1 get value i+1, so rows 0 to 5 hold pictures 1, 2 and 3 and row 6 keeps
        // the fill value 9; a strip cut into 7 / 3 = 2-row pictures never shows that row.
        for (int i = 0; i < 3; ++i) std::fill(strip.Row(2 * i), strip.Row(2 * i + 2), uint8_t(i + 1));
        strip.Write(m_dir.File("strip.bmp"));
    }

    // The slideshow section with `changes` ("Key=value" lines, or "-Key" to drop a key).
    std::unique_ptr<CSlideshow> Build(const std::vector<std::string>& changes = {}) {
        // A complete, valid section: every key here is required, as the last test shows by
        // dropping each in turn.
        std::map<std::string, std::string> keys = {
            {"BitmapNumbers", "3"}, {"BitmapPosX", "20"}, {"BitmapPosY", "30"},
            {"SlidingDuration", "5"}, {"RemainSlideDuration", "10"}, {"Replay", "NO"},
            {"SlidingEffect", "Replacement"}, {"CompactBitmap", "NO"},
            {"Bitmap1", "%APP_DIR%/p1.bmp"}, {"Bitmap2", "%APP_DIR%/p2.bmp"}, {"Bitmap3", "%APP_DIR%/p3.bmp"},
        };
        for (const std::string& c : changes) {
            // A change starting with '-' removes the key; any other is split at its first '=' into
            // key and value, replacing the default.
            if (c[0] == '-') {
                keys.erase(c.substr(1));
            } else {
                size_t eq = c.find('=');
                keys[c.substr(0, eq)] = c.substr(eq + 1);
            }
        }
        // A [Frame] section comes first, so the slideshow section is not the file's only one;
        // std::map writes the keys in sorted order.
        std::string text = "[Frame]\n[" + std::string(kSectionSlideshow) + "]\n";
        for (const auto& [k, v] : keys) text += k + "=" + v + "\n";
        m_reader = std::make_unique<CScriptReader>(m_dir.Write("menu.ini", text));
        return BuildSlideshow(*m_reader);
    }

    // Ticks until `last`; returns the picture shown after each tick (index 0: at start).
    std::vector<uint8_t> Run(CSlideshow& show, int last) {
        // Element 0 is sampled before any tick, so element t is the picture after t ticks.
        std::vector<uint8_t> shown{Shown(show)};
        for (int t = 1; t <= last; ++t) {
            // Passes the slideshow's current id, as the host's timer would; after a stop that id
            // is 0, and the tick is ignored.
            show.Tick(show.TimerId());
            shown.push_back(Shown(show));
        }
        return shown;
    }

    TempDir m_dir;
    std::unique_ptr<CScriptReader> m_reader;
    FakeHost m_host;
};

TEST_F(SlideshowTest, TimelineWithoutReplay) {
    auto show = Build();
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->Count(), 3);
    EXPECT_EQ(show->PictureHeight(), 2);
    ASSERT_TRUE(show->StartSlideshow(m_host));
    // With SlidingDuration 5 and RemainSlideDuration 10 the expected timeline is: ticks 1 to 10
    // hold picture 1, ticks 11 to 15 slide to picture 2, and each later cycle takes 16 ticks, so
    // picture 3 is complete at 31 and the third cycle ends at 47.
    plat::UINT id = show->TimerId();
    // Timer ids start above SLIDESHOW_FIRST_TIMER_BASE and fire every SLIDESHOW_TICK_MS; the
    // messages below count 100 ms a tick.
    EXPECT_GT(id, SLIDESHOW_FIRST_TIMER_BASE);
    EXPECT_EQ(m_host.timers.at(id), SLIDESHOW_TICK_MS);

    std::vector<uint8_t> shown = Run(*show, 47);
    EXPECT_EQ(shown[0], 1);
    EXPECT_EQ(shown[14], 1) << "a cut holds the old picture until the last step";
    EXPECT_EQ(shown[15], 2) << "picture 2 complete after 1.5 s";
    EXPECT_EQ(shown[30], 2);
    EXPECT_EQ(shown[31], 3) << "picture 3 complete after 3.1 s";
    EXPECT_EQ(shown[47], 3) << "the third cycle composes picture 3 with itself";
    // 3 cycles × 5 sliding ticks = 15 draws, the first placed at BitmapPosX, BitmapPosY.
    EXPECT_EQ(m_host.draws.size(), 15u) << "five transition ticks per cycle";
    EXPECT_EQ(m_host.draws[0].x, 20);
    EXPECT_EQ(m_host.draws[0].y, 30);
    EXPECT_TRUE(m_host.killed.empty());

    // Without replay, the tick after the last cycle stops the show: its timer is killed once and
    // TimerId becomes 0.
    show->Tick(id);  // tick 48 = 4.8 s
    EXPECT_EQ(m_host.killed, std::vector<plat::UINT>{id});
    EXPECT_EQ(show->TimerId(), 0u);
    // The old id no longer matches the slideshow's id, which is now 0, so nothing is drawn.
    show->Tick(id);
    EXPECT_EQ(m_host.draws.size(), 15u) << "a stopped slideshow ignores ticks";
    EXPECT_EQ(Shown(*show), 3) << "the last picture stays";
}

TEST_F(SlideshowTest, TimelineWithReplayAndBlend) {
    auto show = Build({"Replay=yes", "SlidingEffect=Transparency"});
    ASSERT_NE(show, nullptr);
    ASSERT_TRUE(show->StartSlideshow(m_host));
    std::vector<uint8_t> shown = Run(*show, 64);
    // Blend step 1 weighs old and new 4 : 1; for pictures 1 and 2 that is (4 + 2) / 5 = 1 in
    // integer arithmetic, so the expected value equals the old picture's.
    EXPECT_EQ(shown[11], (1 * 4 + 2 * 1) / 5) << "blend step 1 of 5";
    EXPECT_EQ(shown[15], 2);
    EXPECT_EQ(shown[31], 3);
    // With replay, the third cycle wraps from picture 3 back to picture 1, and the timer is not
    // killed while the show runs.
    EXPECT_EQ(shown[47], 1) << "the third cycle slides back to picture 1";
    EXPECT_EQ(shown[63], 2);
    EXPECT_TRUE(m_host.killed.empty());
    plat::UINT id = show->TimerId();
    // Destroying the slideshow must kill its running timer through the host it was started on.
    show.reset();
    EXPECT_EQ(m_host.killed, std::vector<plat::UINT>{id}) << "destroying the frame kills the timer";
}

TEST_F(SlideshowTest, CompactStripAndTimerIdentifiers) {
    // One strip replaces the three files; Bitmap2 and Bitmap3 are dropped to show that a compact
    // section needs only Bitmap1.
    auto show = Build({"CompactBitmap=Yes", "Bitmap1=%APP_DIR%/strip.bmp", "-Bitmap2", "-Bitmap3"});
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->PictureHeight(), 2) << "7 rows for 3 pictures";
    ASSERT_TRUE(show->StartSlideshow(m_host));
    std::vector<uint8_t> shown = Run(*show, 31);
    EXPECT_EQ(shown[15], 2);
    EXPECT_EQ(shown[31], 3);

    // A second slideshow started on the same host gets the next timer id, so the two do not share
    // one.
    auto second = Build();
    ASSERT_TRUE(second->StartSlideshow(m_host));
    EXPECT_EQ(second->TimerId(), show->TimerId() + 1);
    size_t draws = m_host.draws.size();
    int ticks = show->Ticks();
    // Ticks carrying 0 or another show's id must leave the tick count and the draws unchanged.
    show->Tick(0);
    show->Tick(second->TimerId());
    EXPECT_EQ(show->Ticks(), ticks) << "other identifiers and 0 are ignored";
    EXPECT_EQ(m_host.draws.size(), draws);
}

TEST_F(SlideshowTest, ZeroSlidingAndSinglePicture) {
    // With no sliding steps, picture 1 is not replaced in 40 ticks and nothing is drawn.
    auto still = Build({"SlidingDuration=0"});
    ASSERT_NE(still, nullptr);
    ASSERT_TRUE(still->StartSlideshow(m_host));
    std::vector<uint8_t> shown = Run(*still, 40);
    for (uint8_t v : shown) EXPECT_EQ(v, 1);
    EXPECT_TRUE(m_host.draws.empty());

    // With one picture and replay, the show can only move to itself: ToIndex stays 0 and the
    // picture stays 1.
    auto single = Build({"BitmapNumbers=1", "Replay=YES", "SlidingEffect=Outward"});
    ASSERT_NE(single, nullptr);
    ASSERT_TRUE(single->StartSlideshow(m_host));
    EXPECT_EQ(single->ToIndex(), 0);
    shown = Run(*single, 40);
    for (uint8_t v : shown) EXPECT_EQ(v, 1);
    EXPECT_EQ(single->ToIndex(), 0);
}

// A compact picture of a depth the effects cannot read: message 6 is shown
// once and the slideshow stops. The sink stands in for the modal box, whose
// own loop keeps delivering the slideshow's timer while the box is up.
TEST_F(SlideshowTest, UnreadableDepthIsShownOnceAndStopsTheSlideshow) {
    bmptest::Bmp deep;
    deep.width = 4;
    deep.height = 6;
    deep.bits = 32;
    deep.Fill(7);
    deep.Write(m_dir.File("deep.bmp"));
    // A 32-bit compact picture with no rest time; the sink below records each message box and
    // re-enters Tick, as a modal box's own loop would.
    auto show = Build({"CompactBitmap=YES", "Bitmap1=%APP_DIR%/deep.bmp", "-Bitmap2", "-Bitmap3",
                       "RemainSlideDuration=0"});
    ASSERT_NE(show, nullptr);
    std::vector<std::string> shown;
    int nested = 0;
    SetMenuMessageSink([&](plat::HWND, const char* text) {
        shown.push_back(text);
        // Up to three nested ticks are made from inside the sink; a message shown a second time
        // would be recorded here.
        if (++nested < 4) show->Tick(show->TimerId());
        --nested;
    });
    // Start must fail after showing the depth message once; the 20 ticks after it carry id 0 and
    // must show nothing more.
    bool started = show->StartSlideshow(m_host);
    for (int t = 0; t < 20; ++t) show->Tick(show->TimerId());
    SetMenuMessageSink(nullptr);
    EXPECT_FALSE(started);
    EXPECT_EQ(shown, std::vector<std::string>{MenuString(IDS_DEPTH_UNSUPPORTED)});
    EXPECT_EQ(show->TimerId(), 0u);
    EXPECT_TRUE(m_host.timers.empty());
    EXPECT_TRUE(m_host.draws.empty());
}

TEST_F(SlideshowTest, AnyMissingOrInvalidItemDropsTheSlideshow) {
    // Each case removes one required key or sets one bad value. Effect names are case-sensitive
    // ('outward' fails), while Replay and CompactBitmap accept yes in any case elsewhere in this
    // file; a count of 8 would need 8 rows from a 2-row picture.
    const std::vector<std::vector<std::string>> cases = {
        {"-BitmapNumbers"}, {"-BitmapPosX"}, {"-BitmapPosY"}, {"-SlidingDuration"},
        {"-RemainSlideDuration"}, {"-Replay"}, {"-SlidingEffect"}, {"-CompactBitmap"},
        {"SlidingEffect=outward"}, {"SlidingEffect=Fade"}, {"BitmapNumbers=0"}, {"BitmapNumbers=-2"},
        {"BitmapNumbers=8", "CompactBitmap=YES"},  // fewer rows than pictures
        {"BitmapNumbers=2147483647"},              // strip height would overflow
    };
    // c[0] names the case in the failure message.
    for (const auto& c : cases) EXPECT_EQ(Build(c), nullptr) << c[0];

    // boxes gathers the texts checked below: a missing picture drops the slideshow and is reported
    // once, with the full expanded path.
    MessageRecorder boxes;
    EXPECT_EQ(Build({"Bitmap2=%APP_DIR%/gone.bmp"}), nullptr);
    ASSERT_EQ(boxes.Texts().size(), 1u) << "loading a picture still reports";
    EXPECT_EQ(boxes.Texts()[0], "The specified file was not found, named \r\n" + m_dir.File("gone.bmp") + " .");

    // A script without the slideshow section yields no slideshow.
    m_dir.Write("other.ini", "[Frame]\n");
    EXPECT_EQ(BuildSlideshow(CScriptReader(m_dir.File("other.ini"))), nullptr);
}

}  // namespace
