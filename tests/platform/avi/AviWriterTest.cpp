// The AVI writer's files as the recording code makes them, judged by our
// reader and by ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "autorun/TempDir.h"
#include "platform/avi/AviTestKit.h"
#include "platform/avi/FfmpegJudge.h"

namespace avi_test {
namespace {

using namespace plat::avi;

TEST(AviWriterTest, RecordingOf25FramesPlaysTwoAndAHalfSeconds) {
    TempDir dir;
    const std::string path = dir.File("clip.AVI");
    const Recorded r = Record(path, 640, 480, 25);
    ASSERT_EQ(r.format, AVIERR_OK);
    ASSERT_EQ(r.written, 25u);

    const AviReport report = ReadAvi(path);
    ASSERT_EQ(report.error, "");
    EXPECT_EQ(report.riffBytes.size(), 1u);
    EXPECT_TRUE(report.hasIdx1);
    EXPECT_EQ(report.microSecPerFrame, 100000u);
    EXPECT_EQ(report.avihFrames, 25u);
    EXPECT_EQ(report.width, 640u);
    EXPECT_EQ(report.height, 480u);
    EXPECT_EQ(report.fccType, streamtypeVIDEO);
    EXPECT_EQ(report.fccHandler, 0u);
    EXPECT_EQ(report.scale, 1u);
    EXPECT_EQ(report.rate, 10u);
    EXPECT_EQ(report.length, 25u);
    EXPECT_EQ(report.suggestedBufferSize, 921600u);
    EXPECT_EQ(report.quality, 0xFFFFFFFFu);
    EXPECT_EQ(std::vector<int16_t>(report.frameRect, report.frameRect + 4), (std::vector<int16_t>{0, 0, 640, 480}));
    EXPECT_EQ(report.name, "Tarn System");
    EXPECT_EQ(report.dmlhFrames, 25u);
    const plat::BITMAPINFOHEADER format = FrameFormat(640, 480);
    ASSERT_EQ(report.format.size(), sizeof format);
    EXPECT_EQ(std::memcmp(report.format.data(), &format, sizeof format), 0) << "strf is the format as given";

    const Probe probe = ProbeFile(path);
    EXPECT_EQ(probe.exitCode, 0) << probe.errors;
    EXPECT_EQ(probe.stream.at("nb_read_frames"), "25");
    EXPECT_EQ(probe.stream.at("width"), "640");
    EXPECT_EQ(probe.stream.at("height"), "480");
    EXPECT_EQ(probe.stream.at("r_frame_rate"), "10/1");
    EXPECT_EQ(probe.stream.at("duration"), "2.500000");
    ExpectPlays(path, 640, 480, 25);

    // The same frames through idx1 alone, as a reader without OpenDML sees them.
    size_t wrong = 0;
    const Decode classic = DecodeFile(path, format.biSizeImage, [&](size_t i, const uint8_t* frame) {
        if (FirstDifference(uint32_t(i), frame, format.biSizeImage) >= 0) ++wrong;
    }, {"-use_odml", "0"});
    EXPECT_EQ(classic.exitCode, 0) << classic.errors;
    EXPECT_EQ(classic.frames, 25u);
    EXPECT_EQ(wrong, 0u);
}

// Small frames and a small segment size reach several RIFF 'AVIX' segments.
constexpr int W = 16;
constexpr int H = 12;
constexpr uint64_t SEGMENT = 32 * 1024;

struct SegmentCase {
    uint32_t frames;
    size_t riffs;
};

class AviSegmentTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(AviSegmentTest, EveryFramePlaysAndEveryRiffStaysUnderTheSegmentSize) {
    TempDir dir;
    const std::string path = dir.File("clip.AVI");
    ScopedWriterOptions options({nullptr, SEGMENT});
    const Recorded r = Record(path, W, H, GetParam().frames);
    ASSERT_EQ(r.written, GetParam().frames);

    ReadRules rules;
    rules.segmentSize = SEGMENT;
    const AviReport report = ReadAvi(path, rules);
    ASSERT_EQ(report.error, "");
    EXPECT_EQ(report.riffBytes.size(), GetParam().riffs);
    EXPECT_EQ(report.segments, GetParam().riffs);
    EXPECT_TRUE(report.hasIdx1);
    ExpectPlays(path, W, H, GetParam().frames, rules);
    if (GetParam().frames) {
        const Probe probe = ProbeFile(path);
        EXPECT_EQ(probe.exitCode, 0) << probe.errors;
        EXPECT_EQ(probe.stream.at("nb_read_frames"), std::to_string(GetParam().frames));
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, AviSegmentTest,
                         ::testing::Values(SegmentCase{0, 1}, SegmentCase{1, 1}, SegmentCase{10, 1},
                                           SegmentCase{11, 1}, SegmentCase{40, 2}, SegmentCase{250, 6}));

}  // namespace
}  // namespace avi_test
