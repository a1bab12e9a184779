// The virtual camera as "Video Camera Device" through the video layer,
// stepped by hand: its place in the device list, frames reaching the
// callback, and the camera's faults as graph events and device changes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "capture/VirtualVideoDevice.h"
#include "platform/test/Driver.h"
#include "platform/video/FakeDevice.h"
#include "platform/video/GraphFixture.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/RecordingWindow.h"

using namespace plat;
using namespace plat::video;
using namespace plat::video::testing;
using camchip::emu::VideoFaults;
using camchip::emu::VirtualCamera;
using plat::testing::RecordingWindow;
using E = Graph::Event;

namespace {

class VirtualVideoDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The camera is a process-wide singleton, so faults and plug state from an earlier test
        // are cleared here and again in TearDown.
        VirtualCamera::Instance().Reset();
        ASSERT_TRUE(StartWithWindow(m_window));
        // The returned handle is kept so TearDown can unregister the same notification.
        m_notify = WatchCaptureDevices(m_window.GetSafeHwnd());
        // With stepped pacing, a frame is produced only when the test calls Step, so frame counts
        // are exact.
        m_camera = RegisterVirtualCamera(VideoDevice::Pacing::Stepped);
        // Registration posts messages; they are pumped and then cleared so each test sees only its
        // own device changes and graph events.
        test::RunUntilIdle();
        m_window.Clear();
    }
    void TearDown() override {
        // The graph is released before the camera is unregistered and the notification is dropped.
        m_graph.TearDown();
        UnregisterVirtualCamera();
        UnregisterDeviceNotification(m_notify);
        VirtualCamera::Instance().Reset();
    }
    // The first listed device with the accepted name, as the capture code
    // searches.
    static std::shared_ptr<VideoDevice> Find() {
        auto devices = DeviceEnumerator::CreateVideoInputEnumerator();
        std::shared_ptr<DeviceMoniker> moniker;
        std::string name;
        while (devices->Next(&moniker))
            if (moniker->ReadFriendlyName(&name) && name == "Video Camera Device") return moniker->Device();
        return nullptr;
    }
    // The wParam of each WM_DEVICECHANGE the window recorded, in arrival order; the list is not
    // cleared between calls, so it grows across a test.
    std::vector<WPARAM> DeviceChanges() {
        std::vector<WPARAM> out;
        for (const auto& m : m_window.Only({WM_DEVICECHANGE})) out.push_back(m.wParam);
        return out;
    }

    RecordingWindow m_window;
    HDEVNOTIFY m_notify = 0;
    std::shared_ptr<VirtualVideoDevice> m_camera;
    Graph m_graph;
    FrameRecorder m_frames;
};

TEST_F(VirtualVideoDeviceTest, ListedAfterOtherDevicesItsFramesReachTheCallback) {
    auto webcam = std::make_shared<FakeDevice>(FakeDevice::Options{.name = "Integrated Webcam"});
    ASSERT_TRUE(RegisterVideoDevice(webcam));
    auto devices = DeviceEnumerator::CreateVideoInputEnumerator();
    std::shared_ptr<DeviceMoniker> moniker;
    std::vector<std::string> names;
    std::string name;
    while (devices->Next(&moniker) && moniker->ReadFriendlyName(&name)) names.push_back(name);
    // The virtual camera comes first even though the webcam was registered after it.
    EXPECT_EQ(names, (std::vector<std::string>{"Video Camera Device", "Integrated Webcam"}));
    UnregisterVideoDevice(webcam);

    auto device = Find();
    // The search returns the very object that registration gave back.
    ASSERT_EQ(device, m_camera);
    ASSERT_EQ(m_graph.Build(device, &m_frames, m_window.GetSafeHwnd()), S_OK);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(m_camera->Step());
    EXPECT_EQ(m_frames.calls.load(), 3);
    std::vector<uint8_t> frame = m_frames.Frame();
    // 640 × 480 pixels × 3 bytes is 921600.
    ASSERT_EQ(frame.size(), 921600u);
    long sum = 0;
    // Sampling every 97th byte is enough to tell a picture from a zero-filled buffer.
    for (size_t i = 0; i < frame.size(); i += 97) sum += frame[i];
    EXPECT_GT(sum, 0);  // a picture, not an empty buffer
    m_graph.graph->Stop();
    // Once the graph is stopped, a step delivers nothing and the callback count stays at 3.
    EXPECT_FALSE(m_camera->Step());
    EXPECT_EQ(m_frames.calls.load(), 3);
    EXPECT_TRUE(m_graph.DrainEvents().empty());
}

TEST_F(VirtualVideoDeviceTest, TheStreamTheCameraCutsOffAbortsTheGraph) {
    VideoFaults faults;
    // The camera delivers two frames and then cuts off the stream on the third step.
    faults.abortAfterFrames = 2;
    VirtualCamera::Instance().SetVideoFaults(faults);
    ASSERT_EQ(m_graph.Build(Find(), &m_frames, m_window.GetSafeHwnd()), S_OK);
    EXPECT_TRUE(m_camera->Step());
    EXPECT_TRUE(m_camera->Step());
    EXPECT_FALSE(m_camera->Step());
    EXPECT_EQ(m_frames.calls.load(), 2);
    // The abort reaches the window as a posted message, so it counts only after the loop is
    // pumped.
    test::RunUntilIdle();
    EXPECT_EQ(m_window.Count(UM_GRAPH_EVENT), 1);
    EXPECT_EQ(m_graph.DrainEvents(), (std::vector<E>{{EC_ERRORABORT, E_FAIL, 0}}));
}

TEST_F(VirtualVideoDeviceTest, UnplugLosesTheDeviceAndReplugBringsItBack) {
    ASSERT_EQ(m_graph.Build(Find(), &m_frames, m_window.GetSafeHwnd()), S_OK);
    EXPECT_TRUE(m_camera->Step());
    VirtualCamera::Instance().Unplug();
    EXPECT_FALSE(m_camera->Step());
    EXPECT_EQ(Find(), nullptr);
    test::RunUntilIdle();
    const LONG_PTR id = m_graph.capture->Identity();
    // The device-lost event carries the capture filter's identity as its first parameter.
    EXPECT_EQ(m_graph.DrainEvents(), (std::vector<E>{{EC_DEVICE_LOST, id, 0}}));
    EXPECT_EQ(DeviceChanges(), (std::vector<WPARAM>{DBT_DEVICEREMOVECOMPLETE}));

    // The application closes on that; a camera plugged in again is found
    // and connects anew.
    m_graph.TearDown();
    // The window's record was not cleared after the unplug, so the arrival is appended after the
    // removal.
    VirtualCamera::Instance().Replug();
    test::RunUntilIdle();
    EXPECT_EQ(DeviceChanges(), (std::vector<WPARAM>{DBT_DEVICEREMOVECOMPLETE, DBT_DEVICEARRIVAL}));
    ASSERT_EQ(Find(), m_camera);
    Graph again;
    // The rebuilt graph reuses the same recorder, so its one frame brings the total to 2.
    ASSERT_EQ(again.Build(Find(), &m_frames), S_OK);
    EXPECT_TRUE(m_camera->Step());
    EXPECT_EQ(m_frames.calls.load(), 2);
}

TEST_F(VirtualVideoDeviceTest, ACameraInUseOrUnpluggedFailsToConnect) {
    VideoFaults faults;
    faults.inUse = true;
    VirtualCamera::Instance().SetVideoFaults(faults);
    // A camera marked in use refuses the connection.
    EXPECT_EQ(m_graph.Build(Find(), &m_frames), VFW_E_CANNOT_CONNECT);
    m_graph.TearDown();
    VirtualCamera::Instance().SetVideoFaults(VideoFaults{});

    // Held by an earlier graph of this program: the same refusal, and the
    // refused graph's release leaves the first one streaming.
    ASSERT_EQ(m_graph.Build(Find(), &m_frames), S_OK);
    Graph second;
    // The camera is already held by m_graph, so the second graph gets the same refusal.
    EXPECT_EQ(second.Build(Find(), &m_frames), VFW_E_CANNOT_CONNECT);
    second.TearDown();
    // Releasing the refused graph did not stop the first one: it still takes a frame.
    EXPECT_TRUE(m_camera->Step());
    m_graph.TearDown();
    EXPECT_EQ(m_frames.calls.load(), 1);

    // Unplugged before the filter connects.
    auto device = Find();
    // This graph is assembled by hand so that the unplug can fall between adding the filters and
    // connecting their pins.
    Graph late;
    late.graph = FilterGraph::Create();
    late.capture = DeviceMoniker(device).BindToObject();
    late.grabber = SampleGrabber::Create();
    ASSERT_EQ(late.graph->AddFilter(late.capture, "Cap"), S_OK);
    ASSERT_EQ(late.graph->AddFilter(late.grabber, "Grabber"), S_OK);
    VirtualCamera::Instance().Unplug();
    EXPECT_EQ(late.graph->Connect(late.capture->GetPin(PINDIR_OUTPUT, 0), late.grabber->GetPin(PINDIR_INPUT, 0)),
              VFW_E_CANNOT_CONNECT);
}

TEST_F(VirtualVideoDeviceTest, TheCamerasOwnFormatReachesTheCallbackWhateverWasAsked) {
    VideoFaults faults;
    // The camera reports its own 320 × 240 format, which is what the built graph ends up with.
    faults.width = 320;
    faults.height = 240;
    VirtualCamera::Instance().SetVideoFaults(faults);
    ASSERT_EQ(m_graph.Build(Find(), &m_frames), S_OK);
    AM_MEDIA_TYPE type;
    ASSERT_EQ(m_graph.capture->GetPin(PINDIR_OUTPUT, 0)->QueryStreamConfig()->GetFormat(&type), S_OK);
    EXPECT_EQ(type.videoInfo.bmiHeader.biWidth, 320);
    EXPECT_EQ(type.videoInfo.bmiHeader.biHeight, 240);
    EXPECT_TRUE(m_camera->Step());
    // 320 × 240 × 3 bytes: the callback gets frames in the camera's format.
    EXPECT_EQ(m_frames.Frame().size(), 320u * 240 * 3);
}

TEST_F(VirtualVideoDeviceTest, StreamingFromItsOwnThreadEndsWithStop) {
    auto streaming = RegisterVirtualCamera(VideoDevice::Pacing::OwnThread);
    // A camera that streams from its own thread cannot be stepped by hand.
    EXPECT_FALSE(streaming->Step());
    ASSERT_EQ(m_graph.Build(Find(), &m_frames), S_OK);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Frames come in at the camera's own pace, so the test polls for up to 10 seconds rather than
    // stepping.
    while (m_frames.calls < 3 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(m_frames.calls.load(), 3);
    // The callback ran on the camera's thread, not the test's.
    EXPECT_NE(m_frames.Thread(), std::this_thread::get_id());
    m_graph.graph->Stop();
    const int calls = m_frames.calls;
    // After Stop, no more frames arrive in the next 100 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(m_frames.calls.load(), calls);
}

}  // namespace
