#include "image/DibImage.h"

#include <cstdlib>
#include <cstring>

#include "image/FileStream.h"
#include "image/ImageCodecs.h"
#include "image/MemoryStream.h"

using plat::RGBQUAD;

namespace {

constexpr char UNSUPPORTED[] = "Unsupported operation for this format";

}  // namespace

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
    if (ok && decoded.IsValid()) {
        decoded.m_info.type = type;
        Transfer(decoded);
        return true;
    }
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
    char error[sizeof(m_info.lastError)] = {};
    bool ok = false;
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
    return stream.Close() && ok;
}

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
            int perByte = 8 / bpp;
            int mask = (1 << bpp) - 1;
            for (int x = 0; x < w; ++x) {
                int shift = 8 - bpp * (x % perByte + 1);
                int index = (src[x / perByte] >> shift) & mask;
                int to = w - 1 - x;
                int toShift = 8 - bpp * (to % perByte + 1);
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
