#include "platform/gfx/PixelRows.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZX_PIXEL_ROWS_SSSE3 1
#endif

namespace plat::pixel_rows {

namespace {

static_assert(std::endian::native == std::endian::little);

inline uint32_t Read24(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
}

void Bgr24ToXrgbScalar(const uint8_t* s, uint32_t* d, int n) {
    // Four pixels from three little-endian words.
    int i = 0;
    for (; i + 4 <= n; i += 4, s += 12) {
        uint32_t a, b, c;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + 4, 4);
        std::memcpy(&c, s + 8, 4);
        d[i] = a & 0x00FFFFFF;
        d[i + 1] = ((a >> 24) | (b << 8)) & 0x00FFFFFF;
        d[i + 2] = ((b >> 16) | (c << 16)) & 0x00FFFFFF;
        d[i + 3] = c >> 8;
    }
    for (; i < n; ++i, s += 3) d[i] = Read24(s);
}

void ReverseBgr24Scalar(const uint8_t* s, uint8_t* d, int n) {
    for (int i = 0; i < n; ++i) std::memcpy(d + size_t(i) * 3, s + size_t(n - 1 - i) * 3, 3);
}

#ifdef ZX_PIXEL_ROWS_SSSE3

__attribute__((target("ssse3"))) void Bgr24ToXrgbSsse3(const uint8_t* s, uint32_t* d, int n) {
    // Each 16-byte load holds four whole pixels; the fourth byte of every
    // word comes out 0 (a shuffle index with its top bit set).
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int i = 0;
    // A load reads 4 bytes past its pixels: stop while they are still in the row.
    for (; i + 6 <= n; i += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + size_t(i) * 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_shuffle_epi8(in, spread));
    }
    Bgr24ToXrgbScalar(s + size_t(i) * 3, d + i, n - i);
}

__attribute__((target("ssse3"))) void ReverseBgr24Ssse3(const uint8_t* s, uint8_t* d, int n) {
    // Five pixels per step, loaded from one byte before them so that the
    // load ends inside the row; the sixteenth byte stored is rewritten by the
    // next step or the tail.
    const __m128i reverse = _mm_setr_epi8(13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, -1);
    int i = 0;
    for (; i + 6 <= n; i += 5) {
        const uint8_t* from = s + size_t(n - 5 - i) * 3 - 1;
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + size_t(i) * 3), _mm_shuffle_epi8(in, reverse));
    }
    ReverseBgr24Scalar(s, d + size_t(i) * 3, n - i);
}

bool HasSsse3() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
    return has;
}

#endif

}  // namespace

void Bgr24ToXrgb(const uint8_t* src, uint32_t* dst, int n) {
#ifdef ZX_PIXEL_ROWS_SSSE3
    if (HasSsse3()) return Bgr24ToXrgbSsse3(src, dst, n);
#endif
    Bgr24ToXrgbScalar(src, dst, n);
}

void ReverseBgr24(const uint8_t* src, uint8_t* dst, int n) {
#ifdef ZX_PIXEL_ROWS_SSSE3
    if (HasSsse3()) return ReverseBgr24Ssse3(src, dst, n);
#endif
    ReverseBgr24Scalar(src, dst, n);
}

}  // namespace plat::pixel_rows
