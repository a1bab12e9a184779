#include "device/RawConvert.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "common/LittleEndian.h"
#include "device/ToneTable.h"

// The row loops below are written for the vectoriser: every site of one
// colour in a row runs through the same straight-line body over unit-stride
// half rows (even and odd columns apart), so no pixel branches on its mosaic
// position; only a row chooses which pair of bodies it runs.

namespace {

constexpr uint32_t MAX_SAMPLE = 1023;
constexpr int MIN_COEFFICIENT = -256;
constexpr int MAX_COEFFICIENT = 255;

// Unsigned 32-bit on purpose: the camera's own arithmetic, wrap included.
template <typename Gain>
inline uint16_t WhiteBalance(uint16_t v, Gain gain) {
    return uint16_t(std::min(MAX_SAMPLE, ((uint32_t(v) * uint32_t(gain)) >> 6) * 3u));
}

template <typename Gain>
void SplitRowWith(const uint16_t* __restrict samples, int width, Gain evenGain, Gain oddGain,
                  uint16_t* __restrict even, uint16_t* __restrict odd) {
    const int pairs = width / 2;
    for (int k = 0; k < pairs; ++k) {
        even[k] = WhiteBalance(samples[2 * k], evenGain);
        odd[k] = WhiteBalance(samples[2 * k + 1], oddGain);
    }
    if (width & 1) even[pairs] = WhiteBalance(samples[width - 1], evenGain);
}

// One raw row, white-balanced and split into its even and odd columns. Gains
// of 16 bits (all the camera sends) cannot wrap, and multiply in 16-bit lanes.
void SplitRow(const uint16_t* samples, int width, uint32_t evenGain, uint32_t oddGain, uint16_t* even,
              uint16_t* odd) {
    if (evenGain <= UINT16_MAX && oddGain <= UINT16_MAX)
        SplitRowWith(samples, width, uint16_t(evenGain), uint16_t(oddGain), even, odd);
    else
        SplitRowWith(samples, width, evenGain, oddGain, even, odd);
}

// The interior sites of one column parity in one row. The `own` half rows
// (above, centre, below) start at the first site; the `other` half rows
// start at its left neighbour, so site i has the other parity at i and i + 1.
struct Sites {
    const uint16_t* ownAbove;
    const uint16_t* ownCentre;
    const uint16_t* ownBelow;
    const uint16_t* otherAbove;
    const uint16_t* otherCentre;
    const uint16_t* otherBelow;
    int count;
};

enum class Site { GREEN, COLOUR };

// Green sites: green from the centre and the four diagonals, then the colour
// above and below, then the colour left and right. Red or blue sites: their
// own colour, green from the four beside them, the other colour from the
// four diagonals.
template <Site KIND>
void InterpolateSites(const Sites& s, int16_t* __restrict first, int16_t* __restrict second,
                      int16_t* __restrict third) {
    const uint16_t* __restrict above = s.ownAbove;
    const uint16_t* __restrict centre = s.ownCentre;
    const uint16_t* __restrict below = s.ownBelow;
    const uint16_t* __restrict otherAbove = s.otherAbove;
    const uint16_t* __restrict side = s.otherCentre;
    const uint16_t* __restrict otherBelow = s.otherBelow;
    for (int i = 0; i < s.count; ++i) {
        const uint32_t diagonal = uint32_t(otherAbove[i]) + otherAbove[i + 1] + otherBelow[i] + otherBelow[i + 1];
        if constexpr (KIND == Site::GREEN) {
            first[i] = int16_t((centre[i] + diagonal) / 5);
            second[i] = int16_t((uint32_t(above[i]) + below[i]) / 2);
            third[i] = int16_t((uint32_t(side[i]) + side[i + 1]) / 2);
        } else {
            first[i] = int16_t(centre[i]);
            second[i] = int16_t((uint32_t(above[i]) + below[i] + side[i] + side[i + 1]) / 4);
            third[i] = int16_t(diagonal / 4);
        }
    }
}

inline int16_t MatrixOutput(int32_t sum) { return int16_t(std::min(int32_t(MAX_SAMPLE), std::max(0, sum) >> 6)); }

// Colours of 10 bits and coefficients of 9 multiply in 16-bit lanes into
// 32-bit sums.
void ApplyMatrix(int count, int16_t* __restrict r, int16_t* __restrict g, int16_t* __restrict b, const int16_t* m) {
    const int16_t m0 = m[0], m1 = m[1], m2 = m[2], m3 = m[3], m4 = m[4], m5 = m[5], m6 = m[6], m7 = m[7], m8 = m[8];
    for (int i = 0; i < count; ++i) {
        const int16_t red = r[i], green = g[i], blue = b[i];
        r[i] = MatrixOutput(int32_t(m0) * red + int32_t(m1) * green + int32_t(m2) * blue);
        g[i] = MatrixOutput(int32_t(m3) * red + int32_t(m4) * green + int32_t(m5) * blue);
        b[i] = MatrixOutput(int32_t(m6) * red + int32_t(m7) * green + int32_t(m8) * blue);
    }
}

// Every other pixel of a BMP row, from `out` on.
void StoreSites(int count, const int16_t* __restrict r, const int16_t* __restrict g, const int16_t* __restrict b,
                uint8_t* __restrict out) {
    for (int i = 0; i < count; ++i) {
        out[6 * i] = RAW_TONE_TABLE[b[i]];
        out[6 * i + 1] = RAW_TONE_TABLE[g[i]];
        out[6 * i + 2] = RAW_TONE_TABLE[r[i]];
    }
}

struct Job {
    const uint16_t* samples;
    int width;
    int height;
    uint32_t gains[4];
    int16_t matrix[9];
    uint8_t* pixels;  // the first stored row, the raw picture's last
    size_t rowBytes;
};

// Interior rows [first, last): every column but the first and the last is
// interpolated, those two take the colour two columns inward.
bool ConvertBand(const Job& job, int first, int last) {
    const int width = job.width;
    const size_t half = size_t(width + 1) / 2;
    std::unique_ptr<uint16_t[]> ring(new (std::nothrow) uint16_t[4 * 2 * half]);
    std::unique_ptr<int16_t[]> colours(new (std::nothrow) int16_t[6 * half]);
    if (!ring || !colours) return false;

    // Rows y - 1, y and y + 1 are always in different slots of four.
    auto evenHalf = [&](int y) { return ring.get() + size_t(y & 3) * 2 * half; };
    auto fill = [&](int y) {
        // Even rows: second green, blue; odd rows: red, first green.
        const bool odd = y & 1;
        SplitRow(job.samples + size_t(y) * width, width, job.gains[odd ? 0 : 3], job.gains[odd ? 1 : 2], evenHalf(y),
                 evenHalf(y) + half);
    };
    int16_t* const redEven = colours.get();
    int16_t* const greenEven = redEven + half;
    int16_t* const blueEven = greenEven + half;
    int16_t* const redOdd = blueEven + half;
    int16_t* const greenOdd = redOdd + half;
    int16_t* const blueOdd = greenOdd + half;
    const int evenCount = (width - 2) / 2;  // columns 2, 4, ... up to width - 2
    const int oddCount = (width - 1) / 2;   // columns 1, 3, ... up to width - 2

    fill(first - 1);
    fill(first);
    for (int y = first; y < last; ++y) {
        fill(y + 1);
        const uint16_t* aboveEven = evenHalf(y - 1);
        const uint16_t* centreEven = evenHalf(y);
        const uint16_t* belowEven = evenHalf(y + 1);
        const uint16_t* aboveOdd = aboveEven + half;
        const uint16_t* centreOdd = centreEven + half;
        const uint16_t* belowOdd = belowEven + half;
        const Sites evenSites{aboveEven + 1, centreEven + 1, belowEven + 1, aboveOdd, centreOdd, belowOdd, evenCount};
        const Sites oddSites{aboveOdd, centreOdd, belowOdd, aboveEven, centreEven, belowEven, oddCount};
        if (y & 1) {
            InterpolateSites<Site::COLOUR>(evenSites, redEven, greenEven, blueEven);
            InterpolateSites<Site::GREEN>(oddSites, greenOdd, blueOdd, redOdd);
        } else {
            InterpolateSites<Site::GREEN>(evenSites, greenEven, redEven, blueEven);
            InterpolateSites<Site::COLOUR>(oddSites, blueOdd, greenOdd, redOdd);
        }
        ApplyMatrix(evenCount, redEven, greenEven, blueEven, job.matrix);
        ApplyMatrix(oddCount, redOdd, greenOdd, blueOdd, job.matrix);

        uint8_t* out = job.pixels + size_t(job.height - 1 - y) * job.rowBytes;
        StoreSites(evenCount, redEven, greenEven, blueEven, out + 6);
        StoreSites(oddCount, redOdd, greenOdd, blueOdd, out + 3);
        std::memcpy(out, out + 6, 3);
        std::memcpy(out + 3 * size_t(width - 1), out + 3 * size_t(width - 3), 3);
        std::memset(out + 3 * size_t(width), 0, job.rowBytes - 3 * size_t(width));
    }
    return true;
}

void PutHeader(uint8_t* bmp, int width, int height) {
    std::memset(bmp, 0, RAW_BMP_HEADER_SIZE);
    bmp[0] = 'B';
    bmp[1] = 'M';
    zx::PutLe32(bmp + 2, uint32_t(RawBmpFileSize(width, height)));
    zx::PutLe32(bmp + 10, uint32_t(RAW_BMP_HEADER_SIZE));
    zx::PutLe32(bmp + 14, 40);
    zx::PutLe32(bmp + 18, uint32_t(width));
    zx::PutLe32(bmp + 22, uint32_t(height));
    zx::PutLe16(bmp + 26, 1);
    zx::PutLe16(bmp + 28, 24);
    zx::PutLe32(bmp + 38, RAW_BMP_PIXELS_PER_METRE);
    zx::PutLe32(bmp + 42, RAW_BMP_PIXELS_PER_METRE);
}

}  // namespace

bool RawSizeAllowed(int64_t width, int64_t height) {
    return width >= RAW_MIN_SIDE && width <= RAW_MAX_SIDE && height >= RAW_MIN_SIDE && height <= RAW_MAX_SIDE &&
           width * height <= RAW_MAX_PIXELS;
}

int MatrixCoefficient(uint32_t word) { return int(word & 0xFFu) - ((word & 0x100u) ? 256 : 0); }

size_t RawBmpRowBytes(int width) { return (size_t(width) * 3 + 3) & ~size_t(3); }

size_t RawBmpFileSize(int width, int height) { return RAW_BMP_HEADER_SIZE + RawBmpRowBytes(width) * size_t(height); }

bool ConvertRawSamples(const uint16_t* samples, int width, int height, const RawColour& colour, uint8_t* bmp) {
    if (!RawSizeAllowed(width, height)) return false;
    Job job{samples, width, height, {}, {}, bmp + RAW_BMP_HEADER_SIZE, RawBmpRowBytes(width)};
    std::copy(std::begin(colour.gains), std::end(colour.gains), job.gains);
    // Nine-bit coefficients keep every sum inside 32 bits.
    for (int i = 0; i < 9; ++i)
        job.matrix[i] = int16_t(std::clamp(colour.matrix[i], MIN_COEFFICIENT, MAX_COEFFICIENT));
    PutHeader(bmp, width, height);

    const int split = 1 + (height - 2) / 2;
    bool done[2] = {false, false};
    std::thread helper;
    try {
        helper = std::thread([&] { done[1] = ConvertBand(job, split, height - 1); });
    } catch (const std::system_error&) {
        done[1] = ConvertBand(job, split, height - 1);
    }
    done[0] = ConvertBand(job, 1, split);
    if (helper.joinable()) helper.join();
    if (!done[0] || !done[1]) return false;

    // The first and last rows take the colours two rows inward.
    uint8_t* stored = job.pixels;
    std::memcpy(stored + size_t(height - 1) * job.rowBytes, stored + size_t(height - 3) * job.rowBytes, job.rowBytes);
    std::memcpy(stored, stored + 2 * job.rowBytes, job.rowBytes);
    return true;
}
