// The effect image of a slideshow transition: a 24-bit picture composed from
// a "from" and a "to" picture at step k of S. The variants differ only in
// the picture of the steps between 0 and S.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "autorun/RasterImage.h"

enum class SlideVariant { CUT, BLEND, HORIZONTAL_BLINDS, VERTICAL_BLINDS, OUTWARD };

class CSlideEffect : public CRasterImage {
public:
    // Rows moved per read when a whole picture is copied, and per chunk of a blend.
    static constexpr int COPY_CHUNK_BYTES = 65535;
    static constexpr int BLEND_CHUNK_BYTES = 20480;

    // The current step becomes 0. Fails unless the image is 24-bit.
    virtual bool SetSteps(int steps);
    // Step <= 0 copies the from picture (Width() x Height() pixels from
    // `fromRow` of `from`), step >= S the to picture; in between the
    // variant composes. False when this image is not 24-bit, a source has no
    // pixels, or a source read fails.
    virtual bool Compose(const CRasterImage& from, int fromRow, const CRasterImage& to, int toRow, int step);
    // Compose with the current step + 1.
    virtual bool Advance(const CRasterImage& from, int fromRow, const CRasterImage& to, int toRow);
    // S and the current step become 0.
    virtual void Reset();

    int Steps() const { return m_steps; }
    int CurrentStep() const { return m_step; }

protected:
    // 0 < step < S.
    virtual bool StepBetween(const CRasterImage& from, int fromRow, const CRasterImage& to, int toRow, int step) = 0;
    // Copies Width() x Height() pixels starting at `row` of `source`.
    bool CopyWhole(const CRasterImage& source, int row);
    // Working memory of the chunked copies and blends, kept between steps so
    // that a tick allocates nothing once the first steps have sized it.
    uint8_t* Scratch(size_t bytes);

private:
    int m_steps = 0;
    int m_step = 0;
    std::vector<uint8_t> m_scratch;
};

std::unique_ptr<CSlideEffect> CreateSlideEffect(SlideVariant variant);
// By "SlidingEffect" name, compared exactly; null for any other name.
std::unique_ptr<CSlideEffect> CreateSlideEffect(std::string_view name);
