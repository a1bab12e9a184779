// Fonts resolved through fontconfig and rendered with FreeType. "Arial"
// resolves to Liberation Sans; "System", the icon-title font and an empty
// face to DejaVu Sans. A Font is a cheap shared handle: copies share the
// face and its glyph cache, and fonts may be used from any thread.
#pragma once

#include <memory>
#include <string_view>

#include "platform/Types.h"
#include "platform/gfx/GfxDefs.h"

namespace plat {

namespace detail {
struct FontFace;
}

class Font {
public:
    // The default font of a fresh DC: "System", 16 pixels cell height.
    Font();
    // CreateFontIndirect. Never fails: an unknown face falls back to the
    // system font.
    explicit Font(const LOGFONT& logFont);
    // face, height in pixels (negative: character height, as in LOGFONT),
    // weight (FW_NORMAL, FW_BOLD, ...), italic.
    Font(std::string_view face, int height, int weight = FW_NORMAL, bool italic = false);

    // A font of `points` points at the screen's 96 dots per inch (the
    // character height is points * 96 / 72, rounded).
    static Font FromPoints(std::string_view face, int points, int weight = FW_NORMAL,
                           bool italic = false);

    const LOGFONT& GetLogFont() const { return m_logFont; }
    // Metrics of the resolved face at its pixel size; tmHeight is the cell
    // height (ascent + descent), the line advance of DrawText.
    const TEXTMETRIC& Metrics() const;
    // Width and height of the text cell of a single line (UTF-8, or bytes
    // above 127 taken as Latin-1 where they are not UTF-8).
    SIZE TextExtent(std::string_view text) const;
    // The font file fontconfig chose, for diagnostics and tests.
    const char* FilePath() const;

    bool operator==(const Font& other) const { return m_face == other.m_face; }

    // Internal: the resolved face the renderer draws with.
    const std::shared_ptr<detail::FontFace>& Face() const { return m_face; }

private:
    LOGFONT m_logFont;
    std::shared_ptr<detail::FontFace> m_face;
};

// The interface language ("zh-TW", "ja"; empty for none). Characters a face
// lacks come from a font fontconfig finds for them, preferring one made for
// this language, since Chinese and Japanese draw the same Han characters
// differently.
void SetFontLanguage(std::string_view language);

// The font Windows uses for icon titles (9 points, "DejaVu Sans" here);
// controls and panels take it as their default font.
LOGFONT GetIconTitleLogFont();

}  // namespace plat
