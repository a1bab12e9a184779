// Still pictures through the virtual camera: the snapshot in one block and
// in several, the camera-side capture, the VGA still; every fault the
// camera or the disc can give at every step ends in its message, a return,
// no file under the capture's name, no temporary file and no bar thread.
#include "device/StillCapture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "Djpeg.h"
#include "StillFixture.h"
#include "support/FailingFileAccess.h"

using namespace device_test;

namespace {

// For each camera resolution the snapshot must save a JPEG of that size under the asked name, with
// no message box and no running bar. The camera must be sent exactly the listed steps of the still
// sequence. One block takes steps 0, 1, 2, 3. Two blocks take step 4 and then step 5 once per
// block, in place of step 2.
TEST_F(StillCaptureTest, SnapshotsInOneBlockAndInSeveralAreWholeJpegFiles) {
    struct Case {
        int camera;
        int width, height;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {ONE_BLOCK, 640, 480, {0, 1, 2, 3}},
        {TWO_BLOCKS, 1600, 1200, {0, 1, 4, 5, 5, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera);
        CameraResolution(c.camera);
        // Cleared after CameraResolution so that the setting request and the previous case add no
        // pauses to the three expected.
        m_clock.pauses.clear();
        std::string saved;
        ASSERT_TRUE(m_capture.Snapshot(m_name, &saved));
        EXPECT_EQ(saved, m_name);
        EXPECT_EQ(StillSteps(), c.steps);
        // Driver check (50, 100), then the pause after the capture step.
        EXPECT_EQ(m_clock.pauses, (std::vector<unsigned>{50, 100, 100}));
        EXPECT_FALSE(m_bar.IsRunning());
        EXPECT_TRUE(BoxTexts().empty());
        const DjpegResult judged = Djpeg(saved);
        EXPECT_EQ(judged.status, 0);
        EXPECT_EQ(judged.width, c.width);
        EXPECT_EQ(judged.height, c.height);
        EXPECT_EQ(m_savedNames, std::vector<std::string>{saved});
        // Each saved file and recorded name is removed so the next case starts from an empty
        // folder and the Names() check after the loop can hold.
        std::filesystem::remove(saved);
        m_savedNames.clear();
    }
    EXPECT_TRUE(Names().empty());
}

// The hooks pin the bar at 20 when the capture step's 100 ms pause comes, then read it at the
// first packet of each of the four blocks. 20 + 21 = 41, 62, 83, and the fourth block's share ends
// at 104.
TEST_F(StillCaptureTest, FourBlocksFromTwentyPercentAddTwentyOneEach) {
    CameraResolution(FOUR_BLOCKS);
    // The percentage the bar had when the capture step came back.
    m_clock.onPause = [this](unsigned ms) {
        if (ms == 100 && m_bar.IsRunning()) m_bar.Percentage() = 20;
    };
    std::vector<int> atBlock;
    // Only packets with done at most 65536 are recorded, which gives one reading per block.
    Camera().SetUploadPacketHook([&](uint32_t done, uint32_t) {
        if (done <= 65536) atBlock.push_back(m_bar.Percentage().load());
        return VirtualCamera::PacketAction::Continue;
    });
    std::string saved;
    ASSERT_TRUE(m_capture.Snapshot(m_name, &saved));
    EXPECT_EQ(atBlock, (std::vector<int>{20, 41, 62, 83}));
    EXPECT_EQ(m_bar.Percentage().load(), 104);  // drawn as 100
    EXPECT_EQ(Djpeg(saved).width, 3264);
}

// Each case arms a fresh camera with its faults and checks that Snapshot returns false, shows that
// one message with the error icon and leaves no file, no bar and no saved-name record.
TEST_F(StillCaptureTest, EverySnapshotFaultEndsInItsMessageAndLeavesNothing) {
    struct Case {
        const char* name;
        int camera;
        std::vector<Fault> faults;
        const char* message;
        bool unplugMidTransfer = false;
        bool diskFull = false;
    };
    // Each total that breaks a limit is paired with a block count equal to that total over 512000,
    // rounded up (67108865 gives 132, 4294967295 gives 8389). That way the count agrees with the
    // total and only the size check is left to refuse it.
    const Case cases[] = {
        {"no driver", ONE_BLOCK, {MakeFault(Fault::Kind::Error, Op::CheckDriver, -1, -1, -1, 19)}, DRIVER_NOT_READY},
        {"prepare: driver error", ONE_BLOCK, {Driver(0, 0)}, INIT_ERROR},
        {"prepare: busy storm", ONE_BLOCK, {Busy(0, 0)}, INIT_ERROR},
        {"prepare: status byte", ONE_BLOCK, {Status(0, 0)}, INIT_ERROR},
        {"capture: driver error", ONE_BLOCK, {Driver(0, 1)}, CAPTURE_ERROR},
        {"capture: busy storm", ONE_BLOCK, {Busy(0, 1)}, CAPTURE_ERROR},
        {"capture: status byte", ONE_BLOCK, {Status(0, 1)}, CAPTURE_ERROR},
        {"total of 0", ONE_BLOCK, {Word(0, 1, 14, 0)}, READ_ERROR},
        {"total above 64 MiB", TWO_BLOCKS, {Word(0, 1, 14, (64u << 20) + 1), Word(0, 1, 18, 132)}, READ_ERROR},
        {"total near 4 GiB", TWO_BLOCKS, {Word(0, 1, 14, 0xFFFFFFFFu), Word(0, 1, 18, 8389)}, READ_ERROR},
        {"block count too small", TWO_BLOCKS, {Word(0, 1, 18, 1)}, READ_ERROR},
        {"block count too large", ONE_BLOCK, {Word(0, 1, 18, 2)}, READ_ERROR},
        {"single: driver error", ONE_BLOCK, {Driver(0, 2)}, READ_ERROR},
        {"single: busy storm", ONE_BLOCK, {Busy(0, 2)}, READ_ERROR},
        {"single: status byte", ONE_BLOCK, {Status(0, 2)}, READ_ERROR},
        {"single: length oversized", ONE_BLOCK, {Word(0, 2, 5, 600000)}, READ_ERROR},
        {"single: length short", ONE_BLOCK, {Word(0, 2, 5, 1000)}, READ_ERROR},
        {"single: upload fails", ONE_BLOCK, {MakeFault(Fault::Kind::Error, Op::Upload, -1, -1, -1, 5)}, DOWNLOAD_ERROR},
        {"single: unplugged mid-transfer", ONE_BLOCK, {}, DOWNLOAD_ERROR, true},
        {"single: disc full", ONE_BLOCK, {}, WRITE_ERROR, false, true},
        {"blocks: driver error", TWO_BLOCKS, {Driver(0, 4)}, READ_ERROR},
        {"blocks: status byte", TWO_BLOCKS, {Status(0, 4)}, READ_ERROR},
        {"next block: driver error", TWO_BLOCKS, {Driver(0, 5)}, READ_ERROR},
        {"next block: busy storm", TWO_BLOCKS, {Busy(0, 5)}, READ_ERROR},
        {"next block: status byte", TWO_BLOCKS, {Status(0, 5)}, READ_ERROR},
        {"block length oversized", TWO_BLOCKS, {Word(0, 5, 1, 512001)}, READ_ERROR},
        {"block length near 4 GiB", TWO_BLOCKS, {Word(0, 5, 1, 0xFFFFFFF0u)}, READ_ERROR},
        {"block lengths short of the total", TWO_BLOCKS, {Word(0, 5, 1, 1000, 1)}, READ_ERROR},
        {"blocks: upload fails", TWO_BLOCKS, {MakeFault(Fault::Kind::Error, Op::Upload, -1, -1, -1, 5)}, DOWNLOAD_ERROR},
        {"blocks: unplugged mid-transfer", TWO_BLOCKS, {}, DOWNLOAD_ERROR, true},
        {"blocks: disc full", TWO_BLOCKS, {}, WRITE_ERROR, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arm(c.camera, c.faults, c.unplugMidTransfer);
        // Starts non-empty to prove that a failing Snapshot clears the name it hands back.
        std::string saved = "stale";
        {
            // Scoped to the call alone, so the folder listing in ExpectCleanFailure runs without
            // injected write failures.
            testing_support::FailingFileAccess fs;
            if (c.diskFull) fs.FailKind("write", ENOSPC);
            EXPECT_FALSE(m_capture.Snapshot(m_name, &saved));
        }
        EXPECT_TRUE(saved.empty());
        ExpectCleanFailure(c.message);
        // The finishing step follows only a picture saved.
        const std::vector<int> steps = StillSteps();
        // Steps can be empty when the driver check fails before any step is sent.
        EXPECT_TRUE(steps.empty() || steps.back() != 3);
    }
}

// A driver error on step 3, the finishing step, still counts as success: the picture is already
// whole on disc and no message appears.
TEST_F(StillCaptureTest, TheFinishingStepsAnswerIsNotExamined) {
    CameraResolution(ONE_BLOCK);
    Camera().AddFault(Driver(0, 3));
    std::string saved;
    EXPECT_TRUE(m_capture.Snapshot(m_name, &saved));
    EXPECT_EQ(Djpeg(saved).status, 0);
    EXPECT_TRUE(BoxTexts().empty());
}

// The one-time word fault replaces the size in the fetch reply. The whole rounded transfer then
// fits in one packet, so the bar reads 100 at its only packet.
TEST_F(StillCaptureTest, CameraSideCaptureFetchesTheWaitingPictureRoundedUpToEight) {
    Camera().PressShutter();
    // Reported as 1001 bytes: 1008 are fetched and written.
    Camera().AddFault(Word(4, 1, 4, 1001, 1));
    std::vector<int> percentages;
    Camera().SetUploadPacketHook([&](uint32_t, uint32_t) {
        percentages.push_back(m_bar.Percentage().load());
        return VirtualCamera::PacketAction::Continue;
    });
    std::string saved;
    EXPECT_EQ(m_capture.CameraSideCapture(m_name, &saved), CStillCapture::CAMERA_SIDE_DONE);
    EXPECT_EQ(saved, m_name);
    EXPECT_EQ(std::filesystem::file_size(saved), 1008u);
    EXPECT_EQ(percentages, std::vector<int>{100});
    EXPECT_FALSE(m_bar.IsRunning());
    // Fetching clears the camera's waiting picture.
    EXPECT_FALSE(Camera().PictureWaiting());

    // A whole picture, with the bar following the transfer packet by packet.
    std::filesystem::remove(saved);
    // The second half uses a full two-block picture. The bar must rise monotonically over more
    // than five packets and reach 100 by the last.
    CameraResolution(TWO_BLOCKS);
    Camera().PressShutter();
    percentages.clear();
    EXPECT_EQ(m_capture.CameraSideCapture(m_name, &saved), CStillCapture::CAMERA_SIDE_DONE);
    const DjpegResult judged = Djpeg(saved);
    EXPECT_EQ(judged.status, 0);
    EXPECT_EQ(judged.width, 1600);
    ASSERT_GT(percentages.size(), 5u);
    EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end()));
    EXPECT_EQ(percentages.back(), 100);
    EXPECT_TRUE(BoxTexts().empty());
}

// Camera-side failures mostly return NONE with no message at all, since a null message makes
// ExpectCleanFailure demand an empty box list. Only a disc-full write reports NOT_SAVED with the
// write message.
TEST_F(StillCaptureTest, EveryCameraSideFaultReturnsWithoutAFile) {
    struct Case {
        const char* name;
        bool waiting;
        std::vector<Fault> faults;
        int result;
        const char* message;
        size_t uploads;
        bool unplugMidTransfer = false;
        bool diskFull = false;
    };
    const int NONE = CStillCapture::CAMERA_SIDE_NONE;
    const Case cases[] = {
        {"nothing waiting", false, {}, NONE, nullptr, 0},
        {"ask: driver error", true, {Driver(4, 0)}, NONE, nullptr, 0},
        {"ask: busy storm", true, {Busy(4, 0)}, NONE, nullptr, 0},
        {"fetch: driver error", true, {Driver(4, 1)}, NONE, nullptr, 0},
        {"fetch: busy storm", true, {Busy(4, 1)}, NONE, nullptr, 0},
        {"size 0", true, {Word(4, 1, 4, 0)}, NONE, nullptr, 0},
        {"size above 64 MiB", true, {Word(4, 1, 4, (64u << 20) + 1)}, NONE, nullptr, 0},
        // Rounded up in 32 bits this would wrap to 0.
        {"size near 4 GiB", true, {Word(4, 1, 4, 0xFFFFFFF9u)}, NONE, nullptr, 0},
        {"upload fails", true, {MakeFault(Fault::Kind::Error, Op::Upload, -1, -1, -1, 5)}, NONE, nullptr, 1},
        {"unplugged mid-transfer", true, {}, NONE, nullptr, 1, true},
        {"disc full", true, {}, CStillCapture::CAMERA_SIDE_NOT_SAVED, WRITE_ERROR, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arm(TWO_BLOCKS, c.faults, c.unplugMidTransfer);
        // Only cases with a waiting picture press the shutter, so "nothing waiting" tests the path
        // where the camera holds nothing.
        if (c.waiting) Camera().PressShutter();
        std::string saved = "stale";
        {
            testing_support::FailingFileAccess fs;
            if (c.diskFull) fs.FailKind("write", ENOSPC);
            EXPECT_EQ(m_capture.CameraSideCapture(m_name, &saved), c.result);
        }
        EXPECT_TRUE(saved.empty());
        // Uploads() counts only upload requests. Zero shows the capture stopped before fetching
        // picture data, and one shows a single fetch was tried.
        EXPECT_EQ(Uploads(), c.uploads);
        ExpectCleanFailure(c.message);
    }
}

// With the channel disconnected neither capture sends a request. Both show the driver message
// without an icon, unlike the fault messages. Snapshot returns false but CameraSideCapture still
// returns DONE.
TEST_F(StillCaptureTest, OffLineBothShowTheMessageAndSendNothing) {
    m_connected = false;
    std::string saved;
    EXPECT_FALSE(m_capture.Snapshot(m_name, &saved));
    EXPECT_EQ(m_capture.CameraSideCapture(m_name, &saved), CStillCapture::CAMERA_SIDE_DONE);
    const auto boxes = plat::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, "The driver is not ready or\nthe camera is not connected");
        EXPECT_EQ(box.icon, 0u);
    }
    EXPECT_TRUE(Camera().Requests().empty());
    EXPECT_TRUE(Names().empty());
}

// At the VGA code in the state block, both captures encode the preview frame and never touch the
// camera.
TEST_F(StillCaptureTest, AtVgaBothSaveThePreviewFrameWithoutTheCamera) {
    GetStateBlock().resolution = CStillCapture::VGA_RESOLUTION;
    // A white frame whose first column is black: the second column stands in.
    std::fill(m_frame.frame.begin(), m_frame.frame.end(), 255);
    for (int y = 0; y < 480; ++y) std::memset(m_frame.frame.data() + size_t(y) * 640 * 3, 0, 3);
    std::string first, second;
    EXPECT_TRUE(m_capture.Snapshot(m_name, &first));
    EXPECT_EQ(m_capture.CameraSideCapture(m_name, &second), CStillCapture::CAMERA_SIDE_DONE);
    EXPECT_EQ(first, m_name);
    // The first file already holds the base name, so the second capture in the same second takes
    // the _2 suffix.
    EXPECT_EQ(second, m_dir.File("090307-140509_2.JPG"));
    EXPECT_TRUE(Camera().Requests().empty());
    for (const std::string& file : {first, second}) {
        const DjpegResult judged = Djpeg(file);
        EXPECT_EQ(judged.status, 0);
        ASSERT_EQ(judged.width, 640);
        ASSERT_EQ(judged.height, 480);
        // The first column must decode near white, above 240 to allow for JPEG loss, rather than
        // the black it was filled with.
        for (int y : {0, 100, 479}) EXPECT_GT(judged.At(0, y)[1], 240) << y;
    }
    EXPECT_EQ(m_savedNames, (std::vector<std::string>{first, second}));

    // No frame to be had, or a full disc: the write message, false, no file.
    m_savedNames.clear();
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    m_frame.available = false;
    EXPECT_FALSE(m_capture.Snapshot(m_name, &first));
    EXPECT_EQ(m_capture.CameraSideCapture(m_name, &second), CStillCapture::CAMERA_SIDE_NOT_SAVED);
    m_frame.available = true;
    {
        testing_support::FailingFileAccess fs;
        fs.FailKind("write", ENOSPC);
        EXPECT_EQ(m_capture.SavePreviewFrame(m_name, &first), CStillCapture::PREVIEW_NOT_SAVED);
    }
    // One write message each from the missing-frame Snapshot, the missing-frame camera-side
    // capture and the disc-full SavePreviewFrame.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(3, WRITE_ERROR));
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(m_savedNames.empty());
}

// Every capture is asked for the same name. Each later one takes the next free suffix, and the
// camera-side capture continues the count at _4.
TEST_F(StillCaptureTest, SameSecondCapturesNeverReplaceEachOther) {
    CameraResolution(ONE_BLOCK);
    std::vector<std::string> saved(3);
    for (std::string& s : saved) ASSERT_TRUE(m_capture.Snapshot(m_name, &s));
    Camera().PressShutter();
    std::string waiting;
    ASSERT_EQ(m_capture.CameraSideCapture(m_name, &waiting), CStillCapture::CAMERA_SIDE_DONE);
    EXPECT_EQ(saved, (std::vector<std::string>{m_name, m_dir.File("090307-140509_2.JPG"),
                                               m_dir.File("090307-140509_3.JPG")}));
    EXPECT_EQ(waiting, m_dir.File("090307-140509_4.JPG"));
    EXPECT_EQ(Names().size(), 4u);
    for (const std::string& s : saved) EXPECT_EQ(Djpeg(s).status, 0);
}

// Disc full at the N-th file call, for N = 1, 2 ... until a capture goes
// through: each failure shows the write message and leaves no file.
TEST_F(StillCaptureTest, DiscFullAtEveryFileCall) {
    for (int camera : {ONE_BLOCK, TWO_BLOCKS}) {
        CameraResolution(camera);
        // Moves the injected failure one file call later each round until a capture makes fewer
        // file calls than the index and so succeeds with nothing failed.
        for (int call = 1;; ++call) {
            // Stops the loop if the failure always fires, which would otherwise spin without end.
            ASSERT_LT(call, 200) << "the capture never went through";
            SCOPED_TRACE(testing::Message() << "camera " << camera << " call " << call);
            plat::test::ClearMessageBoxes();
            m_savedNames.clear();
            std::string saved;
            bool ok, failed;
            {
                testing_support::FailingFileAccess fs;
                fs.FailCall(call, ENOSPC);
                ok = m_capture.Snapshot(m_name, &saved);
                failed = fs.Failed();
            }
            if (!ok) {
                // A false return must come from the injected failure, not from some other fault.
                ASSERT_TRUE(failed);
                ExpectCleanFailure(WRITE_ERROR);
                continue;
            }
            // Past the rename only the folder's sync can fail: the picture is whole.
            EXPECT_EQ(Djpeg(saved).status, 0);
            EXPECT_EQ(Names(), std::set<std::string>{"090307-140509.JPG"});
            std::filesystem::remove(saved);
            // Success with the failure fired means it hit after the rename and the loop goes on.
            // Success with no failure fired means every file call has been tried.
            if (!failed) break;
        }
    }
}

// A real write() refused by the file size limit, in a process of its own.
TEST_F(StillCaptureTest, FileSizeLimitStopsARealWrite) {
    // The threadsafe style re-runs the test binary up to the death statement, so the child builds
    // its own fixture rather than forking this one's window and threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CameraResolution(TWO_BLOCKS);
    const auto child = [this] {
        // Ignoring SIGXFSZ makes write() past the limit fail with an error instead of ending the
        // process, so the capture's own error path runs.
        std::signal(SIGXFSZ, SIG_IGN);
        // 600000 bytes; the test expects the two-block picture not to fit under this limit.
        const rlimit limit{600000, 600000};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string saved;
        const bool ok = m_capture.Snapshot(m_name, &saved);
        const bool clean = !ok && BoxTexts() == std::vector<std::string>{WRITE_ERROR} && Names().empty();
        // The child reports its checks through its exit code, since the parent judges only how it
        // exited.
        std::exit(clean ? 0 : 1);
    };
    EXPECT_EXIT(child(), testing::ExitedWithCode(0), "");
    EXPECT_TRUE(Names().empty());
}

}  // namespace
