// The menu's music and video on the headless display, with clips made by
// the test: replay and end of music, music during music and during a
// video, a video stopped by Esc or a click with a frame waiting, keys the
// video swallows, its pictures, and files it cannot play.
#include <algorithm>

#include "MenuFixture.h"
#include "autorun/MciOwnerWnd.h"
#include "autorun/MenuMessages.h"
#include "support/MediaClips.h"
#include "support/RunUntil.h"

namespace menutest {
namespace {

// The solid colour of the test clips, read back from the screen within a tolerance once the video
// has drawn.
constexpr plat::COLORREF kClipColour = plat::RGB(30, 180, 90);

// Media files made once for each suite with gst-launch; the short mp3 is 30 buffers of 441 samples
// at 44100 Hz, which gives 13230 samples or 0.3 s.
struct Clips {
    TempDir dir;
    std::string shortClip = dir.File("short.avi");  // 0.4 s
    std::string longClip = dir.File("long.avi");    // 4 s: ended by hand long before its end
    std::string shortTone = dir.File("short.wav");  // 0.3 s
    std::string longTone = dir.File("long.wav");    // 3 s
    std::string otherTone = dir.File("other.wav");  // 3 s
    std::string shortMp3 = dir.File("short.mp3");   // 0.3 s, its length known only as it plays
    // The && chain stops at the first step that fails, and made stays false, which SetUp then
    // reports.
    bool made = mediaclips::Launch("audiotestsrc num-buffers=30 samplesperbuffer=441 ! "
                                   "audio/x-raw,rate=44100,channels=1 ! lamemp3enc ! filesink location=\"" +
                                   shortMp3 + "\"") &&
                mediaclips::SolidClip(shortClip, kClipColour, 10) &&
                mediaclips::SolidClip(longClip, kClipColour, 100) && mediaclips::Tone(shortTone, 300) &&
                mediaclips::Tone(longTone, 3000) && mediaclips::Tone(otherTone, 3000);
};

class MenuMediaTest : public MenuWindowTest {
protected:
    // The clips are made once for the whole suite, not for each test, because running gst-launch
    // for every test would be slow.
    static void SetUpTestSuite() { s_clips = std::make_unique<Clips>(); }
    static void TearDownTestSuite() { s_clips.reset(); }

    void SetUp() override {
        MenuWindowTest::SetUp();
        ASSERT_TRUE(s_clips && s_clips->made) << "gst-launch-1.0 could not make the clips";
        // A grey background for the second frame, so a test can tell by one pixel which frame is
        // drawn.
        Bands(640, 480, {Rgb{90, 90, 90}}).Write(m_dir.File("second.bmp"));
    }

    static const Clips& C() { return *s_clips; }

    // A frame with music and one button that plays `video`.
    std::string MenuScript(const std::string& music, bool replay, const std::string& video,
                           const std::string& background = "bg.bmp") {
        std::string extra;
        // Without music there are no music keys at all; with music the replay choice is written as
        // YES or NO.
        if (!music.empty()) extra = "BackgroundMidi=" + music + "\nReplayMidi=" + (replay ? "YES" : "NO") + "\n";
        std::string text = FrameSection(1, extra) + ButtonSection(1, 100, 100, "%PLAY_AVI%" + video);
        // Six is the length of "bg.bmp", and the first copy of it is the BackgroundBitmap in
        // FrameSection, so only the frame's background is swapped.
        text.replace(text.find("bg.bmp"), 6, background);
        return text;
    }

    // Unlike the frame tests this one queues no start answers, since the buttons here play videos
    // and do not start programs.
    void LoadMenu(const std::string& name, const std::string& text) {
        ASSERT_TRUE(Load(Script(name, text)));
        ASSERT_NE(Frame(), nullptr);
    }

    // Presses the frame's video button and waits until the clip plays.
    void StartVideo() {
        Down(110, 110);
        Up(110, 110);
        // Pressing the button hides the menu and plays the clip in a window of its own, which is
        // why the menu must be hidden by now.
        ASSERT_TRUE(RunUntil([&] { return m_window->IsVideoPlaying(); })) << "no video";
        ASSERT_FALSE(plat::IsWindowVisible(Hwnd())) << "the menu stays shown";
    }

    // When there is no video player this returns 0, and the visibility checks in MenuBack then act
    // on a null window.
    plat::HWND VideoHwnd() { return m_window->VideoPlayer() ? m_window->VideoPlayer()->MciHwnd() : 0; }
    plat::POINT VideoCentre() {
        plat::RECT r;
        plat::GetWindowRect(VideoHwnd(), &r);
        return plat::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    CMediaPlayer* Music() { return m_window->MusicPlayer(); }
    std::string MusicPath() { return Music() && Music()->Mci() ? Music()->Mci()->Path() : ""; }
    // The menu counts as back only when all three hold: no video playing, the menu shown and the
    // video window hidden.
    bool MenuBack() {
        return !m_window->IsVideoPlaying() && plat::IsWindowVisible(Hwnd()) && !plat::IsWindowVisible(VideoHwnd());
    }

    static inline std::unique_ptr<Clips> s_clips;
};

TEST_F(MenuMediaTest, MusicWithReplayStartsAgainAtItsEnd) {
    LoadMenu("menu.ini", MenuScript(C().shortTone, true, C().shortClip));
    ASSERT_NE(Music(), nullptr);
    EXPECT_TRUE(Music()->IsPlaying());
    EXPECT_TRUE(Music()->GetReplay());
    EXPECT_EQ(MusicPath(), C().shortTone);
    ASSERT_NE(CMciOwnerWnd::Hwnd(), plat::HWND(0));
    EXPECT_EQ(plat::GetWindowText(CMciOwnerWnd::Hwnd()), "CMCI_OWNER_WINDOW");
    EXPECT_EQ(plat::GetParent(CMciOwnerWnd::Hwnd()), Hwnd());
    EXPECT_FALSE(plat::IsWindowVisible(Music()->MciHwnd())) << "music shows no window";

    // A position lower than the last one read means the clip went back to its start, and two such
    // drops show that replay repeats and does not stop after one loop.
    long last = 0;
    int restarts = 0;
    ASSERT_TRUE(RunUntil([&] {
        const long position = Music()->Mci()->GetPosition();
        if (position < last) ++restarts;
        last = position;
        return restarts >= 2;
    })) << "the music did not start again";
    EXPECT_TRUE(Music()->IsOpen());
    EXPECT_TRUE(Music()->IsPlaying());
}

TEST_F(MenuMediaTest, MusicWithoutReplayEndsClosesAndTheNextFramesMusicStarts) {
    // The mp3 runs through the same path as the wav, because its length is only known while it
    // plays, yet its end must still close the music.
    for (const std::string& music : {C().shortTone, C().shortMp3}) {
        SCOPED_TRACE(music);
        LoadMenu("menu.ini", MenuScript(music, false, C().shortClip));
        ASSERT_TRUE(Music()->IsPlaying());
        ASSERT_TRUE(RunUntil([&] { return !Music()->IsOpen(); })) << "the music was not closed at its end";
        EXPECT_FALSE(Music()->IsPlaying());
    }

    // After the first music has closed, a new frame's music starts even though ReplayMidi is NO.
    LoadMenu("next.ini", MenuScript(C().longTone, false, C().shortClip, "second.bmp"));
    EXPECT_TRUE(Music()->IsPlaying());
    EXPECT_EQ(MusicPath(), C().longTone);
}

TEST_F(MenuMediaTest, MusicAskedForWhileMusicPlaysIsIgnored) {
    LoadMenu("menu.ini", MenuScript(C().longTone, true, C().shortClip));
    ASSERT_TRUE(Music()->IsPlaying());
    // The second frame is installed, but its music is dropped while the first frame's music is
    // still playing.
    LoadMenu("next.ini", MenuScript(C().otherTone, false, C().shortClip, "second.bmp"));
    EXPECT_EQ(MusicPath(), C().longTone) << "the first frame's music goes on";
    EXPECT_TRUE(Music()->IsPlaying());
    EXPECT_TRUE(Music()->GetReplay());
}

TEST_F(MenuMediaTest, MusicAskedForWhileAVideoPlaysIsOpenedNotStarted) {
    LoadMenu("menu.ini", MenuScript(C().shortTone, false, C().longClip));
    // The short tone is left to end and close first, so the message below reopens it and is not
    // ignored as music during music.
    ASSERT_TRUE(RunUntil([&] { return !Music()->IsOpen(); }));
    StartVideo();
    const CMenuFrame* frame = Frame();
    // The pointer is the current frame's own MusicPath string, so it is accepted; the music opens
    // but does not play while the video runs, and replay comes back on.
    EXPECT_EQ(plat::SendMessage(Hwnd(), WM_PLAY_MUSIC, 1, plat::LPARAM(frame->MusicPath().c_str())), 0);
    EXPECT_TRUE(Music()->IsOpen());
    EXPECT_FALSE(Music()->IsPlaying());
    EXPECT_TRUE(Music()->GetReplay());

    // A value that is no frame's music is not taken for a path.
    const char* stranger = "/etc/passwd";
    // The reply is 0 again, and the music path left open is unchanged.
    EXPECT_EQ(plat::SendMessage(Hwnd(), WM_PLAY_MUSIC, 0, plat::LPARAM(stranger)), 0);
    EXPECT_EQ(MusicPath(), C().shortTone);
}

// Esc stops the long clip well within the 2000 ms wait, the frame held back during the clip is
// installed, and its grey background is drawn.
TEST_F(MenuMediaTest, EscEndsTheVideoAtOnceAndInstallsTheFrameThatArrived) {
    LoadMenu("menu.ini", MenuScript("", false, C().longClip));
    StartVideo();
    EXPECT_TRUE(plat::IsWindowVisible(VideoHwnd()));
    EXPECT_EQ(plat::GetFocus(), VideoHwnd());
    const CMenuFrame* first = Frame();

    // A frame that arrives while the clip plays waits for its end.
    ASSERT_TRUE(m_loader.LoadScript(Script("next.ini", MenuScript("", false, C().longClip, "second.bmp"))));
    // The frame is posted and handled, but while the video plays it is held as pending and not
    // installed.
    plat::test::RunUntilIdle();
    EXPECT_EQ(Frame(), first);
    EXPECT_TRUE(m_window->HasPendingFrame());

    plat::test::PressKey(plat::VK_ESCAPE);
    // Well before the clip's own end.
    ASSERT_TRUE(RunUntil([&] { return MenuBack() && Frame() != first; }, 2000));
    EXPECT_FALSE(m_window->HasPendingFrame());
    EXPECT_FALSE(m_window->VideoPlayer()->IsOpen());
    EXPECT_EQ(Pixel(10, 10), plat::RGB(90, 90, 90)) << "the new frame is drawn";
}

TEST_F(MenuMediaTest, LeftRightAndMiddlePressesStopTheVideo) {
    LoadMenu("menu.ini", MenuScript("", false, C().longClip));
    // Each button press needs its own StartVideo, because the press before it ended the last clip.
    for (plat::input::Button button : {plat::input::LEFT, plat::input::RIGHT, plat::input::MIDDLE}) {
        SCOPED_TRACE(int(button));
        StartVideo();
        // The click is aimed at the centre of the video window's screen rectangle, so the video
        // window gets it and the menu does not.
        plat::test::Click(VideoCentre(), button);
        // No frame waits: the menu comes back by itself.
        ASSERT_TRUE(RunUntil([&] { return MenuBack(); }, 2000));
        EXPECT_EQ(Pixel(10, 10), kBackground.Ref());
    }
}

// The error comes to the video owner as its notify message with the video window in WPARAM, and it
// ends the clip and closes the player just as a natural end does.
TEST_F(MenuMediaTest, AStreamErrorEndsTheVideoAsAnEndWithoutReplayWould) {
    LoadMenu("menu.ini", MenuScript("", false, C().longClip));
    StartVideo();
    // As the media window tells its owner when the stream fails while playing.
    plat::SendMessage(CMciOwnerWnd::Hwnd(), plat::media::MCIWNDM_NOTIFYERROR, plat::WPARAM(VideoHwnd()),
                      plat::media::MCIERR_DEVICE_NOT_READY);
    ASSERT_TRUE(RunUntil([&] { return MenuBack(); }, 2000));
    EXPECT_FALSE(m_window->VideoPlayer()->IsOpen());
}

// Enter, Ctrl+A, Alt+F4 and space each leave the clip playing and its window in place.
TEST_F(MenuMediaTest, OtherKeysAreSwallowedByTheVideo) {
    LoadMenu("menu.ini", MenuScript("", false, C().longClip));
    StartVideo();
    plat::test::PressKey(plat::VK_RETURN);
    plat::test::PressKey('A', plat::MOD_CONTROL);
    plat::test::PressKey(plat::VK_F4, plat::MOD_ALT);
    plat::test::PressKey(' ');
    // Gives 200 ms for any handling of those keys before the checks.
    plat::test::RunFor(200);
    EXPECT_TRUE(m_window->IsVideoPlaying());
    EXPECT_TRUE(plat::IsWindow(VideoHwnd()));
    EXPECT_TRUE(m_boxes.Texts().empty()) << "no about box under the video";
}

// The 64 x 48 clip is centred on the 1280 x 1024 display, at (608, 488), and its middle pixel is
// read once at least one frame has been drawn.
TEST_F(MenuMediaTest, AVideoShowsItsPicturesCentredAndTheMenuComesBackAtItsEnd) {
    LoadMenu("menu.ini", MenuScript("", false, C().shortClip));
    StartVideo();
    plat::RECT r;
    plat::GetWindowRect(VideoHwnd(), &r);
    EXPECT_EQ(r.Width(), 64);
    EXPECT_EQ(r.Height(), 48);
    EXPECT_EQ(r.left, (1280 - 64) / 2);
    EXPECT_EQ(r.top, (1024 - 48) / 2);
    ASSERT_TRUE(RunUntil([&] { return m_window->VideoPlayer()->Mci()->FramesDrawn() > 0; }));
    const plat::COLORREF seen = plat::test::ScreenPixel(r.left + 32, r.top + 24);
    // Each channel may differ from the source colour by up to 12, to allow for the clip's
    // encoding.
    EXPECT_NEAR(plat::GetRValue(seen), plat::GetRValue(kClipColour), 12);
    EXPECT_NEAR(plat::GetGValue(seen), plat::GetGValue(kClipColour), 12);
    EXPECT_NEAR(plat::GetBValue(seen), plat::GetBValue(kClipColour), 12);

    // The clip lasts 0.4 s, so waiting for its natural end brings the menu back without a key or a
    // click.
    ASSERT_TRUE(RunUntil([&] { return MenuBack(); })) << "the menu did not come back at the clip's end";
    EXPECT_FALSE(m_window->VideoPlayer()->IsOpen());
}

// Each clip that cannot play writes one stderr line naming its path, shows no box and leaves the
// menu as it was; a missing file instead shows the not-found box.
TEST_F(MenuMediaTest, VideosThatCannotPlayLeaveTheMenuWithOneLineAndNoBox) {
    const std::string good = mediaclips::Read(C().shortClip);
    // A copy of the good clip marked with a video codec that cannot be decoded, so the file opens
    // but cannot play.
    ASSERT_TRUE(mediaclips::UnknownVideoCodec(C().shortClip, m_dir.File("codec.avi")));
    mediaclips::Write(m_dir.File("empty.avi"), "");
    mediaclips::Write(m_dir.File("text.avi"), "Not a video at all.\n");
    // The first 200 bytes of a good clip, a cut-off file.
    mediaclips::Write(m_dir.File("cut.avi"), good.substr(0, 200));
    for (const char* name : {"empty.avi", "text.avi", "cut.avi", "codec.avi"}) {
        SCOPED_TRACE(name);
        const std::string path = m_dir.File(name);
        LoadMenu("menu.ini", MenuScript("", false, path));
        // Stderr is captured only around the press and the 200 ms after it, so the one expected
        // line comes from that play attempt alone.
        testing::internal::CaptureStderr();
        Down(110, 110);
        Up(110, 110);
        plat::test::RunFor(200);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_TRUE(MenuBack());
        EXPECT_FALSE(m_window->VideoPlayer()->IsOpen());
        EXPECT_TRUE(m_boxes.Texts().empty());
    }

    // A clip that is not there: message 4, and nothing tried.
    LoadMenu("menu.ini", MenuScript("", false, m_dir.File("none.avi")));
    // Unlike the files that cannot play, a path that does not exist is caught before the player
    // opens it, and the menu stays shown.
    Down(110, 110);
    Up(110, 110);
    EXPECT_EQ(m_boxes.Texts(),
              std::vector<std::string>{"The specified file was not found, named \r\n" + m_dir.File("none.avi") + " ."});
    EXPECT_TRUE(plat::IsWindowVisible(Hwnd()));
}

// This path is a real clip, but it comes in a message from outside with no button behind it, so it
// is not played and the menu stays shown.
TEST_F(MenuMediaTest, APathNoCommandSentIsNotPlayed) {
    LoadMenu("menu.ini", MenuScript("", false, C().shortClip));
    plat::SendMessage(Hwnd(), WM_PLAY_VIDEO, 0, plat::LPARAM(C().shortClip.c_str()));
    EXPECT_FALSE(m_window->IsVideoPlaying());
    EXPECT_TRUE(plat::IsWindowVisible(Hwnd()));
}

}  // namespace
}  // namespace menutest
