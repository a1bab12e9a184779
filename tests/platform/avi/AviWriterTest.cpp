// The AVI writer's files as the recording code makes them, judged by our
// reader and by ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/TempDir.h"
#include "platform/avi/AviTestKit.h"
#include "platform/avi/FfmpegJudge.h"

namespace avi_test {
namespace {

using namespace plat::avi;
using plat::LONG;

// One 640 x 480 recording in a single RIFF. It is checked field by field against what StreamInfo
// and FrameFormat put in, then by ffprobe, then by ffmpeg through the OpenDML indexes, and again
// through idx1 alone.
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
    // FrameFormat's biSizeImage for 640 x 480: 1920 bytes a row times 480 rows.
    EXPECT_EQ(report.suggestedBufferSize, 921600u);
    EXPECT_EQ(report.quality, 0xFFFFFFFFu);
    EXPECT_EQ(std::vector<int16_t>(report.frameRect, report.frameRect + 4), (std::vector<int16_t>{0, 0, 640, 480}));
    EXPECT_EQ(report.name, "Tarn System");
    EXPECT_EQ(report.dmlhFrames, 25u);
    const plat::BITMAPINFOHEADER format = FrameFormat(640, 480);
    ASSERT_EQ(report.format.size(), sizeof format);
    EXPECT_EQ(std::memcmp(report.format.data(), &format, sizeof format), 0) << "strf is the format as given";

    ExpectProbe(path, 640, 480, 25);
    ExpectPlays(path, 640, 480, 25);

    // The same frames through idx1 alone, as a reader without OpenDML sees them.
    size_t wrong = 0;
    // -use_odml 0 goes before -i as a demuxer option, so this decode ignores the super and
    // standard indexes and must find all 25 frames from idx1.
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
// A 16 x 12 frame is 576 bytes, so a 32 KiB segment has room for the data of at most 56 frames,
// and the larger counts below span several RIFFs.
constexpr uint64_t SEGMENT = 32 * 1024;

struct SegmentCase {
    uint32_t frames;
    size_t riffs;
};

// Each case gives a frame count and the number of RIFFs, and so of super index entries, the file
// must have.
class AviSegmentTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(AviSegmentTest, EveryFramePlaysAndEveryRiffStaysUnderTheSegmentSize) {
    TempDir dir;
    const std::string path = dir.File("clip.AVI");
    // ScopedWriterOptions puts the previous writer options back when the test ends, so the small
    // segment size reaches no other test.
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
    // ffprobe is asked only about recordings that have frames; the empty file is still checked by
    // the reader and by ffmpeg above.
    if (GetParam().frames) ExpectProbe(path, W, H, GetParam().frames);
}

// Zero frames still make one RIFF. 250 frames are 250 x 576 = 144000 bytes of frame data, more
// than four 32 KiB segments hold, and the test expects six RIFFs once each segment's headers and
// indexes are counted.
INSTANTIATE_TEST_SUITE_P(Counts, AviSegmentTest,
                         ::testing::Values(SegmentCase{0, 1}, SegmentCase{1, 1}, SegmentCase{10, 1},
                                           SegmentCase{11, 1}, SegmentCase{40, 2}, SegmentCase{250, 6}));

// Past the super index's 1,024 segments the recording ends as on a write
// error, and the file plays every frame before.
TEST(AviWriterTest, FullSuperIndexEndsTheRecording) {
    TempDir dir;
    const std::string path = dir.File("long.AVI");
    // A 16 x 16 frame is 768 bytes, so 100000 frames are 76800000 bytes, far beyond 1024 segments
    // of 20 KiB (20971520 bytes). The recording must stop on a failed write long before the loop
    // ends.
    constexpr uint64_t tiny = 20 * 1024;
    ScopedWriterOptions options({nullptr, tiny});
    const Recorded r = Record(path, 16, 16, 100000);
    ASSERT_EQ(r.format, AVIERR_OK);
    EXPECT_EQ(r.failure, AVIERR_FILEWRITE);
    ReadRules rules;
    rules.segmentSize = tiny;
    const AviReport report = ReadAvi(path, rules);
    ASSERT_EQ(report.error, "");
    EXPECT_EQ(report.segments, 1024u);
    EXPECT_EQ(report.riffBytes.size(), 1024u);
    // Every frame accepted before the failing write is indexed, and no more.
    EXPECT_EQ(report.frames.size(), r.written);
    ExpectPlays(path, 16, 16, r.written, rules);
}

// Releases the stream before the file however the test leaves, an early return from an ASSERT
// included.
struct Handles {
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    ~Handles() {
        AVIStreamRelease(stream);
        AVIFileRelease(file);
    }
};

// Misuse is refused with a result and leaves the stream usable.
TEST(AviWriterTest, RefusesMisuseWithResults) {
    TempDir dir;
    const std::string path = dir.File("a.AVI");
    PAVIFILE file = nullptr;
    // Without OF_CREATE the open is refused and file stays null.
    EXPECT_EQ(AVIFileOpenA(&file, path.c_str(), OF_WRITE, nullptr), AVIERR_BADFLAGS);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(AVIFileOpenA(nullptr, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_BADPARAM);
    EXPECT_EQ(AVIFileOpenA(&file, dir.File("no/such/dir.AVI").c_str(), OF_WRITE | OF_CREATE, nullptr),
              AVIERR_FILEOPEN);
    EXPECT_EQ(file, nullptr);

    ScopedWriterOptions options({nullptr, SEGMENT});
    Handles h;
    ASSERT_EQ(AVIFileOpenA(&h.file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    AVISTREAMINFOA info = StreamInfo(W, H);
    // Only a video stream type is accepted.
    info.fccType = MakeFourCc('a', 'u', 'd', 's');
    EXPECT_EQ(AVIFileCreateStreamA(h.file, &h.stream, &info), AVIERR_UNSUPPORTED);
    info = StreamInfo(W, H);
    info.dwRate = 0;
    EXPECT_EQ(AVIFileCreateStreamA(h.file, &h.stream, &info), AVIERR_BADPARAM);
    info = StreamInfo(W, H);
    ASSERT_EQ(AVIFileCreateStreamA(h.file, &h.stream, &info), AVIERR_OK);
    PAVISTREAM second = nullptr;
    // A file takes one stream: a second create on the same file is unsupported and leaves second
    // null.
    EXPECT_EQ(AVIFileCreateStreamA(h.file, &second, &info), AVIERR_UNSUPPORTED);
    EXPECT_EQ(second, nullptr);

    std::vector<uint8_t> frame(W * H * 3);
    FillFrame(0, frame.data(), frame.size());
    const LONG size = LONG(frame.size());
    // A write before the format is set is in the wrong state, so the format must come first.
    EXPECT_EQ(AVIStreamWrite(h.stream, 0, 1, frame.data(), size, AVIIF_KEYFRAME, nullptr, nullptr), AVIERR_BADSTATE);
    const plat::BITMAPINFOHEADER format = FrameFormat(W, H);
    // Format sizes of 39 bytes and of 1 MiB are both refused, and a format at any position but 0
    // is unsupported.
    EXPECT_EQ(AVIStreamSetFormat(h.stream, 0, &format, 39), AVIERR_BADFORMAT);
    EXPECT_EQ(AVIStreamSetFormat(h.stream, 0, &format, 1 << 20), AVIERR_BADFORMAT);
    EXPECT_EQ(AVIStreamSetFormat(h.stream, 1, &format, sizeof format), AVIERR_UNSUPPORTED);
    ASSERT_EQ(AVIStreamSetFormat(h.stream, 0, &format, sizeof format), AVIERR_OK);
    // The format can be set only once.
    EXPECT_EQ(AVIStreamSetFormat(h.stream, 0, &format, sizeof format), AVIERR_BADSTATE);

    // Position 1 is refused while no frame is written, since the next position is 0. Each write
    // must also carry exactly one sample.
    EXPECT_EQ(AVIStreamWrite(h.stream, 1, 1, frame.data(), size, AVIIF_KEYFRAME, nullptr, nullptr), AVIERR_BADPARAM);
    EXPECT_EQ(AVIStreamWrite(h.stream, 0, 2, frame.data(), size, AVIIF_KEYFRAME, nullptr, nullptr), AVIERR_BADPARAM);
    EXPECT_EQ(AVIStreamWrite(h.stream, 0, 1, nullptr, size, AVIIF_KEYFRAME, nullptr, nullptr), AVIERR_BADPARAM);
    // A sample as large as the whole 32 KiB segment is a bad parameter.
    const std::vector<uint8_t> huge(SEGMENT);
    EXPECT_EQ(AVIStreamWrite(h.stream, 0, 1, huge.data(), LONG(huge.size()), AVIIF_KEYFRAME, nullptr, nullptr),
              AVIERR_BADPARAM);
    LONG samples = 0, bytes = 0;
    // On success the two out parameters report one sample and the byte count written.
    EXPECT_EQ(AVIStreamWrite(h.stream, 0, 1, frame.data(), size, AVIIF_KEYFRAME, &samples, &bytes), AVIERR_OK);
    EXPECT_EQ(samples, 1);
    EXPECT_EQ(bytes, size);
}

// The file is finished by whichever handle goes last.
TEST(AviWriterTest, FileReleasedBeforeItsStreamIsFinishedByTheStream) {
    TempDir dir;
    const std::string path = dir.File("a.AVI");
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    const AVISTREAMINFOA info = StreamInfo(W, H);
    ASSERT_EQ(AVIFileCreateStreamA(file, &stream, &info), AVIERR_OK);
    const plat::BITMAPINFOHEADER format = FrameFormat(W, H);
    ASSERT_EQ(AVIStreamSetFormat(stream, 0, &format, sizeof format), AVIERR_OK);
    std::vector<uint8_t> frame(format.biSizeImage);
    for (LONG n = 0; n < 3; ++n) {
        FillFrame(uint32_t(n), frame.data(), frame.size());
        ASSERT_EQ(AVIStreamWrite(stream, n, 1, frame.data(), LONG(frame.size()), AVIIF_KEYFRAME, nullptr, nullptr),
                  AVIERR_OK);
    }
    // The stream still holds the file, so releasing the file leaves one reference and does not
    // finish it; no idx1 is written yet.
    EXPECT_EQ(AVIFileRelease(file), 1u);
    EXPECT_FALSE(ReadAvi(path).hasIdx1);
    // The stream's release drops the last reference, and only then is idx1 written.
    EXPECT_EQ(AVIStreamRelease(stream), 0u);
    EXPECT_TRUE(ReadAvi(path).hasIdx1);
    ExpectPlays(path, W, H, 3);
}

// Odd sample sizes are padded to an even chunk, and a sample written
// without AVIIF_KEYFRAME is indexed as a delta frame in both indexes.
TEST(AviWriterTest, OddSamplesArePaddedAndDeltaFramesMarked) {
    TempDir dir;
    const std::string path = dir.File("a.AVI");
    Handles h;
    ASSERT_EQ(AVIFileOpenA(&h.file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    const AVISTREAMINFOA info = StreamInfo(W, H);
    ASSERT_EQ(AVIFileCreateStreamA(h.file, &h.stream, &info), AVIERR_OK);
    const plat::BITMAPINFOHEADER format = FrameFormat(W, H);
    ASSERT_EQ(AVIStreamSetFormat(h.stream, 0, &format, sizeof format), AVIERR_OK);
    const uint8_t bytes[7] = {1, 2, 3, 4, 5, 6, 7};
    // Sizes 5, 7 and 3 are odd and need a pad byte, and 0 makes an empty chunk. The sample at
    // position 1 is the only one written without AVIIF_KEYFRAME.
    const LONG sizes[] = {5, 7, 0, 3};
    for (LONG n = 0; n < 4; ++n)
        ASSERT_EQ(AVIStreamWrite(h.stream, n, 1, bytes, sizes[n], n == 1 ? 0 : AVIIF_KEYFRAME, nullptr, nullptr),
                  AVIERR_OK);
    // Released by hand so the file is finished before ReadAvi, then nulled so Handles does not
    // release them again.
    AVIStreamRelease(h.stream);
    AVIFileRelease(h.file);
    h.stream = nullptr;
    h.file = nullptr;

    const AviReport report = ReadAvi(path);
    ASSERT_EQ(report.error, "");
    ASSERT_EQ(report.frames.size(), 4u);
    for (size_t n = 0; n < 4; ++n) {
        EXPECT_EQ(report.frames[n].size, uint32_t(sizes[n]));
        EXPECT_EQ(report.frames[n].key, n != 1);
        // Pad bytes keep every chunk's data at an even offset, even after the 5, 7 and 3 byte
        // samples.
        EXPECT_EQ(report.frames[n].offset % 2, 0u);
        std::vector<uint8_t> back;
        ASSERT_TRUE(ReadChunk(path, report.frames[n], back));
        // The comparison shows that the pad byte is not part of the chunk's declared size.
        EXPECT_EQ(back, std::vector<uint8_t>(bytes, bytes + sizes[n]));
    }
    // The suggested buffer size follows the largest sample written, 7 bytes, not the format's 576.
    EXPECT_EQ(report.suggestedBufferSize, 7u);
}

// A segment too small for the head and one frame is refused at the format.
TEST(AviWriterTest, SegmentTooSmallForAFrameRefusesTheFormat) {
    TempDir dir;
    ScopedWriterOptions options({nullptr, 20 * 1024});
    // A 64 x 64 frame is 192 x 64 = 12288 bytes. The test expects the refusal at
    // AVIStreamSetFormat, before any frame is written.
    const Recorded r = Record(dir.File("a.AVI"), 64, 64, 1);
    EXPECT_EQ(r.format, AVIERR_BADFORMAT);
}

}  // namespace
}  // namespace avi_test
