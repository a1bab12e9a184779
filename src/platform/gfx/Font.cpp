/*
 * Turns LOGFONT requests into shared FreeType faces and renders their glyphs on demand. Each Font
 * constructor calls Resolve, which maps the face name to a family, asks fontconfig for a file
 * (cached in Matches) and opens it through OpenFace. OpenFace derives the pixel size and GDI-style
 * metrics, and caches the face both by file, index and size in Faces and by the raw request in
 * Requests. FontFace::GetGlyph renders into a per-face cache and, for non-ASCII characters the
 * face lacks, takes the glyph from a fallback face suited to the language set by SetFontLanguage.
 * One process-wide mutex serializes all FreeType and fontconfig calls and the shared caches.
 */
#include "platform/gfx/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gfx/FontFace.h"

namespace plat {

namespace detail {

// Precondition: pos < text.size(). At least one byte is always consumed, so a loop over the text
// ends.
uint32_t NextCodePoint(std::string_view text, size_t& pos) {
    uint8_t b0 = uint8_t(text[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    // The count of continuation bytes comes from the lead byte's high bits: 110xxxxx gives 1,
    // 1110xxxx gives 2, 11110xxx gives 3. Stray continuation bytes and 0xF8 and above give 0 and
    // fall through to Latin-1.
    int extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : 0;
    // The sequence is decoded only when all its continuation bytes lie inside the text. A
    // truncated sequence at the end is read byte by byte as Latin-1.
    if (extra > 0 && pos + size_t(extra) < text.size()) {
        // Keeps the lead byte's payload bits: 0x1F for two-byte, 0x0F for three-byte and 0x07 for
        // four-byte sequences.
        uint32_t cp = b0 & (0x3F >> extra);
        bool valid = true;
        for (int i = 1; valid && i <= extra; ++i) {
            uint8_t b = uint8_t(text[pos + size_t(i)]);
            valid = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3F);
        }
        // These are the smallest values each length may encode. For example, C0 80 decodes to 0,
        // which is below 0x80, so it is rejected and C0 comes back as U+00C0. Surrogates and
        // values above U+10FFFF are rejected the same way.
        static const uint32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
        if (valid && cp >= minimum[extra] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
            pos += size_t(extra) + 1;
            return cp;
        }
    }
    ++pos;
    return b0;  // Latin-1
}

namespace {

std::mutex& FreeTypeMutex() {
    static std::mutex m;
    return m;
}

// Never freed: faces live for the process, and tear-down order against
// other static objects is not worth the risk.
FT_Library Library() {
    // The lambda runs once under C++ static-initialization rules, so concurrent first callers
    // share one library.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        FT_Init_FreeType(&lib);
        return lib;
    }();
    return library;
}

// Identifies an opened face. pixelSize holds the derived size in Faces and the raw lfHeight in
// Requests.
struct FaceKey {
    std::string path;
    int index;
    int pixelSize;
    bool operator<(const FaceKey& o) const {
        return std::tie(path, index, pixelSize) < std::tie(o.path, o.index, o.pixelSize);
    }
};

struct MatchKey {
    std::string family;
    int weight;
    bool italic;
    bool operator<(const MatchKey& o) const {
        return std::tie(family, weight, italic) < std::tie(o.family, o.weight, o.italic);
    }
};

struct MatchResult {
    std::string path;
    int index = 0;
};

std::map<FaceKey, std::shared_ptr<FontFace>>& Faces() {
    // Heap maps that are never deleted stay usable by any code that runs during static
    // destruction.
    static auto* faces = new std::map<FaceKey, std::shared_ptr<FontFace>>;
    return *faces;
}

std::map<MatchKey, MatchResult>& Matches() {
    static auto* matches = new std::map<MatchKey, MatchResult>;
    return *matches;
}

std::string Family(const char* face) {
    // strnlen bounds the read, because a LOGFONT name need not be NUL-terminated within its 32
    // bytes.
    std::string name(face, strnlen(face, LF_FACESIZE));
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Windows system face names, and an empty name, map to DejaVu Sans. The three common Windows
    // faces map to their metric-compatible Liberation fonts. Any other name passes through with
    // its original case.
    if (lower.empty() || lower == "system" || lower == "ms sans serif" || lower == "ms shell dlg" ||
        lower == "ms shell dlg 2") {
        return "DejaVu Sans";
    }
    if (lower == "arial") return "Liberation Sans";
    if (lower == "times new roman") return "Liberation Serif";
    if (lower == "courier new") return "Liberation Mono";
    return name;
}

// Caller holds the FreeType mutex.
MatchResult Match(const std::string& family, int weight, bool italic) {
    MatchKey key{family, weight, italic};
    auto found = Matches().find(key);
    // Failed lookups are cached too, with an empty path, so a missing family asks fontconfig only
    // once.
    if (found != Matches().end()) return found->second;

    MatchResult result;
    FcInit();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // A weight of zero or below (FW_DONTCARE) asks for FW_NORMAL. OpenType weights are converted
    // to fontconfig's scale.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight <= 0 ? FW_NORMAL : weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Applies the configuration's aliases and defaults, so a family that is not installed still
    // resolves to some scalable font.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult fcResult = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &fcResult);
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            result.path = reinterpret_cast<const char*>(file);
        }
        // FC_INDEX selects the face inside a font collection file. The index stays 0 when the
        // match lacks it.
        FcPatternGetInteger(match, FC_INDEX, 0, &result.index);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    Matches()[key] = result;
    return result;
}

constexpr double MAX_PIXEL_SIZE = 2000;

// Converts font units to whole pixels with rounding. For example, 1901 units at 14 px with 2048
// units per em gives 12.995, which rounds to 13.
int Scale(long units, int pixelSize, int unitsPerEm) {
    return int(std::lround(double(units) * pixelSize / unitsPerEm));
}

// Faces by the request that found them, so that creating a font again (the
// preview does it every frame) opens no file.
std::map<FaceKey, std::shared_ptr<FontFace>>& Requests() {
    static auto* requests = new std::map<FaceKey, std::shared_ptr<FontFace>>;
    return *requests;
}

// Caller holds the FreeType mutex.
std::shared_ptr<FontFace> OpenFace(const MatchResult& match, const LOGFONT& lf) {
    FaceKey request{match.path, match.index, int(lf.lfHeight)};
    auto known = Requests().find(request);
    if (known != Requests().end()) return known->second;
    FT_Face ft = nullptr;
    if (match.path.empty() || FT_New_Face(Library(), match.path.c_str(), match.index, &ft) != 0) {
        return nullptr;
    }
    // A zero units_per_EM would divide by zero below, so 2048 is used instead.
    int upem = ft->units_per_EM ? ft->units_per_EM : 2048;
    long cellAscent = ft->ascender;
    long cellDescent = -ft->descender;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    // FreeType reports a missing OS/2 table with version 0xFFFF. The Windows ascent and descent
    // are used only when present and nonzero, since GDI sizes cells by them.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        cellAscent = os2->usWinAscent;
        cellDescent = os2->usWinDescent;
    }
    // Positive heights ask for the cell, negative ones for the em square,
    // as Windows' font mapper does. Any int may come (a script's missing
    // size is INT_MIN), so the size is bounded before it becomes an int.
    const double height = lf.lfHeight == 0 ? 16.0 : double(lf.lfHeight);
    // For example, lfHeight -12 gives 12. lfHeight 16 on a face with 2048 units per em and ascent
    // plus descent of 2384 gives 16 * 2048 / 2384 ≈ 13.74, which rounds to 14. INT_MIN gives
    // 2147483648, which is clamped to 2000.
    const double size = height < 0 ? -height : height * upem / double(cellAscent + cellDescent);
    const int pixelSize = int(std::lround(std::clamp(size, 1.0, MAX_PIXEL_SIZE)));

    FaceKey key{match.path, match.index, pixelSize};
    auto existing = Faces().find(key);
    // Different requested heights can round to the same pixel size. They then share one face, the
    // second FT_Face is closed, and the request is remembered against the shared face.
    if (existing != Faces().end()) {
        FT_Done_Face(ft);
        Requests()[request] = existing->second;
        return existing->second;
    }
    FT_Set_Pixel_Sizes(ft, 0, FT_UInt(pixelSize));
    auto face = std::make_shared<FontFace>();
    face->path = match.path;
    face->index = match.index;
    face->pixelSize = pixelSize;
    face->ftFace = ft;
    TEXTMETRIC& tm = face->metrics;
    tm.tmAscent = Scale(cellAscent, pixelSize, upem);
    tm.tmDescent = Scale(cellDescent, pixelSize, upem);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // Internal leading is the part of the cell above the em. A 16-pixel cell at pixel size 14
    // leaves 2.
    tm.tmInternalLeading = std::max(0, int(tm.tmHeight) - pixelSize);
    // This is the font's recommended line spacing minus ascent plus descent, where descender is
    // negative. It is clamped to at least 0 below.
    long lineGap = ft->height - (ft->ascender - ft->descender);
    tm.tmExternalLeading = std::max(0, Scale(lineGap, pixelSize, upem));
    tm.tmAveCharWidth = os2 && os2->version != 0xFFFF ? Scale(os2->xAvgCharWidth, pixelSize, upem)
                                                      : pixelSize / 2;
    tm.tmMaxCharWidth = Scale(ft->max_advance_width, pixelSize, upem);
    tm.tmWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    // FreeType gives the underline position as a negative offset above the baseline. It is negated
    // into pixels below, and both values are kept at least 1 so an underline is always visible.
    face->underlinePosition = std::max(1, Scale(-ft->underline_position, pixelSize, upem));
    face->underlineThickness = std::max(1, Scale(ft->underline_thickness, pixelSize, upem));
    Faces()[key] = face;
    Requests()[request] = face;
    return face;
}

std::shared_ptr<FontFace> Resolve(const LOGFONT& lf) {
    std::lock_guard<std::mutex> guard(FreeTypeMutex());
    std::string family = Family(lf.lfFaceName);
    std::shared_ptr<FontFace> face = OpenFace(Match(family, lf.lfWeight, lf.lfItalic != 0), lf);
    // If the face or the font file cannot be opened, DejaVu Sans is tried upright. A null result
    // leaves the Font with no face, and its accessors then return empty values.
    if (!face && family != "DejaVu Sans") face = OpenFace(Match("DejaVu Sans", lf.lfWeight, false), lf);
    return face;
}

}  // namespace

namespace {

// Renders glyph `index` of a face; the caller holds the FreeType mutex.
bool RenderGlyph(FT_Face ft, FT_UInt index, Glyph& glyph) {
    if (FT_Load_Glyph(ft, index, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return false;
    }
    FT_GlyphSlot slot = ft->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = int(bm.width);
    glyph.rows = int(bm.rows);
    // Advances are 26.6 fixed point. Adding 32 before shifting rounds to the nearest pixel: 454
    // (7.09 px) gives 7.
    glyph.advance = int((slot->advance.x + 32) >> 6);
    // Coverage rows are packed at width bytes, while the source rows are bm.pitch bytes apart.
    glyph.coverage.resize(size_t(glyph.width) * size_t(glyph.rows));
    for (int y = 0; y < glyph.rows; ++y) {
        const uint8_t* src = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            for (int x = 0; x < glyph.width; ++x)
                glyph.coverage[size_t(y * glyph.width + x)] = (src[x / 8] & (0x80 >> (x & 7))) ? 255 : 0;
        } else {
            std::memcpy(&glyph.coverage[size_t(y * glyph.width)], src, size_t(glyph.width));
        }
    }
    return true;
}

// The interface language for fallback fonts, and its number among the
// languages set so far (0: none), which keys the fallback glyphs cached.
struct FallbackLanguage {
    std::string tag;  // fontconfig's spelling: "zh-tw", "ja"
    std::vector<std::string> seen;
};
FallbackLanguage& Language() {
    static auto* language = new FallbackLanguage;
    return *language;
}
// GlyphKey reads this atomic without the mutex. It is written only in SetFontLanguage, under the
// mutex.
std::atomic<uint32_t> g_languageKey{0};

// Code points take 21 bits; the language's number goes above them.
constexpr int LANGUAGE_KEY_SHIFT = 21;
// The key fills the 11 bits above the 21 bits of a code point: 21 + 11 = 32. U+10FFFF needs only
// 21 bits.
constexpr uint32_t MAX_LANGUAGE_KEY = 0x7FF;

uint32_t GlyphKey(uint32_t codePoint) {
    // ASCII never uses a fallback font, since GetGlyph treats only code points from 0x80 up as
    // missing. Its keys therefore ignore the language.
    if (codePoint < 0x80) return codePoint;
    return codePoint | (g_languageKey.load(std::memory_order_acquire) << LANGUAGE_KEY_SHIFT);
}

// Another installed font that has the character (translated texts may use
// scripts the chosen face lacks), of the interface language and the face's
// weight where there is one, at the same pixel size; null when none. A font
// found before for the same language is tried first, so a line of Japanese
// asks fontconfig once rather than once per character. Caller holds no lock.
std::shared_ptr<FontFace> FallbackFace(FontFace& own, uint32_t codePoint) {
    std::lock_guard<std::mutex> guard(FreeTypeMutex());
    uint32_t languageKey = g_languageKey.load(std::memory_order_relaxed);
    for (const auto& [key, face] : own.fallbacks)
        if (key == languageKey && FT_Get_Char_Index(static_cast<FT_Face>(face->ftFace), codePoint) != 0) return face;
    FcInit();
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* charset = FcCharSetCreate();
    FcCharSetAddChar(charset, codePoint);
    FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(own.metrics.tmWeight));
    const std::string& language = Language().tag;
    if (!language.empty()) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    MatchResult found;
    if (match) {
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        // FcFontMatch returns the closest font even when it lacks the character, so the charset is
        // checked before the file is accepted.
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, codePoint) &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            found.path = reinterpret_cast<const char*>(file);
            FcPatternGetInteger(match, FC_INDEX, 0, &found.index);
        }
        FcPatternDestroy(match);
    }
    FcCharSetDestroy(charset);
    FcPatternDestroy(pattern);
    // The result is null when nothing has the character, and also when fontconfig picks this same
    // face, which would recurse in GetGlyph.
    if (found.path.empty() || (found.path == own.path && found.index == own.index)) return nullptr;
    LOGFONT lf;
    // A negative height asks for the em size, so the fallback opens at exactly this face's pixel
    // size. The FreeType mutex is still held, as OpenFace requires.
    lf.lfHeight = -own.pixelSize;
    std::shared_ptr<FontFace> face = OpenFace(found, lf);
    if (face) own.fallbacks.emplace_back(languageKey, face);
    return face;
}

}  // namespace

const Glyph& FontFace::GetGlyph(uint32_t codePoint) {
    if (codePoint < 128) {
        // This lock-free path serves ASCII once the pointer has been published at the end of this
        // method.
        if (const Glyph* cached = ascii[codePoint].load(std::memory_order_acquire)) return *cached;
    }
    // Characters that may come from a fallback font are kept per interface
    // language.
    uint32_t key = GlyphKey(codePoint);
    {
        std::lock_guard<std::mutex> faceGuard(mutex);
        auto found = glyphs.find(key);
        if (found != glyphs.end()) return found->second;
    }
    // Rendered without this face's lock held, so that two faces falling back
    // on each other cannot wait on each other.
    Glyph glyph;
    bool missing = false;
    {
        std::lock_guard<std::mutex> ftGuard(FreeTypeMutex());
        auto ft = static_cast<FT_Face>(ftFace);
        FT_UInt index = FT_Get_Char_Index(ft, codePoint);
        missing = index == 0 && codePoint >= 0x80;
        // A missing ASCII glyph, other than the space, is drawn as '?'. A missing space keeps
        // glyph index 0. A failed render leaves an empty glyph with no advance.
        if (!missing) RenderGlyph(ft, index == 0 && codePoint != ' ' ? FT_Get_Char_Index(ft, '?') : index, glyph);
    }
    if (missing) {
        std::shared_ptr<FontFace> other = FallbackFace(*this, codePoint);
        if (other) {
            // The fallback face's glyph is copied into this face's cache. The two face mutexes and
            // the FreeType mutex are never held together.
            glyph = other->GetGlyph(codePoint);
        } else {
            std::lock_guard<std::mutex> ftGuard(FreeTypeMutex());
            auto ft = static_cast<FT_Face>(ftFace);
            RenderGlyph(ft, FT_Get_Char_Index(ft, '?'), glyph);
        }
    }
    std::lock_guard<std::mutex> faceGuard(mutex);
    // If another thread has cached the key meanwhile, emplace keeps the first glyph and this one
    // is dropped. unordered_map keeps element references stable across rehashing, so the returned
    // reference and the ascii pointer stay valid.
    Glyph& stored = glyphs.emplace(key, std::move(glyph)).first->second;
    if (codePoint < 128) ascii[codePoint].store(&stored, std::memory_order_release);
    return stored;
}

}  // namespace detail

Font::Font() {
    m_logFont.lfHeight = 16;
    m_logFont.lfWeight = FW_NORMAL;
    std::strcpy(m_logFont.lfFaceName, "System");
    m_face = detail::Resolve(m_logFont);
}

Font::Font(const LOGFONT& logFont) : m_logFont(logFont) {
    // Forces termination, because the caller's name may fill all 32 bytes.
    m_logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    m_face = detail::Resolve(m_logFont);
}

Font::Font(std::string_view face, int height, int weight, bool italic) {
    m_logFont.lfHeight = height;
    m_logFont.lfWeight = weight;
    m_logFont.lfItalic = italic ? 1 : 0;
    size_t n = std::min(face.size(), size_t(LF_FACESIZE - 1));
    // At most 31 bytes are copied. The rest of lfFaceName stays zero from its initializer, so the
    // name stays terminated.
    std::memcpy(m_logFont.lfFaceName, face.data(), n);
    m_face = detail::Resolve(m_logFont);
}

Font Font::FromPoints(std::string_view face, int points, int weight, bool italic) {
    // Kept within the int range; the font bounds its own size.
    double pixels = std::clamp(points * double(SCREEN_DPI) / 72.0, -double(INT_MAX), double(INT_MAX));
    return Font(face, -int(std::lround(pixels)), weight, italic);
}

const TEXTMETRIC& Font::Metrics() const {
    static const TEXTMETRIC none;
    // A font without a resolved face reports all-zero metrics.
    return m_face ? m_face->metrics : none;
}

SIZE Font::TextExtent(std::string_view text) const {
    SIZE size;
    if (!m_face) return size;
    size.cy = m_face->metrics.tmHeight;
    size_t pos = 0;
    while (pos < text.size()) size.cx += m_face->GetGlyph(detail::NextCodePoint(text, pos)).advance;
    return size;
}

const char* Font::FilePath() const { return m_face ? m_face->path.c_str() : ""; }

void SetFontLanguage(std::string_view language) {
    std::lock_guard<std::mutex> guard(detail::FreeTypeMutex());
    detail::FallbackLanguage& state = detail::Language();
    state.tag.assign(language);
    std::transform(state.tag.begin(), state.tag.end(), state.tag.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    uint32_t key = 0;
    if (!state.tag.empty()) {
        auto known = std::find(state.seen.begin(), state.seen.end(), state.tag);
        // Languages keep the number given at first use, as position plus one. For example, "ja"
        // gets 1 and "zh-TW" (stored as "zh-tw") gets 2, and "ja" later gets 1 again, so its
        // cached glyphs are found again. Numbers from 0x7FF up share one key.
        if (known == state.seen.end()) known = state.seen.insert(known, state.tag);
        key = std::min(uint32_t(known - state.seen.begin()) + 1, detail::MAX_LANGUAGE_KEY);
    }
    // Release pairs with the acquire in GlyphKey, so that readers see the key only after the new
    // tag is stored.
    detail::g_languageKey.store(key, std::memory_order_release);
}

LOGFONT GetIconTitleLogFont() {
    LOGFONT lf;
    // -12 asks for a 12-pixel character height, which is 9 points at 96 dots per inch.
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    return lf;
}

}  // namespace plat
