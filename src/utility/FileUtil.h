// File writing and little-endian field access shared by the data files (not exported).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelvara {

// Writes data to path through a temporary file that replaces path only when
// everything was written, so a failed save never destroys the previous file.
// Returns 0, 2 (could not open) or 12 (write failed); the error text is set
// from errno on failure.
int WriteFileReplacing(const char* path, const uint8_t* data, size_t size);

inline void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
inline void PutLe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void PutBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * (3 - i)));
}
inline uint32_t GetLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t GetLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t GetBe32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline void PutFloat(uint8_t* p, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutLe32(p, bits);
}
inline float GetFloat(const uint8_t* p) {
    uint32_t bits = GetLe32(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

}  // namespace kelvara
