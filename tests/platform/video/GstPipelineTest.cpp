// The GStreamer camera path with test sources standing in for a camera's
// element: frames come bottom-up as BGR at 640 x 480, MJPEG-only sources get
// a decoder, a busy window drops frames instead of queuing them, the end of
// the stream aborts, Stop ends the callbacks; and the rules for the cameras
// the user names.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "platform/test/Driver.h"
#include "platform/video/GraphFixture.h"
#include "platform/video/GstCamera.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/RecordingWindow.h"

using namespace plat;
using namespace plat::video;
using namespace plat::video::testing;
using plat::testing::RecordingWindow;

namespace {

// Red bottom half, black top half, 320 x 240 before the camera path scales it.
constexpr const char* HALVES =
    "videotestsrc pattern=solid-color foreground-color=0xffff0000 num-buffers=%d ! "
    "video/x-raw,width=320,height=120 ! videobox top=-120 fill=black";

// 256 bytes holds the pattern with any int substituted for %d, which sets how many buffers the
// source sends before its stream ends.
std::string Halves(int frames) {
    char text[256];
    std::snprintf(text, sizeof text, HALVES, frames);
    return text;
}

// Runs the window's message loop in 5 ms slices until done holds. It returns false once ms have
// passed, so a hang becomes a test failure, and a condition that is already true returns at once.
bool PumpUntil(const std::function<bool()>& done, int ms = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        test::RunFor(5);
    }
    return true;
}

class GstPipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A camera named by an earlier test must not change which device is listed first here.
        unsetenv("ZX_CAMERA");
        ASSERT_TRUE(StartWithWindow(m_window));
    }
    void TearDown() override {
        // The graph stops before the window goes. The environment is then restored because the
        // last test unsets ZX_NO_REAL_CAMERAS.
        m_graph.TearDown();
        setenv("ZX_NO_REAL_CAMERAS", "1", 1);
        unsetenv("ZX_CAMERA");
    }
    std::shared_ptr<VideoDevice> Camera(const std::string& description) {
        auto camera = CreateElementCamera("Test Camera", description);
        EXPECT_NE(camera, nullptr);
        return camera;
    }
    // Draining empties the event queue and frees each event's parameters, so a later call sees
    // only newer events.
    bool Aborted() {
        for (const auto& e : m_graph.DrainEvents())
            if (e.code == EC_ERRORABORT) return true;
        return false;
    }

    RecordingWindow m_window;
    Graph m_graph;
    FrameRecorder m_frames;
};

TEST_F(GstPipelineTest, FramesArriveBottomUpAsBgrAt640x480AndTheEndOfTheStreamAborts) {
    auto camera = Camera(Halves(5));
    ASSERT_EQ(m_graph.Build(camera, &m_frames, m_window.GetSafeHwnd()), S_OK);
    // Building with the window handle makes the graph post UM_GRAPH_EVENT there, carrying
    // GRAPH_EVENT_DATA as lParam.
    ASSERT_TRUE(PumpUntil([&] { return m_window.Count(UM_GRAPH_EVENT) > 0; }));
    EXPECT_TRUE(Aborted());
    EXPECT_EQ(m_window.Only({UM_GRAPH_EVENT})[0].lParam, GRAPH_EVENT_DATA);
    EXPECT_GE(m_frames.calls.load(), 1);
    // The source sends only 5 buffers, so no more than 5 callbacks can come.
    EXPECT_LE(m_frames.calls.load(), 5);
    EXPECT_NE(m_frames.Thread(), std::this_thread::get_id());

    std::vector<uint8_t> f = m_frames.Frame();
    ASSERT_EQ(f.size(), 640u * 480 * 3);
    // Rows are stored bottom-up at 3 bytes per pixel in B, G, R order. For example, pixel(320, 10)
    // starts at (10 * 640 + 320) * 3 = 20160.
    auto pixel = [&](int x, int rowFromBottom) { return &f[(size_t(rowFromBottom) * 640 + size_t(x)) * 3]; };
    // Samples the left edge, the middle and the right edge, to show the scaled image fills the
    // whole 640-pixel width.
    for (int x : {0, 320, 639}) {
        // Row 10 lies in the red half and row 470 in the black half. The margins allow for
        // rounding in colour conversion and scaling.
        const uint8_t* bottom = pixel(x, 10);
        EXPECT_LE(bottom[0], 16);   // blue
        EXPECT_LE(bottom[1], 16);   // green
        EXPECT_GE(bottom[2], 230);  // red
        const uint8_t* top = pixel(x, 470);
        EXPECT_LE(top[0] + top[1] + top[2], 48);
    }
}

TEST_F(GstPipelineTest, AnMjpegOnlyCameraIsDecoded) {
    // jpegenc makes the source offer only JPEG, so a full-size frame shows that the camera path
    // decoded it and scaled it.
    auto camera = Camera("videotestsrc num-buffers=20 ! video/x-raw,width=320,height=240 ! jpegenc");
    ASSERT_EQ(m_graph.Build(camera, &m_frames, m_window.GetSafeHwnd()), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return m_frames.calls >= 3; }));
    EXPECT_EQ(m_frames.Frame().size(), 640u * 480 * 3);
}

TEST_F(GstPipelineTest, ABusyWindowDropsFramesAndStopEndsTheCallbacks) {
    // A live source at 200 frames a second keeps callbacks coming while the test thread is not
    // pumping messages.
    auto camera = Camera("videotestsrc is-live=true ! capsfilter caps=video/x-raw,width=320,height=240,framerate=200/1");
    SlotCallback slot(m_window.GetSafeHwnd());
    Graph graph;  // stopped before the callback goes
    ASSERT_EQ(graph.Build(camera, &slot, m_window.GetSafeHwnd()), S_OK);
    // The window's thread does not look for a while: the callbacks go on,
    // one frame waits, the others are dropped.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Sleeping rather than pumping leaves the first UM_FRAME_READY queued and the slot taken.
    while (slot.calls < 20 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(slot.calls.load(), 20);
    // Only the first frame got the slot; every later call found slotFree false and dropped its
    // frame.
    EXPECT_EQ(slot.posted.load(), 1);
    MSG m;
    // Removes the message without dispatching it, so the slot stays taken until the test frees it
    // on the next line.
    EXPECT_TRUE(PeekMessage(&m, 0, SlotCallback::UM_FRAME_READY, SlotCallback::UM_FRAME_READY, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&m, 0, SlotCallback::UM_FRAME_READY, SlotCallback::UM_FRAME_READY, PM_REMOVE));
    slot.slotFree = true;
    // The next frame takes the freed slot and posts again. Nothing frees the slot when that
    // message is handled, so it stays taken afterwards.
    ASSERT_TRUE(PumpUntil([&] { return slot.posted >= 2; }));

    ASSERT_EQ(graph.graph->Stop(), S_OK);
    const int calls = slot.calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // An unchanged count 50 ms after Stop returns shows that no callback runs after Stop.
    EXPECT_EQ(slot.calls.load(), calls);
    // The camera stays claimed and runs again.
    ASSERT_EQ(graph.graph->Run(), S_OK);
    // Freed again, because the frame posted at the earlier wait left the slot taken.
    slot.slotFree = true;
    ASSERT_TRUE(PumpUntil([&] { return slot.calls > calls; }));
    // Stopping and running again posts no graph event, so the restart does not show up as an
    // abort.
    EXPECT_TRUE(graph.DrainEvents().empty());
}

TEST_F(GstPipelineTest, ABrokenSourceFailsItsConnection) {
    // The camera is still created, since Camera expects it to be non-null; the bad element only
    // fails when the graph connects.
    auto camera = Camera("nosuchelement0");
    EXPECT_EQ(m_graph.Build(camera, &m_frames), VFW_E_CANNOT_CONNECT);
}

// Only devices whose names can be read are listed, in the enumerator's order.
std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    auto devices = DeviceEnumerator::CreateVideoInputEnumerator();
    std::shared_ptr<DeviceMoniker> moniker;
    std::string name;
    while (devices->Next(&moniker))
        if (moniker->ReadFriendlyName(&name)) names.push_back(name);
    return names;
}

TEST_F(GstPipelineTest, ANamedCameraComesFirstUnderAnAcceptedNameAndFailsWhenMissingOrNotUvc) {
    // ZX_NO_REAL_CAMERAS, set by SetUp, still hides a camera that ZX_CAMERA names.
    setenv("ZX_CAMERA", "/dev/null", 1);
    EXPECT_TRUE(ListedNames().empty());  // real cameras kept out
    unsetenv("ZX_NO_REAL_CAMERAS");
    // One path exists but is not a camera, and one name matches nothing. Both are still listed
    // first under the same name, and both fail when the graph connects.
    for (const char* named : {"/dev/null", "No Such Camera 9"}) {
        SCOPED_TRACE(named);
        setenv("ZX_CAMERA", named, 1);
        std::vector<std::string> names = ListedNames();
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names[0], "Video Camera Device");
        auto devices = DeviceEnumerator::CreateVideoInputEnumerator();
        std::shared_ptr<DeviceMoniker> first;
        ASSERT_TRUE(devices->Next(&first));
        Graph graph;
        EXPECT_EQ(graph.Build(first->Device(), &m_frames), VFW_E_CANNOT_CONNECT);
        graph.TearDown();
    }
}

}  // namespace
