/*
 * Draws text for TextOut and DrawText from the current font face's glyphs. LineWidth sums glyph
 * advances. DrawLine paints the opaque background, blends each glyph's coverage mask and adds
 * underline and strike-out spans. TextOut places a single line from the alignment flags and,
 * optionally, the current position. DrawText strips '&' prefixes, expands tabs, and splits and
 * wraps paragraphs into Line records, then either measures them (DT_CALCRECT) or draws them
 * clipped to its rectangle. Underline positions are byte offsets into the text, which is walked by
 * code points through NextCodePoint.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gfx/Dc.h"
#include "platform/gfx/DcTarget.h"
#include "platform/gfx/FontFace.h"

namespace plat {

using detail::ToXrgb;

namespace {

// Adds advances only, so empty text is 0 wide.
int LineWidth(detail::FontFace& face, std::string_view text) {
    int width = 0;
    size_t pos = 0;
    while (pos < text.size()) width += face.GetGlyph(detail::NextCodePoint(text, pos)).advance;
    return width;
}

// Draws one line with its cell's top-left at (x, y) in surface coordinates;
// `underlineAt` is a byte offset into text whose character is underlined
// (npos for none).
void DrawLine(Dc::Target& t, detail::FontFace& face, const Dc::State& s, int x, int y,
              std::string_view text, size_t underlineAt) {
    const TEXTMETRIC& tm = face.metrics;
    int width = LineWidth(face, text);
    // The background spans the full cell height, and only in OPAQUE mode.
    if (s.bkMode == OPAQUE) t.FillRect(RECT{x, y, x + width, y + tm.tmHeight}, ToXrgb(s.bkColor));
    uint32_t color = ToXrgb(s.textColor);
    int baseline = y + tm.tmAscent;
    int penX = x;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        const detail::Glyph& g = face.GetGlyph(detail::NextCodePoint(text, pos));
        // Glyph bitmaps are offset from the pen by left and rise top pixels above the baseline.
        int gx = penX + g.left, gy = baseline - g.top;
        for (int row = 0; row < g.rows; ++row) {
            const uint8_t* cov = g.coverage.data() + size_t(row) * size_t(g.width);
            for (int col = 0; col < g.width; ++col) {
                // Zero-coverage pixels are skipped; Blend clips each pixel and mixes partial
                // coverage.
                if (cov[col]) t.Blend(gx + col, gy + row, color, cov[col]);
            }
        }
        // A font with lfUnderline underlines every character; otherwise only the prefixed one is
        // underlined.
        bool underline = s.font.GetLogFont().lfUnderline || start == underlineAt;
        if (underline) {
            for (int k = 0; k < face.underlineThickness; ++k)
                t.FillSpan(baseline + face.underlinePosition + k, penX, penX + g.advance, color);
        }
        if (s.font.GetLogFont().lfStrikeOut) {
            // Strike-out sits a third of the ascent above the baseline, using the underline
            // thickness.
            int strikeY = baseline - tm.tmAscent / 3;
            for (int k = 0; k < face.underlineThickness; ++k)
                t.FillSpan(strikeY + k, penX, penX + g.advance, color);
        }
        penX += g.advance;
    }
}

// One output line: its text, the byte offset of its underlined character (npos for none), and its
// width.
struct Line {
    std::string text;
    size_t underlineAt = std::string::npos;
    int width = 0;
};

// Removes '&' prefixes: "&&" is a literal '&', "&x" underlines x.
std::string StripPrefixes(std::string_view text, size_t& underlineAt) {
    std::string out;
    underlineAt = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&') underlineAt = out.size();
        } else if (text[i] == '&') {
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

bool Dc::TextOut(int x, int y, std::string_view text) {
    x = std::clamp(x, -Target::LIMIT, Target::LIMIT);
    y = std::clamp(y, -Target::LIMIT, Target::LIMIT);
    const auto& face = m_state.font.Face();
    if (!face) return false;
    const TEXTMETRIC& tm = face->metrics;
    UINT align = m_state.textAlign;
    // The current position replaces the x and y arguments.
    if (align & TA_UPDATECP) {
        x = m_state.pos.x;
        y = m_state.pos.y;
    }
    int width = LineWidth(*face, text);
    // TA_CENTER shares bits with TA_RIGHT, so it is tested by full equality: 50 pixels centred at
    // 100 start at 75.
    if ((align & TA_CENTER) == TA_CENTER) {
        x -= width / 2;
    } else if (align & TA_RIGHT) {
        x -= width;
    }
    // TA_BASELINE likewise includes TA_BOTTOM's bit.
    if ((align & TA_BASELINE) == TA_BASELINE) {
        y -= tm.tmAscent;
    } else if (align & TA_BOTTOM) {
        y -= tm.tmHeight;
    }
    if (align & TA_UPDATECP) {
        // Left-aligned text moves the position to its end; right-aligned text to its start.
        if ((align & TA_CENTER) != TA_CENTER) m_state.pos.x = (align & TA_RIGHT) ? x : x + width;
    }
    Target t(*this);
    if (t.Ready()) DrawLine(t, *face, m_state, t.X(x), t.Y(y), text, std::string::npos);
    // Success does not depend on whether the DC could draw.
    return true;
}

int Dc::DrawText(std::string_view text, RECT* rect, UINT format) {
    const auto& face = m_state.font.Face();
    if (!rect || !face) return 0;
    // Works on a limited copy; only DT_CALCRECT writes the caller's rectangle.
    RECT* callerRect = rect;
    RECT local = *rect;
    for (LONG* v : {&local.left, &local.top, &local.right, &local.bottom})
        *v = std::clamp(*v, -Dc::Target::LIMIT, Dc::Target::LIMIT);
    rect = &local;
    const TEXTMETRIC& tm = face->metrics;
    // DT_EXTERNALLEADING adds the font's external leading to every line.
    int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    int boxWidth = rect->right - rect->left;

    size_t underlineAt = std::string::npos;
    std::string body = (format & DT_NOPREFIX) ? std::string(text) : StripPrefixes(text, underlineAt);
    if (format & DT_EXPANDTABS) {
        std::string expanded;
        for (char c : body) {
            if (c == '\t') {
                // Each tab becomes eight blanks, not the next tab stop.
                expanded.append(8, ' ');
            } else {
                expanded.push_back(c);
            }
        }
        body = std::move(expanded);
    }

    // Paragraphs split at line ends (kept as one line with DT_SINGLELINE).
    std::vector<Line> lines;
    size_t paragraphStart = 0;
    auto addParagraph = [&](size_t begin, size_t end) {
        std::string_view para(body.data() + begin, end - begin);
        // The underline offset is rebased to the paragraph, or dropped when it lies elsewhere.
        size_t ul = underlineAt >= begin && underlineAt < end ? underlineAt - begin : std::string::npos;
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            lines.push_back(Line{std::string(para), ul, LineWidth(*face, para)});
            return;
        }
        // Greedy word wrap: break after the last blank that fits; a word
        // wider than the box is broken between characters.
        size_t pos = 0;
        do {
            size_t lineEnd = pos, lastBreak = std::string::npos;
            int width = 0;
            size_t i = pos;
            while (i < para.size()) {
                size_t next = i;
                int advance = face->GetGlyph(detail::NextCodePoint(para, next)).advance;
                if (para[i] == ' ') lastBreak = i;
                // The loop stops before the character that overflows, but never at a blank and
                // never at the line's first character, so a box 0 wide still takes one character
                // per line.
                if (width + advance > boxWidth && para[i] != ' ' && i > pos) break;
                width += advance;
                i = next;
                lineEnd = i;
            }
            size_t cut = lineEnd, resume = lineEnd;
            // When the line stopped early, it breaks at its last blank, unless that blank is its
            // first character.
            if (lineEnd < para.size() && lastBreak != std::string::npos && lastBreak > pos) {
                cut = lastBreak;
                resume = lastBreak + 1;
            }
            std::string_view piece = para.substr(pos, cut - pos);
            while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
            size_t pieceUl = ul != std::string::npos && ul >= pos && ul < cut ? ul - pos : std::string::npos;
            lines.push_back(Line{std::string(piece), pieceUl, LineWidth(*face, piece)});
            pos = resume;
            while (pos < para.size() && para[pos] == ' ') ++pos;
        } while (pos < para.size());
    };
    // DT_SINGLELINE drops CR and LF characters and remaps the underline offset into the joined
    // text.
    if (format & DT_SINGLELINE) {
        std::string single;
        size_t ul = std::string::npos;
        for (size_t i = 0; i < body.size(); ++i) {
            if (body[i] == '\r' || body[i] == '\n') continue;
            if (i == underlineAt) ul = single.size();
            single.push_back(body[i]);
        }
        body = std::move(single);
        underlineAt = ul;
        addParagraph(0, body.size());
    } else {
        for (size_t i = 0; i <= body.size(); ++i) {
            // Reaching the end also closes a paragraph, so text ending in "\n" gets a final empty
            // line.
            if (i == body.size() || body[i] == '\n') {
                size_t end = i;
                // A CR before the LF is dropped as well.
                if (end > paragraphStart && body[end - 1] == '\r') --end;
                addParagraph(paragraphStart, end);
                paragraphStart = i + 1;
            }
        }
    }

    int total = lineHeight * int(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines) widest = std::max(widest, l.width);
        // The width shrinks to fit when not wrapping, and grows when a line overflows or the box
        // is not positive.
        if (!(format & DT_WORDBREAK) || widest > boxWidth || boxWidth <= 0) rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        *callerRect = local;
        return total;
    }

    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) {
            // DT_VCENTER and DT_BOTTOM place a single line within the rectangle's height.
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        } else if (format & DT_BOTTOM) {
            y = rect->bottom - lineHeight;
        }
    }
    // With vertical placement the result reaches from the top to the text's bottom.
    const int result = y - rect->top + total;
    Target t(*this);
    if (!t.Ready()) return result;
    std::vector<RECT> limited;
    if (!(format & DT_NOCLIP)) {
        // Draw only inside the rectangle, within the DC's own clip.
        Region box(t.X(rect->left), t.Y(rect->top), t.X(rect->right), t.Y(rect->bottom));
        Region clip;
        for (const RECT& r : t.Clip()) clip.Union(r);
        clip.Combine(box, RGN_AND);
        limited = clip.Rects();
    }
    for (const Line& line : lines) {
        int x = rect->left;
        if (format & DT_CENTER) {
            // Centring uses each line's own width within the box.
            x = rect->left + (boxWidth - line.width) / 2;
        } else if (format & DT_RIGHT) {
            x = rect->right - line.width;
        }
        if (format & DT_NOCLIP) {
            DrawLine(t, *face, m_state, t.X(x), t.Y(y), line.text, line.underlineAt);
        } else {
            t.WithClip(limited, [&] {
                DrawLine(t, *face, m_state, t.X(x), t.Y(y), line.text, line.underlineAt);
            });
        }
        y += lineHeight;
    }
    return result;
}

SIZE Dc::GetTextExtent(std::string_view text) const { return m_state.font.TextExtent(text); }

bool Dc::GetTextExtentPoint32(std::string_view text, SIZE* size) const {
    if (!size || !m_state.font.Face()) return false;
    *size = GetTextExtent(text);
    return true;
}

bool Dc::GetTextMetrics(TEXTMETRIC* metrics) const {
    if (!metrics || !m_state.font.Face()) return false;
    *metrics = m_state.font.Metrics();
    return true;
}

}  // namespace plat
