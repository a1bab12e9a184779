/*
 * Tests FrameSource, which renders the emulated camera's view from its live settings and hands
 * each frame to a callback. It does so either once per Step on the caller's thread, or
 * continuously from its own thread after Start until Stop. The CameraTest fixture resets the
 * shared camera before and after each test. Grab steps once and copies the frame, and Measure
 * reduces a frame to colour means, green spread and a detail figure, so settings are checked as
 * ratios rather than exact bytes. Exact checks render the same view with ViewRenderer and compare
 * bytes.
 */
#include "camchip/emulator/FrameSource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "CameraFixture.h"
#include "PictureFiles.h"

namespace camchip_test {
namespace {

using camchip::emu::FrameSource;
using camchip::emu::ToneTables;
using camchip::emu::VideoFaults;
using camchip::emu::ViewRenderer;
using StreamEvent = FrameSource::StreamEvent;

// Frames default to W x H pixels of three bytes each, ordered blue, green, red, with the picture's
// last row first.
constexpr int W = FrameSource::WIDTH;
constexpr int H = FrameSource::HEIGHT;

struct Stats {
    double mean[3] = {0, 0, 0};  // blue, green, red
    double spread = 0;           // standard deviation of green
    double detail = 0;           // mean difference of neighbouring 2 x 2 blocks (green), noise mostly averaged out
};

// Green byte of pixel (x, y) in a packed W-wide buffer; these are buffer coordinates, so y 0 is
// the picture's bottom row.
int Green(const std::vector<uint8_t>& f, int x, int y) { return f[(size_t(y) * W + x) * 3 + 1]; }
// Sum of the four greens of the 2 x 2 block at (x, y), from 0 to 1020.
int Block(const std::vector<uint8_t>& f, int x, int y) {
    return Green(f, x, y) + Green(f, x + 1, y) + Green(f, x, y + 1) + Green(f, x + 1, y + 1);
}

// Expects exactly W x H pixels. detail averages, over 2 x 2 blocks on even coordinates, the
// difference to the block on the left divided by 4: blocks with greens all 10 and all 14 give |40
// − 56| / 4 = 4. The sum is divided by the (W/2 − 1) × (H/2) pairs counted.
Stats Measure(const std::vector<uint8_t>& f) {
    Stats s;
    double sum2 = 0;
    const double n = double(W) * H;
    for (size_t i = 0; i < f.size(); i += 3)
        for (int c = 0; c < 3; ++c) s.mean[c] += f[i + c];
    for (double& m : s.mean) m /= n;
    // Starting at byte 1 and stepping by 3 visits green bytes only, giving the population standard
    // deviation of green.
    for (size_t i = 1; i < f.size(); i += 3) sum2 += (f[i] - s.mean[1]) * (f[i] - s.mean[1]);
    s.spread = std::sqrt(sum2 / n);
    for (int y = 0; y < H; y += 2)
        for (int x = 2; x < W; x += 2) s.detail += std::abs(Block(f, x, y) - Block(f, x - 2, y)) / 4.0;
    s.detail /= double(W / 2 - 1) * (H / 2);
    return s;
}

class FrameSourceTest : public CameraTest {
protected:
    // Replaces the callback on each call; if Step fails, the returned vector is empty and the
    // failure is recorded.
    std::vector<uint8_t> Grab() {
        std::vector<uint8_t> copy;
        source.SetCallback([&](const uint8_t* buffer, size_t length) { copy.assign(buffer, buffer + length); });
        EXPECT_TRUE(source.Step());
        return copy;
    }

    // Constructed with the fixture, before SetUp resets the camera.
    FrameSource source{camera()};
};

TEST_F(FrameSourceTest, StepDeliversOneBottomUpFrameOnTheCallersThread) {
    size_t calls = 0;
    size_t length = 0;
    const uint8_t* seen = nullptr;
    std::thread::id thread;
    source.SetCallback([&](const uint8_t* buffer, size_t len) {
        ++calls;
        length = len;
        seen = buffer;
        thread = std::this_thread::get_id();
    });
    ASSERT_TRUE(source.Step());
    EXPECT_EQ(calls, 1u);
    EXPECT_EQ(length, FrameSource::FRAME_BYTES);
    EXPECT_EQ(thread, std::this_thread::get_id());

    // The picture's top row is the buffer's last row: render row 0 of the same
    // view independently and compare.
    ViewRenderer reference;
    reference.Prepare(W, H, 100);
    // The reference uses the live gains and the same further arguments as the other reference
    // render, so a mismatch can only come from row order or content.
    const ToneTables tones = ToneTables::ForSettings(camera().Live().gainR, camera().Live().gainG,
                                                     camera().Live().gainB, 40, 0, 32);
    std::vector<uint8_t> top(size_t(W) * 3);
    // One row, row 0 of the view, written to top.
    reference.Render(tones, camera().Live().defocus, 1, 0, 1, top.data(), 0);
    // Row 0 matches the buffer's last row and not its first, which also shows that the first and
    // last rows differ.
    EXPECT_EQ(0, std::memcmp(top.data(), seen + size_t(H - 1) * W * 3, top.size()));
    EXPECT_NE(0, std::memcmp(top.data(), seen, top.size()));
}

TEST_F(FrameSourceTest, SettingsChangeThePictureAsACameraWould) {
    const Stats base = Measure(Grab());
    // A base away from 0 and 255 leaves room for ratios both above and below 1.
    ASSERT_GT(base.mean[1], 60);
    ASSERT_LT(base.mean[1], 230);

    struct Case {
        const char* name;
        uint16_t cmd;
        uint16_t arg;
        int channel;      // which mean to look at, -1 for the spread
        double minRatio;  // measured / base must lie in [minRatio, maxRatio]
        double maxRatio;
    };
    // Command numbers are as named by each case; uint16_t(-40) sends 65496, the 16-bit two's
    // complement of −40.
    const Case cases[] = {
        {"longer exposure value darkens", 12, 80, 1, 0.4, 0.8},
        {"shorter exposure value brightens", 12, 10, 1, 1.1, 2.0},
        {"red gain halved", 7, 32, 2, 0.4, 0.65},
        {"red gain leaves blue alone", 7, 32, 0, 0.97, 1.03},
        {"blue gain halved", 9, 32, 0, 0.4, 0.7},
        {"brightness up", 24, 40, 1, 1.15, 1.8},
        {"brightness down (two's complement)", 24, uint16_t(-40), 1, 0.3, 0.85},
        {"more contrast", 6, 48, -1, 1.15, 1.7},
        {"less contrast", 6, 16, -1, 0.35, 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset camera with fixed gains, then changes one setting.
        camera().Reset();
        ASSERT_EQ(Setting(15, 2), CAMCHIP_OK);  // fixed gains
        ASSERT_EQ(Setting(c.cmd, c.arg), CAMCHIP_OK);
        const Stats s = Measure(Grab());
        // Contrast cases compare the green spread; the others compare the chosen channel's mean.
        const double before = c.channel < 0 ? base.spread : base.mean[c.channel];
        const double after = c.channel < 0 ? s.spread : s.mean[c.channel];
        EXPECT_GE(after / before, c.minRatio);
        EXPECT_LE(after / before, c.maxRatio);
    }
}

TEST_F(FrameSourceTest, ZoomIsACentreCrop) {
    const std::vector<uint8_t> wide = Grab();
    // Per the test's name, setting 27 to 200 zooms; a 2x centre crop maps zoomed pixel (x, y) to
    // wide pixel (W/4 + x/2, H/4 + y/2).
    ASSERT_EQ(Setting(27, 200), CAMCHIP_OK);
    const std::vector<uint8_t> zoomed = Grab();

    // Compare 8 x 8 blocks of the zoomed frame's middle with 4 x 4 blocks of
    // the wide frame's centre, and with a corner of it: only the centre
    // matches. The middle keeps the lens vignetting out of the comparison.
    auto mean = [](const std::vector<uint8_t>& f, int x0, int y0, int size, int c) {
        int sum = 0;
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x) sum += f[(size_t(y) * W + x) * 3 + c];
        return double(sum) / (size * size);
    };
    // Mean absolute difference over three channels between 8 x 8 zoomed blocks in the middle half
    // and 4 x 4 wide blocks at (x0, y0) plus half their position; for the centre, the zoomed block
    // at (W/4, H/4) is compared with the wide block at (3W/8, 3H/8).
    auto difference = [&](int x0, int y0) {
        double sum = 0;
        int count = 0;
        for (int y = H / 4; y < H * 3 / 4; y += 8)
            for (int x = W / 4; x < W * 3 / 4; x += 8)
                for (int c = 0; c < 3; ++c, ++count)
                    sum += std::abs(mean(zoomed, x, y, 8, c) - mean(wide, x0 + x / 2, y0 + y / 2, 4, c));
        return sum / count;
    };
    const double centre = difference(W / 4, H / 4);
    EXPECT_LT(centre, 6.0);
    // A corner offset must differ at least twice as much, and enlarging leaves less difference
    // between neighbouring blocks.
    EXPECT_GT(difference(0, 0), centre * 2);
    EXPECT_LT(Measure(zoomed).detail, Measure(wide).detail);
}

TEST_F(FrameSourceTest, DefocusSoftensDetailAndTheFocusDrifts) {
    const Stats sharp = Measure(Grab());
    // A focus offset of 200 must cut the detail below 70 % of the sharp frame's.
    camera().Live().focusOffset = 200;
    const Stats soft = Measure(Grab());
    EXPECT_LT(soft.detail, sharp.detail * 0.7);
    camera().Live().focusOffset = 0;

    // The focus drifts by itself: sharp at the start of a cycle, soft half a
    // cycle later; the frame made last publishes its defocus.
    EXPECT_EQ(FrameSource::DefocusAt(0, 0), 0);
    EXPECT_GT(FrameSource::DefocusAt(FrameSource::FOCUS_PERIOD / 2, 0), 60);
    EXPECT_EQ(FrameSource::DefocusAt(FrameSource::FOCUS_PERIOD, 0), 0);
    // The drift at half a cycle exceeds 60, so 250 plus it would pass 256; a result of 256 shows a
    // ceiling.
    EXPECT_EQ(FrameSource::DefocusAt(FrameSource::FOCUS_PERIOD / 2, 250), 256);
    // focusOffset is back to 0, but no frame has been made since, so the published defocus is
    // still that of the last frame, which was made with offset 200.
    EXPECT_EQ(camera().Live().defocus.load(), FrameSource::DefocusAt(source.FramesProduced() - 1, 200));
}

TEST_F(FrameSourceTest, NoiseMakesEveryFrameALittleDifferent) {
    const std::vector<uint8_t> a = Grab();
    const std::vector<uint8_t> b = Grab();
    ASSERT_EQ(a.size(), b.size());
    size_t differing = 0;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        differing += d != 0;
        largest = std::max(largest, d);
    }
    // More than a quarter of the bytes change between two frames, and none changes by more than
    // 16.
    EXPECT_GT(differing, a.size() / 4);
    EXPECT_LE(largest, 16);
}

// Counts callbacks from another thread under a mutex and remembers the thread of the latest one;
// WaitFor returns false if the count is not reached within 10 seconds.
class Counter {
public:
    void Add() {
        std::lock_guard lock(m_mutex);
        ++m_count;
        m_thread = std::this_thread::get_id();
        m_changed.notify_all();
    }
    bool WaitFor(int count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_count >= count; });
    }
    int Count() {
        std::lock_guard lock(m_mutex);
        return m_count;
    }
    std::thread::id Thread() {
        std::lock_guard lock(m_mutex);
        return m_thread;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count = 0;
    std::thread::id m_thread;
};

TEST_F(FrameSourceTest, StreamsOnItsOwnThreadUntilStopped) {
    Counter frames;
    source.SetCallback([&](const uint8_t*, size_t length) {
        EXPECT_EQ(length, FrameSource::FRAME_BYTES);
        frames.Add();
    });
    // While streaming, a second Start and a Step both fail; after Stop, Step works again and adds
    // exactly one frame, so no streamed frame arrives between Stop returning and that Step.
    ASSERT_TRUE(source.Start(200.0));
    EXPECT_FALSE(source.Start(200.0));
    EXPECT_FALSE(source.Step());
    ASSERT_TRUE(frames.WaitFor(3));
    EXPECT_NE(frames.Thread(), std::this_thread::get_id());
    source.Stop();
    const int stopped = frames.Count();
    EXPECT_FALSE(source.IsStreaming());
    EXPECT_TRUE(source.Step());
    EXPECT_EQ(frames.Count(), stopped + 1);
}

TEST_F(FrameSourceTest, UnpluggedCameraDeliversNothingAndTellsTheListener) {
    std::vector<bool> events;
    camera().SetPlugListener([&](bool plugged) { events.push_back(plugged); });
    int frames = 0;
    source.SetCallback([&](const uint8_t*, size_t) { ++frames; });
    // Unplugging makes Step fail without delivering a frame; the listener hears false, then true
    // after the replug.
    camera().Unplug();
    EXPECT_FALSE(source.Step());
    EXPECT_EQ(frames, 0);
    camera().Replug();
    EXPECT_TRUE(source.Step());
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(events, (std::vector<bool>{false, true}));
}

TEST_F(FrameSourceTest, SteppedStreamIsCutOffAfterNFramesWithOneAbort) {
    VideoFaults faults;
    // The stream is cut off after three frames; the event callback checks that it fires right
    // after the third.
    faults.abortAfterFrames = 3;
    camera().SetVideoFaults(faults);
    int frames = 0;
    std::vector<StreamEvent> events;
    source.SetCallback([&](const uint8_t*, size_t) { ++frames; });
    source.SetEventCallback([&](StreamEvent event) {
        EXPECT_EQ(frames, 3);  // right after the last frame
        events.push_back(event);
    });
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(source.Step());
    EXPECT_EQ(events, std::vector<StreamEvent>{StreamEvent::Aborted});
    EXPECT_TRUE(source.IsAborted());
    // Once aborted, Step and Start fail until Stop; Stop clears the abort, and the next stream is
    // again cut off after three frames, raising a second event.
    EXPECT_FALSE(source.Step());
    EXPECT_FALSE(source.Start(200.0));
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(events.size(), 1u);

    // Stopping ends the stream; the next one is cut off the same way.
    source.Stop();
    EXPECT_FALSE(source.IsAborted());
    frames = 0;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(source.Step());
    EXPECT_FALSE(source.Step());
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(FrameSourceTest, StreamingThreadEndsWithTheAbort) {
    VideoFaults faults;
    faults.abortAfterFrames = 2;
    camera().SetVideoFaults(faults);
    Counter frames;
    Counter aborts;
    source.SetCallback([&](const uint8_t*, size_t) { frames.Add(); });
    source.SetEventCallback([&](StreamEvent event) {
        EXPECT_EQ(event, StreamEvent::Aborted);
        aborts.Add();
    });
    ASSERT_TRUE(source.Start(200.0));
    ASSERT_TRUE(aborts.WaitFor(1));
    EXPECT_NE(aborts.Thread(), std::this_thread::get_id());
    EXPECT_TRUE(source.IsAborted());
    // Room for frames a stream that went on would deliver.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    source.Stop();
    EXPECT_EQ(frames.Count(), 2);
    EXPECT_EQ(aborts.Count(), 1);
}

TEST_F(FrameSourceTest, TheVideoDeviceHasOneHolder) {
    FrameSource other(camera());
    // Claiming twice succeeds for the holder; while it holds the device, the other source can
    // neither claim, step nor start.
    ASSERT_TRUE(source.Claim());
    EXPECT_TRUE(source.Claim());
    EXPECT_FALSE(other.Claim());
    EXPECT_FALSE(other.Step());
    EXPECT_FALSE(other.Start(30.0));
    EXPECT_FALSE(other.IsStreaming());
    source.Release();
    // After Release, Step claims the device by itself.
    EXPECT_TRUE(other.Step());  // claims by itself
    EXPECT_TRUE(other.HoldsClaim());
    other.Release();

    VideoFaults held;
    held.inUse = true;
    // With inUse set, a source without the claim can neither claim, step nor start; while the
    // camera is unplugged, it cannot claim either.
    camera().SetVideoFaults(held);
    EXPECT_FALSE(source.Claim());
    EXPECT_FALSE(source.Step());
    EXPECT_FALSE(source.Start(30.0));
    camera().SetVideoFaults(VideoFaults());
    camera().Unplug();
    EXPECT_FALSE(source.Claim());
    camera().Replug();
    EXPECT_TRUE(source.Claim());
    // A holder keeps the device when another program asks for it later.
    camera().SetVideoFaults(held);
    EXPECT_TRUE(source.Step());
}

TEST_F(FrameSourceTest, OwnFormatIsDeliveredWhateverWasAsked) {
    struct Case {
        const char* name;
        int width;  // 0: the usual size
        int height;
        uint32_t frameBytes;
        size_t length;  // what the callback gets
    };
    // length is width × height × 3 when frameBytes is 0, and frameBytes otherwise; for the odd
    // width, 161 × 120 × 3 = 57960 bytes are cut to 50000.
    const Case cases[] = {
        {"smaller picture", 320, 240, 0, 320 * 240 * 3},
        {"short buffer", 0, 0, 921000, 921000},
        {"long buffer", 0, 0, 1000000, 1000000},
        {"odd width, buffer cut", 161, 120, 50000, 50000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera().Reset();
        VideoFaults faults;
        faults.width = c.width;
        faults.height = c.height;
        faults.frameBytes = c.frameBytes;
        camera().SetVideoFaults(faults);
        FrameSource own(camera());
        const int w = c.width ? c.width : W;
        const int h = c.height ? c.height : H;
        EXPECT_EQ(own.Format(), (FrameSource::FrameFormat{w, h, c.length}));
        std::vector<uint8_t> got;
        own.SetCallback([&](const uint8_t* buffer, size_t length) { got.assign(buffer, buffer + length); });
        ASSERT_TRUE(own.Step());

        // The same view at that size, rows packed bottom-up, then cut short
        // or padded with zeros.
        ViewRenderer reference;
        reference.Prepare(w, h, 100);
        const auto& live = camera().Live();
        const ToneTables tones = ToneTables::ForSettings(live.gainR, live.gainG, live.gainB, 40, 0, 32);
        const ptrdiff_t stride = ptrdiff_t(w) * 3;
        std::vector<uint8_t> expected(size_t(stride) * h);
        // Starting at the last row with a negative stride writes view row 0 at the buffer's end,
        // packing rows bottom-up at 3 bytes a pixel with no padding.
        reference.Render(tones, live.defocus, 1, 0, h, expected.data() + (h - 1) * stride, -stride);
        // Cuts the rows to the delivered length, or pads them with zero bytes.
        expected.resize(c.length, 0);
        EXPECT_TRUE(got == expected);
    }
}

// Pictures for a person to look at: the default view, and a zoomed view with
// changed gains. They must decode and differ in the way the settings say.
TEST_F(FrameSourceTest, WritesSamplePictures) {
    // The files go to the directory above ZX_RUNTIME_DIR.
    const std::string dir = std::string(ZX_RUNTIME_DIR) + "/..";
    const std::vector<uint8_t> plain = Grab();
    ASSERT_TRUE(WriteFramePng(plain.data(), W, H, dir + "/camchip-frame-default.png"));

    // Fixed gains, red gain 84, blue gain 52 and zoom 200, using the command numbers of the tests
    // above.
    ASSERT_EQ(Setting(15, 2), CAMCHIP_OK);
    ASSERT_EQ(Setting(7, 84), CAMCHIP_OK);
    ASSERT_EQ(Setting(9, 52), CAMCHIP_OK);
    ASSERT_EQ(Setting(27, 200), CAMCHIP_OK);
    const std::vector<uint8_t> zoomed = Grab();
    ASSERT_TRUE(WriteFramePng(zoomed.data(), W, H, dir + "/camchip-frame-zoom2-gains.png"));

    const Stats a = Measure(plain);
    const Stats b = Measure(zoomed);
    // With these gains, red minus blue must grow by more than 20 levels.
    EXPECT_GT(b.mean[2] - b.mean[0], a.mean[2] - a.mean[0] + 20);
}

}  // namespace
}  // namespace camchip_test
