/*
 * Builds full-size pictures from the slide renderer. EncodeStill renders 16-row strips straight
 * into libjpeg, so a still of any size needs only one strip buffer. CaptureRaw renders the whole
 * picture with identity tones and turns it into a linear 10-bit colour mosaic with a little noise.
 * WriteRawFiles stores samples as little-endian 16-bit words, then writes grey BMP previews of the
 * mosaic and of each colour plane. libjpeg errors longjmp back into Compress, which is why every
 * encoder resource sits in a struct the caller destroys.
 */
#include "camchip/emulator/StillPicture.h"

#include <cstdio>  // before jpeglib.h, which uses FILE

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/LittleEndian.h"

namespace camchip::emu {

using zx::PutLe16;
using zx::PutLe32;

namespace {

constexpr int STRIP_ROWS = 16;

// mgr comes first so the cinfo->err pointer can be cast back to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// Replaces libjpeg's default error exit, which ends the process, with a jump back to Compress's
// setjmp.
void OnJpegError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    longjmp(err->jump, 1);
}

// Everything the encoder owns lives here so that a longjmp out of libjpeg
// skips no destructor.
struct Encoder {
    jpeg_compress_struct cinfo{};
    JpegError err{};
    // Allocated by libjpeg's memory destination and freed with std::free in the destructor.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // Guards jpeg_destroy_compress against an error before the struct was created.
    bool created = false;

    ~Encoder() {
        if (created) jpeg_destroy_compress(&cinfo);
        std::free(out);
    }
};

bool Compress(Encoder& enc, const ShotParams& shot, const ToneTables& tones, int quality, ViewRenderer& renderer,
              uint8_t* strip) {
    enc.cinfo.err = jpeg_std_error(&enc.err.mgr);
    enc.err.mgr.error_exit = OnJpegError;
    // Nonzero only when OnJpegError jumps back; Compress then returns false and the Encoder's
    // destructor releases whatever was made.
    if (setjmp(enc.err.jump)) return false;
    jpeg_create_compress(&enc.cinfo);
    enc.created = true;
    jpeg_mem_dest(&enc.cinfo, &enc.out, &enc.outSize);
    enc.cinfo.image_width = JDIMENSION(shot.width);
    enc.cinfo.image_height = JDIMENSION(shot.height);
    enc.cinfo.input_components = 3;
    // Matches the renderer's blue, green, red byte order, so rows go to libjpeg unconverted.
    enc.cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&enc.cinfo);
    jpeg_set_quality(&enc.cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&enc.cinfo, TRUE);
    const ptrdiff_t stride = ptrdiff_t(shot.width) * 3;
    JSAMPROW rows[STRIP_ROWS];
    // Strips are rendered top-down with a positive stride; a height of 1000 gives 62 strips of 16
    // rows and a final one of 8.
    for (int y = 0; y < shot.height; y += STRIP_ROWS) {
        const int count = std::min(STRIP_ROWS, shot.height - y);
        renderer.Render(tones, shot.defocus, shot.noiseSeed, y, y + count, strip, stride);
        for (int i = 0; i < count; ++i) rows[i] = strip + i * stride;
        int written = 0;
        while (written < count) written += int(jpeg_write_scanlines(&enc.cinfo, rows + written, JDIMENSION(count - written)));
    }
    jpeg_finish_compress(&enc.cinfo);
    return true;
}

// Grey 24-bit BMP, rows padded to 4 bytes; `sample(x, y)` gives 0..255 for the
// top-down position.
template <typename Sample>
bool WriteGreyBmp(const char* name, int width, int height, Sample sample) {
    // Each row is padded to a multiple of 4 bytes: a width of 801 gives 2403 bytes rounded to
    // 2404. The header is 54 bytes, the 14-byte file header plus the 40-byte info header.
    const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    std::vector<uint8_t> file(54 + size_t(rowBytes) * height);
    uint8_t* h = file.data();
    h[0] = 'B';
    h[1] = 'M';
    PutLe32(h + 2, uint32_t(file.size()));
    PutLe32(h + 10, 54);
    PutLe32(h + 14, 40);
    PutLe32(h + 18, uint32_t(width));
    PutLe32(h + 22, uint32_t(height));
    PutLe16(h + 26, 1);
    PutLe16(h + 28, 24);
    // 2834 pixels per metre, about 72 dots per inch, in both directions.
    PutLe32(h + 38, 2834);
    PutLe32(h + 42, 2834);
    for (int y = 0; y < height; ++y) {
        // A positive height makes the BMP bottom-up, so top-down row y goes to file row
        // height-1-y.
        uint8_t* row = h + 54 + size_t(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) std::memset(row + x * 3, sample(x, y), 3);
    }
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(name, "wb"), std::fclose);
    return f && std::fwrite(file.data(), 1, file.size(), f.get()) == file.size();
}

}  // namespace

std::vector<uint8_t> EncodeStill(const ShotParams& shot, const ToneTables& tones, int quality) {
    if (shot.width <= 0 || shot.height <= 0) return {};
    ViewRenderer renderer;
    renderer.Prepare(shot.width, shot.height, shot.zoom);
    std::vector<uint8_t> strip(size_t(shot.width) * 3 * STRIP_ROWS);
    Encoder enc;
    if (!Compress(enc, shot, tones, quality, renderer, strip.data())) return {};
    // Copied out because enc.out is freed when enc goes out of scope.
    return std::vector<uint8_t>(enc.out, enc.out + enc.outSize);
}

std::vector<uint16_t> CaptureRaw(const ShotParams& shot, int exposure) {
    if (shot.width <= 0 || shot.height <= 0) return {};
    ViewRenderer renderer;
    renderer.Prepare(shot.width, shot.height, shot.zoom);
    std::vector<uint8_t> bgr(size_t(shot.width) * shot.height * 3);
    // Noise seed 0 goes to the renderer; the sensor's own noise comes from the generator below.
    renderer.Render(ToneTables::Identity(), shot.defocus, 0, 0, shot.height, bgr.data(), ptrdiff_t(shot.width) * 3);

    // Undo the display curve: the sensor counts light linearly, and a white
    // field sits near a third of full scale before the white balance.
    const double light = std::pow(2.0, (40.0 - std::clamp(exposure, 1, 120)) / 40.0);
    uint16_t linear[256];
    for (int v = 0; v < 256; ++v)
        linear[v] = uint16_t(std::min(1023.0, std::pow(v / 255.0, 1.0 / 0.56) * 340.0 * light));

    std::vector<uint16_t> raw(size_t(shot.width) * shot.height);
    // A linear congruential generator seeded from the shot, so the same seed repeats the same
    // noise.
    uint32_t state = shot.noiseSeed * 2654435761u + 1u;
    for (int r = 0; r < shot.height; ++r) {
        for (int c = 0; c < shot.width; ++c) {
            int channel;  // 0 blue, 1 green, 2 red
            if (r % 2 == 1 && c % 2 == 0)
                channel = 2;
            else if (r % 2 == 0 && c % 2 == 1)
                channel = 0;
            else
                channel = 1;
            state = state * 1664525u + 1013904223u;
            // The top two bits give 0..3, so the noise is -1..2 before clamping to 0..1023.
            const int noise = int(state >> 30) - 1;  // -1..2, a little dark current
            // The raw and BGR buffers share one pixel layout, so one index serves both.
            const size_t i = size_t(r) * shot.width + c;
            raw[i] = uint16_t(std::clamp(int(linear[bgr[i * 3 + channel]]) + noise, 0, 1023));
        }
    }
    return raw;
}

bool WriteRawFiles(const std::vector<uint16_t>& samples, int width, int height, CamProgressCallback progress) {
    const size_t count = size_t(width) * height;
    if (width <= 0 || height <= 0 || samples.size() != count) return false;
    // Progress counts bytes of the sample file, two per sample.
    const uint32_t total = uint32_t(count * 2);
    {
        std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen("Rawdata10.dat", "wb"), std::fclose);
        if (!f) return false;
        std::vector<uint8_t> chunk;
        // Chunks of whole rows up to 64 KiB: a width of 1600 gives 20 rows, 64,000 bytes; widths
        // over 32768 fall back to one row.
        const size_t rowsPerChunk = std::max<size_t>(1, 65536 / (size_t(width) * 2));
        for (int y = 0; y < height; y += int(rowsPerChunk)) {
            const int rows = std::min(int(rowsPerChunk), height - y);
            chunk.resize(size_t(rows) * width * 2);
            for (size_t i = 0; i < size_t(rows) * width; ++i)
                PutLe16(&chunk[i * 2], samples[size_t(y) * width + i]);
            if (std::fwrite(chunk.data(), 1, chunk.size(), f.get()) != chunk.size()) return false;
            if (progress) progress(uint32_t((size_t(y) + rows) * width * 2), total, 0);
        }
        // Flushing inside the scope catches a write error that the closing deleter would otherwise
        // drop.
        if (std::fflush(f.get()) != 0) return false;
    }
    auto at = [&](int x, int y) { return samples[size_t(y) * width + x]; };
    const int hw = width / 2;
    const int hh = height / 2;
    // Shifting right by 2 maps 10-bit samples to 8 bits. The half-size planes take every other
    // sample in CaptureRaw's mosaic: red at odd row and even column, Gr at odd row and odd column,
    // Gb at even row and even column, blue at even row and odd column. An odd width or height
    // drops the last column or row.
    return WriteGreyBmp("Rawdata10.bmp", width, height, [&](int x, int y) { return uint8_t(at(x, y) >> 2); }) &&
           WriteGreyBmp("R_buf.bmp", hw, hh, [&](int x, int y) { return uint8_t(at(2 * x, 2 * y + 1) >> 2); }) &&
           WriteGreyBmp("Gr_buf.bmp", hw, hh, [&](int x, int y) { return uint8_t(at(2 * x + 1, 2 * y + 1) >> 2); }) &&
           WriteGreyBmp("Gb_buf.bmp", hw, hh, [&](int x, int y) { return uint8_t(at(2 * x, 2 * y) >> 2); }) &&
           WriteGreyBmp("B_buf.bmp", hw, hh, [&](int x, int y) { return uint8_t(at(2 * x + 1, 2 * y) >> 2); });
}

}  // namespace camchip::emu
