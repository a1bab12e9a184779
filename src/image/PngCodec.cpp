// PNG through libpng. libpng reports fatal errors by longjmp to the jmp_buf
// set in the functions below; the state they need across the jump lives in
// plain structs so nothing is left half-destroyed.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "image/DibPixels.h"
#include "image/ImageCodecs.h"
#include "image/ImageStream.h"

namespace {

// Serves libpng as both its error pointer and its I/O pointer. The callbacks reach the stream
// through it, and OnError leaves the message in text for the caller after the jump.
struct PngIo {
    CImageStream* stream;
    char text[256];
};

// Copies the message before png_longjmp unwinds to the setjmp in RunDecode or RunEncode; a libpng
// error handler must not return.
void OnError(png_structp png, png_const_charp message) {
    auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
    std::snprintf(io->text, sizeof(io->text), "%s", message ? message : "PNG error");
    png_longjmp(png, 1);
}

// Warnings are dropped.
void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep data, png_size_t length) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    // A short read becomes a fatal libpng error, so a truncated file ends the decode through
    // OnError.
    if (io->stream->Read(data, 1, length) != length) png_error(png, "Not enough PNG data (file truncated)");
}

void WriteData(png_structp png, png_bytep data, png_size_t length) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    if (io->stream->Write(data, 1, length) != length) png_error(png, "Failed to write the PNG file");
}

void FlushData(png_structp png) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    io->stream->Flush();
}

// Lives outside RunDecode so that pointers set before a longjmp still reach PngDecode, which frees
// them whatever the outcome.
struct DecodeState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    uint8_t* pixels = nullptr;
    png_bytep* rows = nullptr;
};

bool RunDecode(DecodeState& s, PngIo& io, CDibPixels& image) {
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, OnError, OnWarning);
    if (!s.png) {
        image.SetLastError("PNG: no memory");
        return false;
    }
    s.info = png_create_info_struct(s.png);
    if (!s.info) {
        image.SetLastError("PNG: no memory");
        return false;
    }
    // Every later png_error, from libpng or from the checks below, returns here with its message
    // in io.text.
    if (setjmp(png_jmpbuf(s.png))) {
        image.SetLastError(io.text);
        return false;
    }
    png_set_read_fn(s.png, &io, ReadData);
    // Caps width and height at 32767, and any single chunk allocation at 8 MiB, before the header
    // is read.
    png_set_user_limits(s.png, 32767, 32767);
    png_set_chunk_malloc_max(s.png, 8u << 20);
    png_read_info(s.png, s.info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(s.png, s.info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    uint64_t pixels = uint64_t(width) * height;
    // The 64-bit product cannot overflow here; four bytes a pixel is the size of the working
    // buffer.
    if (pixels == 0 || pixels * 4 > CDibPixels::MAX_PIXEL_BYTES) png_error(s.png, "PNG picture too large");

    // Everything becomes 8-bit BGRA; the alpha plane is kept only when the
    // picture has transparency.
    bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(s.png, s.info, PNG_INFO_tRNS);
    // Expand turns palettes, low-bit grey and tRNS into 8-bit channels, strip_16 reduces 16-bit
    // samples, and the filler adds an 0xFF fourth byte to pictures without alpha. Every row
    // therefore comes out as width times 4 bytes, which the row-size check confirms.
    png_set_expand(s.png);
    png_set_strip_16(s.png);
    png_set_gray_to_rgb(s.png);
    png_set_bgr(s.png);
    if (!alpha) png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);
    // Lets png_read_image merge the passes of an interlaced file into whole rows.
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    if (png_get_rowbytes(s.png, s.info) != size_t(width) * 4) png_error(s.png, "Unexpected PNG row size");

    s.pixels = static_cast<uint8_t*>(std::malloc(size_t(pixels) * 4));
    s.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!s.pixels || !s.rows) png_error(s.png, "PNG: no memory");
    // Rows are kept top first: in a 100-pixel-wide picture, row y starts at y * 400 bytes.
    for (png_uint_32 y = 0; y < height; ++y) s.rows[y] = s.pixels + size_t(y) * width * 4;
    png_read_image(s.png, s.rows);
    png_read_end(s.png, nullptr);

    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    bool hasRes = png_get_pHYs(s.png, s.info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER;

    if (!image.Create(int(width), int(height), 24, IMAGE_TYPE_PNG)) return false;
    if (hasRes && resX > 0 && resY > 0) {
        // pHYs holds dots per metre; dividing by inches per metre and rounding gives dots per
        // inch.
        image.SetXDpi(int(resX / INCHES_PER_METRE + 0.5));
        image.SetYDpi(int(resY / INCHES_PER_METRE + 0.5));
    }
    size_t stride = size_t(image.GetEffWidth());
    bool opaque = true;
    for (png_uint_32 y = 0; y < height; ++y) {
        const uint8_t* src = s.rows[y];
        // The DIB stores its bottom row first, so PNG row y goes to DIB row height - 1 - y; only
        // the three colour bytes are copied.
        uint8_t* dst = image.GetBits() + size_t(height - 1 - y) * stride;
        for (png_uint_32 x = 0; x < width; ++x) {
            std::memcpy(dst + 3 * x, src + 4 * x, 3);
            opaque = opaque && src[4 * x + 3] == 255;
        }
    }
    // An alpha plane is made only if some pixel is less than fully opaque, even when the file
    // declared alpha.
    if (alpha && !opaque) {
        if (!image.AlphaCreate()) {
            image.SetLastError("PNG: no memory");
            return false;
        }
        for (png_uint_32 y = 0; y < height; ++y) {
            const uint8_t* src = s.rows[y];
            uint8_t* dst = image.AlphaGetPointer(0, int(height - 1 - y));
            for (png_uint_32 x = 0; x < width; ++x) dst[x] = src[4 * x + 3];
        }
    }
    return true;
}

// Plays the same role as DecodeState, here for the one-row encode buffer.
struct EncodeState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    uint8_t* line = nullptr;
};

bool RunEncode(EncodeState& s, PngIo& io, const CDibPixels& image) {
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, OnError, OnWarning);
    if (!s.png) return false;
    s.info = png_create_info_struct(s.png);
    if (!s.info) return false;
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_write_fn(s.png, &io, WriteData, FlushData);
    int w = image.GetWidth(), h = image.GetHeight(), bpp = image.GetBpp();
    bool alpha = image.HasAlpha();
    // Images of at most 8 bits without alpha keep their palette indices and bit depth; everything
    // else is written as 8-bit RGB or RGBA.
    bool paletted = bpp <= 8 && !alpha;
    int colorType = paletted ? PNG_COLOR_TYPE_PALETTE : alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(s.png, s.info, png_uint_32(w), png_uint_32(h), paletted ? bpp : 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Converts the DPI to rounded dots per metre for pHYs.
    png_set_pHYs(s.png, s.info, png_uint_32(image.GetXDpi() * INCHES_PER_METRE + 0.5),
                 png_uint_32(image.GetYDpi() * INCHES_PER_METRE + 0.5), PNG_RESOLUTION_METER);
    png_color palette[256];
    if (paletted) {
        int n = image.GetNumColors();
        for (int i = 0; i < n; ++i) {
            plat::RGBQUAD q = image.GetPalette()[i];
            palette[i] = png_color{q.rgbRed, q.rgbGreen, q.rgbBlue};
        }
        png_set_PLTE(s.png, s.info, palette, n);
    }
    png_write_info(s.png, s.info);
    // Four bytes a pixel plus slack, which holds an RGBA row or a copied paletted row.
    s.line = static_cast<uint8_t*>(std::malloc(size_t(w) * 4 + 4));
    if (!s.line) png_error(s.png, "PNG: no memory");
    size_t stride = size_t(image.GetEffWidth());
    // Walks y from h - 1 down to 0; for a paletted image this copies the last stored DIB row
    // first, since the bits start at the bottom row.
    for (int y = h - 1; y >= 0; --y) {
        if (paletted) {
            std::memcpy(s.line, image.GetBits() + size_t(y) * stride, stride);
        } else {
            int channels = alpha ? 4 : 3;
            for (int x = 0; x < w; ++x) {
                // Colours are written red, green, blue, the order PNG uses.
                plat::RGBQUAD c = image.GetPixelColor(x, y);
                uint8_t* d = s.line + size_t(x) * channels;
                d[0] = c.rgbRed;
                d[1] = c.rgbGreen;
                d[2] = c.rgbBlue;
                if (alpha) d[3] = image.AlphaGet(x, y);
            }
        }
        png_write_row(s.png, s.line);
    }
    png_write_end(s.png, s.info);
    return true;
}

}  // namespace

bool PngDecode(CDibPixels& image, CImageStream& stream) {
    PngIo io{&stream, {}};
    DecodeState state;
    bool ok = RunDecode(state, io, image);
    // Passes only the structs that were created to the destroy call; the buffers are freed here,
    // after any jump.
    png_destroy_read_struct(state.png ? &state.png : nullptr, state.info ? &state.info : nullptr, nullptr);
    std::free(state.rows);
    std::free(state.pixels);
    // A failed decode leaves no half-built image behind.
    if (!ok) image.Destroy();
    return ok;
}

bool PngEncode(const CDibPixels& image, CImageStream& stream, char* error, int errorSize) {
    PngIo io{&stream, {}};
    EncodeState state;
    bool ok = RunEncode(state, io, image);
    png_destroy_write_struct(state.png ? &state.png : nullptr, state.info ? &state.info : nullptr);
    std::free(state.line);
    // An empty text means a create call failed before any libpng error; that case is reported as
    // no memory.
    if (!ok) std::snprintf(error, size_t(errorSize), "%s", io.text[0] ? io.text : "PNG: no memory");
    return ok;
}
