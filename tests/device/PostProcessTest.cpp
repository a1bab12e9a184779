// The still's post-process: the fast way (decoded turned into a DIB section,
// stamped there) gives the very pixels and bytes of the plain way (picture
// object, screen-compatible bitmap, taken back); the rewritten pictures are
// judged by djpeg for size, turn and stamp; a failed rewrite keeps the
// camera's picture.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Djpeg.h"
#include "StillFixture.h"
#include "image/DibImage.h"
#include "image/MemoryStream.h"
#include "measure/StoredOverlays.h"
#include "platform/gfx/Bitmap.h"
#include "support/FailingFileAccess.h"

using namespace device_test;

namespace {

constexpr int BOTH_STAMPS = OVERLAY_DATE | OVERLAY_TIME;
constexpr int STAMP_SIZE = 5;  // 2048 x 1536, what the view forces while stamps are on

// 23:59:58 local time on 31 December 2025: every digit of the stamp differs
// from its neighbours'.
std::time_t FixedNow() {
    std::tm t{};
    t.tm_year = 125;
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 58;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool IsStampColour(const uint8_t* rgb) {
    return std::abs(rgb[0] - 200) < 40 && rgb[1] > 210 && rgb[2] < 60;
}

// Stamp-coloured pixels in the band the stamps are drawn in.
struct StampPixels {
    int count = 0;
    int minX = 1 << 30;
    int maxX = -1;
};
StampPixels FindStamp(const DjpegResult& picture) {
    StampPixels s;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (IsStampColour(picture.At(x, y))) {
                ++s.count;
                s.minX = std::min(s.minX, x);
                s.maxX = std::max(s.maxX, x);
            }
    return s;
}

// Mean difference of every ninth pixel of `turned` from `original` read
// through the turn.
double TurnError(const DjpegResult& turned, const CDibImage& original, int flip) {
    const int w = original.GetWidth(), h = original.GetHeight();
    double sum = 0;
    int n = 0;
    for (int y = 0; y < h; y += 9)
        for (int x = 0; x < w; x += 9) {
            const int sx = flip & 1 ? w - 1 - x : x;
            const int sy = flip & 2 ? h - 1 - y : y;
            const plat::RGBQUAD q = original.GetPixelColor(sx, h - 1 - sy);
            const uint8_t* p = turned.At(x, y);
            sum += std::abs(p[0] - q.rgbRed) + std::abs(p[1] - q.rgbGreen) + std::abs(p[2] - q.rgbBlue);
            n += 3;
        }
    return sum / n;
}

class PostProcessTest : public StillCaptureTest {
protected:
    void SetUp() override {
        StillCaptureTest::SetUp();
        SetOverlayClock(FixedNow);
    }
    void TearDown() override {
        SetOverlayClock(nullptr);
        StillCaptureTest::TearDown();
    }

    // A still from the camera at one of its resolution codes.
    std::string TakeStill(int camera) {
        if (camera == 0) {
            EXPECT_EQ(m_channel.SetResolution(0), 0);
        } else {
            CameraResolution(camera);
        }
        std::string saved;
        EXPECT_TRUE(m_capture.Snapshot(m_name, &saved));
        return saved;
    }
};

TEST_F(PostProcessTest, TheFastWayGivesThePlainWaysPixelsAndBytes) {
    const std::string camera = TakeStill(STAMP_SIZE);
    const std::vector<uint8_t> original = Bytes(camera);
    // A small grey picture of odd size too: the turn's middle column and
    // the rows' padding.
    CDibImage grey;
    ASSERT_TRUE(grey.Create(45, 31, 8, IMAGE_TYPE_BMP));
    grey.SetGrayPalette();
    for (int i = 0; i < grey.GetEffWidth() * 31; ++i) grey.GetBits()[i] = uint8_t(i * 13);
    CMemoryStream greyJpeg;
    ASSERT_TRUE(grey.Encode(greyJpeg, IMAGE_TYPE_JPEG));
    const std::string small = m_dir.File("small.JPG");
    Put(small, std::vector<uint8_t>(greyJpeg.Data(), greyJpeg.Data() + greyJpeg.Size()));

    for (const std::string& source : {camera, small}) {
        const std::vector<uint8_t> jpeg = Bytes(source);
        for (int flip = 0; flip <= 3; ++flip) {
            for (int stamps : {0, OVERLAY_DATE, BOTH_STAMPS}) {
                SCOPED_TRACE(testing::Message() << source << " flip " << flip << " stamps " << stamps);
                std::unique_ptr<plat::Bitmap> fast = CStillCapture::TurnAndStamp(jpeg.data(), jpeg.size(), flip, stamps);
                CDibImage plain;
                ASSERT_TRUE(CStillCapture::TurnAndStampPlain(source.c_str(), flip, stamps, plain));
                ASSERT_TRUE(fast);
                ASSERT_EQ(fast->Width(), plain.GetWidth());
                ASSERT_EQ(fast->Height(), plain.GetHeight());
                ASSERT_EQ(plain.GetBpp(), 24);
                const size_t rowBytes = size_t(plain.GetWidth()) * 3;
                int differing = 0;
                for (int y = 0; y < plain.GetHeight(); ++y)
                    differing += std::memcmp(fast->Bits() + size_t(y) * fast->Stride(),
                                             plain.GetBits() + size_t(y) * plain.GetEffWidth(), rowBytes) != 0;
                EXPECT_EQ(differing, 0);
            }
        }
    }

    // The rewritten file is the plain picture encoded at quality 100.
    CDibImage plain;
    ASSERT_TRUE(CStillCapture::TurnAndStampPlain(camera.c_str(), 3, BOTH_STAMPS, plain));
    CMemoryStream expected;
    ASSERT_TRUE(plain.Encode(expected, IMAGE_TYPE_JPEG));
    ASSERT_EQ(m_capture.PostProcessJpeg(camera, 3, BOTH_STAMPS), CStillCapture::POST_PROCESS_DONE);
    EXPECT_EQ(Bytes(camera), std::vector<uint8_t>(expected.Data(), expected.Data() + expected.Size()));
    EXPECT_NE(Bytes(camera), original);
}

TEST_F(PostProcessTest, FullSizePicturesAreTurnedAndJudgedWhole) {
    struct Case {
        int camera;
        int flip;
        int width, height;
    };
    const Case cases[] = {{0, 3, 3712, 2784}, {STAMP_SIZE, 1, 2048, 1536}, {ONE_BLOCK, 2, 640, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera);
        const std::string saved = TakeStill(c.camera);
        CDibImage original;
        ASSERT_TRUE(original.Load(saved.c_str(), IMAGE_TYPE_JPEG));
        ASSERT_EQ(m_capture.PostProcessJpeg(saved, c.flip, 0), CStillCapture::POST_PROCESS_DONE);
        const DjpegResult judged = Djpeg(saved);
        EXPECT_EQ(judged.status, 0);
        ASSERT_EQ(judged.width, c.width);
        ASSERT_EQ(judged.height, c.height);
        // Close to the camera's picture through the turn, far from it without.
        EXPECT_LT(TurnError(judged, original, c.flip), 2.0);
        EXPECT_GT(TurnError(judged, original, 0), 8.0);
        EXPECT_EQ(FindStamp(judged).count, 0);
        std::filesystem::remove(saved);
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(PostProcessTest, StampsEndAtTheirPlaceAndTheDateKeepsItsPlaceAlone) {
    const std::string first = TakeStill(STAMP_SIZE);
    const std::string second = TakeStill(STAMP_SIZE);
    const std::string third = TakeStill(STAMP_SIZE);
    ASSERT_EQ(m_capture.PostProcessJpeg(first, 0, BOTH_STAMPS), CStillCapture::POST_PROCESS_DONE);
    ASSERT_EQ(m_capture.PostProcessJpeg(second, 0, OVERLAY_DATE), CStillCapture::POST_PROCESS_DONE);
    ASSERT_EQ(m_capture.PostProcessJpeg(third, 0, OVERLAY_TIME), CStillCapture::POST_PROCESS_DONE);
    EXPECT_EQ(second, m_dir.File("090307-140509_2.JPG"));

    const StampPixels both = FindStamp(Djpeg(first));
    const StampPixels date = FindStamp(Djpeg(second));
    const StampPixels time = FindStamp(Djpeg(third));
    EXPECT_GT(both.count, 1000);
    // The time's blank ends it at 2028; its text ends a little before.
    EXPECT_GT(both.maxX, 1950);
    EXPECT_LT(both.maxX, 2028);
    EXPECT_EQ(date.minX, both.minX);
    EXPECT_LT(date.maxX, time.minX - 24);
    EXPECT_EQ(time.maxX, both.maxX);
    EXPECT_NEAR(date.count + time.count, both.count, both.count / 20);
    EXPECT_EQ(m_savedNames, (std::vector<std::string>{first, second, third, first, second, third}));
}

TEST_F(PostProcessTest, AFailedRewriteKeepsTheCamerasPicture) {
    const std::string saved = TakeStill(ONE_BLOCK);
    const std::vector<uint8_t> camera = Bytes(saved);
    m_savedNames.clear();

    // Not there, or not a picture: -1 without a message.
    EXPECT_EQ(m_capture.PostProcessJpeg(m_dir.File("missing.JPG"), 1, 0), CStillCapture::POST_PROCESS_FAILED);
    Put(m_dir.File("text.JPG"), {'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'});
    EXPECT_EQ(m_capture.PostProcessJpeg(m_dir.File("text.JPG"), 1, 0), CStillCapture::POST_PROCESS_FAILED);
    std::filesystem::remove(m_dir.File("text.JPG"));
    EXPECT_TRUE(BoxTexts().empty());

    // Disc full at every file call in turn.
    for (int call = 1;; ++call) {
        ASSERT_LT(call, 100);
        SCOPED_TRACE(call);
        plat::test::ClearMessageBoxes();
        int result;
        bool failed;
        {
            testing_support::FailingFileAccess fs;
            fs.FailCall(call, ENOSPC);
            result = m_capture.PostProcessJpeg(saved, 1, BOTH_STAMPS);
            failed = fs.Failed();
        }
        EXPECT_EQ(Names(), std::set<std::string>{"090307-140509.JPG"});
        if (result == CStillCapture::POST_PROCESS_DONE) {
            EXPECT_EQ(Djpeg(saved).status, 0);
            EXPECT_NE(Bytes(saved), camera);
            if (!failed) break;
            Put(saved, camera);
            continue;
        }
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{WRITE_ERROR});
        EXPECT_EQ(Bytes(saved), camera);
    }
}

}  // namespace
