// The capture graph through the real message loop: which device is taken,
// each outcome of the connection sequence with its boxes and the connected
// flag, the graph events that end the stream, and a busy storm while frames
// stream. The virtual camera is stepped by hand; fake devices stand for the
// other cameras of a system.
#include <gtest/gtest.h>

#include <cstdlib>
#include <kelvara/SupportManager.h>
#include <memory>
#include <string>
#include <vector>

#include "LiveFixture.h"
#include "camchip/emulator/VirtualCamera.h"
#include "capture/VirtualVideoDevice.h"
#include "device/VendorChannel.h"
#include "files/AppDirectory.h"
#include "files/DataStores.h"
#include "platform/controls/MessageBox.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "platform/video/FakeDevice.h"
#include "support/TempDir.h"

using namespace plat::video;
using plat::video::testing::FakeDevice;
using camchip::emu::VirtualCamera;

namespace {

// Returns at once, so the vendor channel's waits for a busy camera cost no time.
class NoPause : public IDeviceClock {
public:
    void Pause(unsigned) override {}
};

// The camera's streaming goes on while the window's thread waits out a busy
// camera: every pause lets one frame through.
class SteppingClock : public IDeviceClock {
public:
    // The device stepped at each pause. While it is null, Pause counts nothing.
    std::shared_ptr<VideoDevice> device;
    // Counts only the pauses where Step delivered a frame.
    int steps = 0;
    void Pause(unsigned) override { steps += device && device->Step() ? 1 : 0; }
};

// The caption and text of one message box shown by the code under test. The defaulted == lets
// whole vectors of boxes be compared, and operator<< prints them when a check fails.
struct Box {
    std::string caption;
    std::string text;
    bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Box& b) { return out << b.caption << ": " << b.text; }

// The texts are kept character for character as the code under test shows them, since the boxes
// are compared exactly.
const Box NO_DEVICE{"Error!", "Could cont find capture device"};
const Box DEVICE_HELD{"Error!",
                      "Could not connect capture pin #0 to grabber.\r\nIs the capture device being used by another "
                      "application?"};
const Box INIT_ERROR{"Zephyrix", "Error occur when initialing camera"};
const Box STREAM_ERROR{"Zephyrix", "Error occur when rendering preview stream."};
const Box FIRMWARE_UNREADABLE{"Zephyrix", "Failed to read the firmware version of camera."};

class CaptureGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ZX_NO_REAL_CAMERAS", "1", 1);
        plat::test::UseHeadlessDisplay();
        plat::test::ClearMessageBoxes();
        SetStateDefaults();
        SetAppDirectory(m_dir.Path());
        // An empty camera part leaves only the virtual transport and the firmware minor of 10.
        WriteIni("");
        VirtualCamera::Instance().Reset();
        m_connected = false;
        // KV-718 needs firmware 1.10; PX-455 is not supported at all.
        CSupportManager& models = GetSupportManager();
        // Every model entry is erased, so only the two entries set below are known.
        for (int i = 0; i < models.GetListLength(); ++i) models.EraseInfo(i);
        // The model names are padded to eight characters.
        models.SetData(0, "KV-718  ", 1, 10, "", true);
        models.SetData(1, "PX-455  ", 1, 0, "", false);
        // The window is created first, then given the callback, graph and client. The loop is
        // drained so the creation messages are handled before a test starts.
        ASSERT_TRUE(m_window.Create(nullptr, "live", plat::WS_POPUP | plat::WS_VISIBLE, plat::RECT{0, 0, 100, 100}, 0, 0));
        m_window.callback = &m_callback;
        m_window.graph = &m_graph;
        m_window.client = &m_client;
        plat::test::RunUntilIdle();
    }
    void TearDown() override {
        // The graph is torn down before the fake devices and the virtual camera are unregistered.
        // The camera is reset last, ready for the next test.
        m_graph.TearDownGraph();
        for (auto& d : m_fakes) UnregisterVideoDevice(d);
        UnregisterVirtualCamera();
        VirtualCamera::Instance().Reset();
        plat::test::RunUntilIdle();
    }

    void WriteIni(const std::string& camera) {
        // The camera's text is appended after the [VirtualCamera] section, so its keys belong to
        // that section. The "firmware too old" case shows that an appended FirmwareMinor=5 takes
        // effect over the 10 written here.
        m_dir.Write("USB_CAM.INI", "[Transport]\nType=Virtual\n[VirtualCamera]\nFirmwareMinor=10\n" + camera);
    }
    // A nullopt name makes a device whose name cannot be read. Each fake is kept in m_fakes so
    // that TearDown unregisters it.
    std::shared_ptr<FakeDevice> AddFake(std::optional<std::string> name) {
        FakeDevice::Options options;
        options.name = std::move(name);
        auto device = std::make_shared<FakeDevice>(options);
        RegisterVideoDevice(device);
        m_fakes.push_back(device);
        return device;
    }
    // Returns the boxes shown since the last clear and clears them, so the next check sees only
    // new boxes.
    std::vector<Box> TakeBoxes() {
        std::vector<Box> boxes;
        for (const auto& b : plat::test::MessageBoxes()) boxes.push_back(Box{b.caption, b.text});
        plat::test::ClearMessageBoxes();
        return boxes;
    }
    void Connect() {
        // The loop is drained so that any work ConnectCamera posts has finished before the checks
        // run.
        m_graph.ConnectCamera(m_window.GetSafeHwnd(), m_client);
        plat::test::RunUntilIdle();
    }

    TempDir m_dir;
    // Both the channel and the graph hold a reference to this flag. Tests clear it before each
    // connection, then read it afterwards.
    std::atomic<bool> m_connected{false};
    NoPause m_noPause;
    // Members are built in declaration order, so m_connected, m_noPause and m_callback exist
    // before the channel and the graph that take references to them.
    CVendorChannel m_channel{m_connected, m_noPause};
    CFrameCallback m_callback;
    CCaptureGraph m_graph{m_callback, m_channel, m_connected};
    RecordingClient m_client;
    LiveWindow m_window;
    std::vector<std::shared_ptr<FakeDevice>> m_fakes;
};

TEST_F(CaptureGraphTest, TakesTheFirstOfTheFirstTenReadableDevicesWithAnAcceptedName) {
    struct Case {
        const char* what;
        std::vector<std::optional<std::string>> names;
        int taken;  // index into names, -1 for none
    };
    const std::optional<std::string> unreadable;
    std::vector<std::optional<std::string>> eleventh, unreadableFirst;
    // Ten other names fill the first ten places, which pushes the candidate to index 10, outside
    // the first ten.
    for (int i = 0; i < 10; ++i) eleventh.push_back("Camera " + std::to_string(i));
    eleventh.push_back("Video Camera Device");
    // The unreadable device comes first, then nine others, so the candidate at index 10 is only
    // the tenth readable device and is still taken.
    unreadableFirst.push_back(unreadable);
    for (int i = 0; i < 9; ++i) unreadableFirst.push_back("Camera " + std::to_string(i));
    unreadableFirst.push_back("Q7 Video Camera Device");
    // "case matters": a lowercase name and a name with a trailing space are both refused.
    const Case cases[] = {
        {"second of two", {"Integrated Webcam", "USB Camcorder Series"}, 1},
        {"case matters", {"usb camcorder series", "Video Camera Device "}, -1},
        {"eleventh", eleventh, -1},
        {"unreadable not counted", unreadableFirst, 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<std::shared_ptr<FakeDevice>> devices;
        for (const auto& name : k.names) devices.push_back(AddFake(name));
        const HRESULT hr = m_graph.BuildPreviewGraph(m_window.GetSafeHwnd());
        // The claims counter shows how often a device was taken. Exactly the expected device must
        // show 1, and every other device 0.
        for (size_t i = 0; i < devices.size(); ++i) EXPECT_EQ(devices[i]->claims.load(), int(i) == k.taken ? 1 : 0) << i;
        if (k.taken < 0) {
            // With no device taken, the build fails with a negative HRESULT and shows exactly one
            // NO_DEVICE box.
            EXPECT_LT(hr, 0);
            EXPECT_EQ(TakeBoxes(), std::vector<Box>{NO_DEVICE});
        } else {
            EXPECT_EQ(hr, S_OK);
            EXPECT_TRUE(m_graph.IsRunning());
            EXPECT_TRUE(TakeBoxes().empty());
        }
        // The fixture's TearDown runs only once, at the end, so each case cleans up itself.
        // Clearing m_fakes keeps TearDown from unregistering these devices a second time.
        m_graph.TearDownGraph();
        for (auto& d : m_fakes) UnregisterVideoDevice(d);
        m_fakes.clear();
    }
}

TEST_F(CaptureGraphTest, EachConnectionOutcomeWithItsBoxesAndTheConnectedFlag) {
    struct Case {
        const char* what;
        std::string ini;  // the camera's section of USB_CAM.INI
        bool plugged;
        bool virtualCamera;
        std::vector<Box> boxes;
        bool connected;
    };
    // Ten busy answers still connect, but an eleventh gives the firmware box. A missing device or
    // a held video pin gives its own box followed by INIT_ERROR. An unsupported model and an
    // absent driver fail without any box.
    const Case cases[] = {
        {"connects", "", true, true, {}, true},
        {"driver absent", "Plugged=0\n", false, true, {}, false},
        {"firmware too old", "FirmwareMinor=5\n", true, true,
         {{"Zephyrix", "The firmware version of camera must be 1.10 or above."}}, false},
        {"model not supported", "Model=PX-455\n", true, true, {}, false},
        {"firmware unreadable", "FailRequest=163,10\nFailCode=5\n", true, true, {FIRMWARE_UNREADABLE}, false},
        {"ten busy answers", "BusyAnswers=10\n", true, true, {}, true},
        {"eleven busy answers", "BusyAnswers=11\n", true, true, {FIRMWARE_UNREADABLE}, false},
        {"no device", "", true, false, {NO_DEVICE, INIT_ERROR}, false},
        {"device held", "VideoInUse=1\n", true, true, {DEVICE_HELD, INIT_ERROR}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        camchip::emu::CameraConfig config;
        config.plugged = k.plugged;
        // The camera is reset with this case's plugged state before the INI is written. The
        // virtual camera is registered only when the case needs a device.
        VirtualCamera::Instance().Reset(config);
        WriteIni(k.ini);
        std::shared_ptr<VirtualVideoDevice> camera;
        if (k.virtualCamera) camera = RegisterVirtualCamera(VideoDevice::Pacing::Stepped);
        m_connected = false;
        Connect();
        EXPECT_EQ(TakeBoxes(), k.boxes);
        EXPECT_EQ(m_connected.load(), k.connected);
        EXPECT_EQ(m_graph.IsRunning(), k.connected);
        // After a successful connection, one step must bring exactly one frame to the window once
        // the loop has run.
        if (camera && k.connected) {
            const int before = m_window.frames;
            EXPECT_TRUE(camera->Step());
            plat::test::RunUntilIdle();
            EXPECT_EQ(m_window.frames, before + 1);
        }
        m_graph.TearDownGraph();
        UnregisterVirtualCamera();
    }
}

TEST_F(CaptureGraphTest, TheLargestSizeRefusedFallsBackThroughTheViewPanel) {
    // CustomSize=0 with resolution 0 makes the first connection ask the client to ResetResolution
    // before PushAdjustSettings. With resolution 3 the second connection asks only for
    // PushAdjustSettings.
    WriteIni("CustomSize=0\n");
    RegisterVirtualCamera(VideoDevice::Pacing::Stepped);
    GetStateBlock().resolution = 0;
    Connect();
    EXPECT_TRUE(m_connected.load());
    EXPECT_EQ(m_client.calls, (std::vector<std::string>{"ResetResolution", "PushAdjustSettings"}));
    GetStateBlock().resolution = 3;
    m_client.calls.clear();
    // The graph is torn down and the flag cleared, so the second connection starts from nothing.
    m_graph.TearDownGraph();
    m_connected = false;
    Connect();
    EXPECT_EQ(m_client.calls, std::vector<std::string>{"PushAdjustSettings"});
}

TEST_F(CaptureGraphTest, LosingTheStreamTearsDownStopsTheRecordingAndClosesTheWindow) {
    struct Case {
        const char* what;
        std::string ini;
        bool unplug;
        int frames;
    };
    // The stream ends either by an unplug after three frames or by the camera aborting on its own
    // after the two frames set by AbortAfterFrames=2. Both endings must stop the graph, end with
    // StopRecording, show one STREAM_ERROR box and close the window once.
    const Case cases[] = {
        {"unplugged mid-stream", "", true, 3},
        {"stream aborted", "AbortAfterFrames=2\n", false, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        VirtualCamera::Instance().Reset();
        WriteIni(k.ini);
        auto camera = RegisterVirtualCamera(VideoDevice::Pacing::Stepped);
        m_connected = false;
        m_window.closes = 0;
        m_client.calls.clear();
        Connect();
        ASSERT_TRUE(m_graph.IsRunning());
        for (int i = 0; i < k.frames; ++i) {
            EXPECT_TRUE(camera->Step());
            plat::test::RunUntilIdle();
        }
        if (k.unplug) VirtualCamera::Instance().Unplug();
        // This drain delivers the graph event that ends the stream, in both cases.
        plat::test::RunUntilIdle();
        EXPECT_FALSE(m_graph.IsRunning());
        EXPECT_EQ(m_client.calls.back(), "StopRecording");
        EXPECT_EQ(TakeBoxes(), std::vector<Box>{STREAM_ERROR});
        EXPECT_EQ(m_window.closes, 1);
        // No frame reaches the callback after the tear-down.
        const int frames = m_window.frames;
        // Step reports false once the graph is gone.
        EXPECT_FALSE(camera->Step());
        plat::test::RunUntilIdle();
        EXPECT_EQ(m_window.frames, frames);
        UnregisterVirtualCamera();
    }
}

// Loss events for a device other than the camera leave the graph running. An abort that follows
// such a loss tears the graph down and closes the window, but shows no box, unlike the
// STREAM_ERROR of a loss of the camera itself.
TEST_F(CaptureGraphTest, AnotherDeviceLostAloneChangesNothingAndSilencesAnAbort) {
    RegisterVirtualCamera(VideoDevice::Pacing::Stepped);
    Connect();
    ASSERT_TRUE(m_graph.IsRunning());
    // Any value that is not the camera's own handle.
    const LONG_PTR other = 0x1234;
    m_graph.Events()->Queue(EC_DEVICE_LOST, other, 0);
    m_graph.Events()->Queue(EC_DEVICE_LOST, other, 1);  // came back: ignored
    plat::test::RunUntilIdle();
    EXPECT_TRUE(m_graph.IsRunning());
    EXPECT_EQ(m_window.closes, 0);

    m_graph.Events()->Queue(EC_DEVICE_LOST, other, 0);
    m_graph.Events()->Queue(EC_ERRORABORT, 0, 0);
    plat::test::RunUntilIdle();
    EXPECT_FALSE(m_graph.IsRunning());
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(m_window.closes, 1);
}

// A second channel whose clock steps the camera on each pause sends a request while the camera
// answers busy eight times. Each pause lets a frame out, but only one frame may wait in the queue,
// so the other seven are dropped.
TEST_F(CaptureGraphTest, BusyStormWhileStreamingDropsFramesAndNeverQueuesTwo) {
    auto camera = RegisterVirtualCamera(VideoDevice::Pacing::Stepped);
    Connect();
    ASSERT_TRUE(m_graph.IsRunning());
    SteppingClock storm;
    storm.device = camera;
    // It shares the connected flag with the graph but uses the stepping clock.
    CVendorChannel stormy(m_connected, storm);
    camchip::emu::Fault busy;
    busy.times = 8;
    VirtualCamera::Instance().AddFault(busy);
    const int before = m_window.frames;
    // Eight busy answers are within the tolerance that the ten-answer case shows, so the request
    // still succeeds.
    EXPECT_EQ(stormy.SetExposure(50), 0);
    EXPECT_EQ(storm.steps, 8);
    plat::test::RunUntilIdle();
    EXPECT_EQ(m_window.frames, before + 1);  // the first of the eight; the rest were dropped
    // With the queue empty again, the next frame gets through.
    EXPECT_TRUE(camera->Step());
    plat::test::RunUntilIdle();
    EXPECT_EQ(m_window.frames, before + 2);
}

// The hand-over between threads: the camera streams from its own thread into
// the frame handling until the tear-down, after which no frame arrives.
TEST_F(CaptureGraphTest, FramesFromTheCamerasOwnThreadReachThePreviewUntilTheTearDown) {
    // A 640 × 480, 24-bit header for the processor, through which the frames reach the client's
    // recorded count.
    plat::BITMAPINFO header{};
    header.bmiHeader.biWidth = 640;
    header.bmiHeader.biHeight = 480;
    header.bmiHeader.biBitCount = 24;
    CFrameProcessor processor(m_callback, &header, m_client);
    m_window.processor = &processor;
    RegisterVirtualCamera(VideoDevice::Pacing::OwnThread);
    Connect();
    ASSERT_TRUE(m_graph.IsRunning());
    // Waits at most 100 × 20 ms = 2 s of loop time for five frames.
    for (int i = 0; i < 100 && m_window.frames < 5; ++i) plat::test::RunFor(20);
    EXPECT_GE(m_window.frames, 5);
    // Every frame that reached the window was also recorded by the client.
    EXPECT_EQ(m_client.recorded, m_window.frames);
    m_graph.TearDownGraph();
    plat::test::RunUntilIdle();
    const int frames = m_window.frames;
    // A further 100 ms of running shows that the camera's thread no longer delivers frames.
    plat::test::RunFor(100);
    EXPECT_EQ(m_window.frames, frames);
    // The processor is a local variable, so the window's pointer to it is cleared before the test
    // ends.
    processor.ReleaseWindowDc();
    m_window.processor = nullptr;
}

}  // namespace
