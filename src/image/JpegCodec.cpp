// JPEG through libjpeg(-turbo). libjpeg reports fatal errors through
// error_exit, which here longjmps back into the function that called it; no
// C++ object is created between setjmp and the library calls.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <jpeglib.h>
#include <jerror.h>

#include "image/DibPixels.h"
#include "image/ImageCodecs.h"
#include "image/ImageStream.h"
#include "image/JpegRows.h"

namespace {

// pub comes first so the cinfo->err pointer to it can be cast back to the whole JpegError.
struct JpegError {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->text);
    // Jumps to the setjmp in whichever Run function installed this error manager.
    std::longjmp(err->jump, 1);
}

// Warnings (corrupt data the library can step over) are not fatal, except
// the data ending early: libjpeg would fill the rows it did not get with
// grey and call the picture good. A whole picture ends with its end marker.
void OnMessage(j_common_ptr cinfo, int level) {
    const int code = cinfo->err->msg_code;
    // Level -1 is a warning. Those two codes become fatal; every other warning and trace message
    // is dropped without output.
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) OnError(cinfo);
}

// The library's error manager with fatal errors coming back here and the
// data ending early counted as fatal.
jpeg_error_mgr* UseErrors(JpegError& err) {
    jpeg_error_mgr* pub = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    err.text[0] = 0;
    return pub;
}

// Reads the rest of the stream into a block of its own.
uint8_t* ReadAll(CImageStream& stream, size_t* size) {
    // Reads from the current position to the end; a stream that cannot report both fails. An empty
    // rest still allocates one byte so null means only failure, and libjpeg then rejects the empty
    // input.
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
    s.cinfo.err = UseErrors(s.err);
    // setjmp returns nonzero when OnError jumps back; state kept in s keeps its values across the
    // jump.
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
    // CMYK and YCCK come out as four-component CMYK and are converted below; everything else comes
    // out as BGR, the DIB's byte order, so rows copy as they are.
    s.cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&s.cinfo);
    uint64_t pixels = uint64_t(s.cinfo.output_width) * s.cinfo.output_height;
    // Checked before Create at 4 bytes per pixel, the widest line this decoder asks for.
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
    // Unit 1 is dots per inch, unit 2 dots per centimetre: 118 gives 299.72 + 0.5, i.e. 300. Other
    // units leave the DPI as it was.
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
    // One decoded line: 1, 3 or 4 bytes per pixel.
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
        // JPEG yields the top row first and the DIB stores it last: height 100, y 0 goes to row
        // 99.
        uint8_t* dst = image.GetBits() + size_t(height - 1 - y) * stride;
        if (cmyk) {
            // Adobe writes CMYK inverted: the stored values are the ink left off.
            for (size_t x = 0; x < width; ++x) {
                const uint8_t* p = s.line + 4 * x;
                unsigned k = p[3];
                // Stored 200 with k 128 gives 200 * 128 / 255 = 100.
                dst[3 * x] = uint8_t(p[2] * k / 255);
                dst[3 * x + 1] = uint8_t(p[1] * k / 255);
                dst[3 * x + 2] = uint8_t(p[0] * k / 255);
            }
        } else {
            std::memcpy(dst, s.line, width * comps);
        }
    }
    // Finishing reads on to the end marker, so data cut off after the last row still fails through
    // OnMessage.
    jpeg_finish_decompress(&s.cinfo);
    jpeg_destroy_decompress(&s.cinfo);
    return true;
}

// Rows go to the decoder's output in batches of this many.
constexpr int ROW_BATCH = 16;

// Swaps 3-byte pixels from both ends inward: width 5 swaps 0 with 4 and 1 with 3; width 1 is left
// alone.
void MirrorRow(uint8_t* row, size_t width) {
    uint8_t* a = row;
    uint8_t* b = row + 3 * (width - 1);
    for (; a < b; a += 3, b -= 3) {
        std::swap(a[0], b[0]);
        std::swap(a[1], b[1]);
        std::swap(a[2], b[2]);
    }
}

struct BgrDecodeState {
    jpeg_decompress_struct cinfo;
    JpegError err;
};

// On failure the reason is left in s.err.text for the caller.
bool RunBgrDecode(BgrDecodeState& s, const uint8_t* data, size_t size, int turn, const BgrRowsProvider& provider) {
    s.cinfo.err = UseErrors(s.err);
    if (setjmp(s.err.jump)) {
        jpeg_destroy_decompress(&s.cinfo);
        return false;
    }
    jpeg_create_decompress(&s.cinfo);
    jpeg_mem_src(&s.cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&s.cinfo, TRUE);
    // For checks outside libjpeg's own errors: records the reason and releases the decompressor.
    auto refuse = [&](const char* why) {
        std::snprintf(s.err.text, sizeof s.err.text, "%s", why);
        jpeg_destroy_decompress(&s.cinfo);
        return false;
    };
    // Lines go straight into the caller's rows as BGR, and there is no step to convert CMYK.
    if (s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK)
        return refuse("JPEG: CMYK pictures are not decoded into rows");
    s.cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&s.cinfo);
    const size_t width = s.cinfo.output_width;
    const size_t height = s.cinfo.output_height;
    if (width * height == 0 || width * height * 4 > CDibPixels::MAX_PIXEL_BYTES)
        return refuse("JPEG picture too large");
    const BgrRows rows = provider(int(width), int(height));
    if (!rows.bottom) return refuse("JPEG: no rows for the picture");

    const bool mirror = (turn & JPEG_TURN_MIRROR) != 0;
    const bool upsideDown = (turn & JPEG_TURN_UPSIDE_DOWN) != 0;
    jpeg_start_decompress(&s.cinfo);
    while (s.cinfo.output_scanline < height) {
        // The turn upside down is only the choice of the row each line goes to.
        JSAMPROW batch[ROW_BATCH];
        const size_t first = s.cinfo.output_scanline;
        const size_t count = std::min<size_t>(ROW_BATCH, height - first);
        for (size_t i = 0; i < count; ++i) {
            const size_t line = first + i;
            batch[i] = rows.bottom + (upsideDown ? line : height - 1 - line) * rows.stride;
        }
        // Fewer lines than asked may come back; the loop resumes from the new output_scanline and
        // mirrors only the lines received.
        const JDIMENSION got = jpeg_read_scanlines(&s.cinfo, batch, JDIMENSION(count));
        if (got == 0) return refuse("JPEG data ends before the last row");
        if (mirror)
            for (JDIMENSION i = 0; i < got; ++i) MirrorRow(batch[i], width);
    }
    jpeg_finish_decompress(&s.cinfo);
    jpeg_destroy_decompress(&s.cinfo);
    return true;
}

// Hands the compressed bytes to the caller's sink in large pieces.
constexpr size_t SINK_CHUNK = 256 * 1024;

// pub comes first so cinfo->dest can be cast back to the whole SinkDestination.
struct SinkDestination {
    jpeg_destination_mgr pub;
    const JpegSink* sink;
    JOCTET* buffer;
};

void SinkInit(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<SinkDestination*>(cinfo->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = SINK_CHUNK;
}

boolean SinkEmpty(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<SinkDestination*>(cinfo->dest);
    // libjpeg calls this only with the buffer full, so the whole chunk goes out. A sink failure
    // raises JERR_FILE_WRITE, which OnError carries back to RunEncode's setjmp.
    if (!(*d->sink)(d->buffer, SINK_CHUNK)) ERREXIT(cinfo, JERR_FILE_WRITE);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = SINK_CHUNK;
    return TRUE;
}

void SinkTerm(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<SinkDestination*>(cinfo->dest);
    // Only the filled part of the last chunk goes out.
    const size_t used = SINK_CHUNK - d->pub.free_in_buffer;
    if (used > 0 && !(*d->sink)(d->buffer, used)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

struct EncodeState {
    jpeg_compress_struct cinfo;
    JpegError err;
    SinkDestination dest;
};

bool RunEncode(EncodeState& s, const uint8_t* bottom, size_t stride, int width, int height, int components,
               int quality, int xDpi, int yDpi) {
    s.cinfo.err = UseErrors(s.err);
    if (setjmp(s.err.jump)) {
        jpeg_destroy_compress(&s.cinfo);
        return false;
    }
    jpeg_create_compress(&s.cinfo);
    s.dest.pub.init_destination = SinkInit;
    s.dest.pub.empty_output_buffer = SinkEmpty;
    s.dest.pub.term_destination = SinkTerm;
    s.cinfo.dest = &s.dest.pub;
    s.cinfo.image_width = JDIMENSION(width);
    s.cinfo.image_height = JDIMENSION(height);
    s.cinfo.input_components = components;
    // Three components match 24-bit DIB rows; one is grey.
    s.cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&s.cinfo);
    // Quality is clamped to 1–100; TRUE keeps baseline-compatible tables.
    jpeg_set_quality(&s.cinfo, std::clamp(quality, 1, 100), TRUE);
    // Density is written in dots per inch, clamped to its 16-bit field.
    s.cinfo.density_unit = 1;
    s.cinfo.X_density = UINT16(std::clamp(xDpi, 0, 65535));
    s.cinfo.Y_density = UINT16(std::clamp(yDpi, 0, 65535));
    jpeg_start_compress(&s.cinfo, TRUE);
    while (s.cinfo.next_scanline < s.cinfo.image_height) {
        JSAMPROW batch[ROW_BATCH];
        const int first = int(s.cinfo.next_scanline);
        const int count = std::min(ROW_BATCH, height - first);
        // Height 40 and first 32 give 8 rows, stored rows 7 down to 0, top first as JPEG wants.
        for (int i = 0; i < count; ++i) batch[i] = const_cast<uint8_t*>(bottom) + size_t(height - 1 - first - i) * stride;
        jpeg_write_scanlines(&s.cinfo, batch, JDIMENSION(count));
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
    // RunDecode returns on every path, the jump included, so both blocks are freed here exactly
    // once.
    bool ok = RunDecode(state, size, image);
    std::free(state.line);
    std::free(state.data);
    // Create may already have succeeded, so a failure leaves the image empty.
    if (!ok) image.Destroy();
    return ok;
}

bool JpegEncode(const CDibPixels& image, CImageStream& stream, char* error, int errorSize) {
    // An 8-bit picture must have an exact grey ramp, so each index equals its grey level and the
    // rows encode as they are.
    if (!(image.GetBpp() == 24 || (image.GetBpp() == 8 && image.IsGrayScale()))) {
        std::snprintf(error, size_t(errorSize), "JPEG can save only RGB or GreyScale images");
        return false;
    }
    // A chunk counts as written only when the stream takes all of it.
    const JpegSink toStream = [&stream](const uint8_t* data, size_t size) {
        return stream.Write(data, 1, size) == size;
    };
    return EncodeJpegRows(image.GetBits(), size_t(image.GetEffWidth()), image.GetWidth(), image.GetHeight(),
                          image.GetBpp() / 8, image.GetJpegQuality(), image.GetXDpi(), image.GetYDpi(), toStream, error,
                          errorSize);
}

bool DecodeJpegBgr(const uint8_t* data, size_t size, int turn, const BgrRowsProvider& provider, char* error,
                   int errorSize) {
    BgrDecodeState state;
    const bool ok = data && RunBgrDecode(state, data, size, turn, provider);
    if (!ok) std::snprintf(error, size_t(errorSize), "%s", data ? state.err.text : "JPEG: no data");
    return ok;
}

bool EncodeJpegRows(const uint8_t* bottom, size_t stride, int width, int height, int components, int quality,
                    int xDpi, int yDpi, const JpegSink& sink, char* error, int errorSize) {
    if (!bottom || width <= 0 || height <= 0 || (components != 1 && components != 3)) {
        std::snprintf(error, size_t(errorSize), "JPEG: no rows to encode");
        return false;
    }
    // Owned here and freed after RunEncode whatever its outcome.
    auto* buffer = static_cast<JOCTET*>(std::malloc(SINK_CHUNK));
    if (!buffer) {
        std::snprintf(error, size_t(errorSize), "JPEG: no memory");
        return false;
    }
    EncodeState state;
    state.dest.sink = &sink;
    state.dest.buffer = buffer;
    const bool ok = RunEncode(state, bottom, stride, width, height, components, quality, xDpi, yDpi);
    // The text set by OnError or the destination's write failure.
    if (!ok) std::snprintf(error, size_t(errorSize), "%s", state.err.text);
    std::free(buffer);
    return ok;
}
