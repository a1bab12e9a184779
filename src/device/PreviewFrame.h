// The latest preview frame, as the VGA still takes it: 640 x 480, 24 bits,
// bottom row first, blue, green, red. The frame handling hands one to the
// still capture (CFrameSlotReader over its frame slot and buffer).
#pragma once

#include <cstddef>
#include <cstdint>

class IPreviewFrame {
public:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 480;
    static constexpr size_t FRAME_BYTES = size_t(WIDTH) * HEIGHT * 3;

    virtual ~IPreviewFrame() = default;
    // Copies the latest whole frame (FRAME_BYTES) into `out`, holding off
    // the streaming thread meanwhile; false when no frame can be had.
    virtual bool CopyFrame(uint8_t* out) = 0;
};
