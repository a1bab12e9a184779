// The chip library's C calls against the virtual camera, at the protocol
// level: request codes, reply fields and byte positions, camera memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CameraFixture.h"
#include "PictureFiles.h"

namespace camchip_test {
namespace {

namespace fs = std::filesystem;
using camchip::emu::Fault;
using camchip::emu::Op;
using PacketAction = camchip::emu::VirtualCamera::PacketAction;

class ProtocolTest : public CameraTest {};

// The 16-byte reply is the model padded to eight characters, the firmware versions as two digits
// each (1 and 5 give "0105"), and the extra code padded to four.
TEST_F(ProtocolTest, FirmwareReplyCarriesModelVersionsAndCode) {
    camchip::emu::CameraConfig config;
    config.model = "PX-455";
    config.firmwareMajor = 1;
    config.firmwareMinor = 5;
    config.extraCode = "AB";
    camera().Reset(config);
    uint8_t reply[64];
    ASSERT_EQ(Setting(10, 0, reply), CAMCHIP_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 16), "PX-455  0105AB  ");
}

TEST_F(ProtocolTest, SettingRepliesAndRefusedArguments) {
    uint8_t reply[64];
    ASSERT_EQ(Setting(12, 77), CAMCHIP_OK);
    ASSERT_EQ(Setting(15, 4, reply), CAMCHIP_OK);
    // Setting with command 15, argument 4 reads back the exposure just set with command 12.
    EXPECT_EQ(Word(reply, 0), 77u);

    // Leaving automatic white balance reports the gains it had found, then
    // the application's values stick.
    ASSERT_EQ(Setting(15, 2, reply), CAMCHIP_OK);
    // Word 0 reports 64, the same value gainR holds under automatic balance below.
    EXPECT_EQ(Word(reply, 0), 64u);
    EXPECT_GT(Word(reply, 8), Word(reply, 0));  // the warm lamp needs more blue
    EXPECT_EQ(Word(reply, 12), Word(reply, 4));
    // Commands 7, 8 and 9 set the values reported at words 0, 4 and 8; word 12 repeats word 4.
    ASSERT_EQ(Setting(7, 100), CAMCHIP_OK);
    ASSERT_EQ(Setting(8, 90), CAMCHIP_OK);
    ASSERT_EQ(Setting(9, 80), CAMCHIP_OK);
    ASSERT_EQ(Setting(15, 2, reply), CAMCHIP_OK);
    EXPECT_EQ(Word(reply, 0), 100u);
    EXPECT_EQ(Word(reply, 4), 90u);
    EXPECT_EQ(Word(reply, 8), 80u);
    EXPECT_EQ(Word(reply, 12), 90u);
    // Argument 1 returns to automatic balance, which puts gainR back to 64.
    ASSERT_EQ(Setting(15, 1), CAMCHIP_OK);
    EXPECT_TRUE(camera().AutoWhiteBalance());
    EXPECT_EQ(camera().Live().gainR.load(), 64);

    // Colour matrix: nine words whose low 9 bits are the coefficients.
    ASSERT_EQ(Setting(26, 2, reply), CAMCHIP_OK);
    int rowSum = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t w = Word(reply, i * 4);
        // Bit 8 is the sign, so w = 0x1F0 gives 240 - 256 = -16 and w = 0x050 gives 80.
        rowSum += int(w & 0xFF) - int(w & 0x100);
    }
    EXPECT_EQ(rowSum, 64);

    // The signed value travels as its 16-bit pattern, 65486 for -50, and the camera reads it back
    // as signed.
    ASSERT_EQ(Setting(24, uint16_t(-50)), CAMCHIP_OK);
    EXPECT_EQ(camera().Live().brightness.load(), -50);

    struct Refused {
        uint16_t cmd;
        uint16_t arg;
    };
    // Each argument sits just outside what the command accepts: exposure 0 and 121, resolution
    // codes 0 and 9, quality 0 and 4, brightness ±51, and 256 for command 7. Selector 3 for
    // command 15, selector 0 for command 26 and command 99 are refused as well.
    const Refused refused[] = {{12, 0}, {12, 121}, {16, 0}, {16, 9}, {17, 0}, {17, 4}, {24, 51}, {24, uint16_t(-51)},
                               {27, 99}, {27, 401}, {15, 3}, {26, 0}, {99, 0}, {7, 256}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(testing::Message() << "cmd " << r.cmd << " arg " << r.arg);
        EXPECT_EQ(Setting(r.cmd, r.arg), CAMCHIP_ERR_REQUEST);
    }
    uint8_t unknown[64];
    // The request code 0xA1 is refused outright, the same way.
    EXPECT_EQ(VendorCommandBulkRead(0xA1, 0, 0, 64, unknown), CAMCHIP_ERR_REQUEST);
}

TEST_F(ProtocolTest, ReplyFillsExactlyTheLengthAskedFor) {
    uint8_t buffer[80];
    std::memset(buffer, 0xEE, sizeof buffer);
    ASSERT_EQ(VendorCommandBulkRead(CAMCHIP_REQUEST_SETTING, 10, 0, 4, buffer), CAMCHIP_OK);
    // A 4-byte read gets just the first four characters of the default model and leaves the next
    // byte untouched.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "KV-7");
    EXPECT_EQ(buffer[4], 0xEE);

    std::memset(buffer, 0xEE, sizeof buffer);
    ASSERT_EQ(VendorCommandBulkRead(CAMCHIP_REQUEST_SETTING, 10, 0, 72, buffer), CAMCHIP_OK);
    // Asking for 72 bytes, more than the 64-byte reply, zero-fills bytes 64 to 71 and stops
    // exactly at 72.
    EXPECT_EQ(buffer[64], 0);
    EXPECT_EQ(buffer[71], 0);
    EXPECT_EQ(buffer[72], 0xEE);
    EXPECT_EQ(VendorCommandBulkRead(CAMCHIP_REQUEST_SETTING, 10, 0, 64, nullptr), CAMCHIP_ERR_ADDRESS);
}

// Builds the mailbox block that command 33 reads: "SIZE", then width and height as 32-bit values
// in host byte order.
std::vector<uint8_t> SizeBlock(uint32_t width, uint32_t height) {
    std::vector<uint8_t> block(12);
    std::memcpy(block.data(), "SIZE", 4);
    std::memcpy(block.data() + 4, &width, 4);
    std::memcpy(block.data() + 8, &height, 4);
    return block;
}

TEST_F(ProtocolTest, CustomSizeGoesThroughTheMailbox) {
    uint8_t reply[64];
    // Argument 0 is the query; the reply starts "RES-TP2" when custom sizes are supported.
    ASSERT_EQ(Setting(33, 0, reply), CAMCHIP_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 7), "RES-TP2");

    std::vector<uint8_t> bad = SizeBlock(3720, 2784);
    ASSERT_EQ(DnloadBuffer2Dram(bad.data(), CAMCHIP_MAILBOX_ADDRESS, 12, nullptr), CAMCHIP_OK);
    // Argument 0x4000 applies the size in the mailbox; 3720 x 2784 is refused here, while 3712 x
    // 2784 passes below.
    EXPECT_EQ(Setting(33, 0x4000), CAMCHIP_ERR_REQUEST);

    std::vector<uint8_t> good = SizeBlock(3712, 2784);
    ASSERT_EQ(DnloadBuffer2Dram(good.data(), CAMCHIP_MAILBOX_ADDRESS, 12, nullptr), CAMCHIP_OK);
    ASSERT_EQ(Setting(33, 0x4000), CAMCHIP_OK);
    int w = 0, h = 0;
    camera().StillSize(w, h);
    EXPECT_EQ(w, 3712);
    EXPECT_EQ(h, 2784);
    // A listed resolution replaces it.
    ASSERT_EQ(Setting(16, 7), CAMCHIP_OK);
    camera().StillSize(w, h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 960);

    // Writes outside the mailbox are refused.
    EXPECT_EQ(DnloadBuffer2Dram(good.data(), CAMCHIP_MAILBOX_ADDRESS + 510, 12, nullptr), CAMCHIP_ERR_ADDRESS);
    // Address 0x10 lies entirely outside the mailbox.
    EXPECT_EQ(DnloadBuffer2Dram(good.data(), 0x10, 12, nullptr), CAMCHIP_ERR_ADDRESS);

    camchip::emu::CameraConfig without;
    without.customSize = false;
    // Without custom sizes, the query reply lacks the tag and applying a mailbox size is refused.
    camera().Reset(without);
    std::memset(reply, 0xEE, sizeof reply);
    ASSERT_EQ(Setting(33, 0, reply), CAMCHIP_OK);
    EXPECT_NE(std::string(reinterpret_cast<char*>(reply), 7), "RES-TP2");
    EXPECT_EQ(Setting(33, 0x4000), CAMCHIP_ERR_REQUEST);
}

// Runs the still sequence up to the capture step; returns total size and
// block count.
void Capture(uint32_t& total, uint32_t& blocks) {
    // Step 0 prepares and step 1 captures; reply[0] is the step's status, 0 for success. The total
    // size is at byte 14 and the block count at byte 18. An ASSERT failing here returns from this
    // helper only, so the calling test continues.
    uint8_t reply[64];
    ASSERT_EQ(VendorCommandBulkRead(CAMCHIP_REQUEST_SEQUENCE, 0, 0, 64, reply), CAMCHIP_OK);
    ASSERT_EQ(reply[0], 0);
    ASSERT_EQ(VendorCommandBulkRead(CAMCHIP_REQUEST_SEQUENCE, 0, 1, 64, reply), CAMCHIP_OK);
    ASSERT_EQ(reply[0], 0);
    total = Word(reply, 14);
    blocks = Word(reply, 18);
}

// Resolution code 8 (640 x 480) at quality 3 compresses to less than one block.
TEST_F(ProtocolTest, SmallStillComesInOneBlock) {
    ASSERT_EQ(Setting(16, 8), CAMCHIP_OK);
    ASSERT_EQ(Setting(17, 3), CAMCHIP_OK);
    uint32_t total = 0, blocks = 0;
    Capture(total, blocks);
    ASSERT_GT(total, 10000u);
    ASSERT_LT(total, CAMCHIP_BLOCK_SIZE);
    EXPECT_EQ(blocks, 1u);

    uint8_t reply[64];
    ASSERT_EQ(Sequence(0, 2, reply), CAMCHIP_OK);
    ASSERT_EQ(reply[0], 0);
    // Step 2 fetches a one-block picture, with its address at byte 1 and its size at byte 5.
    const uint32_t address = Word(reply, 1);
    EXPECT_EQ(Word(reply, 5), total);
    std::vector<uint8_t> buffer(CAMCHIP_BLOCK_SIZE);
    // A whole block is read, then trimmed to the picture size before decoding.
    ASSERT_EQ(UploadDram2Buffer(buffer.data(), address, CAMCHIP_BLOCK_SIZE, nullptr), CAMCHIP_OK);
    buffer.resize(total);
    Decoded picture;
    ASSERT_TRUE(DecodeJpeg(buffer, picture));
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 480);
    // Step 3 ends the sequence and frees the picture.
    ASSERT_EQ(Sequence(0, 3, reply), CAMCHIP_OK);
    // Finished: the picture is gone from camera memory.
    EXPECT_EQ(UploadDram2Buffer(buffer.data(), address, 16, nullptr), CAMCHIP_ERR_ADDRESS);
}

// With the largest custom size at quality 1, the picture needs more than two blocks. blocks is the
// size rounded up to whole blocks, so 2.5 blocks' worth gives 3.
TEST_F(ProtocolTest, LargestStillComesBlockByBlockThroughOneAddress) {
    std::vector<uint8_t> size = SizeBlock(3712, 2784);
    ASSERT_EQ(DnloadBuffer2Dram(size.data(), CAMCHIP_MAILBOX_ADDRESS, 12, nullptr), CAMCHIP_OK);
    ASSERT_EQ(Setting(33, 0x4000), CAMCHIP_OK);
    ASSERT_EQ(Setting(17, 1), CAMCHIP_OK);
    uint32_t total = 0, blocks = 0;
    Capture(total, blocks);
    ASSERT_GT(total, 2 * CAMCHIP_BLOCK_SIZE);
    EXPECT_EQ(blocks, (total + CAMCHIP_BLOCK_SIZE - 1) / CAMCHIP_BLOCK_SIZE);

    uint8_t reply[64];
    // The single-block step refuses a picture that does not fit one block.
    ASSERT_EQ(Sequence(0, 2, reply), CAMCHIP_OK);
    EXPECT_NE(reply[0], 0);

    // Step 4 opens block mode and returns the one address that every block will be loaded into.
    ASSERT_EQ(Sequence(0, 4, reply), CAMCHIP_OK);
    ASSERT_EQ(reply[0], 0);
    const uint32_t address = Word(reply, 1);
    std::vector<uint8_t> jpeg;
    std::vector<uint8_t> block(CAMCHIP_BLOCK_SIZE);
    for (uint32_t i = 0; i < blocks; ++i) {
        // Each step 5 loads the next block at that address and reports its length at byte 1: a
        // full block, except the last, which holds total - i * CAMCHIP_BLOCK_SIZE.
        ASSERT_EQ(Sequence(0, 5, reply), CAMCHIP_OK);
        ASSERT_EQ(reply[0], 0);
        const uint32_t length = Word(reply, 1);
        ASSERT_LE(length, CAMCHIP_BLOCK_SIZE);
        EXPECT_EQ(length, i + 1 < blocks ? CAMCHIP_BLOCK_SIZE : total - i * CAMCHIP_BLOCK_SIZE);
        ASSERT_EQ(UploadDram2Buffer(block.data(), address, CAMCHIP_BLOCK_SIZE, nullptr), CAMCHIP_OK);
        jpeg.insert(jpeg.end(), block.begin(), block.begin() + length);
    }
    ASSERT_EQ(Sequence(0, 5, reply), CAMCHIP_OK);
    EXPECT_NE(reply[0], 0);  // nothing left
    ASSERT_EQ(Sequence(0, 3, reply), CAMCHIP_OK);

    ASSERT_EQ(jpeg.size(), total);
    Decoded picture;
    ASSERT_TRUE(DecodeJpeg(jpeg, picture));
    EXPECT_EQ(picture.width, 3712);
    EXPECT_EQ(picture.height, 2784);
}

TEST_F(ProtocolTest, EveryResolutionCodeGivesItsPictureSize) {
    // Row 0 fills the unused code 0, so the table can be indexed by code.
    const int sizes[9][2] = {{0, 0},       {3264, 2448}, {2816, 2112}, {2592, 1944}, {2304, 1728},
                             {2048, 1536}, {1600, 1200}, {1280, 960},  {640, 480}};
    for (int code = 1; code <= 8; ++code) {
        SCOPED_TRACE(code);
        ASSERT_EQ(Setting(16, uint16_t(code)), CAMCHIP_OK);
        uint32_t total = 0, blocks = 0;
        Capture(total, blocks);
        uint8_t reply[64];
        ASSERT_EQ(Sequence(0, 4, reply), CAMCHIP_OK);
        const uint32_t address = Word(reply, 1);
        ASSERT_EQ(Sequence(0, 5, reply), CAMCHIP_OK);
        // The picture's size is in its first block.
        std::vector<uint8_t> first(CAMCHIP_BLOCK_SIZE);
        ASSERT_EQ(UploadDram2Buffer(first.data(), address, CAMCHIP_BLOCK_SIZE, nullptr), CAMCHIP_OK);
        // Trimming to the first block's length and reading only the JPEG header is enough to get
        // the size.
        first.resize(Word(reply, 1));
        int w = 0, h = 0;
        ASSERT_TRUE(JpegSize(first, w, h));
        EXPECT_EQ(w, sizes[code][0]);
        EXPECT_EQ(h, sizes[code][1]);
        ASSERT_EQ(Sequence(0, 3, reply), CAMCHIP_OK);
    }
}

// Capturing before preparing, and fetching a block before step 4, fail through the status byte
// while the call itself succeeds; an unknown step fails the call.
TEST_F(ProtocolTest, StillStepsOutOfTurnFailByStatus) {
    uint8_t reply[64];
    ASSERT_EQ(Sequence(0, 1, reply), CAMCHIP_OK);
    EXPECT_NE(reply[0], 0);
    ASSERT_EQ(Sequence(0, 5, reply), CAMCHIP_OK);
    EXPECT_NE(reply[0], 0);
    EXPECT_EQ(Sequence(0, 9, reply), CAMCHIP_ERR_REQUEST);
}

TEST_F(ProtocolTest, QualityCodeChangesTheCompression) {
    ASSERT_EQ(Setting(16, 7), CAMCHIP_OK);
    uint32_t sizes[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Setting(17, i == 0 ? 1 : 3), CAMCHIP_OK);
        uint32_t blocks;
        Capture(sizes[i], blocks);
    }
    // Quality 1 must give more than one and a half times the quality 3 size: 180000 bytes at
    // quality 3 needs more than 270000 at quality 1.
    EXPECT_GT(sizes[0], sizes[1] * 3 / 2);
}

TEST_F(ProtocolTest, CameraSideCaptureFetchesTheWaitingPicture) {
    uint8_t reply[64];
    // Nothing is waiting yet, so the reply lacks "CAPTURE" and fetching fails the call with
    // CAMCHIP_ERR_SEQUENCE.
    ASSERT_EQ(Sequence(4, 0, reply), CAMCHIP_OK);
    EXPECT_NE(std::string(reinterpret_cast<char*>(reply), 7), "CAPTURE");
    EXPECT_EQ(Sequence(4, 1, reply), CAMCHIP_ERR_SEQUENCE);

    ASSERT_EQ(Setting(16, 8), CAMCHIP_OK);
    camera().PressShutter();
    ASSERT_EQ(Sequence(4, 0, reply), CAMCHIP_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 7), "CAPTURE");
    ASSERT_EQ(Sequence(4, 1, reply), CAMCHIP_OK);
    // This sequence puts the address at byte 0 and the size at byte 4, unlike the still sequence.
    const uint32_t address = Word(reply, 0);
    const uint32_t size = Word(reply, 4);
    // The camera holds the picture rounded up to 8 bytes: a size of 10001 can be read as 10008,
    // while 10016 is refused.
    const uint32_t rounded = (size + 7) & ~7u;
    std::vector<uint8_t> jpeg(rounded);
    ASSERT_EQ(UploadDram2Buffer(jpeg.data(), address, rounded, nullptr), CAMCHIP_OK);
    // Past the rounded size is beyond the picture.
    std::vector<uint8_t> tooMuch(rounded + 8);
    EXPECT_EQ(UploadDram2Buffer(tooMuch.data(), address, rounded + 8, nullptr), CAMCHIP_ERR_ADDRESS);
    jpeg.resize(size);
    Decoded picture;
    ASSERT_TRUE(DecodeJpeg(jpeg, picture));
    EXPECT_EQ(picture.width, 640);
    // Fetching the picture clears the waiting flag.
    EXPECT_FALSE(camera().PictureWaiting());
}

// Callback is static so it can be passed as a plain function pointer. calls records each report as
// (done, total) and must be cleared before each upload being checked.
struct Progress {
    static std::vector<std::pair<uint32_t, uint32_t>> calls;
    static int Callback(uint32_t done, uint32_t total, uint32_t) {
        calls.emplace_back(done, total);
        return 0;
    }
};
std::vector<std::pair<uint32_t, uint32_t>> Progress::calls;

// Every report carries the same total, done strictly rises, and the last report reaches the total.
void ExpectProgressRisesTo(uint32_t total) {
    ASSERT_FALSE(Progress::calls.empty());
    for (size_t i = 0; i < Progress::calls.size(); ++i) {
        EXPECT_EQ(Progress::calls[i].second, total);
        if (i > 0) {
            EXPECT_GT(Progress::calls[i].first, Progress::calls[i - 1].first);
        }
    }
    EXPECT_EQ(Progress::calls.back().first, total);
}

TEST_F(ProtocolTest, UploadReportsProgress) {
    ASSERT_EQ(Setting(16, 8), CAMCHIP_OK);
    uint32_t total, blocks;
    Capture(total, blocks);
    uint8_t reply[64];
    ASSERT_EQ(Sequence(0, 2, reply), CAMCHIP_OK);
    std::vector<uint8_t> buffer(CAMCHIP_BLOCK_SIZE);
    Progress::calls.clear();
    ASSERT_EQ(UploadDram2Buffer(buffer.data(), Word(reply, 1), CAMCHIP_BLOCK_SIZE, &Progress::Callback), CAMCHIP_OK);
    // More than two reports show that progress arrives in several steps, not once at the end.
    EXPECT_GT(Progress::calls.size(), 2u);
    ExpectProgressRisesTo(CAMCHIP_BLOCK_SIZE);

    Progress::calls.clear();
    // A zero-length upload succeeds without any report.
    ASSERT_EQ(UploadDram2Buffer(buffer.data(), Word(reply, 1), 0, &Progress::Callback), CAMCHIP_OK);
    EXPECT_TRUE(Progress::calls.empty());
}

// A single-block still's upload: 512,000 bytes in eight 64 KB packets.
class UploadHookTest : public ProtocolTest {
protected:
    // CAMCHIP_BLOCK_SIZE of 512,000 bytes splits into seven full packets and a last one of 512000
    // - 7 * 65536 = 53248 bytes.
    static constexpr uint32_t PACKET = 65536;

    void SetUp() override {
        ProtocolTest::SetUp();
        ASSERT_EQ(Setting(16, 8), CAMCHIP_OK);
        uint32_t total, blocks;
        Capture(total, blocks);
        uint8_t reply[64];
        ASSERT_EQ(Sequence(0, 2, reply), CAMCHIP_OK);
        m_address = Word(reply, 1);
        // One upload before any hook keeps the full block in m_whole as the reference; clearing
        // the progress log leaves each test only its own reports.
        ASSERT_EQ(Upload(), CAMCHIP_OK);
        m_whole = m_buffer;
        Progress::calls.clear();
    }
    int Upload() { return UploadDram2Buffer(m_buffer.data(), m_address, CAMCHIP_BLOCK_SIZE, &Progress::Callback); }

    uint32_t m_address = 0;
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(CAMCHIP_BLOCK_SIZE);
    std::vector<uint8_t> m_whole;
};

TEST_F(UploadHookTest, HookSeesEveryPacketAfterItsProgress) {
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    // The hook runs after the packet's progress report, so the last report always equals the
    // hook's arguments.
    camera().SetUploadPacketHook([&](uint32_t done, uint32_t total) {
        EXPECT_EQ(Progress::calls.back(), std::make_pair(done, total));
        seen.emplace_back(done, total);
        return PacketAction::Continue;
    });
    ASSERT_EQ(Upload(), CAMCHIP_OK);
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen, Progress::calls);
    EXPECT_TRUE(m_buffer == m_whole);
}

TEST_F(UploadHookTest, UnplugAtAPacketFailsTheUpload) {
    std::vector<bool> plug;
    camera().SetPlugListener([&](bool plugged) { plug.push_back(plugged); });
    camera().SetUploadPacketHook(
        [](uint32_t done, uint32_t) { return done == 3 * PACKET ? PacketAction::Unplug : PacketAction::Continue; });
    EXPECT_EQ(Upload(), CAMCHIP_ERR_NO_DEVICE);
    EXPECT_EQ(plug, std::vector<bool>{false});
    EXPECT_FALSE(camera().IsPlugged());
    EXPECT_EQ(Progress::calls.size(), 3u);
    EXPECT_EQ(camera().Requests().back().op, Op::Upload);
    EXPECT_EQ(camera().Requests().back().result, CAMCHIP_ERR_NO_DEVICE);
    // Only the packets sent arrived.
    EXPECT_TRUE(std::equal(m_buffer.begin(), m_buffer.begin() + 3 * PACKET, m_whole.begin()));
    // SetUp's upload had filled the whole buffer, yet everything past the packets sent reads zero
    // after the failed upload.
    EXPECT_TRUE(std::all_of(m_buffer.begin() + 3 * PACKET, m_buffer.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(UploadHookTest, HeldUploadGoesOnWhenReleased) {
    struct Case {
        const char* name;
        bool unplugWhileHeld;
        int result;
        size_t reports;
    };
    const Case cases[] = {
        {"released", false, CAMCHIP_OK, 8},
        {"unplugged while held", true, CAMCHIP_ERR_NO_DEVICE, 2},
    };
    // The hook holds at 2 packets, and the upload runs on its own thread because it blocks until
    // ReleaseUpload. The unplugged case runs last because the camera stays unplugged after it.
    camera().SetUploadPacketHook(
        [](uint32_t done, uint32_t) { return done == 2 * PACKET ? PacketAction::Hold : PacketAction::Continue; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Progress::calls.clear();
        std::atomic<int> result{-1};
        // result is atomic because the upload thread writes it while this thread reads it; -1
        // means the upload has not returned.
        std::thread upload([&] { result = Upload(); });
        // Waits up to ten seconds for the upload to reach the held packet, which comes after its
        // second report.
        ASSERT_TRUE(camera().WaitForHeldUpload(std::chrono::seconds(10)));
        EXPECT_EQ(result.load(), -1);
        EXPECT_EQ(Progress::calls.size(), 2u);
        if (c.unplugWhileHeld) camera().Unplug();
        camera().ReleaseUpload();
        upload.join();
        EXPECT_EQ(result.load(), c.result);
        // After release, either all eight reports arrive or, when unplugged while held, none
        // arrive after the second.
        EXPECT_EQ(Progress::calls.size(), c.reports);
    }
}

// Raw saves write their files into the current directory, so each test runs in its own temporary
// directory named from the process id and test name. TearDown changes back to the old directory
// before deleting it.
class RawCaptureTest : public ProtocolTest {
protected:
    void SetUp() override {
        ProtocolTest::SetUp();
        m_old = fs::current_path();
        m_dir = fs::temp_directory_path() / ("camchip-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        fs::current_path(m_dir);
    }
    void TearDown() override {
        fs::current_path(m_old);
        fs::remove_all(m_dir);
        ProtocolTest::TearDown();
    }
    fs::path m_old;
    fs::path m_dir;
};

TEST_F(RawCaptureTest, LeavesTheSampleFileAndItsByProductsInTheCurrentDirectory) {
    camchip::emu::CameraConfig config;
    config.rawWidth = 320;
    config.rawHeight = 240;
    camera().Reset(config);
    uint8_t reply[64];
    // Step 0 answers "RAWIMAGE" when the camera has raw support; step 5 reports the width at byte
    // 1 and the height at byte 5.
    ASSERT_EQ(Sequence(2, 0, reply), CAMCHIP_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 8), "RAWIMAGE");
    ASSERT_EQ(Sequence(2, 5, reply), CAMCHIP_OK);
    EXPECT_EQ(Word(reply, 1), 320u);
    EXPECT_EQ(Word(reply, 5), 240u);
    // Saving before step 4 has prepared a picture fails with CAMCHIP_ERR_SEQUENCE.
    EXPECT_EQ(Save_DRAM_Rawdata10_Image(0, 1, nullptr), CAMCHIP_ERR_SEQUENCE);
    ASSERT_EQ(Sequence(2, 4, reply), CAMCHIP_OK);
    Progress::calls.clear();
    ASSERT_EQ(Save_DRAM_Rawdata10_Image(0, 1, &Progress::Callback), CAMCHIP_OK);
    // Progress counts file bytes at two per sample: 320 * 240 * 2 = 153600.
    ExpectProgressRisesTo(320u * 240u * 2u);

    for (const char* name : {"Rawdata10.bmp", "R_buf.bmp", "Gr_buf.bmp", "Gb_buf.bmp", "B_buf.bmp"})
        EXPECT_TRUE(fs::exists(name)) << name;
    std::ifstream raw("Rawdata10.dat", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 320u * 240u * 2u);
    // 10-bit samples; under the warm lamp the red sites collect more light
    // than the blue ones.
    double red = 0, blue = 0;
    uint16_t highest = 0;
    for (int r = 0; r < 240; ++r)
        for (int c = 0; c < 320; ++c) {
            const size_t i = (size_t(r) * 320 + c) * 2;
            // Samples are stored little-endian, two bytes each.
            const uint16_t v = uint16_t(bytes[i] | bytes[i + 1] << 8);
            highest = std::max(highest, v);
            // Odd rows at even columns are counted as red sites, and even rows at odd columns as
            // blue.
            if (r % 2 == 1 && c % 2 == 0) red += v;
            if (r % 2 == 0 && c % 2 == 1) blue += v;
        }
    EXPECT_LE(highest, 1023);
    EXPECT_GT(highest, 150);
    EXPECT_GT(red, blue);
    // One save per prepared picture.
    EXPECT_EQ(Save_DRAM_Rawdata10_Image(0, 1, nullptr), CAMCHIP_ERR_SEQUENCE);
}

// Any even width up to 4096; BMP rows are padded to 4 bytes.
TEST_F(RawCaptureTest, FilesForWidthsThatAreNotMultiplesOfFour) {
    // For 1598, the 4794-byte rows pad to 4796, and the 799-pixel colour planes pad 2397 bytes to
    // 2400.
    const int sizes[][2] = {{1598, 1200}, {3712, 2784}};
    for (const auto& size : sizes) {
        const int w = size[0];
        const int h = size[1];
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        camchip::emu::CameraConfig config;
        config.rawWidth = w;
        config.rawHeight = h;
        camera().Reset(config);
        uint8_t reply[64];
        ASSERT_EQ(Sequence(2, 5, reply), CAMCHIP_OK);
        EXPECT_EQ(Word(reply, 1), uint32_t(w));
        EXPECT_EQ(Word(reply, 5), uint32_t(h));
        ASSERT_EQ(Sequence(2, 4, reply), CAMCHIP_OK);
        ASSERT_EQ(Save_DRAM_Rawdata10_Image(0, 1, nullptr), CAMCHIP_OK);
        EXPECT_EQ(fs::file_size("Rawdata10.dat"), uintmax_t(w) * h * 2);
        struct Bmp {
            const char* name;
            int width;
            int height;
        };
        for (const Bmp& bmp : {Bmp{"Rawdata10.bmp", w, h}, Bmp{"R_buf.bmp", w / 2, h / 2},
                               Bmp{"Gr_buf.bmp", w / 2, h / 2}, Bmp{"Gb_buf.bmp", w / 2, h / 2},
                               Bmp{"B_buf.bmp", w / 2, h / 2}}) {
            SCOPED_TRACE(bmp.name);
            std::ifstream file(bmp.name, std::ios::binary);
            uint8_t header[54] = {};
            ASSERT_TRUE(file.read(reinterpret_cast<char*>(header), 54));
            // After the 54-byte header, each row of width * 3 bytes rounds up to a multiple of 4.
            // The header repeats the file size at byte 2 and the width and height at bytes 18 and
            // 22.
            const uintmax_t length = 54 + uintmax_t((bmp.width * 3 + 3) & ~3) * bmp.height;
            EXPECT_EQ(fs::file_size(bmp.name), length);
            EXPECT_EQ(Word(header, 2), length);
            EXPECT_EQ(Word(header, 18), uint32_t(bmp.width));
            EXPECT_EQ(Word(header, 22), uint32_t(bmp.height));
        }
    }
}

TEST_F(ProtocolTest, CameraWithoutRawSaysSo) {
    camchip::emu::CameraConfig config;
    // A camera without raw support gives no signature and refuses step 4 as a request error.
    config.rawImage = false;
    camera().Reset(config);
    uint8_t reply[64];
    ASSERT_EQ(Sequence(2, 0, reply), CAMCHIP_OK);
    EXPECT_NE(std::string(reinterpret_cast<char*>(reply), 8), "RAWIMAGE");
    EXPECT_EQ(Sequence(2, 4, reply), CAMCHIP_ERR_REQUEST);
}

TEST_F(ProtocolTest, ClockSequenceReadsAndSetsTheRecord) {
    uint8_t reply[64];
    ASSERT_EQ(Sequence(5, 0, reply), CAMCHIP_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 8), "SET-TIME");
    ASSERT_EQ(Sequence(5, 1, reply), CAMCHIP_OK);
    // Step 1 replies with the clock record as 32-bit fields from byte 4, with field i at 4 + 4 *
    // i.
    EXPECT_EQ(int32_t(Word(reply, 4 + 3 * 4)), camera().Clock().fields[3]);

    int32_t record[9] = {5, 4, 3, 12, 12, 126, 6, 345, 0};
    // The nine-field record goes through the mailbox. Step 2 checks it (refusing month 13 below),
    // and after step 3 the camera's clock holds every field.
    ASSERT_EQ(DnloadBuffer2Dram(reinterpret_cast<uint8_t*>(record), CAMCHIP_MAILBOX_ADDRESS, 36, nullptr), CAMCHIP_OK);
    ASSERT_EQ(Sequence(5, 2, reply), CAMCHIP_OK);
    ASSERT_EQ(Sequence(5, 3, reply), CAMCHIP_OK);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(camera().Clock().fields[i], record[i]) << i;
    ASSERT_EQ(Sequence(5, 1, reply), CAMCHIP_OK);
    EXPECT_EQ(int32_t(Word(reply, 4 + 5 * 4)), 126);

    record[4] = 13;  // no thirteenth month
    ASSERT_EQ(DnloadBuffer2Dram(reinterpret_cast<uint8_t*>(record), CAMCHIP_MAILBOX_ADDRESS, 36, nullptr), CAMCHIP_OK);
    EXPECT_EQ(Sequence(5, 2, reply), CAMCHIP_ERR_REQUEST);
    // The refused record leaves the clock unchanged.
    EXPECT_EQ(camera().Clock().fields[4], 12);
}

TEST_F(ProtocolTest, InjectedFaults) {
    // A Busy fault limited to command 12 answers busy twice. Other commands neither hit it nor use
    // up its count, and the third call applies the value.
    Fault busy;
    busy.kind = Fault::Kind::Busy;
    busy.request = CAMCHIP_REQUEST_SETTING;
    busy.value = 12;
    busy.times = 2;
    camera().AddFault(busy);
    EXPECT_EQ(Setting(12, 50), CAMCHIP_BUSY);
    EXPECT_EQ(Setting(6, 32), CAMCHIP_OK);  // another command is not hit
    EXPECT_EQ(Setting(12, 50), CAMCHIP_BUSY);
    EXPECT_EQ(Setting(12, 50), CAMCHIP_OK);
    EXPECT_EQ(camera().Live().exposure.load(), 50);

    Fault error;
    error.kind = Fault::Kind::Error;
    error.value = 10;
    error.code = 31;
    // times -1 keeps the fault active for every matching call.
    error.times = -1;
    camera().AddFault(error);
    EXPECT_EQ(Setting(10, 0), 31);
    EXPECT_EQ(Setting(10, 0), 31);

    Fault status;
    status.kind = Fault::Kind::Status;
    status.request = CAMCHIP_REQUEST_SEQUENCE;
    status.value = 0;
    // A Status fault for sequence 0, step 1 overwrites reply[0] with its code.
    status.index = 1;
    status.code = 1;
    camera().AddFault(status);
    uint8_t reply[64];
    ASSERT_EQ(Sequence(0, 0, reply), CAMCHIP_OK);
    ASSERT_EQ(Sequence(0, 1, reply), CAMCHIP_OK);
    EXPECT_EQ(reply[0], 1);

    // A lasting reply fault changes every answer, once each.
    status.index = 0;
    status.code = 9;
    status.times = -1;
    camera().AddFault(status);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Sequence(0, 0, reply), CAMCHIP_OK);
        EXPECT_EQ(reply[0], 9);
    }

    Fault oversized;
    // A ReplyWord fault on sequence 4, step 1 writes 0x7FFFFFF0 at byte 4, where the waiting
    // picture's size is read.
    oversized.kind = Fault::Kind::ReplyWord;
    oversized.value = 4;
    oversized.index = 1;
    oversized.offset = 4;
    oversized.code = 0x7FFFFFF0u;
    camera().AddFault(oversized);
    camera().PressShutter();
    ASSERT_EQ(Sequence(4, 1, reply), CAMCHIP_OK);
    EXPECT_EQ(Word(reply, 4), 0x7FFFFFF0u);
    // The camera itself refuses to send more than it holds.
    std::vector<uint8_t> small(16);
    EXPECT_EQ(UploadDram2Buffer(small.data(), Word(reply, 0), 0x7FFFFFF0u, nullptr), CAMCHIP_ERR_ADDRESS);

    Fault text;
    text.kind = Fault::Kind::ReplyBytes;
    // A ReplyBytes fault writes its text into command 33's reply at offset 0.
    text.value = 33;
    text.offset = 0;
    text.bytes = "RES-TP1";
    camera().AddFault(text);
    ASSERT_EQ(Setting(33, 0, reply), CAMCHIP_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 7), "RES-TP1");

    Fault transfer;
    transfer.kind = Fault::Kind::Error;
    // A fault on the upload operation, with no count set, fails the first upload with its code and
    // leaves the next one alone.
    transfer.op = Op::Upload;
    transfer.code = 5;
    camera().AddFault(transfer);
    EXPECT_EQ(UploadDram2Buffer(small.data(), CAMCHIP_MAILBOX_ADDRESS, 16, nullptr), 5);
    EXPECT_EQ(UploadDram2Buffer(small.data(), CAMCHIP_MAILBOX_ADDRESS, 16, nullptr), CAMCHIP_OK);
}

// Unplugging makes every call, the raw save included, return CAMCHIP_ERR_NO_DEVICE; Replug brings
// the answers back.
TEST_F(ProtocolTest, UnpluggedCameraAnswersNothing) {
    char text[64];
    ASSERT_EQ(CheckBulkDriver(text), CAMCHIP_OK);
    EXPECT_GT(std::strlen(text), 0u);
    camera().Unplug();
    uint8_t reply[64];
    std::vector<uint8_t> buffer(16);
    EXPECT_EQ(CheckBulkDriver(text), CAMCHIP_ERR_NO_DEVICE);
    EXPECT_EQ(Setting(10, 0, reply), CAMCHIP_ERR_NO_DEVICE);
    EXPECT_EQ(DnloadBuffer2Dram(buffer.data(), CAMCHIP_MAILBOX_ADDRESS, 16, nullptr), CAMCHIP_ERR_NO_DEVICE);
    EXPECT_EQ(UploadDram2Buffer(buffer.data(), CAMCHIP_MAILBOX_ADDRESS, 16, nullptr), CAMCHIP_ERR_NO_DEVICE);
    EXPECT_EQ(Save_DRAM_Rawdata10_Image(0, 1, nullptr), CAMCHIP_ERR_NO_DEVICE);
    camera().Replug();
    EXPECT_EQ(CheckBulkDriver(text), CAMCHIP_OK);
    EXPECT_EQ(Setting(10, 0, reply), CAMCHIP_OK);
}

}  // namespace
}  // namespace camchip_test
