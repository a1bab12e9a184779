// Characters the chosen face lacks come from a font of the interface
// language: Chinese and Japanese texts render, and the Han characters the two
// share take each language's own shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GfxTestUtil.h"
#include "platform/gfx/Font.h"

namespace plat {
namespace {

using testing::Canvas;

constexpr COLORREF WHITE = RGB(255, 255, 255);

std::string Drawn(const Font& font, const char* text) {
    Canvas c(120, 40);
    c.dc.SelectObject(font);
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.SetTextColor(RGB(0, 0, 0));
    c.dc.TextOut(2, 2, text);
    return c.Picture(WHITE);
}

class FontFallbackTest : public ::testing::Test {
protected:
    void TearDown() override { SetFontLanguage(""); }
};

TEST_F(FontFallbackTest, ChineseAndJapaneseTextRendersInFullWidthGlyphs) {
    for (const char* language : {"zh-TW", "ja", ""}) {
        SetFontLanguage(language);
        for (const char* face : {"Arial", "System"}) {
            Font font(face, -24);
            const std::string unknown = Drawn(font, "?");
            // One character of each script: Han, kana, and the ideographic full stop.
            for (const char* text : {"\xE9\x97\x9C", "\xE3\x81\x82", "\xE3\x80\x82"}) {
                EXPECT_EQ(font.TextExtent(text).cx, 24) << language << " " << face << " " << text;
                EXPECT_NE(Drawn(font, text), unknown) << language << " " << face << " " << text;
            }
        }
    }
}

TEST_F(FontFallbackTest, HanCharactersTakeTheInterfaceLanguagesShapes) {
    // "直" and "骨" are drawn differently in Taiwan and in Japan.
    const char* text = "\xE7\x9B\xB4\xE9\xAA\xA8";
    Font font("Arial", -24);
    SetFontLanguage("ja");
    std::string japanese = Drawn(font, text);
    SetFontLanguage("zh-TW");
    std::string chinese = Drawn(font, text);
    EXPECT_NE(japanese, chinese);
    // The cache keeps each language's glyphs apart.
    SetFontLanguage("JA");
    EXPECT_EQ(Drawn(font, text), japanese);
    SetFontLanguage("zh-TW");
    EXPECT_EQ(Drawn(font, text), chinese);
    // Bold text falls back to a bold font: clearly more ink.
    auto ink = [](const std::string& picture) { return std::count(picture.begin(), picture.end(), '.'); };
    EXPECT_GT(ink(Drawn(Font("Arial", -24, FW_BOLD), text)) * 10, ink(chinese) * 12);
}

}  // namespace
}  // namespace plat
