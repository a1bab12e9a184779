// The preview frame read through the frame handling's slot. The hand-over
// it relies on:
// - the streaming thread takes the slot with an atomic exchange (or compare-
//   exchange) from true to false, copies the frame into the buffer and then
//   posts `frameReady` to `window`;
// - the frame handling, on `window`'s thread, reads the buffer and frees
//   the slot (true).
// So while the slot is taken no later frame is written, and the frame in
// the buffer is whole once its message is in the window's queue.
#pragma once

#include <atomic>
#include <chrono>

#include "device/PreviewFrame.h"
#include "platform/Types.h"

class CFrameSlotReader : public IPreviewFrame {
public:
    CFrameSlotReader(std::atomic<bool>& slotFree, const uint8_t* buffer, plat::HWND window, plat::UINT frameReady);

    // On `window`'s thread. Takes the free slot; or, when the streaming
    // thread holds it, waits (at most `FRAME_WAIT`) for its message and takes
    // that from the queue, so the frame handling skips this one frame. Then
    // copies the buffer and frees the slot. False when the wait ran out.
    bool CopyFrame(uint8_t* out) override;

    static constexpr std::chrono::milliseconds FRAME_WAIT{1000};

private:
    std::atomic<bool>& m_slotFree;
    const uint8_t* m_buffer;
    plat::HWND m_window;
    plat::UINT m_frameReady;
};
