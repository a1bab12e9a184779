// Feeds arbitrary bytes to the BMP reader, then reads, composes and
// describes whatever it accepted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "autorun/MenuStrings.h"
#include "autorun/RasterImage.h"
#include "autorun/SlideEffect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (SetMenuMessageSink([](plat::HWND, const char*) {}), true);
    (void)quiet;

    CRasterImage image;
    if (!image.LoadBmp(data, size)) return 0;
    (void)image.DeviceHeader();

    const int w = image.Width(), h = image.Height();
    if (int64_t(w) * h <= (1 << 20)) {
        std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
        image.GetRowsRgb(0, 0, w, h, rgb.data());
        image.GetRowsRgb(w / 2, h / 2, w - w / 2, h - h / 2, rgb.data());
    }

    // An effect image half the picture's size, composed half way.
    std::unique_ptr<CSlideEffect> effect = CreateSlideEffect(SlideVariant(size % 5));
    if (effect->CreateImage(w > 1 ? w / 2 : 1, h > 1 ? h / 2 : 1, RI_RGB24) && effect->Allocate() &&
        effect->SetSteps(1 + int(data[size - 1] % 16))) {
        effect->Compose(image, 0, image, h / 2, effect->Steps() / 2);
    }
    return 0;
}
