// Decodes arbitrary bytes as the picture their signature names (all three
// codecs when none matches); an accepted picture is mirrored, flipped,
// sampled, drawn scaled and composited, and written back as BMP and PNG,
// which must decode to the same size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "../support/Check.h"
#include "image/DibImage.h"
#include "image/MemoryStream.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dc.h"

namespace {

using fuzzing::Check;

int TypeBySignature(const uint8_t* data, size_t size) {
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return IMAGE_TYPE_BMP;
    if (size >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') return IMAGE_TYPE_PNG;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) return IMAGE_TYPE_JPEG;
    return -1;
}

void RoundTrip(CDibImage& image, int type) {
    CMemoryStream out;
    if (!image.Encode(out, type)) return;
    CDibImage back;
    Check(back.Decode(out.Data(), out.Size(), type));
    Check(back.GetWidth() == image.GetWidth() && back.GetHeight() == image.GetHeight());
}

void Exercise(CDibImage& image, size_t seed) {
    const int w = image.GetWidth(), h = image.GetHeight();
    Check(w > 0 && h > 0 && image.GetEffWidth() > 0);
    image.GetPixelColor(0, 0);
    image.GetPixelColor(w - 1, h - 1);
    image.GetPixelColor(-1, h);
    // Large pictures only pass through the cheap operations.
    if (int64_t(w) * h > (1 << 16)) return;
    image.Mirror();
    image.Flip();

    plat::Bitmap canvas(24, 18);
    plat::Dc dc;
    dc.SelectObject(&canvas);
    const plat::RECT clip{2, 1, 20, 15};
    image.Draw(&dc, -3, -2);
    image.Draw(&dc, 1, 1, int(seed % 40) + 1, int(seed % 23) + 1, &clip);
    image.SetTransIndex(int(seed % 3) - 1);
    image.AlphaPaletteEnable(seed & 1);
    image.Draw(&dc, 5, 4, 7, 3);
    if (image.AlphaCreate()) {
        *image.AlphaGetPointer(0, 0) = uint8_t(seed);
        image.Draw(&dc, 0, 0, w * 2, h * 3);
    }
    dc.SelectObject(static_cast<plat::Bitmap*>(nullptr));

    RoundTrip(image, IMAGE_TYPE_BMP);
    // Our PNG reader refuses sides above 32767 pixels.
    if (w <= 32767 && h <= 32767) RoundTrip(image, IMAGE_TYPE_PNG);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int byContent = TypeBySignature(data, size);
    for (int type : {IMAGE_TYPE_BMP, IMAGE_TYPE_PNG, IMAGE_TYPE_JPEG}) {
        if (byContent >= 0 && type != byContent) continue;
        CDibImage image;
        if (image.Decode(data, size, type)) {
            Exercise(image, size);
        } else {
            Check(!image.IsValid() && image.GetLastError()[0] != '\0');
        }
    }
    return 0;
}
