#include "device/FrameSlotReader.h"

#include <cstring>
#include <thread>

#include "platform/window/MessageLoop.h"

CFrameSlotReader::CFrameSlotReader(std::atomic<bool>& slotFree, const uint8_t* buffer, plat::HWND window,
                                   plat::UINT frameReady)
    : m_slotFree(slotFree), m_buffer(buffer), m_window(window), m_frameReady(frameReady) {}

bool CFrameSlotReader::CopyFrame(uint8_t* out) {
    if (!m_buffer || !out) return false;
    bool free = true;
    if (!m_slotFree.compare_exchange_strong(free, false)) {
        // The streaming thread is copying a frame in, or has and posted it;
        // its copy takes well under a frame period.
        const auto deadline = std::chrono::steady_clock::now() + FRAME_WAIT;
        plat::MSG msg;
        while (!plat::PeekMessage(&msg, m_window, m_frameReady, m_frameReady, plat::PM_REMOVE)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
    }
    std::memcpy(out, m_buffer, FRAME_BYTES);
    m_slotFree.store(true);
    return true;
}
