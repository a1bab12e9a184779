/*
 * Draws the sample disc's pictures into platform bitmaps and saves them as uncompressed 24-bit BMP
 * files. Each drawing function makes a fresh Bitmap, selects it into its own Dc and paints it.
 * SlidePicture and Stack also set pixels one by one. Rgb channels may leave 0..255 while colours
 * are scaled or blended, and are clamped only when turned into a COLORREF.
 */
#include "DiscArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "platform/gfx/Dc.h"
#include "platform/gfx/Font.h"

namespace discgen {

namespace {

constexpr const char* kFace = "DejaVu Sans";

void Text(plat::Dc& dc, const std::string& text, plat::RECT box, int height, int weight, plat::COLORREF colour,
          plat::UINT format) {
    dc.SetBkMode(plat::TRANSPARENT);
    dc.SetTextColor(colour);
    dc.SelectObject(plat::Font(kFace, -height, weight));
    dc.DrawText(text, &box, format);
}

// Little-endian writers for the BMP header. Put32 writes the low half before the high half.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

plat::COLORREF Rgb::Ref() const {
    // Clamping here lets callers overshoot: 200 scaled by 135 percent is 270 and comes out as 255.
    return plat::RGB(uint8_t(std::clamp(r, 0, 255)), uint8_t(std::clamp(g, 0, 255)), uint8_t(std::clamp(b, 0, 255)));
}

// Integer percent with truncation: 255 at 70 percent gives 178.
Rgb Rgb::Scaled(int percent) const { return Rgb{r * percent / 100, g * percent / 100, b * percent / 100}; }

plat::Bitmap Background(Rgb top, Rgb bottom, const std::string& title, const std::string& subtitle) {
    plat::Bitmap bmp(640, 480);
    plat::Dc dc;
    dc.SelectObject(&bmp);
    for (int y = 0; y < 480; ++y) {
        // Dividing by 479 makes row 0 exactly top and row 479 exactly bottom. With top.r 0 and
        // bottom.r 100, row 240 gets 100 * 240 / 479 = 50.
        Rgb c{top.r + (bottom.r - top.r) * y / 479, top.g + (bottom.g - top.g) * y / 479,
              top.b + (bottom.b - top.b) * y / 479};
        dc.FillSolidRect(0, y, 640, 1, c.Ref());
    }
    // A band of light rings at the right, behind everything else.
    dc.SelectObject(plat::Brush::Hollow());
    // Ten outlines, radius 40 to 364 in steps of 36, all centred at (560, -60) above the image, so
    // only their lower arcs show. The hollow brush keeps the gradient visible inside them.
    for (int r = 40; r < 400; r += 36) {
        dc.SelectObject(plat::Pen(plat::PS_SOLID, 2, top.Scaled(140).Ref()));
        dc.Ellipse(560 - r, -60 - r, 560 + r, -60 + r);
    }
    dc.FillSolidRect(32, 92, 576, 2, Rgb{230, 200, 120}.Ref());
    Text(dc, title, plat::RECT{32, 22, 620, 70}, 40, plat::FW_BOLD, Rgb{250, 250, 250}.Ref(), plat::DT_SINGLELINE);
    Text(dc, subtitle, plat::RECT{34, 66, 620, 90}, 16, plat::FW_NORMAL, Rgb{230, 200, 120}.Ref(),
         plat::DT_SINGLELINE);
    return bmp;
}

plat::Bitmap ButtonFace(int width, int height, Rgb face, const std::string& label, ButtonState state) {
    plat::Bitmap bmp(width, height);
    plat::Dc dc;
    dc.SelectObject(&bmp);
    Rgb fill = face;
    Rgb ink{255, 255, 255};
    int shift = 0;
    switch (state) {
    case ButtonState::NORMAL: break;
    case ButtonState::CLICK:
        fill = face.Scaled(70);
        shift = 1;
        break;
    case ButtonState::DISABLE:
        fill = Rgb{120, 120, 120};
        ink = Rgb{190, 190, 190};
        break;
    case ButtonState::HILIGHT:
        fill = face.Scaled(135);
        ink = Rgb{255, 250, 210};
        break;
    }
    for (int y = 0; y < height; ++y) {
        // Shades from 118 percent at the top row to 82 at the bottom. For height 41, row 20 gets
        // 118 - 36 * 20 / 40 = 100. The max keeps a one-row face from dividing by zero.
        int percent = 118 - 36 * y / std::max(1, height - 1);
        dc.FillSolidRect(0, y, width, 1, fill.Scaled(percent).Ref());
    }
    dc.SelectObject(plat::Brush::Hollow());
    dc.SelectObject(plat::Pen(plat::PS_SOLID, 1, (state == ButtonState::CLICK ? fill.Scaled(50) : fill.Scaled(160)).Ref()));
    dc.Rectangle(0, 0, width, height);
    // The label is 9/20 of the height, and it moves one pixel right and down when pressed.
    Text(dc, label, plat::RECT{shift, shift, width + shift, height + shift}, height * 9 / 20, plat::FW_BOLD, ink.Ref(),
         plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE);
    return bmp;
}

plat::Bitmap RoundButton(int diameter, Rgb face, Rgb around, const std::string& label, ButtonState state) {
    plat::Bitmap bmp(diameter, diameter);
    plat::Dc dc;
    dc.SelectObject(&bmp);
    // Filling the square first gives the corners outside the circle the page colour. DISABLE draws
    // like NORMAL here.
    dc.FillSolidRect(0, 0, diameter, diameter, around.Ref());
    Rgb fill = state == ButtonState::CLICK ? face.Scaled(70) : state == ButtonState::HILIGHT ? face.Scaled(135) : face;
    dc.SelectObject(plat::Brush(fill.Ref()));
    dc.SelectObject(plat::Pen(plat::PS_SOLID, 2, fill.Scaled(160).Ref()));
    dc.Ellipse(0, 0, diameter, diameter);
    Text(dc, label, plat::RECT{0, 0, diameter, diameter}, diameter * 5 / 16, plat::FW_BOLD, Rgb{255, 255, 255}.Ref(),
         plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE);
    return bmp;
}

plat::Bitmap RoundMask(int diameter) {
    plat::Bitmap bmp(diameter, diameter);
    plat::Dc dc;
    dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, diameter, diameter, plat::RGB(255, 255, 255));
    dc.SelectObject(plat::Brush(plat::RGB(0, 0, 0)));
    dc.SelectObject(plat::Pen(plat::PS_SOLID, 1, plat::RGB(0, 0, 0)));
    dc.Ellipse(0, 0, diameter, diameter);
    return bmp;
}

plat::Bitmap SlidePicture(int width, int height, int index) {
    static const Rgb palettes[][2] = {{{30, 60, 140}, {240, 190, 60}},
                                      {{20, 110, 70}, {230, 240, 250}},
                                      {{130, 30, 60}, {250, 220, 160}}};
    // Palettes repeat every three pictures. The ring centre moves with the index: 0.3, 0.5 and 0.7
    // of the width for pictures 0 to 2.
    const Rgb deep = palettes[index % 3][0], light = palettes[index % 3][1];
    plat::Bitmap bmp(width, height);
    plat::Dc dc;
    dc.SelectObject(&bmp);
    const double cx = width * (0.3 + 0.2 * index), cy = height * 0.45;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double d = std::hypot(x - cx, y - cy);
            // wave stays in 0..1 and blends deep into light. The distance term makes rings whose
            // spacing grows with the index, and the x term adds stripes.
            double wave = 0.5 + 0.5 * std::sin(d / (6.0 + 3 * index) + x * 0.02 * (index + 1));
            bmp.SetPixel(x, y,
                         Rgb{int(deep.r + (light.r - deep.r) * wave), int(deep.g + (light.g - deep.g) * wave),
                             int(deep.b + (light.b - deep.b) * wave)}
                             .Ref());
        }
    }
    Text(dc, "Picture " + std::to_string(index + 1), plat::RECT{0, height - 34, width, height - 6}, 20, plat::FW_BOLD,
         plat::RGB(255, 255, 255), plat::DT_CENTER | plat::DT_SINGLELINE);
    return bmp;
}

plat::Bitmap Stack(const std::vector<plat::Bitmap>& pictures) {
    // An empty list gives a 0 by 0 bitmap. Pictures wider than the first are cut to its width.
    int width = pictures.empty() ? 0 : pictures[0].Width();
    int height = 0;
    for (const plat::Bitmap& p : pictures) height += p.Height();
    plat::Bitmap out(width, height);
    int top = 0;
    for (const plat::Bitmap& p : pictures) {
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < std::min(width, p.Width()); ++x) out.SetPixel(x, top + y, p.GetPixel(x, y));
        top += p.Height();
    }
    return out;
}

bool WriteBmp(const plat::Bitmap& bitmap, const std::string& path) {
    const int w = bitmap.Width(), h = bitmap.Height();
    // Rows are padded to a multiple of 4 bytes: width 10 needs 30 bytes and gets a stride of 32.
    const uint32_t stride = uint32_t(w * 3 + 3) / 4 * 4;
    std::vector<uint8_t> out;
    out.reserve(54 + size_t(stride) * size_t(h));
    // A 14-byte file header, then a 40-byte info header, so pixels start at 54. 0x4D42 written low
    // byte first reads BM.
    Put16(out, 0x4D42);
    Put32(out, 54 + stride * uint32_t(h));
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, uint32_t(w));
    // A positive height means rows are stored bottom-up, as the loop below writes them. Then come
    // one plane, 24 bits, no compression, the image size and the resolutions in pixels per metre.
    Put32(out, uint32_t(h));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, stride * uint32_t(h));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        size_t start = out.size();
        for (int x = 0; x < w; ++x) {
            plat::COLORREF c = bitmap.GetPixel(x, y);
            out.push_back(plat::GetBValue(c));
            out.push_back(plat::GetGValue(c));
            out.push_back(plat::GetRValue(c));
        }
        out.resize(start + stride, 0);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    // True only if the stream opened and the write had no error.
    return bool(file);
}

}  // namespace discgen
