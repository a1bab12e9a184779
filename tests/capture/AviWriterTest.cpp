// CAviWriter's file as our reader and ffprobe see it, its results before
// and after a failed open, and the free-space query it relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "capture/AviWriter.h"
#include "platform/avi/AviReader.h"
#include "platform/avi/FfmpegJudge.h"
#include "platform/os/DiskSpace.h"
#include "support/TempDir.h"

namespace {

// Three identical frames filled with 0x5a are written and the file is closed, then the header is
// read back by the project's reader and by ffprobe. A write after Close reports AVI_NO_FILE, so
// Close drops the file.
TEST(AviWriterTest, WritesTheDeclaredStreamAndFrameFormat) {
    TempDir dir;
    const std::string path = dir.File("clip.AVI");
    std::vector<uint8_t> frame(CAviWriter::FRAME_BYTES, 0x5a);
    {
        CAviWriter writer;
        ASSERT_EQ(writer.Open(path.c_str()), CAviWriter::AVI_OK);
        // WriteFrame reports success as 0, not as AVI_OK.
        for (int i = 0; i < 3; ++i) ASSERT_EQ(writer.WriteFrame(frame.data(), CAviWriter::FRAME_BYTES), 0);
        EXPECT_EQ(writer.FrameIndex(), 3);
        EXPECT_EQ(writer.Close(), CAviWriter::AVI_OK);
        EXPECT_EQ(writer.WriteFrame(frame.data(), CAviWriter::FRAME_BYTES), CAviWriter::AVI_NO_FILE);
    }
    // The writer's block has ended and the writer is destroyed before the file is read.
    const avi_test::AviReport report = avi_test::ReadAvi(path);
    ASSERT_EQ(report.error, "");
    // The frame time follows from rate over scale, 10/1, which is 10 frames a second: 1,000,000 µs
    // / 10 = 100000.
    EXPECT_EQ(report.microSecPerFrame, 100000u);
    EXPECT_EQ(report.fccType, plat::avi::streamtypeVIDEO);
    EXPECT_EQ(report.fccHandler, 0u);
    EXPECT_EQ(report.scale, 1u);
    EXPECT_EQ(report.rate, 10u);
    EXPECT_EQ(report.length, 3u);
    EXPECT_EQ(report.quality, 0xffffffffu);
    EXPECT_EQ(report.name, "Tarn System");
    EXPECT_EQ(report.frames.size(), 3u);
    // The format chunk is 40 bytes, the size of BITMAPINFOHEADER. It is copied out with memcpy
    // because the vector's bytes need not be aligned for the struct.
    ASSERT_EQ(report.format.size(), 40u);
    plat::BITMAPINFOHEADER format;
    std::memcpy(&format, report.format.data(), sizeof format);
    EXPECT_EQ(format.biWidth, 640);
    EXPECT_EQ(format.biHeight, 480);
    EXPECT_EQ(format.biBitCount, 24);
    EXPECT_EQ(format.biCompression, plat::BI_RGB);
    // 640 × 480 pixels × 3 bytes for 24 bits = 921600.
    EXPECT_EQ(format.biSizeImage, 921600u);
    EXPECT_EQ(format.biXPelsPerMeter, 2834);
    EXPECT_EQ(format.biYPelsPerMeter, 2843);
    const avi_test::Probe probe = avi_test::ProbeFile(path);
    // On failure, ffprobe's error output is printed with the assertion.
    ASSERT_EQ(probe.exitCode, 0) << probe.errors;
    EXPECT_EQ(probe.stream.at("nb_read_frames"), "3");
    EXPECT_EQ(probe.stream.at("r_frame_rate"), "10/1");
}

// An unopened writer and one whose Open failed give the same answers: AVI_NO_FILE for a write and
// AVI_NO_STREAM for Close.
TEST(AviWriterTest, ResultsWithoutAFile) {
    TempDir dir;
    const uint8_t frame[16] = {};
    CAviWriter unopened;
    EXPECT_EQ(unopened.WriteFrame(frame, sizeof frame), CAviWriter::AVI_NO_FILE);
    EXPECT_EQ(unopened.Close(), CAviWriter::AVI_NO_STREAM);

    CAviWriter failed;
    // The "missing" folder is never made inside the temporary directory, so the file cannot be
    // created.
    EXPECT_EQ(failed.Open(dir.File("missing/clip.AVI").c_str()), CAviWriter::AVI_NO_FILE);
    EXPECT_EQ(failed.WriteFrame(frame, sizeof frame), CAviWriter::AVI_NO_FILE);
    EXPECT_EQ(failed.Close(), CAviWriter::AVI_NO_STREAM);
}

// A real folder gets an answer with available ≤ free ≤ total and a nonzero total. A path that does
// not exist makes the call return false.
TEST(DiskSpaceTest, StatvfsAnswersForAFolderAndFailsForNone) {
    TempDir dir;
    uint64_t available = 0, total = 0, free = 0;
    ASSERT_TRUE(plat::os::GetDiskFreeSpaceEx(dir.Path().c_str(), &available, &total, &free));
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, free);
    EXPECT_LE(free, total);
    // The totals the caller does not want are passed as nullptr.
    EXPECT_FALSE(plat::os::GetDiskFreeSpaceEx(dir.File("missing").c_str(), &available, nullptr, nullptr));
}

}  // namespace
