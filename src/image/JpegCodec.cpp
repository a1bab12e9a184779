// JPEG through libjpeg(-turbo). libjpeg reports fatal errors through
// error_exit, which here longjmps back into the function that called it; no
// C++ object is created between setjmp and the library calls.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "image/DibPixels.h"
#include "image/ImageCodecs.h"
#include "image/ImageStream.h"

namespace {

struct JpegError {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->text);
    std::longjmp(err->jump, 1);
}

// Warnings (corrupt data the library can step over) are not fatal, except
// the data ending early: libjpeg would fill the rows it did not get with
// grey and call the picture good. A whole picture ends with its end marker.
void OnMessage(j_common_ptr cinfo, int level) {
    const int code = cinfo->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) OnError(cinfo);
}

// Reads the rest of the stream into a block of its own.
uint8_t* ReadAll(CImageStream& stream, size_t* size) {
    long pos = stream.Tell();
    long total = stream.Size();
    if (pos < 0 || total < pos) return nullptr;
    *size = size_t(total - pos);
    auto* data = static_cast<uint8_t*>(std::malloc(*size ? *size : 1));
    if (data && stream.Read(data, 1, *size) != *size) {
        std::free(data);
        return nullptr;
    }
    return data;
}

// libjpeg cannot be re-entered after a longjmp; everything it needs lives
// here so that the decode function itself stays plain.
struct DecodeState {
    jpeg_decompress_struct cinfo;
    JpegError err;
    uint8_t* data = nullptr;
    uint8_t* line = nullptr;
};

bool RunDecode(DecodeState& s, size_t size, CDibPixels& image) {
    s.cinfo.err = jpeg_std_error(&s.err.pub);
    s.err.pub.error_exit = OnError;
    s.err.pub.emit_message = OnMessage;
    s.err.text[0] = 0;
    if (setjmp(s.err.jump)) {
        jpeg_destroy_decompress(&s.cinfo);
        image.SetLastError(s.err.text);
        return false;
    }
    jpeg_create_decompress(&s.cinfo);
    jpeg_mem_src(&s.cinfo, s.data, static_cast<unsigned long>(size));
    jpeg_read_header(&s.cinfo, TRUE);
    bool grey = s.cinfo.jpeg_color_space == JCS_GRAYSCALE;
    bool cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
    s.cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&s.cinfo);
    uint64_t pixels = uint64_t(s.cinfo.output_width) * s.cinfo.output_height;
    if (pixels == 0 || pixels * 4 > CDibPixels::MAX_PIXEL_BYTES) {
        jpeg_destroy_decompress(&s.cinfo);
        image.SetLastError("JPEG picture too large");
        return false;
    }
    if (!image.Create(int(s.cinfo.output_width), int(s.cinfo.output_height), grey ? 8 : 24, IMAGE_TYPE_JPEG)) {
        jpeg_destroy_decompress(&s.cinfo);
        return false;
    }
    if (grey) image.SetGrayPalette();
    if (s.cinfo.density_unit == 1) {
        image.SetXDpi(s.cinfo.X_density);
        image.SetYDpi(s.cinfo.Y_density);
    } else if (s.cinfo.density_unit == 2) {
        image.SetXDpi(int(s.cinfo.X_density * 2.54 + 0.5));
        image.SetYDpi(int(s.cinfo.Y_density * 2.54 + 0.5));
    }
    jpeg_start_decompress(&s.cinfo);
    size_t width = s.cinfo.output_width;
    size_t comps = size_t(s.cinfo.output_components);
    s.line = static_cast<uint8_t*>(std::malloc(width * comps));
    if (!s.line) {
        jpeg_destroy_decompress(&s.cinfo);
        image.SetLastError("JPEG: no memory");
        return false;
    }
    size_t stride = size_t(image.GetEffWidth());
    int height = image.GetHeight();
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        JSAMPROW rows[1] = {s.line};
        int y = int(s.cinfo.output_scanline);
        if (jpeg_read_scanlines(&s.cinfo, rows, 1) != 1) {
            jpeg_destroy_decompress(&s.cinfo);
            image.SetLastError("JPEG data ends before the last row");
            return false;
        }
        uint8_t* dst = image.GetBits() + size_t(height - 1 - y) * stride;
        if (cmyk) {
            // Adobe writes CMYK inverted: the stored values are the ink left off.
            for (size_t x = 0; x < width; ++x) {
                const uint8_t* p = s.line + 4 * x;
                unsigned k = p[3];
                dst[3 * x] = uint8_t(p[2] * k / 255);
                dst[3 * x + 1] = uint8_t(p[1] * k / 255);
                dst[3 * x + 2] = uint8_t(p[0] * k / 255);
            }
        } else {
            std::memcpy(dst, s.line, width * comps);
        }
    }
    jpeg_finish_decompress(&s.cinfo);
    jpeg_destroy_decompress(&s.cinfo);
    return true;
}

struct EncodeState {
    jpeg_compress_struct cinfo;
    JpegError err;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    uint8_t* line = nullptr;
};

bool RunEncode(EncodeState& s, const CDibPixels& image, char* error, int errorSize) {
    s.cinfo.err = jpeg_std_error(&s.err.pub);
    s.err.pub.error_exit = OnError;
    s.err.pub.emit_message = OnMessage;
    s.err.text[0] = 0;
    if (setjmp(s.err.jump)) {
        jpeg_destroy_compress(&s.cinfo);
        std::snprintf(error, size_t(errorSize), "%s", s.err.text);
        return false;
    }
    jpeg_create_compress(&s.cinfo);
    jpeg_mem_dest(&s.cinfo, &s.out, &s.outSize);
    bool grey = image.GetBpp() == 8;
    s.cinfo.image_width = JDIMENSION(image.GetWidth());
    s.cinfo.image_height = JDIMENSION(image.GetHeight());
    s.cinfo.input_components = grey ? 1 : 3;
    s.cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&s.cinfo);
    jpeg_set_quality(&s.cinfo, image.GetJpegQuality(), TRUE);
    s.cinfo.density_unit = 1;
    s.cinfo.X_density = UINT16(image.GetXDpi() > 65535 ? 65535 : image.GetXDpi());
    s.cinfo.Y_density = UINT16(image.GetYDpi() > 65535 ? 65535 : image.GetYDpi());
    jpeg_start_compress(&s.cinfo, TRUE);
    size_t stride = size_t(image.GetEffWidth());
    int height = image.GetHeight();
    while (s.cinfo.next_scanline < s.cinfo.image_height) {
        JSAMPROW rows[1] = {image.GetBits() + size_t(height - 1 - int(s.cinfo.next_scanline)) * stride};
        jpeg_write_scanlines(&s.cinfo, rows, 1);
    }
    jpeg_finish_compress(&s.cinfo);
    jpeg_destroy_compress(&s.cinfo);
    return true;
}

}  // namespace

bool JpegDecode(CDibPixels& image, CImageStream& stream) {
    DecodeState state;
    size_t size = 0;
    state.data = ReadAll(stream, &size);
    if (!state.data) {
        image.SetLastError("JPEG: cannot read the stream");
        return false;
    }
    bool ok = RunDecode(state, size, image);
    std::free(state.line);
    std::free(state.data);
    if (!ok) image.Destroy();
    return ok;
}

bool JpegEncode(const CDibPixels& image, CImageStream& stream, char* error, int errorSize) {
    if (!(image.GetBpp() == 24 || (image.GetBpp() == 8 && image.IsGrayScale()))) {
        std::snprintf(error, size_t(errorSize), "JPEG can save only RGB or GreyScale images");
        return false;
    }
    EncodeState state;
    bool ok = RunEncode(state, image, error, errorSize);
    if (ok && stream.Write(state.out, 1, state.outSize) != state.outSize) {
        std::snprintf(error, size_t(errorSize), "Failed to write the JPEG file");
        ok = false;
    }
    std::free(state.out);
    return ok;
}
