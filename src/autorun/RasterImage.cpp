/*
 * Holds a picture as a kind (grey, own palette or RGB at a given depth) together with a
 * CPixelStore of top-down rows, and moves pixels in and out of it: from BMP files, from a device
 * context's bitmap, through rectangle copies and RGB conversion, and to a device with DIB calls.
 * CreateImage fixes the size and kind without pixels and Allocate then takes the store, so every
 * pixel access first checks HasPixels. Grey kinds share generated palettes, while palette kinds
 * keep their own, filled by SetPalette. Each draw builds a top-down device header from size,
 * depth, resolution and palette.
 */
#include "autorun/RasterImage.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "autorun/MenuStrings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dc.h"
#include "platform/os/RegularFile.h"

using plat::BITMAPINFO;
using plat::BITMAPINFOHEADER;
using plat::RGBQUAD;

namespace {

constexpr size_t kFileHeaderSize = sizeof(plat::BITMAPFILEHEADER);
constexpr size_t kInfoHeaderSize = sizeof(BITMAPINFOHEADER);
constexpr size_t kPlainPixelOffset = kFileHeaderSize + kInfoHeaderSize;  // 54
// Room for at most 256 four-byte palette entries between the headers and the rows.
constexpr size_t kMaxPixelOffset = kPlainPixelOffset + 256 * 4;          // 1078
// Byte budget for one band of rows read back by CaptureFromDc.
constexpr int kCaptureBandBytes = 262144;

struct GreyPalette {
    RGBQUAD entries[256];
    int count = 0;
};

// Levels are spread evenly: a count of 2 gives 0 and 255, 16 gives 0, 16, ... 240, and 256 gives 0
// to 255.
GreyPalette MakeGrey(int count) {
    GreyPalette p;
    p.count = count;
    int step = 256 / count;
    for (int i = 0; i < count; ++i) {
        auto v = uint8_t(count == 2 ? i * 255 : i * step);
        p.entries[i] = RGBQUAD{v, v, v, 0};
    }
    return p;
}

// Shared palettes of the grey kinds.
const GreyPalette& GreyFor(int kind) {
    // Each palette is built once, on first use; every kind other than RI_GREY2 and RI_GREY256,
    // RI_GREY16_BYTE included, gets the 16-level palette.
    static const GreyPalette grey2 = MakeGrey(2);
    static const GreyPalette grey16 = MakeGrey(16);
    static const GreyPalette grey256 = MakeGrey(256);
    switch (kind) {
    case RI_GREY2: return grey2;
    case RI_GREY256: return grey256;
    default: return grey16;
    }
}

bool IsGreyKind(int kind) {
    return kind == RI_GREY2 || kind == RI_GREY16 || kind == RI_GREY256 || kind == RI_GREY16_BYTE;
}

// Only palette kinds own a palette; the byte variant keeps 16 entries although each pixel takes a
// whole byte.
int OwnPaletteSize(int kind) {
    switch (kind) {
    case RI_PALETTE2: return 2;
    case RI_PALETTE16: return 16;
    case RI_PALETTE256: return 256;
    case RI_PALETTE16_BYTE: return 16;
    default: return 0;
    }
}

int DpiFromPelsPerMeter(int32_t ppm) {
    // There are 5000/127 pixels per metre for each dot per inch: 3780 becomes 3780 * 127 / 5000 =
    // 96 after truncation.
    return int(int64_t(ppm) * 127 / 5000);
}

int32_t PelsPerMeterFromDpi(int dpi) {
    // The reverse of the above, truncated and clamped to the header field: 96 dpi becomes 3779.
    int64_t v = int64_t(dpi) * 5000 / 127;
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// A 0 result marks an unknown kind, which CreateImage refuses.
int RasterKindBits(int kind) {
    switch (kind) {
    case RI_GREY2: case RI_PALETTE2: return 1;
    case RI_GREY16: case RI_PALETTE16: return 4;
    case RI_GREY256: case RI_GREY16_BYTE: case RI_PALETTE256: case RI_PALETTE16_BYTE: return 8;
    case RI_RGB15: return 15;
    case RI_RGB16: return 16;
    case RI_RGB24: return 24;
    case RI_RGB32: return 32;
    default: return 0;
    }
}

const FixedPaletteEntry* FixedDisplayPalette() {
    // Built once: 3 red levels of 36 green-blue pairs (108 entries), then 20 greys, then the other
    // 3 red levels (108 more).
    static const auto table = [] {
        std::vector<FixedPaletteEntry> t;
        t.reserve(FIXED_PALETTE_SIZE);
        const uint8_t levels[] = {8, 56, 104, 152, 200, 248};
        auto cube = [&](int redFrom, int redTo) {
            for (int r = redFrom; r < redTo; ++r)
                for (uint8_t g : levels)
                    for (uint8_t b : levels) t.push_back({levels[r], g, b, PC_NOCOLLAPSE});
        };
        cube(0, 3);
        const uint8_t greys[] = {64, 20, 32, 44, 96, 72, 80, 88, 112, 120,
                                 136, 144, 168, 176, 184, 208, 216, 224, 232, 240};
        for (uint8_t v : greys) t.push_back({v, v, v, PC_NOCOLLAPSE});
        cube(3, 6);
        return t;
    }();
    return table.data();
}

bool DeviceNeedsPalette(const plat::Dc& dc) {
    // Only a device that reports NUMCOLORS other than -1 and has RC_PALETTE counts as needing a
    // palette.
    return dc.GetDeviceCaps(plat::NUMCOLORS) != -1 && (dc.GetDeviceCaps(plat::RASTERCAPS) & plat::RC_PALETTE);
}

CRasterImage::CRasterImage() = default;
CRasterImage::~CRasterImage() = default;

bool CRasterImage::CreateImage(int width, int height, int kind) {
    // An unknown kind leaves the image unchanged.
    int bits = RasterKindBits(kind);
    if (bits == 0) return false;
    // Old pixels are dropped; Allocate must follow before any pixel access.
    m_pixels.reset();
    m_width = width;
    m_height = height;
    m_kind = kind;
    m_bits = bits;
    int own = OwnPaletteSize(kind);
    // A new palette has its size but a count of 0 until SetPalette fills it.
    if (own > 0) {
        m_palette = std::make_unique<Palette>();
        m_palette->size = own;
    } else {
        m_palette.reset();
    }
    return true;
}

bool CRasterImage::Allocate() {
    auto store = std::make_unique<CPixelStore>();
    if (!store->Create(m_width, m_height, m_bits)) {
        m_pixels.reset();
        return false;
    }
    m_pixels = std::move(store);
    return true;
}

bool CRasterImage::SetPalette(const RGBQUAD* entries, int count) {
    // Fails for kinds without their own palette. The count is clamped, so 20 entries offered to a
    // 16-colour image copy 16, and a negative count copies none.
    if (!m_palette || (entries == nullptr && count > 0)) return false;
    count = std::clamp(count, 0, m_palette->size);
    for (int i = 0; i < count; ++i) {
        // RGBQUAD stores blue, green, red; RasterColor keeps them as red, green, blue.
        m_palette->entries[i] = RasterColor{entries[i].rgbRed, entries[i].rgbGreen, entries[i].rgbBlue};
    }
    m_palette->count = count;
    return true;
}

int CRasterImage::PaletteSize() const {
    if (m_palette) return m_palette->size;
    if (IsGreyKind(m_kind)) return GreyFor(m_kind).count;
    return 0;
}

RGBQUAD CRasterImage::PaletteEntry(int index) const {
    // index must lie below PaletteSize; an image without its own palette reads from a shared grey
    // table.
    if (!m_palette) return GreyFor(m_kind).entries[index];
    const RasterColor& c = m_palette->entries[index];
    return RGBQUAD{c.blue, c.green, c.red, 0};
}

int CRasterImage::GetPaletteBgr(uint8_t* out, int maxEntries) const {
    int n = std::min(PaletteSize(), maxEntries);
    for (int i = 0; i < n; ++i) {
        RGBQUAD q = PaletteEntry(i);
        out[3 * i] = q.rgbBlue;
        out[3 * i + 1] = q.rgbGreen;
        out[3 * i + 2] = q.rgbRed;
    }
    // max keeps the result at 0 when maxEntries is negative.
    return std::max(n, 0);
}

bool CRasterImage::RectInside(int x, int y, int width, int height) const {
    // The rectangle must lie wholly inside and start on a byte boundary: at 1 bit x = 8 is
    // accepted and x = 3 is not, while at 4 bits any even x is accepted.
    if (!HasPixels() || x < 0 || y < 0 || width < 0 || height < 0) return false;
    if (int64_t(x) + width > m_pixels->Width() || int64_t(y) + height > m_pixels->Height()) return false;
    return (int64_t(x) * m_bits) % 8 == 0;
}

bool CRasterImage::CopyRect(int x, int y, int width, int height, uint8_t* buffer, int bufferStride,
                            bool intoImage) const {
    if (buffer == nullptr || !RectInside(x, y, width, height)) return false;
    // An empty rectangle succeeds without locking or touching the buffer.
    if (width == 0 || height == 0) return true;
    CPixelLock lock(*m_pixels);
    if (!lock.Bits()) return false;
    // For 4 bits with x = 2 and width 3 this gives an offset of 1 byte and 2 bytes per row;
    // bufferStride may differ from the image's stride.
    size_t offset = size_t(int64_t(x) * m_bits / 8);
    size_t bytes = size_t((int64_t(width) * m_bits + 7) / 8);
    for (int r = 0; r < height; ++r) {
        uint8_t* image = lock.Row(y + r) + offset;
        uint8_t* outside = buffer + int64_t(r) * bufferStride;
        if (intoImage) {
            std::memcpy(image, outside, bytes);
        } else {
            std::memcpy(outside, image, bytes);
        }
    }
    return true;
}

bool CRasterImage::ReadRect(int x, int y, int width, int height, void* buffer, int bufferStride) const {
    return CopyRect(x, y, width, height, static_cast<uint8_t*>(buffer), bufferStride, false);
}

bool CRasterImage::WriteRect(int x, int y, int width, int height, const void* buffer, int bufferStride) {
    // The buffer is only read when copying into the image.
    return CopyRect(x, y, width, height, static_cast<uint8_t*>(const_cast<void*>(buffer)), bufferStride, true);
}

bool CRasterImage::GetRowsRgb(int x, int y, int width, int height, uint8_t* buffer) const {
    // RGB24 rows are copied as they are, packed at width * 3 bytes.
    if (m_kind == RI_RGB24) return ReadRect(x, y, width, height, buffer, width * 3);
    // Apart from RGB24, only 8-bit kinds are converted; any other kind shows a message.
    if (m_bits != 8) {
        ShowMenuMessage(IDS_DEPTH_UNSUPPORTED);
        return false;
    }
    if (buffer == nullptr || !RectInside(x, y, width, height)) return false;

    uint8_t bgr[256 * 3] = {};
    GetPaletteBgr(bgr, 256);
    // 16-colour kinds keep one pixel per byte, of which only the low 4 bits count.
    uint8_t mask = PaletteSize() == 16 ? 0x0F : 0xFF;

    // Indices go to the end of the buffer and are widened front to back,
    // which never overwrites an index not yet read.
    size_t pixels = size_t(width) * size_t(height);
    // The buffer must hold width * height * 3 bytes. With 4 pixels, the indices sit at bytes 8 to
    // 11; pixel 3 writes bytes 9 to 11 only after its own index at byte 11 has been read.
    uint8_t* indices = buffer + 2 * pixels;
    if (!ReadRect(x, y, width, height, indices, width)) return false;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* c = bgr + 3 * (indices[i] & mask);
        uint8_t b = c[0], g = c[1], r = c[2];
        buffer[3 * i] = b;
        buffer[3 * i + 1] = g;
        buffer[3 * i + 2] = r;
    }
    return true;
}

bool CRasterImage::PutRowsRgb(int x, int y, int width, int height, const uint8_t* buffer) {
    // Only RGB24 images accept RGB rows.
    if (m_kind != RI_RGB24) return false;
    return WriteRect(x, y, width, height, buffer, width * 3);
}

bool CRasterImage::LoadBmp(const std::string& path) {
    std::string data;
    if (!plat::os::ReadRegularFile(path, data)) return false;
    return LoadBmp(reinterpret_cast<const uint8_t*>(data.data()), data.size());
}

bool CRasterImage::LoadBmp(const uint8_t* data, size_t size) {
    // Both headers must be present before anything is read.
    if (data == nullptr || size < kPlainPixelOffset) return false;
    // The header structures have the file's little-endian layout.
    plat::BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    std::memcpy(&file, data, sizeof file);
    std::memcpy(&info, data + kFileHeaderSize, sizeof info);
    // The two-byte BMP signature.
    if (file.bfType != 0x4D42) return false;
    uint32_t pixelOffset = file.bfOffBits;
    int32_t width = info.biWidth;
    int32_t height = info.biHeight;
    uint16_t bitCount = info.biBitCount;
    // Smaller (core) headers put other fields at these places.
    if (info.biSize < kInfoHeaderSize) return false;

    RGBQUAD palette[256];
    int paletteCount = 0;
    // A pixel offset of 54 means no palette; 118 means (118 - 54) / 4 = 16 entries, which must lie
    // within the data.
    if (pixelOffset != kPlainPixelOffset) {
        if (pixelOffset < kPlainPixelOffset || pixelOffset > kMaxPixelOffset) return false;
        paletteCount = int((pixelOffset - kPlainPixelOffset) / 4);
        if (kPlainPixelOffset + size_t(paletteCount) * 4 > size) return false;
        std::memcpy(palette, data + kPlainPixelOffset, size_t(paletteCount) * 4);
    }
    size_t rowsStart = kPlainPixelOffset + size_t(paletteCount) * 4;

    int kind;
    switch (bitCount) {
    // Without palette entries, depths 1, 4 and 8 are taken as grey.
    case 1: kind = paletteCount ? RI_PALETTE2 : RI_GREY2; break;
    case 4: kind = paletteCount ? RI_PALETTE16 : RI_GREY16; break;
    case 8: kind = paletteCount ? RI_PALETTE256 : RI_GREY256; break;
    case 24: kind = RI_RGB24; break;
    case 32: kind = RI_RGB32; break;
    default: return false;
    }
    if (info.biCompression != plat::BI_RGB) return false;

    // Top-down files and empty pictures are refused; every row must be in
    // the file before anything is allocated.
    if (width <= 0 || height <= 0) return false;
    int64_t stride = CPixelStore::StrideFor(width, bitCount);
    if (stride < 0) return false;
    // The rows must fit in what follows the palette: 3 by 2 pixels at 24 bits need 2 rows of 12
    // bytes, 24 in all.
    if (uint64_t(stride) * uint64_t(height) > size - rowsStart) return false;

    m_xDpi = DpiFromPelsPerMeter(info.biXPelsPerMeter);
    m_yDpi = DpiFromPelsPerMeter(info.biYPelsPerMeter);
    // CreateImage sets the kind and palette; on failure the image is left without pixels.
    if (!CreateImage(width, height, kind) || !Allocate()) {
        m_pixels.reset();
        return false;
    }
    // Has no effect for grey and RGB kinds, which own no palette.
    SetPalette(palette, paletteCount);

    CPixelLock lock(*m_pixels);
    if (!lock.Bits()) return false;
    const uint8_t* row = data + rowsStart;
    // File rows run bottom-up, so the first row read lands in row height - 1 of the top-down
    // store.
    for (int i = 1; i <= height; ++i, row += stride) {
        std::memcpy(lock.Row(height - i), row, size_t(stride));
    }
    return true;
}

std::vector<uint8_t> CRasterImage::DeviceHeader() const {
    // Sized for the largest header, then shrunk to what was written.
    std::vector<uint8_t> out(kMaxDeviceHeaderBytes);
    out.resize(WriteDeviceHeader(out.data()));
    return out;
}

size_t CRasterImage::WriteDeviceHeader(uint8_t* out) const {
    int colours = PaletteSize();
    // At least one colour slot is written even without a palette: RGB24 gives 40 + 4 bytes, and
    // 256 colours give 40 + 1024.
    size_t total = sizeof(BITMAPINFOHEADER) + size_t(std::max(colours, 1)) * sizeof(RGBQUAD);
    std::memset(out, 0, total);
    BITMAPINFOHEADER h;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = m_width;
    // A negative height marks the rows as top-down, matching the store.
    h.biHeight = -m_height;
    h.biPlanes = 1;
    h.biBitCount = plat::WORD(m_bits);
    h.biCompression = plat::BI_RGB;
    h.biSizeImage = 0;
    h.biXPelsPerMeter = PelsPerMeterFromDpi(m_xDpi);
    h.biYPelsPerMeter = PelsPerMeterFromDpi(m_yDpi);
    h.biClrUsed = plat::DWORD(colours);
    h.biClrImportant = 0;
    std::memcpy(out, &h, sizeof h);
    auto* quads = reinterpret_cast<RGBQUAD*>(out + sizeof h);
    for (int i = 0; i < colours; ++i) quads[i] = PaletteEntry(i);
    return total;
}

bool CRasterImage::CaptureFromDc(plat::Dc& dc, int x, int y, int width, int height) {
    // The kind must already be set, by an earlier CreateImage, to RI_GREY2 or RI_RGB24.
    const plat::Bitmap* bitmap = dc.GetCurrentBitmap();
    if (bitmap == nullptr || width <= 0 || height <= 0) return false;
    // For a window DC the coordinates are shifted by the DC's origin.
    if (dc.IsWindowDc()) {
        x += dc.Origin().x;
        y += dc.Origin().y;
    }
    if (x < 0 || y < 0 || int64_t(x) + width > bitmap->Width() || int64_t(y) + height > bitmap->Height()) {
        return false;
    }
    int kind = m_kind;
    if (kind != RI_GREY2 && kind != RI_RGB24) return false;
    int bits = kind == RI_GREY2 ? 1 : 24;
    // At 1 bit, x must be a multiple of 8 so that the column offset is a whole byte.
    if (bits == 1 && x % 8 != 0) return false;
    if (!CreateImage(width, height, kind) || !Allocate()) return false;

    int fullStride = int(plat::DibStride(bitmap->Width(), bits));
    // Each band reads full bitmap rows within the byte budget: 640 pixels at 24 bits are 1920
    // bytes per row, giving 136 rows per band.
    int bandRows = std::max(1, kCaptureBandBytes / fullStride);
    std::vector<uint8_t> band(size_t(fullStride) * size_t(std::min(bandRows, height)));
    std::vector<uint8_t> infoBytes(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
    size_t columnOffset = size_t(x) * size_t(bits) / 8;

    for (int top = 0; top < height; top += bandRows) {
        int rows = std::min(bandRows, height - top);
        info->bmiHeader = BITMAPINFOHEADER{};
        info->bmiHeader.biWidth = bitmap->Width();
        info->bmiHeader.biHeight = -bitmap->Height();  // top-down: scans count from the top
        info->bmiHeader.biBitCount = plat::WORD(bits);
        // Any band that returns fewer rows than asked drops the pixels and fails the whole
        // capture.
        if (plat::GetDIBits(*bitmap, plat::UINT(y + top), plat::UINT(rows), band.data(), info,
                            plat::DIB_RGB_COLORS) != rows) {
            m_pixels.reset();
            return false;
        }
        // The band's rows are cut at the byte column of x and written to image rows top onwards.
        WriteRect(0, top, width, rows, band.data() + columnOffset, fullStride);
    }
    return true;
}

template <typename DrawFn>
bool CRasterImage::WithDeviceBits(plat::Dc& dc, const DrawFn& draw) const {
    if (!HasPixels()) return false;
    // The header is built on the stack, aligned for BITMAPINFO, for each draw.
    alignas(BITMAPINFO) uint8_t header[kMaxDeviceHeaderBytes];
    WriteDeviceHeader(header);
    std::optional<plat::DcStateSaver> saved;
    // Our displays are true colour; a palette device would get the fixed
    // display palette realised around the draw.
    if (DeviceNeedsPalette(dc)) saved.emplace(dc);
    CPixelLock lock(*m_pixels);
    if (!lock.Bits()) return false;
    // The pixels stay locked only while draw runs and are unlocked as the function returns.
    return draw(lock.Bits(), reinterpret_cast<const BITMAPINFO*>(header));
}

bool CRasterImage::DrawUnscaled(plat::Dc& dc, int xDest, int yDest, int width, int height, int xSrc,
                                int ySrc) const {
    return WithDeviceBits(dc, [&](const void* bits, const BITMAPINFO* info) {
        return dc.SetDIBitsToDevice(xDest, yDest, plat::DWORD(std::max(width, 0)), plat::DWORD(std::max(height, 0)),
                                    xSrc, ySrc, 0, plat::UINT(m_height), bits, info, plat::DIB_RGB_COLORS) > 0;
    });
}

bool CRasterImage::Draw(plat::Dc& dc, const plat::RECT& dest, const plat::RECT& src) const {
    return WithDeviceBits(dc, [&](const void* bits, const BITMAPINFO* info) {
        // COLORONCOLOR drops rows and columns when shrinking instead of blending them; the earlier
        // mode is restored afterwards.
        int oldMode = dc.SetStretchBltMode(plat::COLORONCOLOR);
        int rows = dc.StretchDIBits(dest.left, dest.top, dest.Width(), dest.Height(), src.left, src.top,
                                    src.Width(), src.Height(), bits, info, plat::DIB_RGB_COLORS, plat::SRCCOPY);
        dc.SetStretchBltMode(oldMode);
        return rows > 0;
    });
}
