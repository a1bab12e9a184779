// The capture graph over fake in-process devices: enumeration order and
// names, the build steps and their failures, frames on the streaming
// thread, Stop, the events and the device watch.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/test/Driver.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/RecordingWindow.h"
#include "platform/video/FakeDevice.h"
#include "platform/video/GraphFixture.h"

using namespace plat;
using namespace plat::video;
using namespace plat::video::testing;
using plat::testing::RecordingWindow;

namespace {

using Fail = FakeDevice::Fail;
using Pacing = VideoDevice::Pacing;

class VideoGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartWithWindow(m_window));
    }
    // TearDown releases the graph before unregistering the devices that Add registered, and then
    // removes the device watch only if m_notify is non-zero.
    void TearDown() override {
        m_graph.TearDown();
        for (auto& d : m_registered) UnregisterVideoDevice(d);
        if (m_notify) UnregisterDeviceNotification(m_notify);
    }

    // The device is kept in m_registered even when registration fails, so TearDown still tries to
    // unregister it; the failure is only recorded as a non-fatal expectation.
    std::shared_ptr<FakeDevice> Add(FakeDevice::Options options) {
        auto device = std::make_shared<FakeDevice>(std::move(options));
        EXPECT_TRUE(RegisterVideoDevice(device));
        m_registered.push_back(device);
        return device;
    }
    // The watch handle goes to m_notify so TearDown can undo it; a zero handle ends the test at
    // once.
    void WatchDevices() {
        m_notify = WatchCaptureDevices(m_window.GetSafeHwnd());
        ASSERT_NE(m_notify, 0u);
    }
    HWND Hwnd() const { return m_window.GetSafeHwnd(); }

    RecordingWindow m_window;
    Graph m_graph;
    FrameRecorder m_frames;
    // Zero means no watch is open, and TearDown leaves it alone; a test that closes the watch
    // itself must reset this to zero.
    HDEVNOTIFY m_notify = 0;
    std::vector<std::shared_ptr<VideoDevice>> m_registered;
};

// One row per moniker in enumeration order, pairing whether the friendly name could be read with
// the name; the expectations below show an unreadable name as the "?" placeholder.
std::vector<std::pair<bool, std::string>> Listed() {
    std::vector<std::pair<bool, std::string>> out;
    auto devices = DeviceEnumerator::CreateVideoInputEnumerator();
    std::shared_ptr<DeviceMoniker> moniker;
    while (devices->Next(&moniker)) {
        std::string name = "?";
        bool readable = moniker->ReadFriendlyName(&name);
        out.emplace_back(readable, name);
    }
    return out;
}

TEST_F(VideoGraphTest, DevicesAreListedInRegistrationOrderWithTheirNamesWhilePlugged) {
    EXPECT_TRUE(Listed().empty());  // no real cameras in the tests
    auto first = Add({.name = "Integrated Webcam"});
    // A device without a name is still listed, as the unreadable middle row.
    Add({.name = std::nullopt});
    auto third = Add({.name = "USB Camcorder Series"});
    EXPECT_FALSE(RegisterVideoDevice(third));  // once only
    using Row = std::pair<bool, std::string>;
    EXPECT_EQ(Listed(), (std::vector<Row>{{true, "Integrated Webcam"}, {false, "?"}, {true, "USB Camcorder Series"}}));

    // Unplugging only hides a device from enumeration; it stays registered, and plugging it back
    // in restores its place ahead of the others.
    first->NotifyPlugged(false);
    EXPECT_EQ(Listed(), (std::vector<Row>{{false, "?"}, {true, "USB Camcorder Series"}}));
    first->NotifyPlugged(true);
    // Unregistering succeeds once per registration; the second call reports false.
    EXPECT_TRUE(UnregisterVideoDevice(third));
    EXPECT_FALSE(UnregisterVideoDevice(third));
    EXPECT_EQ(Listed(), (std::vector<Row>{{true, "Integrated Webcam"}, {false, "?"}}));
}

TEST_F(VideoGraphTest, TheBuiltGraphDeliversBottomUpFramesOnTheSteppingThreadUntilStopped) {
    auto device = Add({});
    // Build gets the test window's handle here; the repeat build at the end of this test omits it.
    ASSERT_EQ(m_graph.Build(device, &m_frames, Hwnd()), S_OK);
    EXPECT_EQ(m_graph.graph->FindFilterByName("Cap"), m_graph.capture);
    EXPECT_EQ(m_graph.graph->FindFilterByName("Grabber"), m_graph.grabber);
    EXPECT_EQ(m_graph.graph->FindFilterByName("Null"), m_graph.null);
    EXPECT_EQ(m_graph.capture->GetPin(PINDIR_OUTPUT, 0)->ConnectedTo(), m_graph.grabber->GetPin(PINDIR_INPUT, 0));
    EXPECT_EQ(m_graph.grabber->GetPin(PINDIR_OUTPUT, 0)->ConnectedTo(), m_graph.null->GetPin(PINDIR_INPUT, 0));
    // The capture filter has only an output pin, so the chain is Cap to Grabber to Null and
    // nothing feeds the capture.
    EXPECT_EQ(m_graph.capture->GetPin(PINDIR_INPUT, 0), nullptr);
    // Building claims the device exactly once; TearDown must balance it with one unclaim.
    EXPECT_EQ(device->claims.load(), 1);

    // Step produces a frame on whichever thread calls it, so the recorder should see this thread's
    // id, not the test thread's.
    std::thread::id streamingId;
    std::thread streaming([&] {
        streamingId = std::this_thread::get_id();
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(device->Step());
    });
    streaming.join();
    EXPECT_EQ(m_frames.calls.load(), 3);
    EXPECT_EQ(m_frames.Thread(), streamingId);
    std::vector<uint8_t> frame = m_frames.Frame();
    ASSERT_EQ(frame.size(), 921600u);
    EXPECT_EQ(frame[0], 2);  // the third frame
    EXPECT_EQ(frame[3 * 10 + 2], 255);             // bottom row first: red
    EXPECT_EQ(frame[921600 - 3], 255);             // top row last: blue
    // The buffer callback is what Build installs here, so the sample counter stays at zero.
    EXPECT_EQ(m_frames.samples.load(), 0);

    // After Stop, Step reports false and the callback count stays at 3.
    EXPECT_EQ(m_graph.graph->Stop(), S_OK);
    EXPECT_FALSE(device->Step());
    EXPECT_EQ(m_frames.calls.load(), 3);
    // Releasing the graph gives the device up; another graph may take it.
    m_graph.TearDown();
    EXPECT_EQ(device->unclaims.load(), 1);
    // A fresh Graph can claim the device again once the first has unclaimed it, and it builds
    // without a notify window.
    Graph again;
    FrameRecorder frames;
    EXPECT_EQ(again.Build(device, &frames), S_OK);
    EXPECT_TRUE(device->Step());
    EXPECT_EQ(frames.calls.load(), 1);
    again.TearDown();
}

// The claims column is the number of claims the device should record. Only a failure at Start
// comes after the claim, and TearDown must release exactly what was claimed.
TEST_F(VideoGraphTest, EachFailingBuildStepStopsTheBuildWithItsResult) {
    struct Case {
        Fail fail;
        HRESULT expected;
        int claims;
    } cases[] = {
        {Fail::Bind, E_FAIL, 0},                  // no filter from the moniker
        {Fail::Claim, VFW_E_CANNOT_CONNECT, 0},   // held by another program
        {Fail::Start, E_FAIL, 1},                 // the run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fail));
        // These devices are made directly and never registered, so the fixture's TearDown does not
        // see them.
        auto device = std::make_shared<FakeDevice>(FakeDevice::Options{.fail = c.fail});
        Graph graph;
        EXPECT_EQ(graph.Build(device, &m_frames), c.expected);
        EXPECT_EQ(device->claims.load(), c.claims);
        EXPECT_FALSE(device->IsRunning());
        EXPECT_FALSE(device->Step());
        graph.TearDown();
        EXPECT_EQ(device->unclaims.load(), c.claims);
    }
    EXPECT_EQ(m_frames.calls.load(), 0);
}

TEST_F(VideoGraphTest, ADeviceWithoutStreamConfigurationKeepsItsOwnFormat) {
    // Without stream configuration the device's own 320 x 240 format stays, giving 320 * 240 * 3 =
    // 230400 bytes per frame.
    auto device = Add({.streamConfig = false, .size = SIZE{320, 240}});
    ASSERT_EQ(m_graph.Build(device, &m_frames), S_OK);
    EXPECT_EQ(m_graph.capture->GetPin(PINDIR_OUTPUT, 0)->QueryStreamConfig(), nullptr);
    EXPECT_TRUE(device->Step());
    EXPECT_EQ(m_frames.Frame().size(), 320u * 240 * 3);

    // With one, the size asked for is taken by a device that can.
    auto other = std::make_shared<FakeDevice>(FakeDevice::Options{.size = SIZE{320, 240}});
    Graph graph;
    FrameRecorder frames;
    ASSERT_EQ(graph.Build(other, &frames), S_OK);
    AM_MEDIA_TYPE type;
    ASSERT_EQ(graph.capture->GetPin(PINDIR_OUTPUT, 0)->QueryStreamConfig()->GetFormat(&type), S_OK);
    EXPECT_EQ(type.videoInfo.bmiHeader.biWidth, 640);
    EXPECT_EQ(type.videoInfo.bmiHeader.biHeight, 480);
    EXPECT_EQ(type.videoInfo.bmiHeader.biBitCount, 24);
    EXPECT_TRUE(other->Step());
    EXPECT_EQ(frames.Frame().size(), 921600u);
    graph.TearDown();
}

TEST_F(VideoGraphTest, GraphRulesRefuseWrongConnectionsAndTypes) {
    auto device = Add({});
    auto graph = FilterGraph::Create();
    auto capture = DeviceMoniker(device).BindToObject();
    auto grabber = SampleGrabber::Create();
    auto null = NullRenderer::Create();
    ASSERT_EQ(graph->AddFilter(capture, "Cap"), S_OK);
    EXPECT_EQ(graph->AddFilter(grabber, "Cap"), E_INVALIDARG);  // name taken
    ASSERT_EQ(graph->AddFilter(grabber, "Grabber"), S_OK);
    // The null renderer was never added to this graph, so no pin of it can be connected.
    EXPECT_EQ(graph->Connect(capture->GetPin(PINDIR_OUTPUT, 0), null->GetPin(PINDIR_INPUT, 0)), VFW_E_NOT_IN_GRAPH);
    // Output to output is refused as an invalid argument before any connection is tried.
    EXPECT_EQ(graph->Connect(grabber->GetPin(PINDIR_OUTPUT, 0), capture->GetPin(PINDIR_OUTPUT, 0)), E_INVALIDARG);
    EXPECT_EQ(grabber->SetMediaType(AM_MEDIA_TYPE(MEDIATYPE_Video, SubType::None)), S_OK);
    EXPECT_EQ(grabber->SetBufferSamples(true), E_NOTIMPL);
    EXPECT_EQ(grabber->SetCallback(&m_frames, 2), E_INVALIDARG);
    // An unconnected capture device cannot run.
    EXPECT_EQ(graph->Run(), VFW_E_NOT_CONNECTED);
    // The refused run claimed nothing, so a later graph can still take the device.
    EXPECT_EQ(device->claims.load(), 0);
    ASSERT_EQ(graph->Connect(capture->GetPin(PINDIR_OUTPUT, 0), grabber->GetPin(PINDIR_INPUT, 0)), S_OK);
    EXPECT_EQ(graph->Connect(capture->GetPin(PINDIR_OUTPUT, 0), grabber->GetPin(PINDIR_INPUT, 0)),
              VFW_E_ALREADY_CONNECTED);
    // One-shot with the sample callback: the first frame of a run only.
    grabber->SetOneShot(true);
    grabber->SetCallback(&m_frames, 0);
    ASSERT_EQ(graph->Run(), S_OK);
    EXPECT_TRUE(device->Step());
    EXPECT_TRUE(device->Step());
    EXPECT_EQ(m_frames.samples.load(), 1);
    // A second filter over the same device cannot take it, and its graph's
    // failed run leaves the first one running.
    Graph second;
    // The device is already claimed by the first graph, so the second build fails at the claim.
    // Its run then fails as unconnected and leaves the device with one claim.
    EXPECT_EQ(second.Build(device, &m_frames), VFW_E_CANNOT_CONNECT);
    EXPECT_EQ(second.graph->Run(), VFW_E_NOT_CONNECTED);
    second.TearDown();
    EXPECT_TRUE(device->Step());
    EXPECT_EQ(device->claims.load(), 1);
    // Only the sample callback was ever set on this grabber, so the buffer-callback count stays at
    // zero.
    EXPECT_EQ(m_frames.calls.load(), 0);
    // Dropping the last graph reference detaches the capture filter and gives up the device once.
    graph.reset();
    EXPECT_EQ(capture->Graph(), nullptr);
    EXPECT_EQ(device->unclaims.load(), 1);
}

TEST_F(VideoGraphTest, AbortAndUnplugAreQueuedEventsAnnouncedToTheNotifyWindowAndTheWatch) {
    WatchDevices();
    // abortAfter = 2 lets two frames through per run, after which the run ends with EC_ERRORABORT.
    auto device = Add({.abortAfter = 2});
    // Running the loop delivers the arrival notice caused by registration, and Clear discards it
    // so that only later messages are counted.
    test::RunUntilIdle();
    m_window.Clear();
    ASSERT_EQ(m_graph.Build(device, &m_frames, Hwnd()), S_OK);
    EXPECT_TRUE(device->Step());
    EXPECT_TRUE(device->Step());   // the last frame, then the end
    EXPECT_FALSE(device->Step());
    device->NotifyPlugged(false);
    device->NotifyPlugged(false);  // no news
    device->NotifyPlugged(true);
    test::RunUntilIdle();

    // Device-lost events carry the capture filter's identity as first parameter and 0 for removal
    // or 1 for return as second.
    const LONG_PTR id = m_graph.capture->Identity();
    using E = Graph::Event;
    EXPECT_EQ(m_graph.DrainEvents(),
              (std::vector<E>{{EC_ERRORABORT, E_FAIL, 0}, {EC_DEVICE_LOST, id, 0}, {EC_DEVICE_LOST, id, 1}}));
    long code;
    LONG_PTR p1, p2;
    // With the queue drained, a zero-timeout GetEvent returns E_ABORT.
    EXPECT_EQ(m_graph.events->GetEvent(&code, &p1, &p2, 0), E_ABORT);

    // Each queued event posts one notice to the window given to Build, so three events give three
    // notices.
    auto notices = m_window.Only({UM_GRAPH_EVENT});
    ASSERT_EQ(notices.size(), 3u);
    for (const auto& n : notices) {
        EXPECT_EQ(n.wParam, 0u);
        EXPECT_EQ(n.lParam, GRAPH_EVENT_DATA);
    }
    // The repeated unplug changed nothing, so there is one removal and one arrival.
    auto changes = m_window.Only({WM_DEVICECHANGE});
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].wParam, DBT_DEVICEREMOVECOMPLETE);
    EXPECT_EQ(changes[1].wParam, DBT_DEVICEARRIVAL);
    for (const auto& c : changes) {
        const auto* header = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE*>(c.lParam);
        EXPECT_EQ(header->dbcc_size, 32u);
        EXPECT_EQ(header->dbcc_devicetype, DBT_DEVTYP_DEVICEINTERFACE);
        EXPECT_EQ(header->dbcc_classguid, KSCATEGORY_CAPTURE);
        EXPECT_EQ(header->dbcc_name[0], '\0');
    }

    // A new run reports its own end again; a stopped graph's device no more.
    m_graph.graph->Stop();
    m_graph.graph->Run();
    EXPECT_TRUE(device->Step());
    EXPECT_TRUE(device->Step());
    m_graph.graph->Stop();
    EXPECT_EQ(m_graph.DrainEvents(), (std::vector<E>{{EC_ERRORABORT, E_FAIL, 0}}));
}

TEST_F(VideoGraphTest, TheWatchTellsOnlyWindowsRegisteredForTheCaptureClass) {
    RecordingWindow other;
    ASSERT_TRUE(other.Create(nullptr, "other", WS_POPUP, RECT{0, 0, 10, 10}, 0, 0));
    DEV_BROADCAST_DEVICEINTERFACE filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    // A watch registered for another device class should hear nothing about capture devices.
    filter.dbcc_classguid = GUID{1, 2, 3, {4}};
    HDEVNOTIFY otherClass = RegisterDeviceNotification(other.GetSafeHwnd(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    EXPECT_NE(otherClass, 0u);
    // Device type 2 and a null window are both refused with a zero handle.
    filter.dbcc_devicetype = 2;
    EXPECT_EQ(RegisterDeviceNotification(other.GetSafeHwnd(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE), 0u);
    EXPECT_EQ(RegisterDeviceNotification(0, &filter, DEVICE_NOTIFY_WINDOW_HANDLE), 0u);
    WatchDevices();

    auto device = Add({});  // registering is plugging in
    test::RunUntilIdle();
    EXPECT_EQ(m_window.Count(WM_DEVICECHANGE), 1);
    // m_notify is reset so TearDown does not unregister an already closed watch.
    EXPECT_TRUE(UnregisterDeviceNotification(m_notify));
    m_notify = 0;
    device->NotifyPlugged(false);
    test::RunUntilIdle();
    EXPECT_EQ(m_window.Count(WM_DEVICECHANGE), 1);
    EXPECT_EQ(other.Count(WM_DEVICECHANGE), 0);
    EXPECT_TRUE(UnregisterDeviceNotification(otherClass));
    // A second unregister of the same handle reports false.
    EXPECT_FALSE(UnregisterDeviceNotification(otherClass));
}

TEST_F(VideoGraphTest, StopReturnsWhenTheStreamingThreadCanCallNoMore) {
    // Late counts callbacks that begin after the test has marked the graph stopped. Its 200 µs
    // sleep widens the window in which a late call could slip past Stop.
    struct Late : FrameRecorder {
        std::atomic<bool> stopped{false};
        std::atomic<int> afterStop{0};
        HRESULT BufferCB(double t, const uint8_t* buffer, long length) override {
            if (stopped) ++afterStop;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            return FrameRecorder::BufferCB(t, buffer, length);
        }
    } late;
    // With OwnThread pacing the device streams on its own thread, so no Step calls are needed.
    auto device = Add({.pacing = Pacing::OwnThread});
    // Five build, run and stop cycles reuse one device and one recorder, comparing call counts
    // against the value before each run.
    for (int run = 0; run < 5; ++run) {
        Graph graph;
        late.stopped = false;
        const int before = late.calls;
        ASSERT_EQ(graph.Build(device, &late), S_OK);
        while (late.calls < before + 3) std::this_thread::yield();
        EXPECT_NE(late.Thread(), std::this_thread::get_id());
        // Stop must not return while a callback can still start. A call that begins in the 5 ms
        // after stopped is set shows up in afterStop.
        graph.graph->Stop();
        late.stopped = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(late.afterStop.load(), 0);
        graph.TearDown();
    }
}

}  // namespace
