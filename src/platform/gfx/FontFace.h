// Internal: a resolved FreeType face at one pixel size with its glyph cache.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gfx/GfxDefs.h"

namespace plat::detail {

struct Glyph {
    int left = 0;     // from the pen position to the first coverage column
    int top = 0;      // from the baseline up to the first coverage row
    int width = 0;
    int rows = 0;
    int advance = 0;  // whole pixels, as GDI advances
    std::vector<uint8_t> coverage;  // rows * width, 0..255
};

struct FontFace {
    std::string path;
    int index = 0;
    int pixelSize = 0;  // em size in pixels
    TEXTMETRIC metrics;
    int underlinePosition = 0;  // pixels below the baseline
    int underlineThickness = 1;
    void* ftFace = nullptr;     // FT_Face, kept opaque here

    // Glyph of a code point; the reference stays valid for the face's life.
    const Glyph& GetGlyph(uint32_t codePoint);

    std::mutex mutex;
    // By code point; above ASCII also by the interface language, since such
    // glyphs may come from a fallback font of that language.
    std::unordered_map<uint32_t, Glyph> glyphs;
    // Fonts that supplied characters this face lacks, with the interface
    // language they were found for; guarded by the FreeType mutex.
    std::vector<std::pair<uint32_t, std::shared_ptr<FontFace>>> fallbacks;
    std::atomic<const Glyph*> ascii[128] = {};
};

// Next code point of text at `pos` (advanced): UTF-8, and bytes that are not
// valid UTF-8 taken as Latin-1, since the system's own texts are single-byte.
uint32_t NextCodePoint(std::string_view text, size_t& pos);

}  // namespace plat::detail
