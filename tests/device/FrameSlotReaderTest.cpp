// The VGA still's read of the preview frame through the frame slot: a free
// slot is taken and given back; a frame on its way is waited for and its
// message taken from the queue; with a streaming thread delivering frames
// flat out, no copy is ever a mix of two frames and the preview goes on.
#include "device/FrameSlotReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/test/Driver.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"

namespace {

constexpr plat::UINT FRAME_READY = plat::WM_USER + 7;

bool Uniform(const uint8_t* frame) {
    return std::all_of(frame, frame + IPreviewFrame::FRAME_BYTES, [&](uint8_t b) { return b == frame[0]; });
}

// The frame handling's side: reads the buffer on its message, frees the slot.
class FrameHandling : public plat::Window {
public:
    FrameHandling(std::atomic<bool>& slotFree, const std::vector<uint8_t>& buffer) : m_slot(slotFree), m_buffer(buffer) {}
    bool Create() { return CreateEx(0, nullptr, "frames", plat::WS_POPUP, 0, 0, 10, 10, 0, 0); }
    std::atomic<int> handled{0};
    std::atomic<int> torn{0};

protected:
    plat::LRESULT OnMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
        if (message != FRAME_READY) return plat::Window::OnMessage(message, wParam, lParam);
        torn += !Uniform(m_buffer.data());
        ++handled;
        m_slot.store(true);
        return 0;
    }

private:
    std::atomic<bool>& m_slot;
    const std::vector<uint8_t>& m_buffer;
};

class FrameSlotReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_window.Create()); }

    std::atomic<bool> m_slotFree{true};
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(IPreviewFrame::FRAME_BYTES, 0);
    FrameHandling m_window{m_slotFree, m_buffer};
    std::vector<uint8_t> m_copy = std::vector<uint8_t>(IPreviewFrame::FRAME_BYTES, 0);
};

TEST_F(FrameSlotReaderTest, AFreeSlotIsTakenAndGivenBack) {
    std::fill(m_buffer.begin(), m_buffer.end(), 7);
    CFrameSlotReader reader(m_slotFree, m_buffer.data(), m_window.GetSafeHwnd(), FRAME_READY);
    ASSERT_TRUE(reader.CopyFrame(m_copy.data()));
    EXPECT_EQ(m_copy, m_buffer);
    EXPECT_TRUE(m_slotFree.load());
}

TEST_F(FrameSlotReaderTest, AFrameOnItsWayIsTakenFromTheQueue) {
    CFrameSlotReader reader(m_slotFree, m_buffer.data(), m_window.GetSafeHwnd(), FRAME_READY);
    // The streaming thread took the slot and copies for a while.
    m_slotFree = false;
    std::thread streaming([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::fill(m_buffer.begin(), m_buffer.end(), 9);
        plat::PostMessage(m_window.GetSafeHwnd(), FRAME_READY, 0, 0);
    });
    ASSERT_TRUE(reader.CopyFrame(m_copy.data()));
    streaming.join();
    EXPECT_EQ(m_copy[0], 9);
    EXPECT_TRUE(Uniform(m_copy.data()));
    EXPECT_TRUE(m_slotFree.load());
    plat::test::RunUntilIdle();
    EXPECT_EQ(m_window.handled.load(), 0);  // that frame was the still's

    // A slot that stays taken with nothing on its way: given up.
    m_slotFree = false;
    EXPECT_FALSE(reader.CopyFrame(m_copy.data()));
    EXPECT_FALSE(m_slotFree.load());
}

TEST_F(FrameSlotReaderTest, CopiesAreNeverTornWhileFramesStream) {
    CFrameSlotReader reader(m_slotFree, m_buffer.data(), m_window.GetSafeHwnd(), FRAME_READY);
    std::atomic<bool> stop{false};
    std::atomic<int> delivered{0};
    std::thread streaming([&] {
        for (uint8_t n = 1; !stop.load(); ++n) {
            bool free = true;
            if (!m_slotFree.compare_exchange_strong(free, false)) {
                std::this_thread::yield();
                continue;
            }
            std::memset(m_buffer.data(), n, m_buffer.size());
            ++delivered;
            plat::PostMessage(m_window.GetSafeHwnd(), FRAME_READY, 0, 0);
        }
    });
    int torn = 0;
    // Every other copy finds the frame handling behind, a frame on its way.
    for (int i = 0; i < 300; ++i) {
        if (i % 2) plat::PumpPending();
        ASSERT_TRUE(reader.CopyFrame(m_copy.data()));
        torn += !Uniform(m_copy.data());
    }
    stop = true;
    streaming.join();
    plat::test::RunUntilIdle();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(m_window.torn.load(), 0);
    EXPECT_GT(m_window.handled.load(), 0);
    EXPECT_GT(delivered.load(), m_window.handled.load());  // some were the still's
}

}  // namespace
