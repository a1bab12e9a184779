/*
 * Drives CVendorChannel against the emulated camera and checks what reaches it: the request log,
 * the live settings, the message boxes shown and the pauses asked of an injected clock. Faults
 * queued on the emulator make it answer busy, fail or reply oddly, so each test pins down one
 * retry, fallback or stop rule. SetUp and TearDown both reset the emulator and clear the boxes,
 * because the camera and the box list are process-wide and would otherwise carry over between
 * tests. The channel is built once per test from the fixture's connection flag and clock.
 */
#include "device/VendorChannel.h"

#include <gtest/gtest.h>

#include <camchip/camchip_codes.h>

#include <cstring>
#include <string>
#include <vector>

#include "camchip/emulator/VirtualCamera.h"
#include "device/DeviceFixture.h"
#include "platform/controls/MessageBox.h"
#include "platform/test/TestSeam.h"

namespace {

using camchip::emu::CameraConfig;
using camchip::emu::Fault;
using camchip::emu::Op;
using camchip::emu::RequestRecord;

// Records every requested pause instead of sleeping, so tests run fast and can compare the exact
// sequence of waits in milliseconds.
class RecordingClock : public IDeviceClock {
public:
    void Pause(unsigned milliseconds) override { pauses.push_back(milliseconds); }
    std::vector<unsigned> pauses;
};

class VendorChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera().Reset();
        plat::test::ClearMessageBoxes();
    }
    void TearDown() override {
        camera().Reset();
        plat::test::ClearMessageBoxes();
    }

    // One shared emulator instance serves all tests; its faults and request log persist until
    // Reset or ClearRequests.
    static camchip::emu::VirtualCamera& camera() { return camchip::emu::VirtualCamera::Instance(); }

    static std::vector<RequestRecord> Vendor() { return device_test::VendorRequests(); }
    static size_t Count(Op op) { return device_test::CountRequests(op); }
    // Queues a busy answer for vendor requests with this command value; with times 1 only the
    // first matching request sees it, as the sequence test shows when its second send succeeds.
    static void AddBusy(int value, int times) {
        camera().AddFault(device_test::CameraFault(Fault::Kind::Busy, Op::Vendor, -1, value, -1, 0, 0, times));
    }
    // Queues a failure with `code` for requests of `op`; a -1 leaves that field open, as
    // SetResolution(2) failing on a fault given index -1 shows.
    static void AddError(Op op, int request, int value, int index, int code) {
        camera().AddFault(device_test::CameraFault(Fault::Kind::Error, op, request, value, index, uint32_t(code), 0, -1));
    }
    static std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (const auto& box : plat::test::MessageBoxes()) out.push_back(box.text);
        return out;
    }

    // Shared with the channel: setting it false after construction makes every later call take the
    // offline path.
    std::atomic<bool> connected{true};
    RecordingClock clock;
    // Declared after connected and clock so both exist before the channel is constructed from
    // them, since members are initialised in declaration order.
    CVendorChannel channel{connected, clock};
};

TEST_F(VendorChannelTest, SettingCommandsReachTheCamera) {
    EXPECT_EQ(channel.SetExposure(77), 0);
    EXPECT_EQ(channel.SetContrast(40), 0);
    EXPECT_EQ(channel.SetWhiteBalanceValue(0, 90), 0);
    EXPECT_EQ(channel.SetWhiteBalanceValue(1, 80), 0);
    EXPECT_EQ(channel.SetWhiteBalanceValue(2, 70), 0);
    // SetZoom reports success as a bool, unlike the int status codes of the other setters, where 0
    // means success.
    EXPECT_TRUE(channel.SetZoom(250));
    EXPECT_EQ(camera().Live().exposure.load(), 77);
    EXPECT_EQ(camera().Live().contrast.load(), 40);
    EXPECT_EQ(camera().Live().gainR.load(), 90);
    EXPECT_EQ(camera().Live().gainG.load(), 80);
    EXPECT_EQ(camera().Live().gainB.load(), 70);
    EXPECT_EQ(camera().Live().zoom.load(), 250);
    EXPECT_EQ(channel.ReadExposure(), 77);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(clock.pauses.empty());

    // A zoom of 0 is not sent.
    camera().ClearRequests();
    // A zero zoom returns false without sending anything.
    EXPECT_FALSE(channel.SetZoom(0));
    EXPECT_TRUE(Vendor().empty());
}

TEST_F(VendorChannelTest, NegativeBrightnessTravelsAsSixteenBitTwosComplement) {
    EXPECT_EQ(channel.SetBrightness(-50), 0);
    const auto sent = Vendor();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request, CAMCHIP_REQUEST_SETTING);
    // The brightness travels in the index field: 65536 - 50 = 65486 = 0xFFCE, while the value
    // field carries the command code 24.
    EXPECT_EQ(sent[0].value, 24);
    EXPECT_EQ(sent[0].index, 0xFFCE);
    EXPECT_EQ(camera().Live().brightness.load(), -50);
}

// Both busy rules in one table: a setting is sent again on any failure once
// its first answer was busy; the firmware read only while the answer is busy.
TEST_F(VendorChannelTest, BusyAnswersAreRetriedByEachOperationsRule) {
    // ERROR is a failure code distinct from busy, so the table can mix both kinds of answer.
    enum Answer { BUSY = CAMCHIP_BUSY, ERROR = 31 };
    struct Case {
        std::vector<int> answers;  // the camera's answers before it answers 0
        int settingResult;
        size_t settingRequests;
        bool firmwareRead;
        size_t firmwareRequests;
    };
    // Ten busy answers let the eleventh send succeed; eleven exhaust the limit, so each operation
    // gives up after eleven requests and the setting returns the busy code.
    const std::vector<int> tenBusy(10, BUSY), elevenBusy(11, BUSY);
    // Reading the fourth row: the setting hears busy, then error, retries again because its first
    // answer was busy, and succeeds on request three; the firmware read stops at the error after
    // two requests and returns false.
    const Case cases[] = {
        {{BUSY}, 0, 2, true, 2},
        {tenBusy, 0, 11, true, 11},
        {elevenBusy, BUSY, 11, false, 11},
        {{BUSY, ERROR}, 0, 3, false, 2},
        {{ERROR}, ERROR, 1, false, 1},
        {{BUSY, ERROR, ERROR, ERROR, ERROR, ERROR, ERROR, ERROR, ERROR, ERROR, ERROR}, ERROR, 11, false, 2},
    };
    for (const Case& c : cases) {
        for (const bool firmware : {false, true}) {
            SCOPED_TRACE(testing::Message() << (firmware ? "firmware read" : "setting") << " after "
                                            << c.answers.size() << " answers, the first " << c.answers[0]);
            camera().Reset();
            plat::test::ClearMessageBoxes();
            // Faults match on the command value, 10 for the firmware read and 12 for SetExposure,
            // so the queued answers hit the request of the operation under test.
            const int command = firmware ? 10 : 12;
            for (int answer : c.answers) {
                Fault f;
                f.kind = answer == BUSY ? Fault::Kind::Busy : Fault::Kind::Error;
                f.value = command;
                f.code = uint32_t(answer);
                camera().AddFault(f);
            }
            size_t requests;
            if (firmware) {
                FirmwareInfo info;
                EXPECT_EQ(channel.ReadFirmwareInfo(info), c.firmwareRead);
                // A failed firmware read shows no box, unlike a failed setting.
                EXPECT_TRUE(Boxes().empty());
                requests = c.firmwareRequests;
            } else {
                clock.pauses.clear();
                EXPECT_EQ(channel.SetExposure(30), c.settingResult);
                // One 100 ms pause separates each pair of sends, so three requests give two pauses
                // and a single request none.
                EXPECT_EQ(clock.pauses, std::vector<unsigned>(c.settingRequests - 1, 100));
                if (c.settingResult != 0) {
                    const auto boxes = plat::test::MessageBoxes();
                    ASSERT_EQ(boxes.size(), 1u);
                    // The box carries the final answer's code, e.g. 31 in the last row where ten
                    // errors follow the busy.
                    EXPECT_EQ(boxes[0].text, "Bulk driver error. (" + std::to_string(c.settingResult) + ")");
                    EXPECT_EQ(boxes[0].icon, plat::MB_ICONERROR);
                } else {
                    EXPECT_TRUE(Boxes().empty());
                }
                requests = c.settingRequests;
            }
            EXPECT_EQ(Vendor().size(), requests);
        }
    }
}

TEST_F(VendorChannelTest, SequenceRequestsAreSentOnceAndShowNothing) {
    AddBusy(0, 1);
    // A sequence request returns the busy answer at once: no resend and no pause, as the empty
    // pause list below confirms.
    EXPECT_EQ(channel.SendSequence(0, 0), CAMCHIP_BUSY);
    EXPECT_EQ(channel.SendSequence(0, 0), 0);
    const auto sent = Vendor();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].request, CAMCHIP_REQUEST_SEQUENCE);
    EXPECT_EQ(sent[0].value, 0);
    EXPECT_EQ(sent[0].index, 0);
    // A camera-side capture with nothing waiting: the reply is there to read.
    EXPECT_EQ(channel.SendSequence(4, 0), 0);
    EXPECT_NE(std::memcmp(channel.Reply(), "CAPTURE", 7), 0);
    // Pressing the shutter on the emulator gives the next command-4 reply the seven-byte marker
    // checked below.
    camera().PressShutter();
    EXPECT_EQ(channel.SendSequence(4, 0), 0);
    EXPECT_EQ(std::memcmp(channel.Reply(), "CAPTURE", 7), 0);
    EXPECT_TRUE(clock.pauses.empty());
    EXPECT_TRUE(Boxes().empty());
    // Pause only forwards to the injected clock.
    channel.Pause(100);
    EXPECT_EQ(clock.pauses, std::vector<unsigned>{100});
}

TEST_F(VendorChannelTest, OfflineOperationsAreSilentNoOpsWithFallbacks) {
    connected = false;
    FirmwareInfo info;
    unsigned r = 1, g = 1, b = 1;
    std::tm now{};
    now.tm_mday = 1;
    now.tm_mon = 0;
    EXPECT_EQ(channel.SendSetting(12, 40), CVendorChannel::OFFLINE);
    EXPECT_EQ(channel.SetBrightness(10), CVendorChannel::OFFLINE);
    EXPECT_EQ(channel.SetQuality(0), CVendorChannel::OFFLINE);
    EXPECT_FALSE(channel.SetZoom(200));
    // SetResolution has its own offline constant, returned for the custom-size index 0 and an
    // ordinary index alike.
    EXPECT_EQ(channel.SetResolution(0), CVendorChannel::RESOLUTION_OFFLINE);
    EXPECT_EQ(channel.SetResolution(3), CVendorChannel::RESOLUTION_OFFLINE);
    // Offline reads fall back to fixed values: 60 for exposure here, and 64 for each gain below,
    // overwriting the caller's 1s.
    EXPECT_EQ(channel.ReadExposure(), 60);
    EXPECT_EQ(channel.SetWhiteBalanceMode(false, &r, &g, &b), CVendorChannel::OFFLINE);
    EXPECT_EQ(r, 64u);
    EXPECT_EQ(g, 64u);
    EXPECT_EQ(b, 64u);
    EXPECT_FALSE(channel.HasCustomSize());
    EXPECT_FALSE(channel.ReadFirmwareInfo(info));
    // The clock reports 0 or the code of a call that failed; none was made.
    EXPECT_EQ(channel.SetCameraClock(now), 0);
    channel.StartupInit();
    // Nothing at all, not even a driver check, is logged while offline.
    EXPECT_TRUE(camera().Requests().empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(VendorChannelTest, FirmwareRecordFromTheReply) {
    CameraConfig config;
    config.model = "PX-455";
    config.firmwareMajor = 2;
    config.firmwareMinor = 7;
    config.extraCode = "ABCD";
    camera().Reset(config);
    FirmwareInfo info;
    ASSERT_TRUE(channel.ReadFirmwareInfo(info));
    // The model comes back padded with spaces, here "PX-455" to eight characters.
    EXPECT_STREQ(info.modelName, "PX-455  ");
    EXPECT_EQ(info.majorVersion, 2);
    EXPECT_EQ(info.minorVersion, 7);
    EXPECT_STREQ(info.extraCode, "ABCD");
    // Driver wait: one check with its pauses before and after.
    EXPECT_EQ(clock.pauses, (std::vector<unsigned>{50, 50}));
}

TEST_F(VendorChannelTest, FirmwareReadWithoutADriver) {
    FirmwareInfo info;
    // A driver that never answers: ten checks, then the plain box.
    camera().Unplug();
    clock.pauses.clear();
    EXPECT_FALSE(channel.ReadFirmwareInfo(info));
    // Ten checks with one 50 ms pause each, then the operation gives up.
    EXPECT_EQ(Count(Op::CheckDriver), 10u);
    EXPECT_EQ(clock.pauses, std::vector<unsigned>(10, 50));
    const auto boxes = plat::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Bulk Driver no Ready !!");
    // Icon 0: this box has no error icon, unlike the setting-failure box.
    EXPECT_EQ(boxes[0].icon, 0u);
}

TEST_F(VendorChannelTest, DriverChecksPause) {
    EXPECT_TRUE(channel.QuickDriverCheck());
    // A passing quick check pauses 50 ms before and 100 ms after; a failing one below stops after
    // the first 50.
    EXPECT_EQ(clock.pauses, (std::vector<unsigned>{50, 100}));
    EXPECT_EQ(channel.WaitForDriver(3), 0);

    camera().Unplug();
    clock.pauses.clear();
    EXPECT_FALSE(channel.QuickDriverCheck());
    EXPECT_EQ(clock.pauses, (std::vector<unsigned>{50}));
    camera().ClearRequests();
    // WaitForDriver(n) makes n checks when none passes and then returns the no-device code.
    EXPECT_EQ(channel.WaitForDriver(3), CAMCHIP_ERR_NO_DEVICE);
    EXPECT_EQ(Count(Op::CheckDriver), 3u);
}

TEST_F(VendorChannelTest, ResolutionAndQualityIndexesBecomeCommandCodes) {
    struct Case {
        // A pointer to member lets one loop drive both setters.
        int (CVendorChannel::*operation)(int);
        int command;
        int index;
        int code;
    };
    const auto res = &CVendorChannel::SetResolution;
    const auto quality = &CVendorChannel::SetQuality;
    // Resolution indexes 1 to 8 go out unchanged under command 16 and any other nonzero index (9,
    // -1, 100) becomes 5; quality 0 to 2 become 1 to 3 under command 17, and anything else becomes
    // 3.
    const Case cases[] = {
        {res, 16, 1, 1},  {res, 16, 2, 2},   {res, 16, 3, 3},    {res, 16, 4, 4},    {res, 16, 5, 5},
        {res, 16, 6, 6},  {res, 16, 7, 7},   {res, 16, 8, 8},    {res, 16, 9, 5},    {res, 16, -1, 5},
        {res, 16, 100, 5}, {quality, 17, 0, 1}, {quality, 17, 1, 2}, {quality, 17, 2, 3}, {quality, 17, 7, 3},
        {quality, 17, -3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command << " index " << c.index);
        camera().ClearRequests();
        EXPECT_EQ((channel.*c.operation)(c.index), 0);
        const auto sent = Vendor();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].value, c.command);
        EXPECT_EQ(sent[0].index, c.code);
    }
    AddError(Op::Vendor, -1, 16, -1, 31);
    // A failure on command 16 makes SetResolution return its own failure constant rather than the
    // camera's code.
    EXPECT_EQ(channel.SetResolution(2), CVendorChannel::RESOLUTION_FAILED);
}

TEST_F(VendorChannelTest, LargestResolutionSendsTheCustomSize) {
    EXPECT_EQ(channel.SetResolution(0), 0);
    int w = 0, h = 0;
    camera().StillSize(w, h);
    // Index 0 leaves the emulator's still size at 3712 x 2784.
    EXPECT_EQ(w, 3712);
    EXPECT_EQ(h, 2784);
    const auto log = camera().Requests();
    // Index 0 takes three requests: command 33 with index 0, a download to the mailbox address,
    // then command 33 again with index 0x4000, along with two 50 ms pauses.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].value, 33);
    EXPECT_EQ(log[0].index, 0);
    EXPECT_EQ(log[1].op, Op::Download);
    EXPECT_EQ(log[1].address, CAMCHIP_MAILBOX_ADDRESS);
    EXPECT_EQ(log[2].value, 33);
    EXPECT_EQ(log[2].index, 0x4000);
    EXPECT_EQ(clock.pauses, (std::vector<unsigned>{50, 50}));

    CameraConfig without;
    without.customSize = false;
    camera().Reset(without);
    // A camera without custom-size support stops the operation before the download and shows no
    // box.
    EXPECT_EQ(channel.SetResolution(0), CVendorChannel::RESOLUTION_NO_CUSTOM_SIZE);
    EXPECT_EQ(Count(Op::Download), 0u);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(VendorChannelTest, CustomSizeBlockIsRoundedDownToSixteen) {
    struct Case {
        int width, height;
        uint32_t sentWidth, sentHeight;
    };
    // Sizes are cut to multiples of 16: 3720 = 232 x 16 + 8 becomes 3712 and 2790 = 174 x 16 + 6
    // becomes 2784; 15 and -4 both end at 0.
    const Case cases[] = {{3712, 2784, 3712, 2784}, {3720, 2790, 3712, 2784}, {15, -4, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        camera().ClearRequests();
        channel.SetCustomSize(c.width, c.height);
        const auto log = camera().Requests();
        ASSERT_FALSE(log.empty());
        ASSERT_EQ(log[0].op, Op::Download);
        // The block is 12 bytes: a four-byte tag, then width and height as 32-bit values at
        // offsets 4 and 8, read here in host byte order.
        ASSERT_EQ(log[0].data.size(), 12u);
        uint32_t w, h;
        std::memcpy(&w, log[0].data.data() + 4, 4);
        std::memcpy(&h, log[0].data.data() + 8, 4);
        EXPECT_EQ(std::string(log[0].data.begin(), log[0].data.begin() + 4), "SIZE");
        EXPECT_EQ(w, c.sentWidth);
        EXPECT_EQ(h, c.sentHeight);
    }
}

TEST_F(VendorChannelTest, CustomSizeFailuresAreShownAndEndTheOperation) {
    AddError(Op::Download, -1, -1, -1, 5);
    // The download's failure code is returned as is and shown in a box.
    EXPECT_EQ(channel.SetCustomSize(3712, 2784), 5);
    EXPECT_EQ(Vendor().size(), 0u);  // no apply after a failed download
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Bulk driver error. (5)"});

    camera().Reset();
    plat::test::ClearMessageBoxes();
    AddBusy(33, 1);
    // The apply request is sent once: busy is not retried here.
    EXPECT_EQ(channel.SetCustomSize(3712, 2784), CAMCHIP_BUSY);
    EXPECT_EQ(Vendor().size(), 1u);
    // The busy code appears in the box as its number, 22.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Bulk driver error. (22)"});
}

TEST_F(VendorChannelTest, WhiteBalanceModes) {
    unsigned r = 0, g = 0, b = 0;
    // Switching to manual with gain pointers reads back the camera's current R, G and B gains.
    ASSERT_EQ(channel.SetWhiteBalanceMode(false, &r, &g, &b), 0);
    EXPECT_EQ(r, unsigned(camera().Live().gainR.load()));
    EXPECT_EQ(g, unsigned(camera().Live().gainG.load()));
    EXPECT_EQ(b, unsigned(camera().Live().gainB.load()));
    EXPECT_FALSE(camera().AutoWhiteBalance());
    ASSERT_EQ(channel.SetWhiteBalanceMode(true), 0);
    EXPECT_TRUE(camera().AutoWhiteBalance());
    ASSERT_EQ(channel.SetWhiteBalanceMode(false), 0);  // callers that only switch

    AddError(Op::Vendor, -1, 15, 2, 31);
    // A failure on command 15 with index 2 returns its code and leaves 64 in every gain, the same
    // fallback as offline.
    EXPECT_EQ(channel.SetWhiteBalanceMode(false, &r, &g, &b), 31);
    EXPECT_EQ(r, 64u);
    EXPECT_EQ(g, 64u);
    EXPECT_EQ(b, 64u);
    AddError(Op::Vendor, -1, 15, 4, 31);
    // The exposure read goes through command 15 with index 4, so a fault there yields the 60
    // fallback.
    EXPECT_EQ(channel.ReadExposure(), 60);
}

TEST_F(VendorChannelTest, StartupInitialisationSendsFourteenThenFifteen) {
    channel.StartupInit();
    const auto sent = Vendor();
    ASSERT_EQ(sent.size(), 2u);
    // Command 14 goes first, then 15 with index 0.
    EXPECT_EQ(sent[0].value, 14);
    EXPECT_EQ(sent[1].value, 15);
    EXPECT_EQ(sent[1].index, 0);
}

// A fixed broken-down time whose fields all differ, so a swapped or shifted field in the clock
// record shows up.
std::tm SomeTime() {
    std::tm t{};
    t.tm_sec = 9;
    t.tm_min = 8;
    t.tm_hour = 7;
    t.tm_mday = 6;
    t.tm_mon = 0;  // January
    t.tm_year = 126;
    t.tm_wday = 2;
    t.tm_yday = 5;
    t.tm_isdst = 0;
    return t;
}

TEST_F(VendorChannelTest, ClockRecordReachesTheCamera) {
    ASSERT_EQ(channel.SetCameraClock(SomeTime()), 0);
    // The camera keeps the nine tm fields in struct order with the month made 1-based: tm_mon 0
    // arrives as 1, every other field unchanged.
    const int32_t expected[9] = {9, 8, 7, 6, 1, 126, 2, 5, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(camera().Clock().fields[i], expected[i]) << i;
    // Five 50 ms pauses accompany the four sequence steps.
    EXPECT_EQ(clock.pauses, std::vector<unsigned>(5, 50));
    const auto sent = Vendor();
    // The steps are sequence command 5 with index 0 to 3, in order.
    ASSERT_EQ(sent.size(), 4u);
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].request, CAMCHIP_REQUEST_SEQUENCE);
        EXPECT_EQ(sent[i].value, 5);
        EXPECT_EQ(sent[i].index, i);
    }
}

TEST_F(VendorChannelTest, ClockStopsAtTheFirstFailure) {
    // A camera without a clock: nothing is set and the result is 0.
    Fault notClock;
    notClock.kind = Fault::Kind::ReplyBytes;
    notClock.value = 5;
    notClock.index = 0;
    notClock.bytes = "NO-CLOCK";
    camera().AddFault(notClock);
    EXPECT_EQ(channel.SetCameraClock(SomeTime()), 0);
    // Only step 0 is sent and the clock block is never downloaded.
    EXPECT_EQ(Vendor().size(), 1u);
    EXPECT_EQ(Count(Op::Download), 0u);

    camera().Reset();
    AddError(Op::Vendor, CAMCHIP_REQUEST_SEQUENCE, 5, 2, 31);
    // A failure at step index 2 returns its code, 31.
    EXPECT_EQ(channel.SetCameraClock(SomeTime()), 31);
    const auto sent = Vendor();
    ASSERT_EQ(sent.size(), 3u);  // the finish step is not sent
    EXPECT_EQ(sent.back().index, 2);

    camera().Reset();
    AddError(Op::Download, -1, -1, -1, 5);
    EXPECT_EQ(channel.SetCameraClock(SomeTime()), 5);
    // A failed download returns its code after steps 0 and 1, so the download sits between step 1
    // and step 2.
    EXPECT_EQ(Vendor().size(), 2u);
    // Clock failures show no box, unlike setting failures.
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
