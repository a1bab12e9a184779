// The pixel buffer of a picture: a packed DIB (header, palette, bottom-up
// rows) with an optional alpha plane, its resolution, transparent colour and
// last error. The codecs fill and read this and nothing more; CDibImage is
// the picture built on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Types.h"
#include "platform/gfx/GfxDefs.h"

// Image type codes: the codec Decode, Encode and Load use.
constexpr int IMAGE_TYPE_BMP = 0;
constexpr int IMAGE_TYPE_GIF = 1;
constexpr int IMAGE_TYPE_JPEG = 2;
constexpr int IMAGE_TYPE_PNG = 3;
constexpr int IMAGE_TYPE_ICO = 4;
constexpr int IMAGE_TYPE_TIFF = 5;
constexpr int IMAGE_TYPE_TGA = 6;
constexpr int IMAGE_TYPE_PCX = 7;
constexpr int IMAGE_TYPE_WBMP = 8;
constexpr int IMAGE_TYPE_WMF = 9;

// Resolution is kept in dots per inch and stored in pixels per metre.
constexpr double INCHES_PER_METRE = 39.3700787;

struct DIBIMAGEINFO {
    int type = IMAGE_TYPE_BMP;
    uint8_t jpegQuality = 75;
    int32_t xDpi = 72;
    int32_t yDpi = 72;
    int32_t transIndex = -1;
    plat::RGBQUAD bkgndColor{};
    uint8_t alphaMax = 255;
    bool enabled = true;
    bool alphaPaletteEnabled = false;
    int frameIndex = 0;
    int numFrames = 0;
    char lastError[256] = {};
};

class CDibPixels {
public:
    explicit CDibPixels(int type = IMAGE_TYPE_BMP);
    ~CDibPixels();
    CDibPixels(const CDibPixels&) = delete;
    CDibPixels& operator=(const CDibPixels&) = delete;

    // Discards the picture; bpp is rounded up to 1, 4, 8 or 24. Returns the
    // DIB block, or null when the size is absurd or memory runs out.
    void* Create(int width, int height, int bpp, int type);
    void Destroy();

    // y counts rows from the bottom, as the DIB stores them.
    plat::RGBQUAD GetPixelColor(int x, int y) const;
    // Takes over every block and the information of `other`, leaving it empty.
    void Transfer(CDibPixels& other);

    bool IsValid() const { return m_dib != nullptr; }
    int GetWidth() const { return m_head.biWidth; }
    int GetHeight() const { return m_head.biHeight; }
    int GetBpp() const { return m_head.biBitCount; }
    int GetType() const { return m_info.type; }
    // Bytes per stored row, padded to 32 bits.
    int GetEffWidth() const;
    // First stored row (the bottom row of the picture).
    uint8_t* GetBits() const;
    plat::RGBQUAD* GetPalette() const;
    int GetNumColors() const;
    void SetPaletteColor(int index, plat::RGBQUAD color);
    void SetGrayPalette();
    bool IsGrayScale() const;
    // The packed DIB: header, palette, rows.
    const void* GetDIB() const { return m_dib; }
    size_t GetDIBSize() const { return m_dibSize; }

    uint8_t GetJpegQuality() const { return m_info.jpegQuality; }
    void SetJpegQuality(uint8_t quality) { m_info.jpegQuality = quality; }
    const char* GetLastError() const { return m_info.lastError; }
    void SetLastError(const char* text);
    void Enable(bool enable = true) { m_info.enabled = enable; }
    bool IsEnabled() const { return m_info.enabled; }
    int GetXDpi() const { return m_info.xDpi; }
    int GetYDpi() const { return m_info.yDpi; }
    void SetXDpi(int dpi);
    void SetYDpi(int dpi);
    int GetTransIndex() const { return m_info.transIndex; }
    void SetTransIndex(int index) { m_info.transIndex = index; }
    plat::RGBQUAD GetTransColor() const;
    void SetTransColor(plat::RGBQUAD color) { m_info.bkgndColor = color; }
    uint8_t GetAlphaMax() const { return m_info.alphaMax; }
    void SetAlphaMax(uint8_t value) { m_info.alphaMax = value; }
    bool IsAlphaPaletteEnabled() const { return m_info.alphaPaletteEnabled; }
    void AlphaPaletteEnable(bool enable = true) { m_info.alphaPaletteEnabled = enable; }
    int GetFrame() const { return m_info.frameIndex; }
    void SetFrame(int index) { m_info.frameIndex = index; }
    int GetNumFrames() const { return m_info.numFrames; }

    // Alpha plane: one byte per pixel, rows bottom-up like the DIB.
    bool AlphaCreate();
    void AlphaDelete();
    bool HasAlpha() const { return m_alpha != nullptr; }
    uint8_t* AlphaGetPointer(int x = 0, int y = 0) const;
    uint8_t AlphaGet(int x, int y) const;

    // Pictures larger than this many bytes of pixels are refused, so a
    // hostile header cannot make a codec allocate without bound.
    static constexpr size_t MAX_PIXEL_BYTES = size_t(1) << 28;

protected:
    void FreeAll();

    uint8_t* m_dib = nullptr;
    size_t m_dibSize = 0;
    plat::BITMAPINFOHEADER m_head{};
    DIBIMAGEINFO m_info;
    uint8_t* m_alpha = nullptr;
    uint8_t* m_selection = nullptr;
};
