/*
 * Writes a bitmap of any supported depth as an 8-bit RGB PNG through libpng, converting each
 * source row pixel by pixel with the shared pixel reader into one reused RGB row buffer. An error
 * raised inside libpng, or a failed final close, removes the file it was writing.
 */
#include "platform/gfx/Png.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/gfx/PixelAccess.h"

namespace plat {

bool SavePng(const Bitmap& bitmap, const char* path) {
    if (!path || bitmap.IsEmpty()) return false;
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    // Three bytes per pixel in R, G, B order. It is made before setjmp so no destructor-owning
    // object comes into being after the jump point.
    std::vector<png_byte> row(size_t(bitmap.Width()) * 3);
    // libpng reports errors by longjmp; nothing with a destructor is created
    // between here and the writes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        // The partial file is removed so a failed save leaves no truncated PNG behind.
        std::remove(path);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(bitmap.Width()), png_uint_32(bitmap.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const RGBQUAD* palette = bitmap.Palette().data();
    int paletteCount = int(bitmap.Palette().size());
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* src = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            uint32_t v = detail::ReadPixel(src, x, bitmap.BitsPerPixel(), palette, paletteCount);
            // ReadPixel gives 0x00RRGGBB, so red sits in bits 16-23; for example 0x00FF8000
            // becomes the bytes FF 80 00.
            row[size_t(x) * 3] = png_byte(v >> 16);
            row[size_t(x) * 3 + 1] = png_byte(v >> 8);
            row[size_t(x) * 3 + 2] = png_byte(v);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose flushes buffered output, so a write error may first appear here and must still count
    // as failure.
    bool ok = std::fclose(file) == 0;
    if (!ok) std::remove(path);
    return ok;
}

}  // namespace plat
