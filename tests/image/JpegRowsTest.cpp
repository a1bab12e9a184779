// JPEG straight into and out of caller's rows: the turned decode equals the
// picture object's decode followed by its Mirror and Flip, byte for byte;
// grey pictures come out as grey BGR; bad input and refusals fail cleanly;
// the encoder's output reaches the sink in order and a failing sink stops it.
#include "image/JpegRows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "image/DibImage.h"
#include "image/MemoryStream.h"

namespace {

// Odd sizes: the mirror's middle pixel and the rows' padding both show.
constexpr int W = 37;
constexpr int H = 23;

// Encodes with the picture object's own JPEG path; the last test expects EncodeJpegRows to give
// these exact bytes.
std::vector<uint8_t> Jpeg(CDibImage& image) {
    CMemoryStream out;
    EXPECT_TRUE(image.Encode(out, IMAGE_TYPE_JPEG)) << image.GetLastError();
    return std::vector<uint8_t>(out.Data(), out.Data() + out.Size());
}

// Each channel comes from x, y or x*y, so rows and columns all differ and a wrong mirror or flip
// changes the comparison.
std::vector<uint8_t> ColourJpeg() {
    CDibImage image;
    image.Create(W, H, 24, IMAGE_TYPE_BMP);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = image.GetBits() + size_t(y) * image.GetEffWidth() + 3 * x;
            p[0] = uint8_t(x * 7);
            p[1] = uint8_t(y * 11);
            p[2] = uint8_t((x * y) & 0xFF);
        }
    return Jpeg(image);
}

// The rows of a 24-bit picture of the same size, with room to spare after
// each row that must stay untouched.
struct Rows {
    // The SPARE bytes after each row's 3*w pixel bytes are preset to GUARD; any write past a row's
    // pixels changes them.
    static constexpr size_t SPARE = 5;
    static constexpr uint8_t GUARD = 0xA5;
    size_t stride = 0;
    std::vector<uint8_t> bytes;
    int width = 0, height = 0;

    // The decoder calls this with the picture size: it records the size, fills h rows of stride
    // bytes with GUARD and returns the first row and the stride. It captures this, so the Rows
    // object must outlive the decode.
    BgrRowsProvider Provider() {
        return [this](int w, int h) {
            width = w;
            height = h;
            stride = size_t(w) * 3 + SPARE;
            bytes.assign(stride * size_t(h), GUARD);
            return BgrRows{bytes.data(), stride};
        };
    }
    // Row 0 is matched with the picture's bottom row, so the rows are laid out bottom-up as in
    // CDibImage.
    const uint8_t* Row(int fromBottom) const { return bytes.data() + size_t(fromBottom) * stride; }
};

// Compares only the w*3 pixel bytes of each row, since the two strides differ, then checks that
// every spare byte still holds GUARD.
bool SameRows(const Rows& rows, const CDibImage& image) {
    for (int y = 0; y < image.GetHeight(); ++y) {
        const uint8_t* ours = rows.Row(y);
        const uint8_t* theirs = image.GetBits() + size_t(y) * image.GetEffWidth();
        if (std::memcmp(ours, theirs, size_t(image.GetWidth()) * 3) != 0) return false;
        for (size_t i = 0; i < Rows::SPARE; ++i)
            if (ours[size_t(image.GetWidth()) * 3 + i] != Rows::GUARD) return false;
    }
    return true;
}

TEST(JpegRows, TurnedDecodeEqualsDecodeThenMirrorAndFlip) {
    const std::vector<uint8_t> jpeg = ColourJpeg();
    // Each turn value from 0 to 3 is passed as is; the expected picture gets Mirror for the
    // JPEG_TURN_MIRROR bit and then Flip for JPEG_TURN_UPSIDE_DOWN.
    for (int turn = 0; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        CDibImage expected;
        ASSERT_TRUE(expected.Decode(jpeg.data(), jpeg.size(), IMAGE_TYPE_JPEG));
        if (turn & JPEG_TURN_MIRROR) {
            ASSERT_TRUE(expected.Mirror());
        }
        if (turn & JPEG_TURN_UPSIDE_DOWN) {
            ASSERT_TRUE(expected.Flip());
        }

        Rows rows;
        char error[200] = "";
        // On failure the decoder writes its reason into error, which is shown as the assertion
        // message.
        ASSERT_TRUE(DecodeJpegBgr(jpeg.data(), jpeg.size(), turn, rows.Provider(), error, sizeof error)) << error;
        EXPECT_EQ(rows.width, W);
        EXPECT_EQ(rows.height, H);
        EXPECT_TRUE(SameRows(rows, expected));
    }
}

TEST(JpegRows, GreyPicturesComeOutAsGreyBgr) {
    CDibImage grey;
    grey.Create(W, H, 8, IMAGE_TYPE_BMP);
    grey.SetGrayPalette();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) grey.GetBits()[size_t(y) * grey.GetEffWidth() + x] = uint8_t(x * 6 + y);
    const std::vector<uint8_t> jpeg = Jpeg(grey);
    CDibImage decoded;
    ASSERT_TRUE(decoded.Decode(jpeg.data(), jpeg.size(), IMAGE_TYPE_JPEG));
    // The picture object keeps the grey JPEG at 8 bits, so each of its values v must appear in all
    // three bytes of the matching row pixel.
    ASSERT_EQ(decoded.GetBpp(), 8);

    Rows rows;
    char error[200] = "";
    ASSERT_TRUE(DecodeJpegBgr(jpeg.data(), jpeg.size(), 0, rows.Provider(), error, sizeof error)) << error;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint8_t v = decoded.GetBits()[size_t(y) * decoded.GetEffWidth() + x];
            const uint8_t* p = rows.Row(y) + 3 * x;
            ASSERT_TRUE(p[0] == v && p[1] == v && p[2] == v) << x << "," << y;
        }
}

// Builds an 8 x 8 four-channel CMYK JPEG straight with libjpeg, every sample 128. jpeg_mem_dest
// allocates the output buffer and sets its size when compression finishes; the bytes are copied
// into a vector and the buffer released with free.
std::vector<uint8_t> CmykJpeg() {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = 8;
    cinfo.image_height = 8;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(32, 128);
    // next_scanline counts rows written; the same 32-byte row (8 pixels x 4 samples) is written
    // eight times.
    while (cinfo.next_scanline < 8) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

TEST(JpegRows, BadInputAndRefusalsFail) {
    const std::vector<uint8_t> jpeg = ColourJpeg();
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        bool refuse;
        const char* error;
    };
    // error is a fragment the message must contain; the empty fragment matches any text, so those
    // cases only require some message.
    const Case cases[] = {
        {"cut short", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2), false, ""},
        {"not a JPEG", std::vector<uint8_t>(100, 7), false, ""},
        {"empty", {}, false, ""},
        {"CMYK", CmykJpeg(), false, "CMYK"},
        {"refused by the provider", jpeg, true, "no rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        std::vector<uint8_t> room(size_t(W) * H * 3);
        // The provider counts its calls; when refusing it returns an empty BgrRows, which must
        // fail the decode with a message containing "no rows". room holds W*H*3 bytes, enough for
        // either picture at stride w*3.
        const BgrRowsProvider provider = [&](int w, int) {
            ++asked;
            return c.refuse ? BgrRows{} : BgrRows{room.data(), size_t(w) * 3};
        };
        char error[200] = "";
        EXPECT_FALSE(DecodeJpegBgr(c.data.data(), c.data.size(), 0, provider, error, sizeof error));
        EXPECT_NE(error[0], '\0');
        EXPECT_NE(std::string(error).find(c.error), std::string::npos) << error;
        // The provider may be asked at most once per decode.
        EXPECT_LE(asked, 1);
    }
}

TEST(JpegRows, EncodedBytesReachTheSinkAndAFailingSinkStopsTheEncoder) {
    CDibImage image;
    ASSERT_TRUE(image.Create(1200, 900, 24, IMAGE_TYPE_BMP));
    // i times a large constant, shifted and cut to a byte, gives a noise-like fill that makes the
    // encoded output large.
    for (size_t i = 0; i < size_t(image.GetEffWidth()) * 900; ++i) image.GetBits()[i] = uint8_t(i * 2654435761u >> 24);
    image.SetJpegQuality(100);
    const std::vector<uint8_t> viaImage = Jpeg(image);

    std::vector<uint8_t> collected;
    int pieces = 0;
    const JpegSink sink = [&](const uint8_t* data, size_t size) {
        ++pieces;
        collected.insert(collected.end(), data, data + size);
        return true;
    };
    char error[200] = "";
    // Same rows and stride as the picture, 3 bytes per pixel, quality 100 and the 72 dpi default
    // in both directions, so the output must equal viaImage byte for byte.
    ASSERT_TRUE(EncodeJpegRows(image.GetBits(), size_t(image.GetEffWidth()), 1200, 900, 3, 100, 72, 72, sink, error,
                               sizeof error))
        << error;
    EXPECT_EQ(collected, viaImage);
    EXPECT_GT(pieces, 1);  // noise at quality 100 takes more than one piece

    int calls = 0;
    // The sink accepts the first piece and refuses the second (++calls < 2 is false at 2); the
    // encoder must stop there, leaving calls at 2, and report an error mentioning "write".
    const JpegSink full = [&](const uint8_t*, size_t) { return ++calls < 2; };
    EXPECT_FALSE(EncodeJpegRows(image.GetBits(), size_t(image.GetEffWidth()), 1200, 900, 3, 100, 72, 72, full, error,
                                sizeof error));
    EXPECT_EQ(calls, 2);
    EXPECT_NE(std::string(error).find("write"), std::string::npos) << error;
}

}  // namespace
