// A fake video input device: a name (or none readable), a build step that
// fails, stepped by hand or streaming from a thread of its own. Each frame
// is 24-bit bottom-up at the device's own size; its first byte is the frame
// number (mod 256) and the bottom row is red, the top row blue, so that row
// order and channel order show.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/video/VideoDevice.h"

namespace plat::video::testing {

class FakeDevice : public VideoDevice {
public:
    enum class Fail { None, Bind, Claim, Start };

    struct Options {
        std::optional<std::string> name = "Fake Camera";  // nullopt: unreadable
        Pacing pacing = Pacing::Stepped;
        Fail fail = Fail::None;
        bool streamConfig = true;
        SIZE size{640, 480};
        bool followsFormat = true;  // takes the size the graph asks for
        int abortAfter = 0;         // the stream ends after this many frames
    };

    explicit FakeDevice(Options options) : VideoDevice(options.pacing), m_options(std::move(options)) {}
    ~FakeDevice() override { StopThread(); }

    bool ReadFriendlyName(std::string& name) const override {
        if (!m_options.name) return false;
        name = *m_options.name;
        return true;
    }

    std::atomic<int> claims{0};
    std::atomic<int> unclaims{0};
    std::atomic<int> frames{0};

protected:
    bool Bind() override { return m_options.fail != Fail::Bind; }
    bool HasStreamConfig() const override { return m_options.streamConfig; }
    SIZE Format() const override { return m_options.size; }
    bool SetFormat(SIZE size) override {
        if (m_options.followsFormat) m_options.size = size;
        return m_options.followsFormat;
    }
    bool Claim() override {
        if (m_options.fail == Fail::Claim) return false;
        ++claims;
        return true;
    }
    void Unclaim() override { ++unclaims; }
    bool Start() override {
        if (m_options.fail == Fail::Start) return false;
        m_streamFrames = 0;
        m_buffer.assign(size_t(m_options.size.cx) * size_t(m_options.size.cy) * 3, 0);
        if (GetPacing() == Pacing::OwnThread) {
            m_stop = false;
            m_thread = std::thread([this] { Run(); });
        }
        return true;
    }
    void Stop() override { StopThread(); }
    bool ProduceFrame() override { return Produce(); }

private:
    bool Produce() {
        if (m_options.abortAfter && m_streamFrames >= m_options.abortAfter) return false;
        const int w = m_options.size.cx;
        const int h = m_options.size.cy;
        const size_t row = size_t(w) * 3;
        for (int x = 0; x < w; ++x) {
            uint8_t* bottom = m_buffer.data() + size_t(x) * 3;
            uint8_t* top = m_buffer.data() + size_t(h - 1) * row + size_t(x) * 3;
            bottom[0] = 0, bottom[1] = 0, bottom[2] = 255;
            top[0] = 255, top[1] = 0, top[2] = 0;
        }
        m_buffer[0] = uint8_t(frames.load());
        ++frames;
        Deliver(m_buffer.data(), m_buffer.size(), m_streamFrames / 30.0);
        if (m_options.abortAfter && ++m_streamFrames >= m_options.abortAfter) ReportAborted();
        return true;
    }
    void Run() {
        std::unique_lock lock(m_stopLock);
        while (!m_stop) {
            lock.unlock();
            const bool more = Produce();
            lock.lock();
            if (!more) break;
            m_stopSignal.wait_for(lock, std::chrono::milliseconds(1), [this] { return m_stop; });
        }
    }
    void StopThread() {
        {
            std::lock_guard lock(m_stopLock);
            m_stop = true;
        }
        m_stopSignal.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

    Options m_options;
    std::vector<uint8_t> m_buffer;
    int m_streamFrames = 0;
    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace plat::video::testing
