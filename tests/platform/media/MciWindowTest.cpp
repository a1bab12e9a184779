// The media window on the headless display: clips made by the test played
// to their end with real timing, pictures drawn into the window, files it
// refuses.
#include <algorithm>
#include <cstdlib>

#include "MediaFixture.h"

namespace mediatest {
namespace {

using namespace plat::media;

// Each channel is compared separately within the tolerance; the channel values become ints, so a
// negative difference goes through abs.
bool Near(plat::COLORREF a, plat::COLORREF b, int tolerance) {
    return std::abs(plat::GetRValue(a) - plat::GetRValue(b)) <= tolerance &&
           std::abs(plat::GetGValue(a) - plat::GetGValue(b)) <= tolerance &&
           std::abs(plat::GetBValue(a) - plat::GetBValue(b)) <= tolerance;
}

TEST_F(MediaTest, AClipPlaysToItsEndStopsThereAndPlaysAgainFromItsStart) {
    // Time is counted in frames, so the 10-picture clip has a length of 10 and positions count
    // pictures.
    m_mci.SetTimeFormatFrames(true);
    ASSERT_EQ(m_mci.Open(C().video.c_str()), 0);
    EXPECT_TRUE(m_mci.CanWindow());
    EXPECT_EQ(m_mci.NaturalSize().cx, 64);
    EXPECT_EQ(m_mci.NaturalSize().cy, 48);
    EXPECT_EQ(m_mci.GetLength(), 10) << "frames";
    EXPECT_EQ(m_mci.GetMode(), MCI_MODE_STOP);
    EXPECT_TRUE(m_owner.notes.empty()) << "opening is no change of mode";

    ASSERT_EQ(m_mci.Play(), 0);
    ASSERT_TRUE(RunUntil([&] { return m_mci.GetMode() == MCI_MODE_STOP; })) << "no end";
    // The mode may already read stop before both mode notifications have arrived, so the test
    // waits for the notifications separately.
    ASSERT_TRUE(RunUntil([&] { return m_owner.Of(MCIWNDM_NOTIFYMODE).size() >= 2; }));
    EXPECT_EQ(m_owner.Of(MCIWNDM_NOTIFYMODE), (std::vector<plat::LPARAM>{MCI_MODE_PLAY, MCI_MODE_STOP}));
    EXPECT_EQ(m_mci.GetPosition(), m_mci.GetLength()) << "an end leaves the position at the length";
    std::vector<plat::LPARAM> positions = m_owner.Of(MCIWNDM_NOTIFYPOS);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), 10);
    // Position notifications never go backwards, and the last one equals the length.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));

    m_owner.notes.clear();
    // An ended clip stays at its length, so the second play starts only after a seek to the start.
    ASSERT_EQ(m_mci.Seek(MCIWND_START), 0);
    EXPECT_EQ(m_mci.GetPosition(), 0);
    ASSERT_EQ(m_mci.Play(), 0);
    ASSERT_TRUE(RunUntil([&] { return m_owner.Of(MCIWNDM_NOTIFYMODE).size() >= 2; })) << "no second end";
    EXPECT_EQ(m_owner.Of(MCIWNDM_NOTIFYMODE), (std::vector<plat::LPARAM>{MCI_MODE_PLAY, MCI_MODE_STOP}));
    EXPECT_EQ(m_mci.GetPosition(), 10);
}

TEST_F(MediaTest, SeekToTheEndThenStopIsSeenAsAnEndAndCloseIsNoStop) {
    ASSERT_EQ(m_mci.Open(C().video.c_str()), 0);
    // Even before the window's first look, the play and its stop are told.
    ASSERT_EQ(m_mci.Play(), 0);
    // A seek to the end and then Stop leaves the position at the length, which the owner is told
    // of as a stop.
    ASSERT_EQ(m_mci.Seek(MCIWND_END), 0);
    ASSERT_EQ(m_mci.Stop(), 0);
    EXPECT_EQ(m_mci.GetPosition(), m_mci.GetLength());
    ASSERT_TRUE(RunUntil([&] { return m_owner.Of(MCIWNDM_NOTIFYMODE).size() >= 2; }));
    EXPECT_EQ(m_owner.Of(MCIWNDM_NOTIFYMODE), (std::vector<plat::LPARAM>{MCI_MODE_PLAY, MCI_MODE_STOP}));

    // Played and closed in the middle: the owner never hears of a stop.
    ASSERT_EQ(m_mci.Seek(MCIWND_START), 0);
    ASSERT_EQ(m_mci.Play(), 0);
    // The third mode note is this play's; clearing after it leaves only notes caused by Stop and
    // Close.
    ASSERT_TRUE(RunUntil([&] { return m_owner.Of(MCIWNDM_NOTIFYMODE).size() >= 3; }));
    m_owner.notes.clear();
    m_mci.Stop();
    m_mci.Close();
    // Running the loop for 300 ms lets any late notification arrive before the check.
    plat::test::RunFor(300);
    EXPECT_EQ(m_mci.GetMode(), MCI_MODE_NOT_READY);
    for (plat::LPARAM mode : m_owner.Of(MCIWNDM_NOTIFYMODE)) EXPECT_NE(mode, MCI_MODE_STOP);
}

TEST_F(MediaTest, PicturesAreDrawnIntoTheWindowAndKeptForRepaints) {
    ASSERT_EQ(m_mci.Open(C().silent.c_str()), 0);
    plat::RECT client;
    // The client area takes the clip's natural 64 x 48 size.
    plat::GetClientRect(m_mci.GetSafeHwnd(), &client);
    EXPECT_EQ(client.Width(), 64);
    EXPECT_EQ(client.Height(), 48);
    plat::ShowWindow(m_mci.GetSafeHwnd(), plat::SW_SHOW);
    ASSERT_EQ(m_mci.Play(), 0);
    // Waiting for three drawn pictures ensures that colours are read from decoded frames, not from
    // an empty window.
    ASSERT_TRUE(RunUntil([&] { return m_mci.FramesDrawn() >= 3; })) << "no pictures drawn";
    // MJPEG changes the colour a little.
    for (plat::POINT p : {plat::POINT{1, 1}, plat::POINT{32, 24}, plat::POINT{62, 46}})
        EXPECT_TRUE(Near(plat::test::WindowPixel(m_mci.GetSafeHwnd(), p.x, p.y), kClipColour, 12))
            << p.x << "," << p.y;
    ASSERT_TRUE(RunUntil([&] { return m_mci.GetMode() == MCI_MODE_STOP; }));
    // Invalidating after the end forces a repaint, which must redraw the kept last picture.
    plat::InvalidateRect(m_mci.GetSafeHwnd(), nullptr, true);
    plat::test::RunUntilIdle();
    EXPECT_TRUE(Near(plat::test::WindowPixel(m_mci.GetSafeHwnd(), 32, 24), kClipColour, 12)) << "after a repaint";
}

TEST(MediaWindowTest, AClipLargerThanTheScreenIsScaledDownKeepingItsAspect) {
    TempDir dir;
    const std::string clip = dir.File("wide.avi");
    ASSERT_TRUE(mediaclips::SolidClip(clip, kClipColour, 2, 320, 120, false));
    // The 320 x 120 clip is wider than the 160-pixel display, so the window is halved to 160 x 60,
    // keeping the 8:3 aspect.
    plat::test::UseHeadlessDisplay(160, 200);
    plat::media::MciWindow mci;
    ASSERT_TRUE(mci.CreateMci(0, 0x80005F0A));
    ASSERT_EQ(mci.Open(clip.c_str()), 0);
    EXPECT_EQ(mci.NaturalSize().cx, 320);
    plat::RECT client;
    plat::GetClientRect(mci.GetSafeHwnd(), &client);
    EXPECT_EQ(client.Width(), 160);
    EXPECT_EQ(client.Height(), 60);
    plat::ShowWindow(mci.GetSafeHwnd(), plat::SW_SHOW);
    ASSERT_EQ(mci.Play(), 0);
    ASSERT_TRUE(RunUntil([&] { return mci.FramesDrawn() > 0; }));
    // The bottom-right client pixel in clip colour shows the picture fills the scaled area.
    EXPECT_TRUE(Near(plat::test::WindowPixel(mci.GetSafeHwnd(), 159, 59), kClipColour, 12)) << "stretched to fit";
}

TEST_F(MediaTest, SoundAloneHasNoWindowAndCountsMilliseconds) {
    ASSERT_EQ(m_mci.Open(C().tone.c_str()), 0);
    EXPECT_FALSE(m_mci.CanWindow());
    // The length is in milliseconds here, with 15 ms of slack around the 300 ms tone.
    EXPECT_NEAR(m_mci.GetLength(), 300, 15);
    ASSERT_EQ(m_mci.Play(), 0);
    ASSERT_TRUE(RunUntil([&] { return m_mci.GetMode() == MCI_MODE_STOP; }));
    EXPECT_EQ(m_mci.GetPosition(), m_mci.GetLength());
}

TEST_F(MediaTest, FilesThatCannotPlayAreRefusedWithOneLineEach) {
    // The bytes of a playable clip; their first 200 make the cut file.
    const std::string good = mediaclips::Read(C().video);
    struct Case {
        const char* name;
        std::string bytes;  // none: the file is not there
        const char* reason;
    };
    const std::string unknownCodec = m_dir.File("codec.avi");
    ASSERT_TRUE(mediaclips::UnknownVideoCodec(C().video, unknownCodec));
    const Case cases[] = {
        {"missing.avi", "", "no such file"},
        {"empty.avi", "", "empty file"},
        {"text.avi", "This is a text file, not a video.\n", nullptr},
        {"cut.avi", good.substr(0, 200), nullptr},
        {"codec.avi", "", "no decoder for video/x-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.File(c.name);
        // Empty bytes leave the file absent, except for empty.avi, which is written with zero
        // bytes.
        if (std::string(c.name) == "empty.avi") mediaclips::Write(path, "");
        if (!c.bytes.empty()) mediaclips::Write(path, c.bytes);
        // Capturing stderr around Open lets the test require exactly one newline that names the
        // path.
        testing::internal::CaptureStderr();
        const plat::LRESULT result = m_mci.Open(path.c_str());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(result, 0);
        EXPECT_EQ(m_mci.GetMode(), MCI_MODE_NOT_READY);
        EXPECT_FALSE(m_mci.CanWindow());
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
        // A reason is checked only where one is given; for the text and cut files only the path is
        // required.
        if (c.reason) {
            EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        }
    }
    // Still good for a file that plays.
    EXPECT_EQ(m_mci.Open(C().video.c_str()), 0);
}

TEST_F(MediaTest, OperationsWithoutAMediumFail) {
    // With no file opened, each command returns non-zero, the length reads 0 and the mode is not
    // ready.
    EXPECT_NE(m_mci.Play(), 0);
    EXPECT_NE(m_mci.Stop(), 0);
    EXPECT_NE(m_mci.Seek(MCIWND_END), 0);
    EXPECT_EQ(m_mci.GetLength(), 0);
    EXPECT_EQ(m_mci.GetMode(), MCI_MODE_NOT_READY);
}

}  // namespace
}  // namespace mediatest
