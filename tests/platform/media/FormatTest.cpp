// The formats the menu's discs use, each made by GStreamer's encoders (or
// ffmpeg, which writes what GStreamer cannot) and opened by the media
// window: music and sounds (MIDI, WAVE in mu-law and A-law, MP3, Ogg
// Vorbis) and video (AVI with MPEG-4 part 2, Cinepak and Video 1, MPEG-1
// program streams, Ogg Theora), each played to its end.
#include "MediaFixture.h"

namespace mediatest {
namespace {

// One note on a piano, a quarter of a second, as a format 0 MIDI file.
std::string OneNoteMidi() {
    const unsigned char bytes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,  // 96 ticks a quarter
                                   'M', 'T', 'r', 'k', 0, 0, 0, 12,                   //
                                   0x00, 0x90, 60, 90, 0x30, 0x80, 60, 0,             // on, 48 ticks, off
                                   0x00, 0xFF, 0x2F, 0x00};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST_F(MediaTest, EachDiscFormatOpensAndPlaysToItsEnd) {
    const std::string tone = "audiotestsrc num-buffers=20 samplesperbuffer=441 ! audio/x-raw,rate=44100,channels=1";
    const std::string pictures = "videotestsrc num-buffers=8 ! video/x-raw,width=64,height=48,framerate=25/1";
    const std::string ffPictures = "-f lavfi -i testsrc=size=64x48:rate=25 -frames:v 8 ";
    struct Case {
        const char* name;
        std::string gst;     // up to the file sink
        std::string ffmpeg;  // up to the file name, when ffmpeg makes it
        bool video;
    };
    const Case cases[] = {
        {"mulaw.wav", tone + " ! mulawenc ! wavenc", "", false},
        {"alaw.wav", tone + " ! alawenc ! wavenc", "", false},
        {"sound.mp3", tone + " ! lamemp3enc", "", false},
        {"sound.ogg", tone + " ! audioconvert ! vorbisenc ! oggmux", "", false},
        {"mpeg4.avi", pictures + " ! videoconvert ! avenc_mpeg4 ! avimux", "", true},
        {"clip.ogv", pictures + " ! videoconvert ! theoraenc ! oggmux", "", true},
        {"cinepak.avi", "", ffPictures + "-c:v cinepak", true},
        {"video1.avi", "", ffPictures + "-c:v msvideo1", true},
        {"clip.mpg", "", ffPictures + "-c:v mpeg1video -f mpeg", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.File(c.name);
        const bool made = c.ffmpeg.empty() ? mediaclips::Launch(c.gst + " ! filesink location=\"" + path + "\"")
                                           : mediaclips::Ffmpeg(c.ffmpeg + " \"" + path + "\"");
        ASSERT_TRUE(made) << "cannot make it";
        ASSERT_EQ(m_mci.Open(path.c_str()), 0);
        EXPECT_EQ(m_mci.CanWindow(), c.video);
        ASSERT_EQ(m_mci.Play(), 0);
        EXPECT_TRUE(RunUntil([&] { return m_mci.GetMode() == plat::media::MCI_MODE_STOP; }, 5000));
        // Known at the end at the latest, where the position stands.
        EXPECT_GT(m_mci.GetLength(), 0);
        EXPECT_EQ(m_mci.GetPosition(), m_mci.GetLength());
    }

    const std::string midi = m_dir.File("note.mid");
    ASSERT_TRUE(mediaclips::Write(midi, OneNoteMidi()));
    ASSERT_EQ(m_mci.Open(midi.c_str()), 0);
    EXPECT_FALSE(m_mci.CanWindow());
    ASSERT_EQ(m_mci.Play(), 0);
    EXPECT_TRUE(RunUntil([&] { return m_mci.GetMode() == plat::media::MCI_MODE_STOP; }, 5000));
}

}  // namespace
}  // namespace mediatest
