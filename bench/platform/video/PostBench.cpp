// Posting from the streaming thread: a post target (the queue's own lock
// only) beside PostMessage (the window-tree lock to find the queue), alone
// and while another thread keeps the tree busy (items_per_second: posts); and the whole hand-over of
// a frame: a hand-stepped device through the grabber to a callback that
// takes the slot, copies 921,600 bytes and posts, beside a bare memcpy of
// the same bytes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/test/DisplayChoice.h"
#include "platform/video/Video.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/PostTarget.h"
#include "platform/window/Window.h"

using namespace plat;
using namespace plat::video;

namespace {

constexpr UINT UM_FRAME_READY = WM_USER + 7;
constexpr size_t FRAME_BYTES = 640 * 480 * 3;

struct Fixture {
    Window window;
    Fixture() {
        UseDisplay(DisplayKind::Headless);
        window.CreateEx(0, nullptr, "bench", WS_POPUP, 0, 0, 100, 100, 0, 0);
    }
    HWND Hwnd() const { return window.GetSafeHwnd(); }
};

Fixture& Get() {
    static Fixture fixture;
    return fixture;
}

// Another thread asks the window tree about the window all the time, as a
// busy user interface does.
struct BusyTree {
    std::atomic<bool> stop{false};
    std::thread thread;
    explicit BusyTree(HWND hwnd) {
        thread = std::thread([this, hwnd] {
            RECT r;
            while (!stop.load(std::memory_order_relaxed)) GetWindowRect(hwnd, &r);
        });
    }
    ~BusyTree() {
        stop = true;
        thread.join();
    }
};

// Posts in batches of 32 (timed), taken between batches (not timed): the
// time per item is one post.
template <typename PostFn>
void PostBatches(benchmark::State& state, PostFn post, bool busy) {
    constexpr int BATCH = 32;
    Fixture& f = Get();
    std::unique_ptr<BusyTree> tree;
    if (busy) tree = std::make_unique<BusyTree>(f.Hwnd());
    MSG m;
    for (auto _ : state) {
        for (int i = 0; i < BATCH; ++i) post();
        state.PauseTiming();
        while (PeekMessage(&m, 0, UM_FRAME_READY, UM_FRAME_READY, PM_REMOVE)) {
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * BATCH);
}

void BM_PostTarget(benchmark::State& state) {
    PostTarget target(Get().Hwnd());
    PostBatches(state, [&] { target.Post(UM_FRAME_READY, 0, 0); }, state.range(0) != 0);
}
void BM_PostMessage(benchmark::State& state) {
    const HWND hwnd = Get().Hwnd();
    PostBatches(state, [&] { PostMessage(hwnd, UM_FRAME_READY, 0, 0); }, state.range(0) != 0);
}

class BenchDevice : public VideoDevice {
public:
    BenchDevice() : VideoDevice(Pacing::Stepped), m_frame(FRAME_BYTES, 0x5A) {}
    bool ReadFriendlyName(std::string& name) const override {
        name = "Bench Camera";
        return true;
    }

protected:
    SIZE Format() const override { return SIZE{640, 480}; }
    bool SetFormat(SIZE) override { return true; }
    bool Claim() override { return true; }
    void Unclaim() override {}
    bool Start() override { return true; }
    void Stop() override {}
    bool ProduceFrame() override {
        Deliver(m_frame.data(), m_frame.size(), 0.0);
        return true;
    }

private:
    std::vector<uint8_t> m_frame;
};

class HandOver : public SampleGrabberCB {
public:
    explicit HandOver(HWND hwnd) : m_target(hwnd), m_buffer(FRAME_BYTES) {}
    HRESULT SampleCB(double, const MediaSample&) override { return S_OK; }
    HRESULT BufferCB(double, const uint8_t* buffer, long length) override {
        if (!slotFree.exchange(false)) return S_OK;
        std::memcpy(m_buffer.data(), buffer, std::min(size_t(length), FRAME_BYTES));
        m_target.Post(UM_FRAME_READY, 0, 0);
        return S_OK;
    }
    std::atomic<bool> slotFree{true};

private:
    PostTarget m_target;
    std::vector<uint8_t> m_buffer;
};

void BM_FrameHandOver(benchmark::State& state) {
    Fixture& f = Get();
    auto device = std::make_shared<BenchDevice>();
    HandOver handOver(f.Hwnd());
    auto graph = FilterGraph::Create();
    auto capture = DeviceMoniker(device).BindToObject();
    auto grabber = SampleGrabber::Create();
    auto null = NullRenderer::Create();
    graph->AddFilter(capture, "Cap");
    graph->AddFilter(null, "Null");
    graph->AddFilter(grabber, "Grabber");
    graph->Connect(capture->GetPin(PINDIR_OUTPUT, 0), grabber->GetPin(PINDIR_INPUT, 0));
    graph->Connect(grabber->GetPin(PINDIR_OUTPUT, 0), null->GetPin(PINDIR_INPUT, 0));
    grabber->SetCallback(&handOver, 1);
    if (graph->Run() != S_OK) state.SkipWithError("the graph does not run");
    MSG m;
    for (auto _ : state) {
        device->Step();
        PeekMessage(&m, 0, UM_FRAME_READY, UM_FRAME_READY, PM_REMOVE);
        handOver.slotFree = true;
    }
    graph->Stop();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FRAME_BYTES));
}

void BM_MemcpyOfAFrame(benchmark::State& state) {
    std::vector<uint8_t> from(FRAME_BYTES, 0x5A), to(FRAME_BYTES);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), FRAME_BYTES);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FRAME_BYTES));
}

BENCHMARK(BM_PostTarget)->Arg(0)->Arg(1)->ArgName("treeBusy");
BENCHMARK(BM_PostMessage)->Arg(0)->Arg(1)->ArgName("treeBusy");
BENCHMARK(BM_FrameHandOver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyOfAFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
