/*
 * Builds the frames of a slideshow transition into the effect's own 24-bit image. SetSteps fixes
 * the number of steps. Compose then copies the from picture at step 0 or below and the to picture
 * at the last step or beyond, and hands each inner step to the variant's StepBetween. Advance
 * moves one step past the last inner step composed. Sources are read from fromRow and toRow
 * downward. All copying goes in chunks of rows through one scratch buffer, which only ever grows.
 * The factories pick a variant by enum or by script name.
 */
#include "autorun/SlideEffect.h"

#include <algorithm>

namespace {

// Rows of `width` 3-byte pixels that fit into `bytes`, at least one and at
// most `height`.
int ChunkRows(int64_t bytes, int64_t width, int height) {
    // For example, 30000 bytes at width 1000 gives 10 rows. A zero width takes the whole height,
    // and the clamp keeps at least one row even for a zero height.
    int64_t rows = width > 0 ? bytes / (width * 3) : height;
    return int(std::clamp<int64_t>(rows, 1, std::max(height, 1)));
}

class CCutEffect : public CSlideEffect {
protected:
    // Inner steps leave the image untouched, so it keeps whatever frame was last composed until
    // the final step copies the to picture.
    bool StepBetween(const CRasterImage&, int, const CRasterImage&, int, int) override { return true; }
};

class CBlendEffect : public CSlideEffect {
protected:
    bool StepBetween(const CRasterImage& from, int fromRow, const CRasterImage& to, int toRow, int step) override {
        const int w = Width(), h = Height();
        const int64_t s = Steps(), k = step;
        const int chunk = ChunkRows(BLEND_CHUNK_BYTES, w, h);
        const size_t chunkBytes = size_t(chunk) * size_t(w) * 3;
        // One allocation holds both chunks: the from rows in the first half and the to rows in the
        // second.
        uint8_t* a = Scratch(2 * chunkBytes);
        uint8_t* b = a + chunkBytes;
        for (int top = 0; top < h; top += chunk) {
            int rows = std::min(chunk, h - top);
            if (!from.GetRowsRgb(0, fromRow + top, w, rows, a)) return false;
            if (!to.GetRowsRgb(0, toRow + top, w, rows, b)) return false;
            size_t n = size_t(rows) * size_t(w) * 3;
            // Compose only calls this for 0 < k < s, so s is never zero and the weights add up to
            // s. With s = 4, k = 1, a = 200 and b = 0, the result is 150.
            for (size_t i = 0; i < n; ++i) a[i] = uint8_t((a[i] * (s - k) + b[i] * k) / s);
            if (!PutRowsRgb(0, top, w, rows, a)) return false;
        }
        return true;
    }
};

// Bands of S rows (or columns) from the top (or left); in each band the
// first k lines come from the to picture, the rest from the from picture.
class CBlindsEffect : public CSlideEffect {
public:
    explicit CBlindsEffect(bool columns) : m_columns(columns) {}

protected:
    bool StepBetween(const CRasterImage& from, int fromRow, const CRasterImage& to, int toRow, int step) override {
        const int w = Width(), h = Height();
        const int lines = m_columns ? w : h;
        uint8_t* line = Scratch(size_t(m_columns ? h : w) * 3);
        for (int64_t band = 0; band < lines; band += Steps()) {
            int bandLines = int(std::min<int64_t>(Steps(), lines - band));
            int fromNew = std::min(step, bandLines);
            for (int i = 0; i < bandLines; ++i) {
                int pos = int(band) + i;
                const CRasterImage& src = i < fromNew ? to : from;
                int srcRow = i < fromNew ? toRow : fromRow;
                // Columns move one pixel wide and h tall, which is why the line buffer is sized by
                // h in that case.
                bool ok = m_columns ? src.GetRowsRgb(pos, srcRow, 1, h, line) && PutRowsRgb(pos, 0, 1, h, line)
                                    : src.GetRowsRgb(0, srcRow + pos, w, 1, line) && PutRowsRgb(0, pos, w, 1, line);
                if (!ok) return false;
            }
        }
        return true;
    }

private:
    bool m_columns;
};

class COutwardEffect : public CSlideEffect {
protected:
    bool StepBetween(const CRasterImage& from, int fromRow, const CRasterImage& to, int toRow, int step) override {
        // The from picture is copied in full every step, and then the centred rectangle of the to
        // picture is laid over it.
        if (!CopyWhole(from, fromRow)) return false;
        const int64_t w = Width(), h = Height(), s = Steps();
        // With w = 640, h = 480, s = 4 and step 1, this gives rw = 160 and rh = 120 at x = 240, y
        // = 180. Early steps that round to zero show only the from picture.
        int rw = int(step * w / s);
        int rh = int(step * h / s);
        if (rw <= 0 || rh <= 0) return true;
        int x = int((w - rw) / 2);
        int y = int((h - rh) / 2);
        // Chunks are sized by the rectangle's width, not the image's, since only rw pixels move
        // per row.
        const int chunk = ChunkRows(COPY_CHUNK_BYTES, rw, rh);
        uint8_t* buf = Scratch(size_t(chunk) * size_t(rw) * 3);
        for (int top = 0; top < rh; top += chunk) {
            int rows = std::min(chunk, rh - top);
            if (!to.GetRowsRgb(x, toRow + y + top, rw, rows, buf)) return false;
            if (!PutRowsRgb(x, y + top, rw, rows, buf)) return false;
        }
        return true;
    }
};

}  // namespace

bool CSlideEffect::SetSteps(int steps) {
    // Only an effect image of the 24-bit kind can take steps. Compose refuses any other kind too.
    if (Kind() != RI_RGB24) return false;
    m_steps = steps;
    // Starting again from step 0, so the next Advance composes step 1.
    m_step = 0;
    return true;
}

bool CSlideEffect::Compose(const CRasterImage& from, int fromRow, const CRasterImage& to, int toRow, int step) {
    if (Kind() != RI_RGB24 || !HasPixels() || !from.HasPixels() || !to.HasPixels()) return false;
    // Rows past the end of a source fail in the reads; rows whose sum would
    // not fit an int are refused here.
    if (int64_t(fromRow) + Height() > INT32_MAX || int64_t(toRow) + Height() > INT32_MAX) return false;
    // The ends are plain copies. Without SetSteps, m_steps is 0 once Reset has run, and then any
    // positive step gives the to picture.
    if (step <= 0) return CopyWhole(from, fromRow);
    if (step >= m_steps) return CopyWhole(to, toRow);
    // m_step only moves on inner steps. Once the last step is reached, further Advance calls keep
    // recomposing the to picture.
    m_step = step;
    return StepBetween(from, fromRow, to, toRow, step);
}

bool CSlideEffect::Advance(const CRasterImage& from, int fromRow, const CRasterImage& to, int toRow) {
    return Compose(from, fromRow, to, toRow, m_step + 1);
}

void CSlideEffect::Reset() {
    m_steps = 0;
    m_step = 0;
}

bool CSlideEffect::CopyWhole(const CRasterImage& source, int row) {
    const int w = Width(), h = Height();
    const int chunk = ChunkRows(COPY_CHUNK_BYTES, w, h);
    uint8_t* buf = Scratch(size_t(chunk) * size_t(w) * 3);
    for (int top = 0; top < h; top += chunk) {
        int rows = std::min(chunk, h - top);
        if (!source.GetRowsRgb(0, row + top, w, rows, buf)) return false;
        if (!PutRowsRgb(0, top, w, rows, buf)) return false;
    }
    return true;
}

uint8_t* CSlideEffect::Scratch(size_t bytes) {
    // The buffer never shrinks, so a pointer returned earlier is only good until a larger request.
    if (m_scratch.size() < bytes) m_scratch.resize(bytes);
    return m_scratch.data();
}

std::unique_ptr<CSlideEffect> CreateSlideEffect(SlideVariant variant) {
    // An enum value outside the listed cases gives null.
    switch (variant) {
    case SlideVariant::CUT: return std::make_unique<CCutEffect>();
    case SlideVariant::BLEND: return std::make_unique<CBlendEffect>();
    case SlideVariant::HORIZONTAL_BLINDS: return std::make_unique<CBlindsEffect>(false);
    case SlideVariant::VERTICAL_BLINDS: return std::make_unique<CBlindsEffect>(true);
    case SlideVariant::OUTWARD: return std::make_unique<COutwardEffect>();
    }
    return nullptr;
}

std::unique_ptr<CSlideEffect> CreateSlideEffect(std::string_view name) {
    struct Named {
        std::string_view name;
        SlideVariant variant;
    };
    // "Dissolve" has no picture of its own between the ends.
    static constexpr Named kNames[] = {
        {"Replacement", SlideVariant::CUT},
        {"Transparency", SlideVariant::BLEND},
        {"ArithmeticalMean", SlideVariant::BLEND},
        {"HorizontalBlinds", SlideVariant::HORIZONTAL_BLINDS},
        {"VerticalBlinds", SlideVariant::VERTICAL_BLINDS},
        {"Outward", SlideVariant::OUTWARD},
        {"Dissolve", SlideVariant::CUT},
    };
    for (const Named& n : kNames) {
        if (n.name == name) return CreateSlideEffect(n.variant);
    }
    return nullptr;
}
