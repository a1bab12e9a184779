/*
 * Checks the platform's text layer: faces resolve to installed font files, signed heights select
 * character or cell height, extreme heights give bounded fonts, and extents add up character by
 * character. The drawing tests select a font into a Canvas, set colours and modes, and then draw
 * or measure. They read back Ink, the bounding box of pixels that differ from a given colour, to
 * locate the text cell or the glyphs. On a Canvas made without a colour, Ink(WHITE) with an opaque
 * background equals the text cell exactly. The last test draws from four threads at once.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <thread>

#include "GfxTestUtil.h"

namespace plat {
namespace {

using testing::Canvas;

// WHITE is the background of a Canvas made without a colour; BLUE is set as the text background so
// an opaque cell stands out from it.
constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BLUE = RGB(0, 0, 255);

// Only the tail is compared, so the folder the fonts are installed in does not matter; a tail
// longer than s gives false before compare is called.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Each case pairs a requested face, weight and slant with the file name that must end the resolved
// path; the empty face with FW_DONTCARE resolves the same as "System".
TEST(TextTest, FacesResolveToTheInstalledFonts) {
    struct Case {
        const char* face;
        int weight;
        bool italic;
        const char* file;
    } cases[] = {
        {"Arial", FW_NORMAL, false, "LiberationSans-Regular.ttf"},
        {"Arial", FW_BOLD, false, "LiberationSans-Bold.ttf"},
        {"Arial", FW_NORMAL, true, "LiberationSans-Italic.ttf"},
        {"System", FW_NORMAL, false, "DejaVuSans.ttf"},
        {"", FW_DONTCARE, false, "DejaVuSans.ttf"},
        {"System", FW_BOLD, false, "DejaVuSans-Bold.ttf"},
    };
    for (const Case& c : cases) {
        Font font(c.face, -16, c.weight, c.italic);
        EXPECT_TRUE(EndsWith(font.FilePath(), c.file)) << c.face << " " << c.weight << ": " << font.FilePath();
    }
    // The icon-title logical font and a default Font both fall back to the same file as "System".
    EXPECT_TRUE(EndsWith(Font(GetIconTitleLogFont()).FilePath(), "DejaVuSans.ttf"));
    EXPECT_TRUE(EndsWith(Font().FilePath(), "DejaVuSans.ttf"));
    // An unknown face still resolves to some file, never to an empty path.
    EXPECT_STRNE(Font("No Such Face At All", 12).FilePath(), "");
}

TEST(TextTest, HeightsFollowTheLogicalFontRules) {
    // Negative: character height (cell minus internal leading); positive: cell height.
    for (const char* face : {"Arial", "System"}) {
        for (int h : {8, 14, 16, 42, 52}) {
            const TEXTMETRIC& neg = Font(face, -h).Metrics();
            // For -16, tmHeight minus tmInternalLeading must be exactly 16, and the cell must
            // split into ascent plus descent with nothing left over.
            EXPECT_EQ(neg.tmHeight - neg.tmInternalLeading, h) << face << " " << h;
            EXPECT_EQ(neg.tmHeight, neg.tmAscent + neg.tmDescent);
            // A positive height asks for the cell height, which may round to one pixel off.
            EXPECT_LE(std::abs(Font(face, h).Metrics().tmHeight - h), 1) << face << " " << h;
        }
    }
    // 12 points giving 16 pixels means a scale of 16 / 12, that is 96 pixels per 72 points.
    const TEXTMETRIC& pt = Font::FromPoints("System", 12).Metrics();
    EXPECT_EQ(pt.tmHeight - pt.tmInternalLeading, 16);
}

// Heights a script or a caller can hand over unchecked (a missing font size
// reads as INT_MIN) give a font of bounded size.
TEST(TextTest, ExtremeHeightsGiveABoundedFont) {
    // INT_MIN probes the negation edge, since -INT_MIN does not fit in an int; each height must
    // still give a cell from 1 to 3999 pixels.
    for (int h : {INT_MIN, INT_MIN + 1, INT_MAX, -100000, 100000}) {
        const TEXTMETRIC& tm = Font("Arial", h).Metrics();
        EXPECT_GT(tm.tmHeight, 0) << h;
        EXPECT_LT(tm.tmHeight, 4000) << h;
    }
    // At the 16 / 12 scale, 1610612736 points is 2147483648 pixels, one past INT_MAX, so the point
    // conversion itself must not wrap.
    for (int points : {INT_MIN, INT_MAX, 1610612736, -1610612736}) {
        const TEXTMETRIC& tm = Font::FromPoints("Arial", points).Metrics();
        EXPECT_GT(tm.tmHeight, 0) << points;
        EXPECT_LT(tm.tmHeight, 4000) << points;
    }
}

TEST(TextTest, ExtentsAddUpAndLatin1BytesDrawLikeTheirUtf8) {
    Font font("Arial", 52);
    SIZE ab = font.TextExtent("ab"), a = font.TextExtent("a"), b = font.TextExtent("b");
    // Extents are exact sums with no kerning between the letters, and the extent height is the
    // full cell.
    EXPECT_EQ(ab.cx, a.cx + b.cx);
    EXPECT_EQ(ab.cy, font.Metrics().tmHeight);
    EXPECT_GT(a.cx, 10);
    EXPECT_EQ(font.TextExtent("").cx, 0);
    EXPECT_EQ(font.TextExtent("\xB0").cx, font.TextExtent("\xC2\xB0").cx);  // degree sign
    // This rules out both byte forms being measured as '?', which would also make them equal.
    EXPECT_NE(font.TextExtent("\xB0").cx, font.TextExtent("?").cx);
    // A character the face lacks comes from another installed font, not as '?'.
    const char* snowman = "\xE2\x98\x83";
    // Equal widths from two faces show that both take the glyph from the same other font.
    EXPECT_EQ(Font("Arial", -52).TextExtent(snowman).cx, Font("System", -52).TextExtent(snowman).cx);
    EXPECT_NE(Font("Arial", -52).TextExtent(snowman).cx, Font("Arial", -52).TextExtent("?").cx);
    // A DC with the font selected must measure exactly what the Font object measures; the canvas
    // stays tiny because nothing is drawn.
    Canvas c(10, 10);
    c.dc.SelectObject(font);
    SIZE viaDc;
    EXPECT_TRUE(c.dc.GetTextExtentPoint32("ab", &viaDc));
    EXPECT_EQ(viaDc, ab);
}

TEST(TextTest, OpaqueBackgroundFillsExactlyTheTextCell) {
    Canvas c(120, 40);
    c.dc.SelectObject(Font("Arial", 16));
    c.dc.SetBkColor(BLUE);
    c.dc.SetTextColor(RGB(0, 0, 0));
    // OPAQUE is the default mode, so the cell is filled without a SetBkMode call.
    EXPECT_EQ(c.dc.GetBkMode(), OPAQUE);
    c.dc.TextOut(7, 5, "Hello");
    SIZE size = c.dc.GetTextExtent("Hello");
    // Right and bottom are exclusive: the cell spans 7 to 7 + cx and 5 to 5 + cy.
    EXPECT_EQ(c.Ink(WHITE), (RECT{7, 5, 7 + size.cx, 5 + size.cy}));
    EXPECT_EQ(c.At(7, 5), BLUE);
    // The cell's last pixel is at 7 + cx - 1 and 5 + cy - 1.
    EXPECT_EQ(c.At(6 + size.cx, 4 + size.cy), BLUE);
    int dark = 0;
    // Pixels with red and blue both below 64 can only be black glyph pixels, never the blue fill.
    for (int y = 5; y < 5 + size.cy; ++y)
        for (int x = 7; x < 7 + size.cx; ++x) dark += GetRValue(c.At(x, y)) < 64 && GetBValue(c.At(x, y)) < 64;
    EXPECT_GT(dark, 20);
}

TEST(TextTest, TransparentTextTouchesOnlyGlyphPixelsBelowThePoint) {
    Canvas c(120, 40, RGB(210, 210, 210));
    Font font("Arial", 16);
    c.dc.SelectObject(font);
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.SetTextColor(RGB(80, 0, 110));
    c.dc.TextOut(5, 5, "Camera off-line");
    RECT ink = c.Ink(RGB(210, 210, 210));
    SIZE size = font.TextExtent("Camera off-line");
    const TEXTMETRIC& tm = font.Metrics();
    EXPECT_GE(ink.left, 5);
    // The left side bearing may move the first glyph pixel up to two pixels right.
    EXPECT_LE(ink.left, 7);
    EXPECT_GT(ink.top, 5);                      // internal leading above the capitals
    EXPECT_LE(ink.top, 5 + tm.tmInternalLeading + 1);
    EXPECT_LE(ink.bottom, 5 + tm.tmHeight);
    EXPECT_LE(ink.right, 5 + size.cx);
    EXPECT_EQ(c.At(5, 5), RGB(210, 210, 210));  // no cell fill
    // Edge pixels may be blends with the grey, so at least one pixel must carry the exact text
    // colour.
    bool exact = false;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x) exact |= c.At(x, y) == RGB(80, 0, 110);
    EXPECT_TRUE(exact);
}

TEST(TextTest, AlignmentMovesTheCell) {
    Font font("System", 14);
    SIZE size = font.TextExtent("Wide");
    // Expected cells around (60,20): TA_RIGHT ends the cell there, TA_CENTER starts it at 60 - cx
    // / 2 in integer division, TA_BOTTOM puts it above y, and TA_BASELINE splits it at the ascent.
    struct Case {
        UINT align;
        RECT cell;
    } cases[] = {
        {TA_RIGHT | TA_TOP, {60 - size.cx, 20, 60, 20 + size.cy}},
        {TA_CENTER | TA_BOTTOM, {60 - size.cx / 2, 20 - size.cy, 60 - size.cx / 2 + size.cx, 20}},
        {TA_LEFT | TA_BASELINE,
         {60, 20 - font.Metrics().tmAscent, 60 + size.cx, 20 + font.Metrics().tmDescent}},
    };
    // A fresh canvas for each case keeps ink from an earlier case out of the rectangle.
    for (const Case& k : cases) {
        Canvas c(120, 50);
        c.dc.SelectObject(font);
        c.dc.SetBkColor(BLUE);
        c.dc.SetTextAlign(k.align);
        c.dc.TextOut(60, 20, "Wide");
        EXPECT_EQ(c.Ink(WHITE), k.cell) << k.align;
    }
    Canvas c(120, 50);
    c.dc.SelectObject(font);
    c.dc.SetBkColor(BLUE);
    // With TA_UPDATECP, TextOut ignores its coordinates, starts at the current position (3,4) and
    // then advances it by the text width, leaving y unchanged.
    c.dc.SetTextAlign(TA_UPDATECP);
    c.dc.MoveTo(3, 4);
    c.dc.TextOut(0, 0, "Wide");
    EXPECT_EQ(c.dc.GetCurrentPosition(), (POINT{3 + size.cx, 4}));
    EXPECT_EQ(c.Ink(WHITE).top, 4);
}

TEST(TextTest, DrawTextBreaksWordsAndAlignsLines) {
    Font font("Arial", 16);
    const int lineHeight = font.Metrics().tmHeight;
    const char* text = "The quick brown fox jumps over the lazy dog";
    RECT box{10, 10, 110, 200};

    RECT calc = box;
    Canvas measure(200, 220);
    measure.dc.SelectObject(font);
    // DT_CALCRECT only measures: it returns the total height and moves calc's right and bottom to
    // fit the wrapped lines.
    int height = measure.dc.DrawText(text, &calc, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_GT(height, lineHeight);
    // Each wrapped line is one full cell tall.
    EXPECT_EQ(height % lineHeight, 0);
    EXPECT_EQ(calc.bottom, 10 + height);
    EXPECT_LE(calc.right, 110);
    EXPECT_EQ(measure.Ink(WHITE), RECT{});  // measuring draws nothing

    for (UINT align : {DT_LEFT, DT_CENTER, DT_RIGHT}) {
        Canvas c(200, 220);
        c.dc.SelectObject(font);
        c.dc.SetBkColor(BLUE);
        RECT r = box;
        EXPECT_EQ(c.dc.DrawText(text, &r, DT_WORDBREAK | DT_NOPREFIX | align), height) << align;
        RECT ink = c.Ink(WHITE);
        EXPECT_EQ(ink.top, 10);
        EXPECT_EQ(ink.bottom, 10 + height);
        EXPECT_GE(ink.left, 10);
        EXPECT_LE(ink.right, 110);
        // Each line's cell: first line's background starts where the alignment says.
        int lineWidth = 0;
        // Row 10 holds only the first line's blue cell, so the non-white count is that line's
        // width; a 60-pixel line would centre at 10 + (100 - 60) / 2 = 30.
        for (int x = 0; x < 200; ++x) lineWidth += c.At(x, 10) != WHITE;
        int expectedLeft = align == DT_LEFT ? 10 : align == DT_RIGHT ? 110 - lineWidth : 10 + (100 - lineWidth) / 2;
        EXPECT_EQ(c.At(expectedLeft, 10), BLUE) << align;
        // A white pixel just left of the blue one pins the exact start, not just any point inside
        // the fill.
        EXPECT_EQ(c.At(expectedLeft - 1, 10), WHITE) << align;
    }
}

TEST(TextTest, DrawTextSingleLineCentresAndClips) {
    Font font("System", 12);
    Canvas c(100, 60);
    c.dc.SelectObject(font);
    c.dc.SetBkColor(BLUE);
    SIZE size = font.TextExtent("OK");
    RECT r{20, 10, 80, 50};
    // Centring halves the spare space in integer division: 60 - cx across and 40 - cy down.
    int left = 20 + (60 - size.cx) / 2, top = 10 + (40 - size.cy) / 2;
    // The returned height counts from the rectangle's top, so it is the offset top - 10 plus one
    // cell.
    EXPECT_EQ(c.dc.DrawText("OK", &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER), top - 10 + size.cy);
    EXPECT_EQ(c.Ink(WHITE), (RECT{left, top, left + size.cx, top + size.cy}));

    // A line longer than its rectangle is cut at the rectangle, unless told not to.
    Canvas clip(200, 40);
    clip.dc.SelectObject(font);
    clip.dc.SetBkColor(BLUE);
    RECT small{10, 5, 40, 30};
    clip.dc.DrawText("A rather long single line", &small, DT_SINGLELINE);
    // The fill is cut at the rectangle's right edge at 40 and is one cell tall from its top.
    EXPECT_EQ(clip.Ink(WHITE), (RECT{10, 5, 40, 5 + size.cy}));
    Canvas noclip(200, 40);
    noclip.dc.SelectObject(font);
    noclip.dc.SetBkColor(BLUE);
    noclip.dc.DrawText("A rather long single line", &small, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(noclip.Ink(WHITE).right, 40);
}

TEST(TextTest, DrawTextPrefixesAndLineEnds) {
    Font font("System", 12);
    Canvas c(10, 10);
    c.dc.SelectObject(font);
    // Measures from an empty rectangle whose right edge grows to the text width.
    auto width = [&](const char* text, UINT format) {
        RECT r{0, 0, 0, 0};
        c.dc.DrawText(text, &r, format | DT_CALCRECT);
        return r.right;
    };
    // A single '&' is a prefix mark and takes no width; DT_NOPREFIX measures it as a character,
    // and '&&' counts as one '&'.
    EXPECT_EQ(width("&Open", DT_SINGLELINE), font.TextExtent("Open").cx);
    EXPECT_EQ(width("&Open", DT_SINGLELINE | DT_NOPREFIX), font.TextExtent("&Open").cx);
    EXPECT_EQ(width("Save && Quit", DT_SINGLELINE), font.TextExtent("Save & Quit").cx);
    RECT r{0, 0, 0, 0};
    // CR LF and a lone LF each end a line, giving three cells; the width is that of the widest
    // line, "three".
    EXPECT_EQ(c.dc.DrawText("one\r\ntwo\nthree", &r, DT_CALCRECT | DT_NOPREFIX), 3 * font.Metrics().tmHeight);
    EXPECT_EQ(r.right, font.TextExtent("three").cx);
    // DT_SINGLELINE ignores the line break and reports a single cell.
    EXPECT_EQ(c.dc.DrawText("one\ntwo", &r, DT_CALCRECT | DT_SINGLELINE), font.Metrics().tmHeight);
    EXPECT_EQ(c.dc.DrawText("x", nullptr, 0), 0);

    // A word wider than the rectangle is broken between characters.
    RECT narrow{0, 0, 30, 0};
    // The word takes at least three lines, and the right edge stays at 30 instead of growing to
    // the word's width.
    int h = c.dc.DrawText("Supercalifragilistic", &narrow, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GE(h, 3 * font.Metrics().tmHeight);
    EXPECT_EQ(narrow.right, 30);
}

TEST(TextTest, FontsCanBeUsedFromSeveralThreads) {
    // The progress bar prints from its own thread while the window paints.
    Font font("Arial", 16);
    std::vector<std::thread> threads;
    std::vector<int> widths(4, 0);
    for (int i = 0; i < 4; ++i) {
        // Each thread makes its own Canvas and Font, alternating heights 16 and 17, and draws
        // twenty times, so the fonts are used concurrently.
        threads.emplace_back([&, i] {
            Canvas c(400, 30);
            c.dc.SelectObject(Font("Arial", 16 + i % 2));
            for (int n = 0; n < 20; ++n) c.dc.TextOut(0, 0, " 42% \xE4\xF6\xFC ~!@#");
            // Each thread writes only its own slot, and the join below makes those writes visible
            // to the checks.
            widths[size_t(i)] = c.dc.GetTextExtent("0123456789").cx;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(widths[0], font.TextExtent("0123456789").cx);
    // Threads 0 and 2 both use height 16 and must agree with the main thread's Font.
    EXPECT_EQ(widths[0], widths[2]);
}

}  // namespace
}  // namespace plat
