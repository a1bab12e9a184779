// The slide under the virtual microscope: a stained tissue section drawn once
// per process and kept as a pyramid of BGR pictures, so that any view (a
// 640 x 480 frame, a 10-megapixel still, a zoomed crop, a defocused blur) is
// a cheap resampling of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace camchip::emu {

class TissueSlide {
public:
    static constexpr int WIDTH = 1920;
    static constexpr int HEIGHT = 1440;
    static constexpr int LEVELS = 5;

    struct Level {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> bgr;  // rows top-down, 3 bytes a pixel, no padding
    };

    // The process-wide slide, drawn on first use.
    static const TissueSlide& Get();

    const Level& GetLevel(int level) const { return m_levels[level]; }
    // The same level seen through a defocused lens.
    const Level& GetBlurred(int level) const { return m_blurred[level]; }

private:
    TissueSlide();
    void Draw();
    void BuildPyramid();

    Level m_levels[LEVELS];
    Level m_blurred[LEVELS];
};

}  // namespace camchip::emu
