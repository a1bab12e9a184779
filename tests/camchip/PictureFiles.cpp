/*
 * Decodes JPEG data from memory through libjpeg and writes PNG files through libpng's simplified
 * API, for tests that inspect the camera's pictures. libjpeg's default error handler exits the
 * process, so OnError jumps back to the setjmp in Decode, which then returns false. Decoder owns
 * the decompress object and destroys it only once it has been created. Because the caller holds
 * the Decoder, that cleanup also runs after such a jump.
 */
#include "PictureFiles.h"

#include <cstdio>  // before jpeglib.h, which uses FILE

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <memory>

namespace camchip_test {

namespace {

// mgr must stay the first member: cinfo->err points at it, and OnError casts that pointer back to
// the whole struct to reach jump.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void OnError(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

struct Decoder {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    bool created = false;
    ~Decoder() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

bool Decode(Decoder& d, const std::vector<uint8_t>& jpeg, Decoded& out, bool headerOnly) {
    d.cinfo.err = jpeg_std_error(&d.err.mgr);
    d.err.mgr.error_exit = OnError;
    // This is set before any libjpeg call that can fail, so an error from create, header reading,
    // start or scanline reading lands here.
    if (setjmp(d.err.jump)) return false;
    jpeg_create_decompress(&d.cinfo);
    d.created = true;
    jpeg_mem_src(&d.cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK) return false;
    if (headerOnly) {
        out.width = int(d.cinfo.image_width);
        out.height = int(d.cinfo.image_height);
        return true;
    }
    // Asking for RGB makes grayscale and colour JPEGs alike come out at three bytes per pixel,
    // which matches the buffer size below.
    d.cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d.cinfo);
    out.width = int(d.cinfo.output_width);
    out.height = int(d.cinfo.output_height);
    out.rgb.resize(size_t(out.width) * out.height * 3);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        // Rows are written top-down in scanline order.
        JSAMPROW row = out.rgb.data() + size_t(d.cinfo.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&d.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

}  // namespace

bool DecodeJpeg(const std::vector<uint8_t>& jpeg, Decoded& out) {
    Decoder d;
    return !jpeg.empty() && Decode(d, jpeg, out, false);
}

bool JpegSize(const std::vector<uint8_t>& jpeg, int& width, int& height) {
    Decoder d;
    Decoded header;
    // Only the header is parsed, so the first part of a file is enough as long as it holds the
    // header.
    if (jpeg.empty() || !Decode(d, jpeg, header, true)) return false;
    width = header.width;
    height = header.height;
    return true;
}

bool WriteFramePng(const uint8_t* frame, int width, int height, const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_BGR;
    // A negative stride tells libpng that the bottom row comes first.
    return png_image_write_to_file(&image, path.c_str(), 0, frame, -png_int_32(width * 3), nullptr) != 0;
}

}  // namespace camchip_test
