// Draws one of everything the drawing layer does onto a sheet and saves it
// as a PNG, for a person to look at.
#include <cstdio>
#include <vector>

#include "platform/gfx/Dc.h"
#include "platform/gfx/Png.h"

using namespace plat;

// Writes the sheet to the path in the first argument, or to gfx_sample.png in the working
// directory.
int main(int argc, char** argv) {
    const char* out = argc > 1 ? argv[1] : "gfx_sample.png";
    Bitmap sheet(640, 480);
    Dc dc;
    dc.SelectObject(&sheet);
    dc.FillSolidRect(RECT{0, 0, 640, 480}, GetSysColor(COLOR_3DFACE));

    // Lines: 1-pixel fan and wide pens.
    for (int i = 0; i <= 8; ++i) {
        // Nine one-pixel lines fan from (10,10): i = 0 ends at (10,106), straight down, and i = 8
        // ends at (106,10), straight across.
        dc.MoveTo(10, 10);
        dc.LineTo(10 + i * 12, 106 - i * 12);
    }
    dc.SelectObject(Pen(PS_SOLID, 2, RGB(200, 0, 0)));
    const POINT bracket[] = {{130, 90}, {130, 100}, {230, 100}, {230, 90}};
    dc.Polyline(bracket, 4);
    dc.SelectObject(Pen(PS_SOLID, 5, RGB(0, 120, 0)));
    dc.MoveTo(130, 20);
    dc.LineTo(230, 70);

    // Shapes.
    dc.SelectObject(Pen(PS_SOLID, 1, RGB(0, 250, 0)));
    dc.SelectObject(Brush::Hollow());
    dc.FillSolidRect(RECT{250, 10, 330, 90}, RGB(40, 40, 40));
    // The hollow brush leaves only the green outline on the dark square. The four ticks below run
    // from 2 to 9 pixels out along the diagonals from (280,40).
    dc.Ellipse(271, 31, 290, 50);  // cursor marker: circle and ticks
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            dc.MoveTo(280 + sx * 2, 40 + sy * 2);
            dc.LineTo(280 + sx * 9, 40 + sy * 9);
        }
    dc.SelectObject(Pen(PS_SOLID, 1, RGB(0, 0, 0)));
    dc.SelectObject(Brush(RGB(255, 220, 0)));
    dc.Ellipse(340, 10, 420, 60);
    dc.Rectangle(430, 10, 500, 60);
    dc.SelectObject(Pen(PS_SOLID, 3, RGB(0, 0, 160)));
    dc.SelectObject(Brush::Hollow());
    dc.Ellipse(510, 10, 620, 90);

    // Edges.
    UINT edges[] = {EDGE_RAISED, EDGE_SUNKEN, EDGE_ETCHED, EDGE_BUMP};
    for (int i = 0; i < 4; ++i) {
        RECT r{10 + i * 80, 120, 80 + i * 80, 160};
        // BF_MIDDLE fills each 70x40 box with the face colour inside its edge.
        dc.DrawEdge(&r, edges[i], BF_RECT | BF_MIDDLE);
    }

    // Text in both fonts, both background modes, and a word-wrapped block.
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(Font("Arial", 16));
    dc.TextOut(340, 120, "Arial 16: Camera off-line");
    dc.SelectObject(Font::FromPoints("System", 12));
    dc.TextOut(340, 140, "System 12 pt: 100% \xC3\xA4\xC3\xB6\xC3\xBC");
    dc.SelectObject(Font(GetIconTitleLogFont()));
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(0, 250, 0));
    dc.TextOut(10, 170, "29.97 FPS (opaque)");
    dc.SelectObject(Font("Arial", 52));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(200, 250, 0));
    dc.FillSolidRect(RECT{10, 190, 630, 250}, RGB(30, 30, 60));
    dc.TextOut(20, 194, " 12:34:56 2026 12 12");
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SelectObject(Font("Arial", -14, FW_BOLD, true));
    RECT block{10, 260, 210, 380};
    dc.FrameRect(RECT{9, 259, 211, 381}, Brush(RGB(128, 128, 128)));
    dc.DrawText("Word break: this description text wraps between words inside its "
                "rectangle and is centred line by line.",
                &block, DT_WORDBREAK | DT_NOPREFIX | DT_CENTER);

    // Blits: a frame from a 24-bit bottom-up DIB, stretched, and a masked shape.
    const int fw = 64, fh = 48;
    // DibStride gives both the buffer size and each row's offset, so rows never overlap.
    std::vector<uint8_t> frame(size_t(DibStride(fw, 24)) * fh);
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) {
            uint8_t* p = &frame[size_t(y) * DibStride(fw, 24) + size_t(x) * 3];
            // In a 24-bit DIB, each pixel is stored blue, green, red. Blue grows to the right and
            // red falls to the right, with x * 4 reaching 252.
            p[0] = uint8_t(x * 4);
            p[1] = uint8_t(y * 5);  // bottom row first: green grows upwards
            p[2] = uint8_t(255 - x * 4);
        }
    BITMAPINFO info{};
    info.bmiHeader.biWidth = fw;
    info.bmiHeader.biHeight = fh;
    info.bmiHeader.biBitCount = 24;
    // Drawn at 1:1 at (230,260). The positive biHeight makes the rows run bottom-up.
    dc.SetDIBitsToDevice(230, 260, fw, fh, 0, 0, 0, fh, frame.data(), &info, DIB_RGB_COLORS);
    dc.SetStretchBltMode(COLORONCOLOR);
    // The same frame doubled to 128x96, picking pixels with COLORONCOLOR.
    dc.StretchDIBits(310, 260, fw * 2, fh * 2, 0, 0, fw, fh, frame.data(), &info, DIB_RGB_COLORS, SRCCOPY);

    Bitmap maskBm(40, 40), picBm(40, 40);
    Dc mask, pic;
    mask.SelectObject(&maskBm);
    pic.SelectObject(&picBm);
    mask.FillSolidRect(RECT{0, 0, 40, 40}, RGB(255, 255, 255));
    mask.SelectObject(Pen::Null());
    mask.SelectObject(Brush(RGB(0, 0, 0)));
    mask.Ellipse(0, 0, 41, 41);
    pic.SelectObject(Pen::Null());
    pic.SelectObject(Brush(RGB(80, 0, 110)));
    pic.Ellipse(0, 0, 41, 41);
    // The same mask-then-paint pair as the blit tests: SRCAND clears a black disc, and SRCPAINT
    // ORs the purple disc into it.
    dc.BitBlt(460, 270, 40, 40, &mask, 0, 0, SRCAND);
    dc.BitBlt(460, 270, 40, 40, &pic, 0, 0, SRCPAINT);

    // A clipped draw through a region with a hole.
    Region clip(10, 400, 200, 470);
    clip.Combine(Region(60, 420, 150, 450), RGN_DIFF);
    // The ellipse is drawn only where it overlaps the region's frame. The 90x30 hole stays at the
    // face colour.
    dc.SelectClipRgn(&clip);
    dc.SelectObject(Pen(PS_SOLID, 1, RGB(0, 0, 0)));
    dc.SelectObject(Brush(RGB(120, 180, 255)));
    dc.Ellipse(0, 390, 210, 480);
    dc.SelectClipRgn(nullptr);

    // A failed save prints the path and exits with 1. Otherwise the path is printed.
    if (!SavePng(sheet, out)) {
        std::fprintf(stderr, "cannot write %s\n", out);
        return 1;
    }
    std::printf("%s\n", out);
    return 0;
}
