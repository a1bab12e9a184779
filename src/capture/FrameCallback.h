// The frame callback the sample grabber calls for every frame, on the
// device's streaming thread: when the frame slot is free it takes the slot,
// copies the frame into the one frame buffer and posts UM_FRAME_READY to the
// main window; otherwise the frame is dropped. The window's thread frees the
// slot once it is done with the buffer (FreeSlot), so no later frame is
// written while it reads. No lock and no allocation on the streaming thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/video/SampleGrabberCB.h"
#include "platform/window/PostTarget.h"

class CFrameCallback : public plat::video::SampleGrabberCB {
public:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 480;
    static constexpr size_t FRAME_BYTES = size_t(WIDTH) * HEIGHT * 3;

    CFrameCallback();
    CFrameCallback(const CFrameCallback&) = delete;
    CFrameCallback& operator=(const CFrameCallback&) = delete;

    // Where UM_FRAME_READY goes; set before the graph runs (0: nowhere).
    void SetNotifyWindow(plat::HWND window);
    // The size the graph asked the camera for.
    void SetFrameSize(int width, int height) {
        m_width = width;
        m_height = height;
    }
    int FrameWidth() const { return m_width; }
    int FrameHeight() const { return m_height; }

    plat::video::HRESULT SampleCB(double sampleTime, const plat::video::MediaSample& sample) override;
    plat::video::HRESULT BufferCB(double sampleTime, const uint8_t* buffer, long length) override;

    // The window's side.
    const uint8_t* FrameBuffer() const { return m_frame.get(); }
    std::atomic<bool>& SlotFree() { return m_slotFree; }
    void FreeSlot() { m_slotFree.store(true, std::memory_order_release); }

private:
    std::atomic<bool> m_slotFree{true};
    std::unique_ptr<uint8_t[]> m_frame;
    plat::PostTarget m_target;
    int m_width = 0;
    int m_height = 0;
};
