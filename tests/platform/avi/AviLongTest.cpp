// A recording past 1 GiB with the default segment size: 1,200 frames of
// 640 x 480 (1.1 GB) make a second RIFF. Opt-in, not part of ctest:
//   build/tests/platform_avi_longtest
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "platform/avi/AviTestKit.h"

namespace avi_test {
namespace {

TEST(AviLongTest, RecordingPastOneGibibytePlaysEveryFrame) {
    TempDir dir;
    const std::string path = dir.File("long.AVI");
    const Recorded r = Record(path, 640, 480, 1200);
    ASSERT_EQ(r.written, 1200u);

    const AviReport report = ReadAvi(path);
    ASSERT_EQ(report.error, "");
    EXPECT_EQ(report.riffBytes.size(), 2u);
    EXPECT_LE(report.riffBytes[0], 1ull << 30);
    EXPECT_TRUE(report.hasIdx1);
    EXPECT_EQ(report.avihFrames, report.firstRiffFrames);
    EXPECT_EQ(report.length, 1200u);
    EXPECT_EQ(report.dmlhFrames, 1200u);

    ExpectProbe(path, 640, 480, 1200);
    ExpectPlays(path, 640, 480, 1200);
}

}  // namespace
}  // namespace avi_test
