// A recording that ends badly: a full disk or a short write at every write
// call in turn, a process killed at chosen calls, a file size limit on the
// real file calls. Each time the file plays the frames it should, judged by
// our reader and by ffmpeg.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/TempDir.h"
#include "platform/avi/AviTestKit.h"
#include "platform/avi/FaultyFileIo.h"

namespace avi_test {
namespace {

using namespace plat::avi;

constexpr int W = 16;
constexpr int H = 12;
constexpr uint32_t FRAME_BYTES = W * H * 3;
constexpr uint64_t SEGMENT = 32 * 1024;  // 25 frames in the first RIFF, 55 in each later one
constexpr uint32_t FRAMES = 100;

ReadRules Rules(bool lastSegmentMayLead = false) {
    ReadRules rules;
    rules.segmentSize = SEGMENT;
    rules.lastSegmentMayLead = lastSegmentMayLead;
    return rules;
}

// The write calls of a whole recording without faults.
std::vector<WriteCall> CallsOfARecording(const std::string& path, uint32_t frames) {
    FaultyFileIo io;
    ScopedWriterOptions options({&io, SEGMENT});
    Record(path, W, H, frames);
    return io.Calls();
}

class AviDiskFullTest : public ::testing::TestWithParam<Fault> {};

// Write N fails, for every N of a recording over three RIFFs: the writer
// reports it (unless N falls in the final release, which reports nothing),
// and the file plays every frame whose write succeeded.
TEST_P(AviDiskFullTest, FileKeepsEveryFrameWrittenBeforeTheFailure) {
    TempDir dir;
    const std::vector<WriteCall> calls = CallsOfARecording(dir.File("dry.AVI"), FRAMES);
    ASSERT_EQ(ReadAvi(dir.File("dry.AVI"), Rules()).riffBytes.size(), 3u);

    for (int n = 1; n <= int(calls.size()); ++n) {
        SCOPED_TRACE("failing write " + std::to_string(n) + " of " + std::to_string(calls.size()));
        const std::string path = dir.File("clip" + std::to_string(n) + ".AVI");
        FaultyFileIo io(GetParam(), n);
        Recorded r;
        {
            ScopedWriterOptions options({&io, SEGMENT});
            r = Record(path, W, H, FRAMES);
        }
        if (n == 1) {  // the head: no stream to write to, the partly written file stays
            EXPECT_EQ(r.format, AVIERR_FILEWRITE);
            continue;
        }
        ASSERT_EQ(r.format, AVIERR_OK);
        const bool duringRecording = r.written < FRAMES;
        EXPECT_EQ(r.failure, duringRecording ? AVIERR_FILEWRITE : AVIERR_OK);
        const AviReport report = ReadAvi(path, Rules());
        ASSERT_EQ(report.error, "");
        // A failed rewrite in place comes after its frame was written whole.
        const bool inPlace = !calls[size_t(n - 1)].grows;
        const uint32_t declared = uint32_t(report.frames.size());
        if (inPlace && duringRecording) {
            EXPECT_TRUE(declared == r.written || declared == r.written + 1) << declared << " for " << r.written;
        } else {
            EXPECT_EQ(declared, r.written);
        }
        ExpectPlays(path, W, H, declared, Rules());
        if (::testing::Test::HasFailure()) break;
        unlink(path.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, AviDiskFullTest, ::testing::Values(Fault::NoSpace, Fault::ShortWrite),
                         [](const auto& info) { return info.param == Fault::NoSpace ? "NoSpace" : "ShortWrite"; });

// Runs a recording in a child process whose write call `at` meets `fault`;
// the child must die of SIGKILL.
void RecordAndDie(const std::string& path, Fault fault, int at) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FaultyFileIo io(fault, at);
        SetWriterOptions({&io, SEGMENT});
        Record(path, W, H, FRAMES);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

// Call numbers (1-based) in a recording's write log.
struct Log {
    std::vector<WriteCall> calls;
    // The append of frame `n` (0-based).
    int FrameWrite(uint32_t n) const {
        uint32_t seen = 0;
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].grows && calls[i].bytes == 8 + FRAME_BYTES && seen++ == n) return int(i + 1);
        return 0;
    }
    // The first append after call `after` that is not a frame.
    int OtherAppendAfter(int after) const {
        for (size_t i = size_t(after); i < calls.size(); ++i)
            if (calls[i].grows && calls[i].bytes != 8 + FRAME_BYTES) return int(i + 1);
        return 0;
    }
};

struct KillCase {
    const char* name;
    Fault fault;
    std::function<int(const Log&)> at;
    uint32_t frames;  // the file declares and plays these
    uint32_t whole;   // frames written whole before the kill
    size_t riffs;     // whole RIFFs in the file
    bool lastSegmentMayLead;
};

class AviKillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(AviKillTest, FilePlaysEveryFrameUpToTheLastRefresh) {
    const KillCase& c = GetParam();
    TempDir dir;
    const Log log{CallsOfARecording(dir.File("dry.AVI"), FRAMES)};
    const int at = c.at(log);
    ASSERT_GT(at, 1);
    const std::string path = dir.File("clip.AVI");
    RecordAndDie(path, c.fault, at);

    const AviReport report = ReadAvi(path, Rules(c.lastSegmentMayLead));
    ASSERT_EQ(report.error, "");
    EXPECT_EQ(report.riffBytes.size(), c.riffs);
    ExpectPlays(path, W, H, c.frames, Rules(c.lastSegmentMayLead), c.whole);
}

// Refreshes come ten frames apart and at each switch. The first RIFF holds
// 25 frames, so frame 25 opens the second: idx1, a refresh, the new RIFF's
// head, its refresh (the segment, then the header); then ten frames more.
INSTANTIATE_TEST_SUITE_P(
    Points, AviKillTest,
    ::testing::Values(
        KillCase{"RightAfterARefresh", Fault::Kill, [](const Log& l) { return l.FrameWrite(20); }, 20, 20, 1, false},
        KillCase{"BetweenRefreshes", Fault::Kill, [](const Log& l) { return l.FrameWrite(15); }, 10, 15, 1, false},
        KillCase{"HalfwayThroughAFrame", Fault::KillHalfway, [](const Log& l) { return l.FrameWrite(15); }, 10, 15, 1,
                 false},
        KillCase{"BeforeIdx1", Fault::Kill, [](const Log& l) { return l.FrameWrite(24) + 1; }, 20, 25, 1, false},
        KillCase{"BeforeIdx1IsDeclared", Fault::Kill, [](const Log& l) { return l.FrameWrite(24) + 2; }, 20, 25, 1,
                 false},
        KillCase{"BeforeTheNewRiff", Fault::Kill,
                 [](const Log& l) { return l.OtherAppendAfter(l.FrameWrite(24) + 1); }, 25, 25, 1, false},
        KillCase{"HalfwayThroughTheNewRiff", Fault::KillHalfway,
                 [](const Log& l) { return l.OtherAppendAfter(l.FrameWrite(24) + 1); }, 25, 25, 1, false},
        KillCase{"BeforeTheNewRiffIsListed", Fault::Kill,
                 [](const Log& l) { return l.OtherAppendAfter(l.FrameWrite(24) + 1) + 2; }, 25, 25, 2, false},
        KillCase{"InTheSecondRiffBetweenRefreshes", Fault::Kill, [](const Log& l) { return l.FrameWrite(47); }, 45,
                 47, 2, false},
        // Between the segment's rewrite and the header's: the segment's index
        // is ahead, and its frames are whole.
        KillCase{"InsideARefreshOfTheSecondRiff", Fault::Kill, [](const Log& l) { return l.FrameWrite(34) + 2; }, 35,
                 35, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The real file calls under a file size limit: the write that crosses it is
// cut short, the next fails with EFBIG (SIGXFSZ ignored), rewrites below the
// limit still work.
TEST(AviFileSizeLimitTest, RecordingEndsAtTheLimitAndPlaysEveryFrameBefore) {
    TempDir dir;
    const std::string path = dir.File("clip.AVI");
    constexpr rlim_t limit = 100001;
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        SetWriterOptions({nullptr, SEGMENT});
        const Recorded r = Record(path, W, H, 100000);
        const int32_t result[2] = {int32_t(r.written), r.failure};
        _exit(write(report[1], result, sizeof result) == sizeof result ? 0 : 1);
    }
    close(report[1]);
    int32_t result[2] = {-1, -1};
    EXPECT_EQ(read(report[0], result, sizeof result), ssize_t(sizeof result));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(result[1], AVIERR_FILEWRITE);
    EXPECT_GT(result[0], 50);
    ExpectPlays(path, W, H, uint32_t(result[0]), Rules());
}

}  // namespace
}  // namespace avi_test
