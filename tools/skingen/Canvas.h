// An RGBA drawing surface with anti-aliased shapes (coverage from signed
// distances) and text from the platform fonts, for drawing skin pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDibImage;

struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    Color WithAlpha(uint8_t alpha) const { return Color{r, g, b, alpha}; }
};

Color Mix(Color a, Color b, float t);
Color Rgb(uint32_t hex, uint8_t alpha = 255);

// A fill that varies from top to bottom of the shape's box.
struct Paint {
    Color top;
    Color bottom;
    Paint(Color c) : top(c), bottom(c) {}  // NOLINT: a colour is a flat paint
    Paint(Color t, Color b) : top(t), bottom(b) {}
};

struct TextStyle {
    std::string face = "Arial";
    int height = 12;  // character height in pixels
    bool bold = false;
    Color color;
};

class Canvas {
public:
    Canvas(int width, int height, Color fill = Color{0, 0, 0, 0});

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Color At(int x, int y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }
    void Set(int x, int y, Color c) { m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = c; }

    void Clear(Color c);
    void FillRect(float x0, float y0, float x1, float y1, const Paint& paint);
    void FillRoundRect(float x0, float y0, float x1, float y1, float radius, const Paint& paint);
    void StrokeRoundRect(float x0, float y0, float x1, float y1, float radius, float width, Color color);
    void FillCircle(float cx, float cy, float r, const Paint& paint);
    void StrokeCircle(float cx, float cy, float r, float width, Color color);
    // Arc from angle a0 to a1 (radians, 0 = right, counter-clockwise up).
    void StrokeArc(float cx, float cy, float r, float a0, float a1, float width, Color color);
    void Line(float x0, float y0, float x1, float y1, float width, Color color);
    // Filled polygon, even-odd, sampled 4 x 4 per pixel.
    void FillPolygon(const std::vector<float>& xy, const Paint& paint);

    // Text cell width and height.
    void MeasureText(const std::string& text, const TextStyle& style, int* width, int* height) const;
    // Top-left of the text cell at (x, y).
    void Text(int x, int y, const std::string& text, const TextStyle& style);
    // Centred in the box, horizontally unless left is set.
    void TextIn(float x0, float y0, float x1, float y1, const std::string& text, const TextStyle& style,
                bool left = false);

    // Draws another canvas over this one at (x, y).
    void Blit(const Canvas& source, int x, int y);
    // Replaces every pixel by its grey with lowered contrast, for disabled looks.
    void Desaturate(float amount, Color toward);

    // 24-bit picture with an alpha plane unless every pixel is opaque.
    bool ToImage(CDibImage& image) const;

private:
    // Blends colour over (x, y) with the coverage given (0..1).
    void Blend(int x, int y, Color c, float coverage);
    template <typename Coverage>
    void Shape(float x0, float y0, float x1, float y1, const Paint& paint, Coverage coverage);

    int m_width;
    int m_height;
    std::vector<Color> m_pixels;
};
