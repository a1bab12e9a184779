/*
 * Keeps a picture in one allocated block laid out as a device-independent bitmap: a copy of the
 * header, a palette of biClrUsed entries, then the padded pixel rows. m_head mirrors the block's
 * header and is copied back whenever it changes. The alpha and selection buffers are allocated on
 * their own. Decoding and the Flip and Mirror operations build a separate picture and move it in
 * with Transfer only on success, so a failure leaves the current picture as it was. m_info holds
 * the type, resolution, colours and the last error text across those moves.
 */
#include "image/DibImage.h"

#include <cstdlib>
#include <cstring>

#include "image/FileStream.h"
#include "image/ImageCodecs.h"
#include "image/MemoryStream.h"

using plat::RGBQUAD;

namespace {

constexpr char UNSUPPORTED[] = "Unsupported operation for this format";

// Depths round up to the next supported one: 2 gives 4, 5 gives 8, and 16 or 32 gives 24.
int RoundBpp(int bpp) {
    if (bpp <= 1) return 1;
    if (bpp <= 4) return 4;
    if (bpp <= 8) return 8;
    return 24;
}

}  // namespace

// Only the type is set; there is no picture until Create or a decode succeeds.
CDibImage::CDibImage(int type) { m_info.type = type; }

CDibImage::~CDibImage() { FreeAll(); }

// Frees all three buffers and resets the header, but m_info (type, resolution, last error) stays.
void CDibImage::FreeAll() {
    std::free(m_dib);
    std::free(m_alpha);
    std::free(m_selection);
    m_dib = nullptr;
    m_alpha = nullptr;
    m_selection = nullptr;
    m_dibSize = 0;
    m_head = plat::BITMAPINFOHEADER{};
}

void CDibImage::Destroy() { FreeAll(); }

// The old picture is dropped first, so a failed Create leaves the object empty.
void* CDibImage::Create(int width, int height, int bpp, int type) {
    FreeAll();
    if (width <= 0 || height <= 0) {
        SetLastError("CDibImage::Create : width and height must be greater than zero");
        return nullptr;
    }
    bpp = RoundBpp(bpp);
    // Both the row bytes times the height and the pixel count are checked in 64 bits against
    // MAX_PIXEL_BYTES before anything is allocated.
    uint64_t stride = uint64_t(plat::DibStride(width, bpp));
    uint64_t pixels = stride * uint64_t(height);
    if (pixels > MAX_PIXEL_BYTES || uint64_t(width) * uint64_t(height) > MAX_PIXEL_BYTES) {
        SetLastError("CDibImage::Create : picture too large");
        return nullptr;
    }
    // Paletted depths always get the full palette: 4 bits gives 16 entries, 64 bytes.
    int colors = bpp <= 8 ? (1 << bpp) : 0;
    size_t size = sizeof(plat::BITMAPINFOHEADER) + size_t(colors) * sizeof(RGBQUAD) + size_t(pixels);
    // calloc zeroes the palette and pixels; the RLE decoder and MakeBlankCopy rely on zeroed
    // pixels.
    m_dib = static_cast<uint8_t*>(std::calloc(1, size));
    if (!m_dib) {
        SetLastError("CDibImage::Create : no memory");
        return nullptr;
    }
    m_dibSize = size;
    m_info.type = type;
    m_head = plat::BITMAPINFOHEADER{};
    m_head.biWidth = width;
    m_head.biHeight = height;
    m_head.biBitCount = uint16_t(bpp);
    // biClrUsed always holds the full palette size, and GetNumColors and GetBits read it.
    m_head.biSizeImage = uint32_t(pixels);
    m_head.biClrUsed = uint32_t(colors);
    // The resolution comes from m_info, so a resolution set before Create is kept.
    m_head.biXPelsPerMeter = int32_t(m_info.xDpi * INCHES_PER_METRE + 0.5);
    m_head.biYPelsPerMeter = int32_t(m_info.yDpi * INCHES_PER_METRE + 0.5);
    // The block's header is a copy; later changes to m_head must be copied in again, as SetXDpi
    // and SetYDpi do.
    std::memcpy(m_dib, &m_head, sizeof(m_head));
    return m_dib;
}

int CDibImage::GetEffWidth() const {
    // Create keeps a row within MAX_PIXEL_BYTES, so it fits an int.
    return m_dib ? int(plat::DibStride(m_head.biWidth, m_head.biBitCount)) : 0;
}

// Pixels follow the header and palette: an 8-bit picture's rows start 256 * 4 bytes past the
// header.
uint8_t* CDibImage::GetBits() const {
    if (!m_dib) return nullptr;
    return m_dib + sizeof(plat::BITMAPINFOHEADER) + size_t(GetNumColors()) * sizeof(RGBQUAD);
}

RGBQUAD* CDibImage::GetPalette() const {
    // A 24-bit picture has no palette and gets null.
    if (!m_dib || GetNumColors() == 0) return nullptr;
    return reinterpret_cast<RGBQUAD*>(m_dib + sizeof(plat::BITMAPINFOHEADER));
}

int CDibImage::GetNumColors() const { return m_dib ? int(m_head.biClrUsed) : 0; }

// An index outside the palette is ignored.
void CDibImage::SetPaletteColor(int index, RGBQUAD color) {
    RGBQUAD* pal = GetPalette();
    if (pal && index >= 0 && index < GetNumColors()) pal[index] = color;
}

// Gray levels are spaced evenly: 16 colours give 0, 17, 34 and so on up to 255; 2 colours give 0
// and 255.
void CDibImage::SetGrayPalette() {
    int n = GetNumColors();
    for (int i = 0; i < n; ++i) {
        auto v = uint8_t(i * 255 / (n - 1));
        SetPaletteColor(i, RGBQUAD{v, v, v, 0});
    }
}

// Only that exact ramp counts, so a reordered gray palette or any 24-bit picture returns false.
bool CDibImage::IsGrayScale() const {
    int n = GetNumColors();
    const RGBQUAD* pal = GetPalette();
    if (!pal || n == 0) return false;
    for (int i = 0; i < n; ++i) {
        if (pal[i].rgbBlue != i * 255 / (n - 1) || pal[i].rgbGreen != pal[i].rgbBlue ||
            pal[i].rgbRed != pal[i].rgbBlue)
            return false;
    }
    return true;
}

// Text longer than the buffer is cut; null gives an empty message.
void CDibImage::SetLastError(const char* text) {
    std::snprintf(m_info.lastError, sizeof(m_info.lastError), "%s", text ? text : "");
}

void CDibImage::SetXDpi(int dpi) {
    // A resolution of 0 or less becomes 72.
    if (dpi <= 0) dpi = 72;
    m_info.xDpi = dpi;
    m_head.biXPelsPerMeter = int32_t(dpi * INCHES_PER_METRE + 0.5);
    if (m_dib) std::memcpy(m_dib, &m_head, sizeof(m_head));
}

void CDibImage::SetYDpi(int dpi) {
    if (dpi <= 0) dpi = 72;
    m_info.yDpi = dpi;
    m_head.biYPelsPerMeter = int32_t(dpi * INCHES_PER_METRE + 0.5);
    if (m_dib) std::memcpy(m_dib, &m_head, sizeof(m_head));
}

// The palette entry at transIndex when it is a valid index, otherwise the background colour.
RGBQUAD CDibImage::GetTransColor() const {
    const RGBQUAD* pal = GetPalette();
    if (pal && m_info.transIndex >= 0 && m_info.transIndex < GetNumColors())
        return pal[m_info.transIndex];
    return m_info.bkgndColor;
}

// Reuses an existing alpha buffer and makes every pixel opaque (255). Rows are one byte per pixel,
// with no padding.
bool CDibImage::AlphaCreate() {
    if (!m_dib) return false;
    if (!m_alpha) {
        m_alpha = static_cast<uint8_t*>(std::malloc(size_t(GetWidth()) * size_t(GetHeight())));
        if (!m_alpha) return false;
    }
    std::memset(m_alpha, 255, size_t(GetWidth()) * size_t(GetHeight()));
    return true;
}

void CDibImage::AlphaDelete() {
    std::free(m_alpha);
    m_alpha = nullptr;
}

// Coordinates outside the picture, or no alpha buffer, give null.
uint8_t* CDibImage::AlphaGetPointer(int x, int y) const {
    if (!m_alpha || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return nullptr;
    return m_alpha + size_t(y) * size_t(GetWidth()) + size_t(x);
}

// Without alpha, or outside the picture, a pixel reads as opaque.
uint8_t CDibImage::AlphaGet(int x, int y) const {
    const uint8_t* p = AlphaGetPointer(x, y);
    return p ? *p : 255;
}

// Takes other's buffers and info and leaves it empty. Transferring to itself returns at once,
// since FreeAll would otherwise free the very buffers to be taken.
void CDibImage::Transfer(CDibImage& other) {
    if (&other == this) return;
    FreeAll();
    m_dib = other.m_dib;
    m_dibSize = other.m_dibSize;
    m_head = other.m_head;
    m_info = other.m_info;
    m_alpha = other.m_alpha;
    m_selection = other.m_selection;
    other.m_dib = nullptr;
    other.m_alpha = nullptr;
    other.m_selection = nullptr;
    // The pointers are nulled first, so this only resets other's header and size and frees nothing
    // twice.
    other.FreeAll();
}

// The caller's buffer is only read through the stream and stays the caller's.
bool CDibImage::Decode(const uint8_t* buffer, size_t size, int type) {
    if (!buffer) {
        SetLastError("CDibImage::Decode : no buffer");
        return false;
    }
    CMemoryStream stream(buffer, size);
    return Decode(stream, type);
}

bool CDibImage::Decode(FILE* fp, int type) {
    if (!fp) {
        SetLastError("CDibImage::Decode : no stream");
        return false;
    }
    CFileStream stream(fp);
    return Decode(stream, type);
}

bool CDibImage::Load(const char* path, int type) {
    CFileStream stream(nullptr);
    if (!path || !stream.Open(path, "rb")) {
        SetLastError("CDibImage::Load : cannot open the file");
        return false;
    }
    return Decode(stream, type);
}

// Decodes into a temporary picture carrying the frame index, so a failure leaves this picture
// untouched and only its error text changes.
bool CDibImage::Decode(CImageStream& stream, int type) {
    CDibImage decoded(type);
    decoded.m_info.frameIndex = m_info.frameIndex;
    bool ok = false;
    switch (type) {
        case IMAGE_TYPE_BMP: ok = BmpDecode(decoded, stream); break;
        case IMAGE_TYPE_JPEG: ok = JpegDecode(decoded, stream); break;
        case IMAGE_TYPE_PNG: ok = PngDecode(decoded, stream); break;
        default: decoded.SetLastError(UNSUPPORTED); break;
    }
    // The codec must succeed and leave a valid picture.
    if (ok && decoded.IsValid()) {
        decoded.m_info.type = type;
        Transfer(decoded);
        return true;
    }
    // The codec's own error text is kept, with a generic one when it left none.
    SetLastError(decoded.m_info.lastError[0] ? decoded.m_info.lastError : "Decode failed");
    return false;
}

bool CDibImage::Encode(FILE* fp, int type) {
    if (!fp) {
        SetLastError("CDibImage::Encode : no stream");
        return false;
    }
    CFileStream stream(fp);
    return Encode(stream, type);
}

bool CDibImage::Encode(CImageStream& stream, int type) {
    // The codecs write their error text here, sized like lastError.
    char error[sizeof(m_info.lastError)] = {};
    bool ok = false;
    // WMF is refused before the check for a picture.
    if (type == IMAGE_TYPE_WMF) {
        SetLastError("Save WMF not supported");
        return false;
    }
    if (!m_dib) {
        SetLastError("CDibImage::Encode : no picture");
        return false;
    }
    switch (type) {
        case IMAGE_TYPE_BMP: ok = BmpEncode(*this, stream, error, sizeof(error)); break;
        case IMAGE_TYPE_JPEG: ok = JpegEncode(*this, stream, error, sizeof(error)); break;
        case IMAGE_TYPE_PNG: ok = PngEncode(*this, stream, error, sizeof(error)); break;
        default: std::snprintf(error, sizeof(error), "%s", UNSUPPORTED); break;
    }
    if (!ok) SetLastError(error[0] ? error : "Encode failed");
    return ok;
}

bool CDibImage::Save(const char* path, int type) {
    CFileStream stream(nullptr);
    if (!path || !stream.Open(path, "wb")) {
        SetLastError("CDibImage::Save : cannot create the file");
        return false;
    }
    bool ok = Encode(stream, type);
    // Close runs before the test of ok, so the file is always closed, and a failed close fails the
    // save even when encoding worked.
    return stream.Close() && ok;
}

// Makes copy the same size, depth and type, with this header, palette and info, zeroed pixels and
// an opaque alpha buffer when this picture has one. It sets this picture's error on failure.
bool CDibImage::MakeBlankCopy(CDibImage& copy, const char* operation) {
    char text[96];
    if (!m_dib) {
        std::snprintf(text, sizeof(text), "CDibImage::%s : no picture", operation);
        SetLastError(text);
        return false;
    }
    if (!copy.Create(GetWidth(), GetHeight(), GetBpp(), m_info.type) || (m_alpha && !copy.AlphaCreate())) {
        std::snprintf(text, sizeof(text), "CDibImage::%s : no memory", operation);
        SetLastError(text);
        return false;
    }
    copy.m_info = m_info;
    copy.m_head = m_head;
    // GetBits() - m_dib is the header plus palette bytes.
    std::memcpy(copy.m_dib, m_dib, size_t(GetBits() - m_dib));
    return true;
}

bool CDibImage::Flip() {
    CDibImage copy(m_info.type);
    if (!MakeBlankCopy(copy, "Flip")) return false;
    size_t stride = size_t(GetEffWidth());
    int h = GetHeight();
    for (int y = 0; y < h; ++y)
        std::memcpy(copy.GetBits() + size_t(h - 1 - y) * stride, GetBits() + size_t(y) * stride, stride);
    if (m_alpha) {
        size_t w = size_t(GetWidth());
        for (int y = 0; y < h; ++y)
            std::memcpy(copy.m_alpha + size_t(h - 1 - y) * w, m_alpha + size_t(y) * w, w);
    }
    Transfer(copy);
    return true;
}

bool CDibImage::Mirror() {
    CDibImage copy(m_info.type);
    if (!MakeBlankCopy(copy, "Mirror")) return false;
    size_t stride = size_t(GetEffWidth());
    int w = GetWidth();
    int h = GetHeight();
    int bpp = GetBpp();
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = GetBits() + size_t(y) * stride;
        uint8_t* dst = copy.GetBits() + size_t(y) * stride;
        if (bpp == 24) {
            for (int x = 0; x < w; ++x) std::memcpy(dst + 3 * (w - 1 - x), src + 3 * x, 3);
        } else if (bpp == 8) {
            for (int x = 0; x < w; ++x) dst[w - 1 - x] = src[x];
        } else {
            // perByte is 8 at 1 bit and 2 at 4 bits, and the leftmost pixel sits in the highest
            // bits: at 4 bits x = 0 uses shift 4 and x = 1 shift 0.
            int perByte = 8 / bpp;
            int mask = (1 << bpp) - 1;
            for (int x = 0; x < w; ++x) {
                int shift = 8 - bpp * (x % perByte + 1);
                int index = (src[x / perByte] >> shift) & mask;
                int to = w - 1 - x;
                int toShift = 8 - bpp * (to % perByte + 1);
                // The target bits are cleared before the index is set.
                dst[to / perByte] = uint8_t((dst[to / perByte] & ~(mask << toShift)) | (index << toShift));
            }
        }
    }
    if (m_alpha) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                copy.m_alpha[size_t(y) * w + size_t(w - 1 - x)] = m_alpha[size_t(y) * w + size_t(x)];
    }
    Transfer(copy);
    return true;
}

RGBQUAD CDibImage::GetPixelColor(int x, int y) const {
    RGBQUAD result = m_info.bkgndColor;
    const RGBQUAD* pal = GetPalette();
    // Outside the picture, or with no picture, the result is what GetTransColor gives.
    if (!m_dib || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) {
        if (pal && m_info.transIndex >= 0 && m_info.transIndex < GetNumColors()) return pal[m_info.transIndex];
        return result;
    }
    // y counts rows in the order they are stored in the block.
    const uint8_t* row = GetBits() + size_t(y) * size_t(GetEffWidth());
    int bpp = GetBpp();
    if (bpp == 24) {
        result.rgbBlue = row[3 * x];
        result.rgbGreen = row[3 * x + 1];
        result.rgbRed = row[3 * x + 2];
        // The reserved byte comes from the background colour.
        result.rgbReserved = m_info.bkgndColor.rgbReserved;
        return result;
    }
    // At 1 bit, x = 10 reads byte 1 with shift 8 - (2 + 1) = 5.
    int perByte = 8 / bpp;
    int shift = 8 - bpp * (x % perByte + 1);
    int index = (row[x / perByte] >> shift) & ((1 << bpp) - 1);
    // An index past the palette gives the background colour.
    return pal && index < GetNumColors() ? pal[index] : result;
}
