// The raw picture to BMP, step by step as the product describes it and with
// nothing shared with the fast conversion but the tone table: every sample
// white-balanced in place, then every pixel on its own with its mosaic
// position, its border-moved centre, the matrix and the table.
#pragma once

#include <cstdint>
#include <vector>

#include "device/ToneTable.h"

namespace raw_test {

inline void PutLe(std::vector<uint8_t>& out, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = uint8_t(value >> (8 * i));
}

// `gains`: red, first green, blue, second green. `words`: the nine matrix
// words as the camera sends them.
inline std::vector<uint8_t> ReferenceBmp(const std::vector<uint16_t>& raw, int width, int height,
                                         const uint32_t gains[4], const uint32_t words[9]) {
    const bool oddRow[2] = {false, true};
    std::vector<uint32_t> v(raw.begin(), raw.end());
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            uint32_t g;
            if (oddRow[r % 2] && c % 2 == 0)
                g = gains[0];  // red
            else if (!oddRow[r % 2] && c % 2 == 1)
                g = gains[2];  // blue
            else if (oddRow[r % 2])
                g = gains[1];  // first green
            else
                g = gains[3];  // second green
            uint32_t& s = v[size_t(r) * width + c];
            s = ((s * g) >> 6) * 3;
            if (s > 1023) s = 1023;
        }
    }
    int k[9];
    for (int i = 0; i < 9; ++i) {
        int x = int(words[i] & 0x1FF);
        k[i] = x >= 256 ? x - 512 : x;
    }

    const size_t rowBytes = (size_t(width) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> bmp(54 + rowBytes * height, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    PutLe(bmp, 2, uint32_t(bmp.size()), 4);
    PutLe(bmp, 10, 54, 4);
    PutLe(bmp, 14, 40, 4);
    PutLe(bmp, 18, uint32_t(width), 4);
    PutLe(bmp, 22, uint32_t(height), 4);
    PutLe(bmp, 26, 1, 2);
    PutLe(bmp, 28, 24, 2);
    PutLe(bmp, 38, 2834, 4);
    PutLe(bmp, 42, 2834, 4);

    auto at = [&](int r, int c) { return int(v[size_t(r) * width + c]); };
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const int rc = r == 0 ? 2 : (r == height - 1 ? height - 3 : r);
            const int cc = c == 0 ? 2 : (c == width - 1 ? width - 3 : c);
            const int C = at(rc, cc), N = at(rc - 1, cc), S = at(rc + 1, cc), W = at(rc, cc - 1), E = at(rc, cc + 1);
            const int D = at(rc - 1, cc - 1) + at(rc - 1, cc + 1) + at(rc + 1, cc - 1) + at(rc + 1, cc + 1);
            int red, green, blue;
            if (rc % 2 == 1 && cc % 2 == 0) {
                red = C, green = (N + S + W + E) / 4, blue = D / 4;
            } else if (rc % 2 == 0 && cc % 2 == 1) {
                blue = C, green = (N + S + W + E) / 4, red = D / 4;
            } else if (rc % 2 == 1) {
                red = (W + E) / 2, blue = (N + S) / 2, green = (C + D) / 5;
            } else {
                red = (N + S) / 2, blue = (W + E) / 2, green = (C + D) / 5;
            }
            const int in[3] = {red, green, blue};
            int out[3];
            for (int i = 0; i < 3; ++i) {
                int sum = 0;
                for (int j = 0; j < 3; ++j) sum += k[i * 3 + j] * in[j];
                out[i] = sum < 0 ? 0 : sum / 64;
                if (out[i] > 1023) out[i] = 1023;
            }
            uint8_t* px = &bmp[54 + size_t(height - 1 - r) * rowBytes + size_t(c) * 3];
            px[0] = RAW_TONE_TABLE[out[2]];
            px[1] = RAW_TONE_TABLE[out[1]];
            px[2] = RAW_TONE_TABLE[out[0]];
        }
    }
    return bmp;
}

}  // namespace raw_test
