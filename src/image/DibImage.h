// The application's picture: its pixels (CDibPixels), its codecs (BMP, JPEG,
// PNG), transformations and its drawing onto a device context.
#pragma once

#include <cstdint>
#include <cstdio>

#include "image/DibPixels.h"

class CImageStream;

namespace plat {
class Bitmap;
class Dc;
}  // namespace plat

class CDibImage : public CDibPixels {
public:
    explicit CDibImage(int type = IMAGE_TYPE_BMP) : CDibPixels(type) {}

    bool Decode(const uint8_t* buffer, size_t size, int type);
    bool Decode(FILE* fp, int type);
    bool Decode(CImageStream& stream, int type);
    bool Load(const char* path, int type);
    bool Encode(FILE* fp, int type);
    bool Encode(CImageStream& stream, int type);
    // Writes the picture to a new file (convenience over Encode).
    bool Save(const char* path, int type);

    // Returns 1 when drawn, 0 when nothing was drawn. cx or cy negative: the
    // picture's own size.
    int Draw(plat::Dc* dc, int x, int y, int cx = -1, int cy = -1,
             const plat::RECT* clip = nullptr);
    bool CreateFromHBITMAP(const plat::Bitmap* bitmap);

    bool Flip();
    bool Mirror();

private:
    // A picture of the same size, depth, palette and information to build a
    // transformed copy in.
    bool MakeBlankCopy(CDibImage& copy, const char* operation);
};
