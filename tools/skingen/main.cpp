// skingen [--language en|zh-TW|ja] OUTDIR [CONTACT_SHEET.png]
// skingen --icon SIZE ICON.png
// Draws every skin picture, with its words in the language given (English
// by default), into OUTDIR/skin and the tool archive's pictures (always
// English) into OUTDIR/tool (file names without the "Interface\" prefix),
// and optionally a contact sheet: the main window assembled from the
// pictures, then every picture with its name.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Canvas.h"
#include "SkinArt.h"
#include "SkinLabels.h"
#include "image/DibImage.h"
#include "platform/gfx/Font.h"

namespace {

// Drops everything up to and including the first backslash, so "Interface\\Close.png" gives
// "Close.png". With no backslash, find returns npos, npos + 1 wraps to 0, and the whole name is
// kept.
std::string FileName(const std::string& name) { return name.substr(name.find('\\') + 1); }

// The failure is reported on stderr and the function returns false instead of stopping, so callers
// can still write the remaining pictures and fail at the end.
bool WritePicture(const Canvas& canvas, const std::string& path) {
    CDibImage image;
    if (!canvas.ToImage(image) || !image.Save(path.c_str(), IMAGE_TYPE_PNG)) {
        std::fprintf(stderr, "skingen: cannot write %s: %s\n", path.c_str(), image.GetLastError());
        return false;
    }
    return true;
}

// at() throws std::out_of_range when DrawSkin made no picture under that name, so a renamed
// picture stops the mock-up instead of leaving a hole in it.
const Canvas& Pic(const SkinSet& set, const std::string& base) { return set.skin.at("Interface\\" + base + ".png"); }

// The main window in its first look: capture mode, everything enabled.
Canvas MainWindow(const SkinSet& set) {
    // Magenta is the background wherever no picture is placed. Each later blit lands on top of the
    // earlier ones, so backgrounds are placed first.
    Canvas w(885, 595, Rgb(0xFF00FF));
    auto at = [&](const std::string& base, int x, int y) { w.Blit(Pic(set, base), x, y); };
    at("TopBarBk", 0, 0);
    at("LabelV30", 0, 0);
    at("PreviewAreaBk", 0, 43);
    at("ScaleButton", 730, 0);
    at("InfoButtonHover", 770, 0);
    at("MinButton", 818, 0);
    at("CloseButton", 849, 0);
    // Adjustment panel.
    int ax = 655, ay = 43;
    // Positions in the table below are relative to the panel's corner at (655, 43).
    auto a = [&](const std::string& base, int x, int y) { at(base, ax + x, ay + y); };
    struct Placed {
        const char* base;
        int x, y;
    };
    // Exposure on automatic, the other sliders at work.
    const Placed adjust[] = {
        {"Panel1Bk", 0, 0},
        {"Panel1Label", 0, 0},
        {"ExposureIcon", 6, 31},
        {"ExposureAutoLabel", 178, 32},
        {"CheckBoxChecked", 159, 33},
        {"SliderBkDisable", 51, 47},
        {"SliderThumbDisable", 51 + 67, 47},
        {"Panel1EditDisable", 176, 47},
        {"BrightnessIcon", 6, 68},
        {"BriConSliderTick", 45, 72},
        {"SliderBk", 51, 84},
        {"SliderThumb", 51 + 50, 84},
        {"Panel1Edit", 176, 84},
        {"ContrastIcon", 6, 105},
        {"BriConSliderTick", 45, 109},
        {"SliderBk", 51, 120},
        {"SliderThumb", 51 + 50, 120},
        {"Panel1Edit", 176, 121},
        {"ZoomIcon", 6, 142},
        {"ZoomSliderTick", 45, 146},
        {"ZoomSliderBk", 51, 160},
        {"SliderThumb", 51, 160},
        {"Panel1Edit", 176, 159},
        {"WbIcon", 6, 181},
    };
    for (const Placed& p : adjust) {
        a(p.base, p.x, p.y);
        // The separator bars go on right after the panel background, so the icons and sliders
        // placed afterwards cover them.
        if (std::string(p.base) == "Panel1Bk")
            for (int y : {67, 104, 141, 180}) a("Panel1SeparateBar", 6, y);
    }
    const char* wb[] = {"WbAutoLabel", "WbUserDefineLabel", "WbFluorescentLabel", "WbTungstenLabel", "WbManualLabel"};
    int wy[] = {186, 203, 221, 239, 257};
    for (int i = 0; i < 5; ++i) {
        // Only index 1, "user defined", gets the selected round button.
        a(i == 1 ? "RoundCheckButtonSelect" : "RoundCheckButton", 63, wy[i]);
        a(wb[i], 80, wy[i]);
    }
    const char* gl[] = {"RGainLabel", "GGainLabel", "BGainLabel"};
    // Labels and edit boxes use gy, while the sliders use sy, which is one or two pixels higher.
    int gy[] = {274, 296, 318}, sy[] = {273, 295, 316};
    for (int i = 0; i < 3; ++i) {
        a(gl[i], 0, gy[i]);
        a("SliderBkDisable", 60, sy[i]);
        a("SliderThumbDisable", 60 + 28, sy[i]);
        a("Panel1EditDisable", 178, gy[i]);
    }
    a("WbSaveButtonDisable", 63, 338);
    a("WbLoadButtonDisable", 124, 338);
    // Capture panel, capture mode.
    int cx = 655, cy = 419;
    auto c = [&](const std::string& base, int x, int y) { at(base, cx + x, cy + y); };
    c("Panel2Bk", 0, 0);
    c("CaptureTagActive", 0, 0);
    c("AutoCaptureTagInactiveHover", 63, 0);
    c("VideoTagInactive", 126, 0);
    c("SaveToLabel", 9, 29);
    c("SaveToFrame", 9, 44);
    c("BrowseButton", 188, 44);
    c("Panel2SeparateBar", 8, 115);
    c("CaptureRawButton", 118, 116);
    c("CaptureButtonHover", 166, 116);
    c("CheckBoxUncheck", 10, 133);
    c("PictureViewerLabel", 26, 133);
    // View panel.
    int vy = 532;
    // Only y is offset here, so x counts from the window's left edge.
    auto v = [&](const std::string& base, int x, int y) { at(base, x, vy + y); };
    v("Panel3Bk", 0, 0);
    v("ChannelBk", 95, 25);
    v("CrossLineBk", 206, 25);
    v("SeparateBar", 601, 16);
    v("FocusRefLabel", 16, 11);
    v("CheckBoxUncheck", 16, 29);
    v("FocusRefValueDisable", 33, 25);
    v("ChannelLabel", 95, 11);
    v("RChannelButtonSelect", 99, 29);
    v("GChannelButtonSelect", 131, 29);
    v("BChannelButton", 163, 29);
    v("CrossLineLabel", 206, 11);
    v("BlackCrossLineButton", 209, 27);
    v("WhiteCrossLineButtonSelect", 245, 27);
    v("QualityLabel", 298, 11);
    v("QualityComboBox", 298, 24 + 1);
    v("ResolutionLabel", 382, 11);
    v("ResolutionComboBox", 382, 24 + 1);
    v("HFlipButton", 526, 16);
    v("VFlipButtonHover", 561, 16);
    v("FullScreenButton", 606, 16);
    // Combo texts as the control draws them.
    TextStyle t;
    t.face = "DejaVu Sans";
    t.height = 11;
    t.color = Rgb(0x000000);
    // The quality text passes through Tr, but the resolution text is drawn unchanged, so only the
    // quality text follows the language.
    w.Text(298 + 4, vy + 24 + 4, Tr("Best"), t);
    w.Text(382 + 4, vy + 24 + 4, "3M(2048x1536)", t);
    return w;
}

// The capture panel in timed-capture mode (mode 1, a series running) and in
// video mode (mode 2, recording).
Canvas CapturePanelMode(const SkinSet& set, int mode) {
    Canvas p(230, 176);
    auto at = [&](const std::string& base, int x, int y) { p.Blit(Pic(set, base), x, y); };
    at("Panel2Bk", 0, 0);
    // The tag pictures depend on the mode. Mode 1 shows the capture tag inactive, the
    // timed-capture tag active and the video tag disabled. Mode 2 shows the first two tags
    // disabled and the video tag active.
    at(mode == 1 ? "CaptureTagInactive" : "CaptureTagDisable", 0, 0);
    at(mode == 1 ? "AutoCaptureTagActive" : "AutoCaptureTagDisable", 63, 0);
    at(mode == 2 ? "VideoTagActive" : "VideoTagDisable", 126, 0);
    at("SaveToLabel", 9, 29);
    at("SaveToFrameDisable", 9, 44);
    at("BrowseButtonDisable", 188, 44);
    at("Panel2SeparateBar", 8, 115);
    at("StopButtonHover", 118, 116);
    TextStyle t;
    t.face = "DejaVu Sans";
    t.height = 11;
    t.color = Rgb(0x000000);
    if (mode == 1) {
        at("AutoCaptureSettingLabel", 9, 77);
        at("AutoCaptureValueDisable", 80, 74);
        at("AutoCaptureValueDisable", 144, 74);
        at("AutoCaptureValueDisable", 116, 93);
        // Fixed sample values, offset inside the disabled value boxes placed just above.
        p.Text(80 + 12, 74 + 2, "0", t);
        p.Text(144 + 10, 74 + 2, "07", t);
        p.Text(116 + 12, 93 + 2, "4", t);
        at("CaptureButtonDisable", 166, 116);
        at("AutoCaptureActionIcon2", 8, 129);
        at("RecordingLabel", 50, 147);
    } else {
        at("RecordButtonDisable", 166, 116);
        at("RecordingIcon", 8, 123);
        p.Text(50, 129, "00:01:25", t);
    }
    return p;
}

// The progress bar at 60 %, put together the way the progress thread does,
// over the dark preview.
Canvas ProgressMock(const SkinSet& set) {
    const int percent = 60;
    Canvas bar = Pic(set, "ProgressBarBk");
    bar.Blit(Pic(set, "ProgressBarCircle02"), 4, 0);
    bar.Blit(Pic(set, "ProgressBarLeftThumb"), 39, 10);
    // The thumb is assembled from pieces. The left piece sits at x 39. Middle pieces are placed
    // for k = 0..56 at 45 + 3k, so the last one lands at 213. The right piece goes at tx = 44 + 3
    // * 57 = 215.
    for (int k = 0; k <= percent - 4; ++k) bar.Blit(Pic(set, "ProgressBarMidThumb"), 45 + 3 * k, 10);
    const Canvas& maskThumb = Pic(set, "ProgressBarRightThumbMask");
    const Canvas& thumb = Pic(set, "ProgressBarRightThumb");
    int tx = 44 + 3 * std::max(0, percent - 3);
    // The 6x12 right thumb is combined bitwise with what lies beneath it. The bar pixel is ANDed
    // with the mask and then ORed with the thumb. Where the mask bits are all set, the thumb
    // colour is ORed over the bar; where they are clear, only the thumb colour remains.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 6; ++x) {
            Color b = bar.At(tx + x, 10 + y), m = maskThumb.At(x, y), t = thumb.At(x, y);
            bar.Set(tx + x, 10 + y, Color{uint8_t((b.r & m.r) | t.r), uint8_t((b.g & m.g) | t.g), uint8_t((b.b & m.b) | t.b), 255});
        }
    TextStyle t;
    t.height = 16;
    t.color = Rgb(0x50006E);
    bar.Text(352, 8, " 60%", t);
    Canvas out(420, 50, Rgb(0x0B0F14));
    const Canvas& mask = Pic(set, "ProgressBarBkMask");
    // The 400x30 bar goes at (10, 10) on the dark 420x50 background. Columns 10..389 are copied as
    // they are. Only the ten columns at each end are combined with the background through
    // ProgressBarBkMask, using the same AND/OR rule as the thumb.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 400; ++x) {
            Color d = out.At(10 + x, 10 + y), m = mask.At(x, y), p = bar.At(x, y);
            bool copy = x >= 10 && x < 390;
            out.Set(10 + x, 10 + y,
                    copy ? p : Color{uint8_t((d.r & m.r) | p.r), uint8_t((d.g & m.g) | p.g), uint8_t((d.b & m.b) | p.b), 255});
        }
    return out;
}

bool ContactSheet(const SkinSet& set, const std::string& path) {
    const int columns = 6, cellW = 190, gap = 12;
    std::vector<std::pair<std::string, const Canvas*>> all;
    // Both maps iterate in key order, so skin pictures come first in name order, followed by the
    // tool pictures with a "tool: " prefix.
    for (const auto& [name, canvas] : set.skin) all.emplace_back(name, &canvas);
    for (const auto& [name, canvas] : set.tool) all.emplace_back("tool: " + name, &canvas);
    Canvas window = MainWindow(set);
    // Rows: the tallest picture in the row plus its caption.
    std::vector<int> rowHeights;
    std::vector<const Canvas*> big;
    // Starts from the window block: the window, two gaps and 30 pixels for the title. Each row
    // then adds its height plus one gap.
    int height = window.Height() + 2 * gap + 30;
    for (size_t i = 0; i < all.size(); i += columns) {
        int h = 0;
        for (size_t j = i; j < std::min(all.size(), i + columns); ++j) {
            const Canvas& pic = *all[j].second;
            // A row is as tall as its tallest picture once that picture is capped by three limits:
            // its own height, 300 pixels, and the height it would have scaled to the 190-pixel
            // cell width. For a 400x100 picture, min(100, 300, 100*190/400=47) gives 47.
            h = std::max(h, std::min({pic.Height(), 300, pic.Height() * cellW / pic.Width()}));
        }
        // The extra 20 pixels leave room for the caption below the pictures.
        rowHeights.push_back(h + 20);
        height += h + 20 + gap;
    }
    // With an 885-wide window, 885 + 36 + 420 = 1341 beats the six-column grid's 6 * 202 + 12 =
    // 1224, so the side column sets the width.
    int width = std::max(window.Width() + 3 * gap + 420, columns * (cellW + gap) + gap);
    Canvas sheet(width, height, Rgb(0xF2F2F2));
    TextStyle caption;
    caption.face = "DejaVu Sans";
    caption.height = 9;
    caption.color = Rgb(0x333333);
    TextStyle title = caption;
    title.height = 14;
    title.bold = true;
    sheet.Text(gap, 6, "Main window (capture mode) assembled from the skin pictures", title);
    sheet.Blit(window, gap, 28);
    sheet.Text(window.Width() + 2 * gap, 6, "Capture panel: series, video", title);
    sheet.Blit(CapturePanelMode(set, 1), window.Width() + 2 * gap, 28);
    // The side column stacks three things: the two 176-high capture panels, one gap apart, and
    // then the progress mock-up.
    sheet.Blit(CapturePanelMode(set, 2), window.Width() + 2 * gap, 28 + 176 + gap);
    sheet.Blit(ProgressMock(set), window.Width() + 2 * gap, 28 + 2 * (176 + gap));
    int y = 28 + window.Height() + gap;
    for (size_t i = 0, row = 0; i < all.size(); i += columns, ++row) {
        for (size_t j = i; j < std::min(all.size(), i + columns); ++j) {
            int x = gap + int(j - i) * (cellW + gap);
            const Canvas& pic = *all[j].second;
            // Large pictures are shown smaller, keeping their proportions; a
            // dark checkerboard shows where a picture is transparent.
            double scale = std::min({1.0, double(cellW) / pic.Width(), double(rowHeights[row] - 20) / pic.Height()});
            int pw = std::max(1, int(pic.Width() * scale)), ph = std::max(1, int(pic.Height() * scale));
            // The checkerboard alternates two grey-blues in 6-pixel squares.
            for (int yy = 0; yy < ph; ++yy)
                for (int xx = 0; xx < pw; ++xx)
                    sheet.Set(x + xx, y + yy, ((xx / 6 + yy / 6) % 2) ? Rgb(0x6E7A86) : Rgb(0x808C99));
            Canvas shown(pw, ph);
            for (int yy = 0; yy < ph; ++yy)
                for (int xx = 0; xx < pw; ++xx) shown.Set(xx, yy, pic.At(xx * pic.Width() / pw, yy * pic.Height() / ph));
            sheet.Blit(shown, x, y);
            // The caption keeps only the part after the first backslash, so "tool:
            // Interface\\X.png" is captioned just "X.png", followed by the picture's full size.
            std::string label = all[j].first.substr(all[j].first.find('\\') + 1) + " " + std::to_string(pic.Width()) +
                                "x" + std::to_string(pic.Height());
            sheet.Text(x, y + ph + 3, label, caption);
        }
        y += rowHeights[row] + gap;
    }
    return WritePicture(sheet, path);
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly four arguments are required here. atoi gives 0 for non-numeric text, and the range
    // check then rejects it.
    if (argc == 4 && std::string(argv[1]) == "--icon") {
        const int size = std::atoi(argv[2]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "skingen: an icon of %s pixels is not drawn\n", argv[2]);
            return 2;
        }
        return WritePicture(AppIcon(size), argv[3]) ? 0 : 1;
    }
    int first = 1;
    // --language is recognised only as the first argument. It consumes argv[2], so the positional
    // arguments start at index 3.
    if (argc > 2 && std::string(argv[1]) == "--language") {
        if (!SetLabelLanguage(argv[2])) {
            std::fprintf(stderr, "skingen: no labels in %s\n", argv[2]);
            return 2;
        }
        // Han characters take the shapes of the skin's language.
        if (LabelLanguage() != "en") plat::SetFontLanguage(LabelLanguage());
        first = 3;
    }
    // After the options, there must be one or two positional arguments: the output folder and an
    // optional contact sheet.
    if (argc - first < 1 || argc - first > 2) {
        std::fprintf(stderr, "usage: skingen [--language en|zh-TW|ja] OUTDIR [CONTACT_SHEET.png]\n"
                             "       skingen --icon SIZE ICON.png\n");
        return 2;
    }
    std::string out = argv[first];
    const char* sheet = argc - first == 2 ? argv[first + 1] : nullptr;
    SkinSet set;
    DrawSkin(set);
    // This check comes after DrawSkin because Tr records missing keys while the pictures are
    // drawn. Any missing key ends the run with status 1 before anything is written.
    for (const std::string& label : UntranslatedLabels())
        std::fprintf(stderr, "skingen: \"%s\" has no %s label\n", label.c_str(), LabelLanguage().c_str());
    if (!UntranslatedLabels().empty()) return 1;
    // Results are not checked, so a folder that already exists is accepted. A folder that cannot
    // be made shows up as write failures below.
    for (const char* sub : {"", "/skin", "/tool"}) mkdir((out + sub).c_str(), 0755);
    bool ok = true;
    // The write is put before "&& ok", so every picture is still attempted after one fails; the
    // other order would short-circuit.
    for (const auto& [name, canvas] : set.skin) ok = WritePicture(canvas, out + "/skin/" + FileName(name)) && ok;
    for (const auto& [name, canvas] : set.tool) ok = WritePicture(canvas, out + "/tool/" + FileName(name)) && ok;
    if (sheet) ok = ContactSheet(set, sheet) && ok;
    return ok ? 0 : 1;
}
