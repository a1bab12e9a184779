// PlaySound through GStreamer on the headless display (a fake sink that
// keeps real time).
#include "MediaFixture.h"
#include "platform/media/Sound.h"

namespace mediatest {
namespace {

using namespace plat::media;

TEST_F(MediaTest, SoundsThatCanPlayPlayOthersGiveFalseAndOneLine) {
    EXPECT_TRUE(PlaySound(C().tone.c_str(), SND_FILENAME | SND_NODEFAULT)) << "to its end";
    EXPECT_TRUE(PlaySound(C().tone.c_str(), SND_FILENAME | SND_ASYNC));
    // A new one stops the one playing.
    EXPECT_TRUE(PlaySound(C().video.c_str(), SND_FILENAME | SND_ASYNC)) << "a clip's sound";
    EXPECT_TRUE(PlaySound(nullptr, 0)) << "stops it";

    const std::string text = m_dir.Write("text.wav", "not a sound");
    for (const std::string& path : {m_dir.File("missing.wav"), text}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(PlaySound(path.c_str(), SND_FILENAME | SND_ASYNC)) << path;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace mediatest
