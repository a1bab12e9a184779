// The look: a navy title bar and light steel-blue panels (the panel colour is
// the one the panels' own brushes use, so standard controls blend in), white
// rounded controls with a blue accent, bold sans-serif captions.
//
// Controls are drawn opaque over the exact slice of the panel background they
// sit on, so they need no transparency when a panel paints them.
#include "SkinArt.h"

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "SkinLabels.h"

namespace {

constexpr float PI = 3.14159265f;

const Color NAVY_TOP = Rgb(0x24446B);
const Color NAVY_BOTTOM = Rgb(0x172C47);
const Color PANEL = Rgb(0xDFE7F2);  // RGB(223, 231, 242)
const Color PANEL_LINE = Rgb(0xB4C3D8);
const Color PANEL_LIGHT = Rgb(0xF4F7FB);
const Color STRIP = Rgb(0xC6D3E4);
const Color ACCENT = Rgb(0x2D7FF9);
const Color ACCENT_DARK = Rgb(0x1B5BC0);
const Color TEXT = Rgb(0x1E2B3C);
const Color TEXT_MUTED = Rgb(0x5A6B82);
const Color TEXT_DISABLED = Rgb(0xA3AFBF);
const Color WHITE = Rgb(0xFFFFFF);
const Color FIELD_LINE = Rgb(0x9FB1C9);
const Color RED = Rgb(0xE0453A);
const Color TOOL_FACE = Rgb(0xDFE6F2);  // RGB(223, 230, 242), the tool window

// Compares colour channels only and ignores alpha. Glyphs use it to recognise the disabled or
// white colour they were handed.
bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

enum class State { Normal, Disable, Select, Hover };
// Normal maps to an empty suffix, so its picture carries the bare base name; the other three
// states append their suffix.
const State STATES[] = {State::Normal, State::Disable, State::Select, State::Hover};

std::string Suffix(State s) {
    switch (s) {
        case State::Disable: return "Disable";
        case State::Select: return "Select";
        case State::Hover: return "Hover";
        default: return "";
    }
}

// Builds the key of every picture, a backslash-separated path with the png extension.
std::string Name(const std::string& base, const std::string& suffix = "") {
    return "Interface\\" + base + suffix + ".png";
}

TextStyle Style(int height, Color color, bool bold = true, const std::string& face = "Arial") {
    TextStyle t;
    t.face = face;
    t.height = height;
    t.bold = bold;
    t.color = color;
    return t;
}

// Copies a w x h window of from. Pixels that fall outside from become PANEL, so a window hanging
// off the backdrop still sits on the panel colour and the copy is fully opaque.
Canvas Slice(const Canvas& from, int x, int y, int w, int h) {
    Canvas c(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int sx = x + i, sy = y + j;
            if (sx >= 0 && sy >= 0 && sx < from.Width() && sy < from.Height()) c.Set(i, j, from.At(sx, sy));
            else c.Set(i, j, PANEL);
        }
    return c;
}

// Glyphs draw inside the box they are given, in one colour.
using Glyph = std::function<void(Canvas&, float x0, float y0, float x1, float y1, Color)>;

// A rounded push button on a light panel.
Canvas Button(const Canvas& backdrop, State s, const Glyph& glyph, float radius = 5) {
    Canvas c = backdrop;
    float w = float(c.Width()), h = float(c.Height());
    Color border, glyphColor;
    Paint face(WHITE);
    switch (s) {
        case State::Normal:
            face = Paint(WHITE, Rgb(0xE6EDF6));
            border = FIELD_LINE;
            glyphColor = Rgb(0x24415F);
            break;
        case State::Hover:
            face = Paint(WHITE, Rgb(0xD3E4FB));
            border = ACCENT;
            glyphColor = ACCENT_DARK;
            break;
        case State::Select:
            face = Paint(ACCENT, ACCENT_DARK);
            border = Rgb(0x174E9E);
            glyphColor = WHITE;
            break;
        case State::Disable:
            face = Paint(Rgb(0xEEF1F5), Rgb(0xE7EBF0));
            border = Rgb(0xC8D1DD);
            glyphColor = TEXT_DISABLED;
            break;
    }
    c.FillRoundRect(0.5f, 1, w - 0.5f, h, radius, Paint(Rgb(0x000000, 18)));  // soft shadow
    c.FillRoundRect(0.5f, 0.5f, w - 0.5f, h - 1, radius, face);
    c.StrokeRoundRect(0.5f, 0.5f, w - 0.5f, h - 1, radius, 1, border);
    if (s == State::Normal || s == State::Hover) c.Line(radius, 1.6f, w - radius, 1.6f, 1, WHITE.WithAlpha(200));
    glyph(c, 0, 0, w, h - 1, glyphColor);
    return c;
}

Glyph TextGlyph(const std::string& text, int size = 12) {
    // The text and size are captured by value, so the glyph outlives the arguments it was made
    // from.
    return [text, size](Canvas& c, float x0, float y0, float x1, float y1, Color color) {
        c.TextIn(x0, y0, x1, y1, text, Style(size, color));
    };
}

// A caption on the panel; the disabled one is greyed.
Canvas Label(const Canvas& backdrop, const std::string& text, int size, Color color, bool disabled, bool centre = false,
             bool bold = true) {
    Canvas c = backdrop;
    // Left-aligned captions start one pixel in; centred ones use the full width.
    c.TextIn(centre ? 0 : 1, 0, float(c.Width()), float(c.Height()), text,
             Style(size, disabled ? TEXT_DISABLED : color, bold), !centre);
    return c;
}

// A white or pale edit box with a rounded border. A faint line under the top edge is drawn only
// when the field is enabled.
Canvas Field(const Canvas& backdrop, bool disabled, float radius = 3) {
    Canvas c = backdrop;
    float w = float(c.Width()), h = float(c.Height());
    c.FillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, radius, disabled ? Paint(Rgb(0xEDF0F4)) : Paint(WHITE));
    if (!disabled) c.Line(radius, 1.5f, w - radius, 1.5f, 1, Rgb(0xD9E1EC));
    c.StrokeRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, radius, 1, disabled ? Rgb(0xC8D1DD) : FIELD_LINE);
    return c;
}

// --- glyphs ----------------------------------------------------------------

void GlyphCross(Canvas& c, float cx, float cy, float r, float width, Color color) {
    c.Line(cx - r, cy - r, cx + r, cy + r, width, color);
    c.Line(cx - r, cy + r, cx + r, cy - r, width, color);
}

// The lens is a ring: a disc in the hole colour is covered by a smaller disc in the body colour.
// The top bump sits just above the body.
void GlyphCamera(Canvas& c, float cx, float cy, float s, Color color, Color hole) {
    c.FillRoundRect(cx - s, cy - s * 0.6f, cx + s, cy + s * 0.75f, s * 0.25f, color);
    c.FillRoundRect(cx - s * 0.4f, cy - s * 0.85f, cx + s * 0.3f, cy - s * 0.4f, 1.5f, color);
    c.FillCircle(cx, cy + s * 0.08f, s * 0.45f, hole);
    c.FillCircle(cx, cy + s * 0.08f, s * 0.25f, color);
}

void GlyphFolder(Canvas& c, float cx, float cy, float s, Color color) {
    c.FillRoundRect(cx - s, cy - s * 0.55f, cx - s * 0.1f, cy - s * 0.2f, 1.2f, color);
    c.FillRoundRect(cx - s, cy - s * 0.35f, cx + s, cy + s * 0.65f, 1.5f, color);
}

// Ticks every 30 degrees from 12 o'clock round, longer at i % 3 == 0, which is the four quarter
// positions. A small bar above the ring acts as the crown. handAngle uses the same convention as
// StrokeArc: radians, 0 pointing right and counter-clockwise up.
void GlyphClock(Canvas& c, float cx, float cy, float r, float handAngle, Color color) {
    c.StrokeCircle(cx, cy, r, 2.2f, color);
    c.FillRoundRect(cx - 2.5f, cy - r - 4.5f, cx + 2.5f, cy - r - 1.5f, 1, color);
    for (int i = 0; i < 12; ++i) {
        float a = i * PI / 6;
        float inner = i % 3 == 0 ? r - 4.5f : r - 3;
        c.Line(cx + inner * std::cos(a), cy - inner * std::sin(a), cx + (r - 1.8f) * std::cos(a),
               cy - (r - 1.8f) * std::sin(a), 1, color);
    }
    c.Line(cx, cy, cx + (r - 5) * std::cos(handAngle), cy - (r - 5) * std::sin(handAngle), 2.2f, color);
    c.FillCircle(cx, cy, 2.2f, color);
}

// --- the title bar and the main window background ------------------------

Canvas TopBar() {
    Canvas c(885, 43);
    // The last two rows, 41 and 42, carry the accent strip under the navy gradient.
    c.FillRect(0, 0, 885, 43, Paint(NAVY_TOP, NAVY_BOTTOM));
    c.Line(0, 0.5f, 885, 0.5f, 1, Rgb(0x3B5F8E));
    c.FillRect(0, 41, 885, 43, Paint(ACCENT, ACCENT_DARK));
    return c;
}

Canvas LabelV30() {
    Canvas c(330, 41);
    // Lens mark: concentric rings.
    c.FillCircle(24, 20, 14, Paint(Rgb(0x4C9BFF), Rgb(0x1E5FC6)));
    c.StrokeCircle(24, 20, 14, 1.5f, Rgb(0xBFD9FF));
    c.FillCircle(24, 20, 8, Rgb(0x0E2036));
    c.FillCircle(24, 20, 4.5f, Rgb(0x3C86F0));
    c.FillCircle(21.5f, 17.5f, 1.8f, WHITE.WithAlpha(220));
    c.Text(46, 4, "Zephyrix", Style(22, WHITE));
    int w = 0, h = 0;
    // The version text is placed 8 pixels after the measured width of the product name drawn just
    // before it, so it follows that name whatever the font gives.
    c.MeasureText("Zephyrix", Style(22, WHITE), &w, &h);
    c.Text(46 + w + 8, 12, "V3.0", Style(12, Rgb(0x8FB8F0)));
    c.Text(47, 27, Tr("Digital Microscope Camera"), Style(10, Rgb(0xA9BED8), false));
    return c;
}

Canvas PreviewArea() {
    Canvas c(655, 489);
    c.FillRect(0, 0, 655, 489, Paint(Rgb(0x2A3441), Rgb(0x1E262F)));
    // Recessed frame around the 640 x 480 picture at (8, 4).
    c.FillRect(6, 2, 650, 486, Rgb(0x10151B));
    c.StrokeRoundRect(5, 1, 651, 487, 2, 1, Rgb(0x3C4857));
    c.FillRect(8, 4, 648, 484, Rgb(0x0B0F14));
    return c;
}

// --- panels ----------------------------------------------------------------

Canvas PanelBody(int w, int h, bool leftEdge, bool topEdge) {
    Canvas c(w, h);
    c.FillRect(0, 0, float(w), float(h), PANEL);
    if (leftEdge) {
        c.FillRect(0, 0, 1, float(h), PANEL_LINE);
        c.FillRect(1, 0, 2, float(h), PANEL_LIGHT);
    }
    if (topEdge) {
        c.FillRect(0, 0, float(w), 1, PANEL_LINE);
        c.FillRect(0, 1, float(w), 2, PANEL_LIGHT);
    }
    return c;
}

// A one-pixel dark line, then the light colour over the rest of the thickness.
Canvas Separator(int w, int h, bool vertical) {
    Canvas c(w, h);
    if (vertical) {
        c.FillRect(0, 0, 1, float(h), PANEL_LINE);
        c.FillRect(1, 0, float(w), float(h), PANEL_LIGHT);
    } else {
        c.FillRect(0, 0, float(w), 1, PANEL_LINE);
        c.FillRect(0, 1, float(w), float(h), PANEL_LIGHT);
    }
    return c;
}

Canvas Well(int w, int h) {
    Canvas c(w, h, PANEL);
    c.FillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, 5, Rgb(0xD2DCEA));
    c.StrokeRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, 5, 1, Rgb(0xBCCADD));
    return c;
}

// --- controls ----------------------------------------------------------------

Canvas CheckBox(const Canvas& backdrop, bool checked, bool disabled) {
    Canvas c = backdrop;
    float w = float(c.Width());
    Color fill = disabled ? Rgb(0xEDF0F4) : checked ? ACCENT : WHITE;
    Color line = disabled ? Rgb(0xBAC5D3) : checked ? ACCENT_DARK : Rgb(0x7F93AE);
    c.FillRoundRect(0.5f, 0.5f, w - 0.5f, w - 0.5f, 3, fill);
    c.StrokeRoundRect(0.5f, 0.5f, w - 0.5f, w - 0.5f, 3, 1, line);
    if (checked) {
        Color mark = disabled ? TEXT_DISABLED : WHITE;
        c.Line(3.3f, 7.2f, 5.8f, 9.8f, 1.8f, mark);
        c.Line(5.8f, 9.8f, 10.8f, 4.2f, 1.8f, mark);
    }
    return c;
}

Canvas Radio(const Canvas& backdrop, bool selected, bool disabled) {
    Canvas c = backdrop;
    // The circle's centre and radius both come from the width, so the picture is treated as
    // square.
    float r = c.Width() / 2.0f;
    c.FillCircle(r, r, r - 0.5f, disabled ? Rgb(0xEDF0F4) : WHITE);
    c.StrokeCircle(r, r, r - 1, 1.2f, disabled ? Rgb(0xBAC5D3) : selected ? ACCENT : Rgb(0x7F93AE));
    if (selected) c.FillCircle(r, r, r - 4.2f, disabled ? TEXT_DISABLED : ACCENT);
    return c;
}

Canvas SliderTrack(const Canvas& backdrop, bool disabled, bool wedge) {
    Canvas c = backdrop;
    float w = float(c.Width()), mid = c.Height() / 2.0f;
    Color groove = disabled ? Rgb(0xD3DAE4) : Rgb(0xA9BBD2);
    // The wedge polygon grows from 2 pixels high at the left to 7 at the right, and the circle of
    // radius 3.5 at the right end rounds that end off.
    if (wedge) {
        // Zoom: the groove widens towards the larger values.
        c.FillPolygon({4, mid - 1, w - 4, mid - 3.5f, w - 4, mid + 3.5f, 4, mid + 1}, groove);
        c.FillCircle(w - 4, mid, 3.5f, groove);
    } else {
        c.FillRoundRect(4, mid - 2, w - 4, mid + 2, 2, groove);
        c.Line(6, mid - 1.5f, w - 6, mid - 1.5f, 1, disabled ? groove : Rgb(0x8EA3BF));
    }
    return c;
}

Canvas SliderThumb(int w, int h, bool disabled) {
    Canvas c(w, h);
    c.FillRoundRect(1, 2, w - 0.5f, h - 0.5f, 3.5f, Rgb(0x000000, 40));
    c.FillRoundRect(0.5f, 1, w - 1.0f, h - 1.5f, 3.5f,
                    disabled ? Paint(Rgb(0xF1F3F6), Rgb(0xE3E8EE)) : Paint(WHITE, Rgb(0xDCE7F5)));
    c.StrokeRoundRect(0.5f, 1, w - 1.0f, h - 1.5f, 3.5f, 1, disabled ? Rgb(0xBAC5D3) : ACCENT_DARK);
    Color grip = disabled ? Rgb(0xC5CEDA) : ACCENT;
    // Three grip lines, 3 pixels apart, centred on the thumb's middle row.
    for (int i = -1; i <= 1; ++i) c.Line(3.5f, h / 2.0f + 3 * i - 0.25f, w - 4.5f, h / 2.0f + 3 * i - 0.25f, 1, grip);
    return c;
}

// Ticks over a slider whose thumb centre runs from x = 12 to x = 112; 11
// rows, since the contrast slider starts 11 rows under its ticks.
Canvas Ticks(const Canvas& backdrop, const std::vector<std::string>& marks, bool disabled) {
    Canvas c = backdrop;
    Color color = disabled ? TEXT_DISABLED : TEXT_MUTED;
    int n = int(marks.size());
    for (int i = 0; i < n; ++i) {
        // Positions spread evenly from 12 to 112. Example: five marks land at 12, 37, 62, 87 and
        // 112. A label is centred in a 20-pixel box about its position.
        float x = 12 + 100.0f * i / (n - 1);
        // A labelled place shows its label; the others a short tick.
        if (marks[i].empty()) c.Line(x, 4, x, 9, 1, color);
        else c.TextIn(x - 10, 0, x + 10, 11, marks[i], Style(10, color));
    }
    return c;
}

// The tile is square, sized by the width, with a translucent shadow half a pixel lower than the
// face.
Canvas IconTile(const Canvas& backdrop, bool disabled, const Glyph& glyph) {
    Canvas c = backdrop;
    float w = float(c.Width());
    c.FillRoundRect(1, 1.5f, w - 1, w - 0.5f, 7, Rgb(0x000000, 16));
    c.FillRoundRect(1, 1, w - 1, w - 1.5f, 7, disabled ? Paint(Rgb(0xE9EDF2)) : Paint(WHITE, Rgb(0xE4ECF7)));
    c.StrokeRoundRect(1, 1, w - 1, w - 1.5f, 7, 1, disabled ? Rgb(0xC8D1DD) : PANEL_LINE);
    glyph(c, 1, 1, w - 1, w - 1.5f, disabled ? TEXT_DISABLED : ACCENT_DARK);
    return c;
}

// --- the picture groups ----------------------------------------------------

void Put(std::map<std::string, Canvas>& to, const std::string& name, Canvas c) {
    // A later picture under the same name replaces the earlier one.
    to.insert_or_assign(name, std::move(c));
}

// Each button is cut from the drawn title bar at its own x, 30 rows high, so its picture is the
// bar itself plus a state overlay.
void TitleButtons(SkinSet& set, const Canvas& top) {
    struct B {
        const char* name;
        int x, w;
        Glyph glyph;
    };
    std::vector<B> buttons = {
        {"CloseButton", 849, 36, [](Canvas& c, float x0, float y0, float x1, float y1, Color col) {
             GlyphCross(c, (x0 + x1) / 2, (y0 + y1) / 2, 5, 1.8f, col);
         }},
        {"MinButton", 818, 28, [](Canvas& c, float x0, float, float x1, float y1, Color col) {
             // This glyph measures from y1 alone, which works because every title button passes 0
             // as y0.
             c.Line((x0 + x1) / 2 - 6, y1 / 2 + 5, (x0 + x1) / 2 + 6, y1 / 2 + 5, 2, col);
         }},
        {"InfoButton", 770, 36, [](Canvas& c, float x0, float y0, float x1, float y1, Color col) {
             float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
             c.StrokeCircle(cx, cy, 8, 1.6f, col);
             c.FillCircle(cx, cy - 4, 1.4f, col);
             c.Line(cx, cy - 1, cx, cy + 4.5f, 2, col);
         }},
        {"ScaleButton", 730, 36, [](Canvas& c, float x0, float y0, float x1, float y1, Color col) {
             // A ruler.
             float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
             c.StrokeRoundRect(cx - 11, cy - 5, cx + 11, cy + 5, 1.5f, 1.5f, col);
             for (int i = 0; i < 7; ++i) {
                 // Seven ticks at 16 / 6 pixel steps. The ticks where i % 3 == 0 reach cy + 1
                 // instead of cy - 1.5, making them longer.
                 float x = cx - 8 + i * 16 / 6.0f;
                 c.Line(x, cy - 4, x, cy - (i % 3 == 0 ? -1.0f : 1.5f), 1.2f, col);
             }
         }},
    };
    for (const B& b : buttons) {
        for (State s : STATES) {
            Canvas c = Slice(top, b.x, 0, b.w, 30);
            Color glyph = WHITE.WithAlpha(225);
            if (s == State::Hover) {
                // The highlight starts at y -6, so its top corners lie outside the picture and
                // only the bottom corners show as rounded. The close button alone turns red.
                c.FillRoundRect(1, -6, b.w - 1, 29, 6, std::string(b.name) == "CloseButton" ? RED : WHITE.WithAlpha(46));
                glyph = WHITE;
            } else if (s == State::Select) {
                c.FillRoundRect(1, -6, b.w - 1, 29, 6, std::string(b.name) == "CloseButton" ? Rgb(0xB5322A) : ACCENT);
                glyph = WHITE;
            } else if (s == State::Disable) {
                // A disabled title button keeps the plain bar and only fades its glyph.
                glyph = WHITE.WithAlpha(80);
            }
            b.glyph(c, 0, 0, float(b.w), 30, glyph);
            Put(set.skin, Name(b.name, Suffix(s)), std::move(c));
        }
    }
}

// A button of every state, each drawn over the backdrop at (x, y).
void Buttons(SkinSet& set, const std::string& base, const Canvas& painted, int x, int y, int w, int h,
             const Glyph& glyph, float radius = 5) {
    // Each state slices its own copy of the backdrop, so no state's drawing shows in another.
    for (State s : STATES) Put(set.skin, Name(base, Suffix(s)), Button(Slice(painted, x, y, w, h), s, glyph, radius));
}

// The enabled picture takes the bare base name and the disabled one the Disable suffix.
void StaticPair(SkinSet& set, const std::string& base, const std::function<Canvas(bool disabled)>& draw) {
    Put(set.skin, Name(base), draw(false));
    Put(set.skin, Name(base, "Disable"), draw(true));
}

// Panel 1: exposure, brightness, contrast, zoom and white balance; 230 x 376 at (655, 43).
void AdjustmentPanel(SkinSet& set) {
    Canvas bk = PanelBody(230, 376, true, false);
    // bk without separators is stored as the panel background. painted has the separators at rows
    // 67, 104, 141 and 180 added, so controls cut from it match what the panel shows around them.
    Canvas painted = bk;
    Canvas sep = Separator(218, 2, false);
    for (int y : {67, 104, 141, 180}) painted.Blit(sep, 6, y);
    Put(set.skin, Name("Panel1Bk"), bk);
    Canvas bkOff = bk;
    // The fill starts at x 2, which leaves the dark and light left-edge lines of the disabled
    // background in place.
    bkOff.FillRect(2, 0, 230, 376, Rgb(0xE6EBF2));
    Put(set.skin, Name("Panel1BkDisable"), bkOff);
    Put(set.skin, Name("Panel1SeparateBar"), sep);

    StaticPair(set, "Panel1Label", [&](bool off) {
        Canvas c = Slice(painted, 0, 0, 230, 26);
        c.FillRect(0, 0, 230, 26, Paint(Rgb(0x2E5282), Rgb(0x23426B)));
        c.FillRect(0, 25, 230, 26, Rgb(0x18314F));
        c.TextIn(12, 0, 230, 26, Tr("IMAGE ADJUSTMENT"), Style(11, off ? Rgb(0x8C9BB0) : WHITE), true);
        return c;
    });

    auto icon = [&](const std::string& base, int x, int y, const Glyph& g) {
        // StaticPair calls the drawing function before it returns, so the references captured here
        // are still live. The position is copied into the inner lambda.
        StaticPair(set, base, [&, x, y](bool off) { return IconTile(Slice(painted, x, y, 32, 32), off, g); });
    };
    icon("ExposureIcon", 6, 31, [](Canvas& c, float x0, float y0, float x1, float y1, Color col) {
        float m = 7;
        c.StrokeRoundRect(x0 + m, y0 + m, x1 - m, y1 - m, 2, 1.5f, col);
        // The frame gets a filled lower-right half. A plus sits in the light half, and the white
        // bar in the dark half reads as a minus.
        c.FillPolygon({x1 - m, y0 + m, x1 - m, y1 - m, x0 + m, y1 - m}, col);
        float cx = x0 + 12.5f, cy = y0 + 12.5f;
        c.Line(cx - 3, cy, cx + 3, cy, 1.5f, col);
        c.Line(cx, cy - 3, cx, cy + 3, 1.5f, col);
        c.Line(x1 - 14, y1 - 11, x1 - 9, y1 - 11, 1.5f, WHITE);
    });
    icon("BrightnessIcon", 6, 68, [](Canvas& c, float x0, float y0, float x1, float y1, Color col) {
        float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        c.FillCircle(cx, cy, 5, col);
        for (int i = 0; i < 8; ++i) {
            float a = i * PI / 4;
            c.Line(cx + 7.5f * std::cos(a), cy + 7.5f * std::sin(a), cx + 10.5f * std::cos(a),
                   cy + 10.5f * std::sin(a), 1.8f, col);
        }
    });
    icon("ContrastIcon", 6, 105, [](Canvas& c, float x0, float y0, float x1, float y1, Color col) {
        float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        c.StrokeCircle(cx, cy, 9, 1.6f, col);
        std::vector<float> half;
        for (int i = 0; i <= 16; ++i) {
            // Seventeen points run from -90 to +90 degrees. Because y points down, that is from
            // the top through the right to the bottom, which fills the right half of the ring.
            float a = -PI / 2 + PI * i / 16;
            half.push_back(cx + 9 * std::cos(a));
            half.push_back(cy + 9 * std::sin(a));
        }
        c.FillPolygon(half, col);
    });
    icon("ZoomIcon", 6, 142, [](Canvas& c, float x0, float y0, float, float, Color col) {
        float cx = x0 + 13, cy = y0 + 13;
        c.StrokeCircle(cx, cy, 7, 1.8f, col);
        c.Line(cx + 5, cy + 5, cx + 11, cy + 11, 3, col);
        c.Line(cx - 3.5f, cy, cx + 3.5f, cy, 1.5f, col);
        c.Line(cx, cy - 3.5f, cx, cy + 3.5f, 1.5f, col);
    });
    icon("WbIcon", 6, 181, [](Canvas& c, float x0, float y0, float x1, float y1, Color col) {
        c.TextIn(x0, y0 + 1, x1, y1 - 5, "WB", Style(12, col));
        float y = y1 - 7;
        c.Line(x0 + 7, y, x0 + 12, y, 2, RED);
        c.Line(x0 + 12.5f, y, x0 + 17.5f, y, 2, Rgb(0x2FA84F));
        c.Line(x0 + 18, y, x0 + 23, y, 2, ACCENT);
    });

    StaticPair(set, "ExposureAutoLabel",
               [&](bool off) { return Label(Slice(painted, 178, 32, 44, 14), Tr("Auto"), 11, TEXT, off); });
    // Five positions: minus, zero and plus are labelled, and the two in between get plain ticks.
    const std::vector<std::string> briMarks = {"-", "", "0", "", "+"};
    StaticPair(set, "BriConSliderTick",
               [&](bool off) { return Ticks(Slice(painted, 45, 72, 124, 11), briMarks, off); });
    StaticPair(set, "ZoomSliderTick",
               [&](bool off) { return Ticks(Slice(painted, 45, 146, 124, 11), {"1x", "2x", "3x", "4x"}, off); });

    // Each pair of enabled and disabled tracks is cut from the same slice, so they differ only in
    // the groove colour.
    Put(set.skin, Name("SliderBk"), SliderTrack(Slice(painted, 51, 47, 112, 20), false, false));
    Put(set.skin, Name("SliderBkDisable"), SliderTrack(Slice(painted, 51, 47, 112, 20), true, false));
    Put(set.skin, Name("ZoomSliderBk"), SliderTrack(Slice(painted, 51, 160, 112, 20), false, true));
    Put(set.skin, Name("ZoomSliderBkDisable"), SliderTrack(Slice(painted, 51, 160, 112, 20), true, true));
    Put(set.skin, Name("SliderThumb"), SliderThumb(12, 20, false));
    Put(set.skin, Name("SliderThumbDisable"), SliderThumb(12, 20, true));
    Put(set.skin, Name("Panel1Edit"), Field(Slice(painted, 176, 47, 48, 20), false));
    Put(set.skin, Name("Panel1EditDisable"), Field(Slice(painted, 176, 47, 48, 20), true));

    Put(set.skin, Name("CheckBoxUncheck"), CheckBox(Slice(painted, 159, 33, 14, 14), false, false));
    Put(set.skin, Name("CheckBoxUncheckDisable"), CheckBox(Slice(painted, 159, 33, 14, 14), false, true));
    Put(set.skin, Name("CheckBoxChecked"), CheckBox(Slice(painted, 159, 33, 14, 14), true, false));
    Put(set.skin, Name("CheckBoxCheckedDisable"), CheckBox(Slice(painted, 159, 33, 14, 14), true, true));

    // Only three radio pictures are made; there is no disabled version of the selected one.
    Put(set.skin, Name("RoundCheckButton"), Radio(Slice(painted, 63, 186, 15, 15), false, false));
    Put(set.skin, Name("RoundCheckButtonDisable"), Radio(Slice(painted, 63, 186, 15, 15), false, true));
    Put(set.skin, Name("RoundCheckButtonSelect"), Radio(Slice(painted, 63, 186, 15, 15), true, false));

    struct Wb {
        const char* base;
        const char* text;
        int y;
    } wbs[] = {{"WbAutoLabel", "Automatic", 186},
               {"WbUserDefineLabel", "User defined", 203},
               {"WbFluorescentLabel", "Fluorescent", 221},
               {"WbTungstenLabel", "Tungsten", 239},
               {"WbManualLabel", "Manual", 257}};
    // Every white-balance caption is 110 x 16 at x 80 and is drawn in the regular weight.
    for (const Wb& wb : wbs)
        StaticPair(set, wb.base,
                   [&](bool off) { return Label(Slice(painted, 80, wb.y, 110, 16), Tr(wb.text), 12, TEXT, off, false, false); });

    struct Gain {
        const char* base;
        const char* text;
        Color color;
        int y;
    } gains[] = {{"RGainLabel", "Red", RED, 274}, {"GGainLabel", "Green", Rgb(0x2FA84F), 296},
                 {"BGainLabel", "Blue", ACCENT, 318}};
    for (const Gain& g : gains)
        StaticPair(set, g.base, [&](bool off) {
            Canvas c = Slice(painted, 0, g.y, 56, 20);
            // The dot shows the channel's own colour, or a neutral grey when disabled.
            c.FillCircle(12, 10, 4.5f, off ? Rgb(0xC5CEDA) : g.color);
            c.TextIn(20, 0, 56, 20, Tr(g.text), Style(11, off ? TEXT_DISABLED : TEXT), true);
            return c;
        });

    // down draws a downward arrow with the Save caption, otherwise an upward arrow with Load. The
    // caption sits 19 pixels right of the box's left edge.
    auto saveLoad = [](bool down) {
        return [down](Canvas& c, float x0, float y0, float x1, float y1, Color col) {
            float ax = x0 + 12, cy = (y0 + y1) / 2;
            c.Line(ax, cy - 5, ax, cy + 3, 1.6f, col);
            if (down) c.FillPolygon({ax - 4, cy + 1, ax + 4, cy + 1, ax, cy + 6}, col);
            else c.FillPolygon({ax - 4, cy - 3, ax + 4, cy - 3, ax, cy - 8}, col);
            c.Line(ax - 5, cy + 7, ax + 5, cy + 7, 1.4f, col);
            c.TextIn(x0 + 19, y0, x1 - 2, y1, Tr(down ? "Save" : "Load"), Style(11, col), true);
        };
    };
    Buttons(set, "WbSaveButton", painted, 63, 338, 56, 24, saveLoad(true));
    Buttons(set, "WbLoadButton", painted, 124, 338, 56, 24, saveLoad(false));
}

// Each tab is a 63 x 26 cut of the strip at x, drawn in six looks. The rounded shape reaches row
// 34, below the picture, so only its top corners show. Raised tabs start at row 2 and the others
// at row 5.
void Tag(SkinSet& set, const std::string& base, const Canvas& strip, int x, const std::string& text) {
    struct Look {
        const char* suffix;
        Color fill;
        Color text;
        bool raised;
    } looks[] = {{"Active", PANEL, TEXT, true},
                 {"Inactive", Rgb(0xB8C7DB), TEXT_MUTED, false},
                 {"Disable", Rgb(0xCCD5E1), TEXT_DISABLED, false},
                 {"Select", ACCENT, WHITE, true},
                 {"Hover", PANEL, ACCENT_DARK, true},
                 {"InactiveHover", Rgb(0xCCD9EA), TEXT, false}};
    for (const Look& l : looks) {
        Canvas c = Slice(strip, x, 0, 63, 26);
        float top = l.raised ? 2 : 5;
        c.FillRoundRect(1.5f, top, 61.5f, 34, 6, l.fill);
        c.StrokeRoundRect(1.5f, top, 61.5f, 34, 6, 1, l.raised ? Rgb(0x9FB1C9) : Rgb(0xA8B8CD));
        // Painting row 25 in the tab colour covers the strip's dark bottom line, so a raised tab
        // runs into the panel without a border.
        if (l.raised) c.FillRect(2.5f, 25, 60.5f, 26, l.fill);  // opens into the panel below
        c.TextIn(1.5f, top, 61.5f, 26, Tr(text), Style(11, l.text));
        Put(set.skin, Name(base, l.suffix), std::move(c));
    }
}

// Panel 2: capture, timed capture and video; 230 x 176 at (655, 419).
void CapturePanel(SkinSet& set) {
    Canvas bk = PanelBody(230, 176, true, true);
    // The tab strip is part of the panel background itself, rows 2 to 24 plus a dark line at row
    // 25, so the tabs above cut their slices from it.
    bk.FillRect(2, 2, 230, 25, Paint(Rgb(0xCBD7E7), STRIP));
    bk.FillRect(2, 25, 230, 26, Rgb(0x9FB1C9));
    Put(set.skin, Name("Panel2Bk"), bk);
    Canvas painted = bk;

    Tag(set, "CaptureTag", painted, 0, "Capture");
    Tag(set, "AutoCaptureTag", painted, 63, "Interval");
    Tag(set, "VideoTag", painted, 126, "Video");

    Put(set.skin, Name("Panel2SeparateBar"), Separator(214, 1, false));
    // The disabled separator is the same picture as the enabled one.
    Put(set.skin, Name("Panel2SeparateBarDisable"), Separator(214, 1, false));
    StaticPair(set, "SaveToLabel",
               [&](bool off) { return Label(Slice(painted, 9, 29, 120, 14), Tr("Save pictures to:"), 11, TEXT, off); });
    StaticPair(set, "SaveToFrame", [&](bool off) { return Field(Slice(painted, 9, 44, 176, 22), off); });
    // The browse button gets only the Normal and Disable pictures, both with the folder glyph.
    Canvas browseNormal = Button(Slice(painted, 188, 44, 34, 22), State::Normal,
                                 [](Canvas& c, float x0, float y0, float x1, float y1, Color col) {
                                     GlyphFolder(c, (x0 + x1) / 2, (y0 + y1) / 2, 7.5f, col);
                                 });
    Put(set.skin, Name("BrowseButton"), browseNormal);
    Put(set.skin, Name("BrowseButtonDisable"),
        Button(Slice(painted, 188, 44, 34, 22), State::Disable, [](Canvas& c, float x0, float y0, float x1, float y1, Color col) {
            GlyphFolder(c, (x0 + x1) / 2, (y0 + y1) / 2, 7.5f, col);
        }));

    StaticPair(set, "PictureViewerLabel",
               [&](bool off) { return Label(Slice(painted, 26, 133, 88, 14), Tr("Open in viewer"), 11, TEXT, off, false, false); });
    StaticPair(set, "AutoCaptureValue", [&](bool off) { return Field(Slice(painted, 80, 74, 34, 18), off, 2.5f); });

    // Drawn at (9, 77) under the minutes (80, 74), seconds (144, 74) and
    // pictures (116, 93) boxes, so its words fill the gaps between them.
    {
        // Coordinates below are relative to the slice origin (9, 77). Example: the min caption
        // spans 107 to 135, that is 116 to 144 in the panel, which sits between the minutes box
        // ending at 114 and the seconds box at 144. Starting the boxes at y -3 lines the first row
        // of text up with the boxes at row 74.
        Canvas c = Slice(painted, 9, 77, 212, 36);
        TextStyle t = Style(11, TEXT);
        c.TextIn(0, -3, 70, 15, Tr("Interval"), t, true);
        c.TextIn(107, -3, 135, 15, Tr("min"), Style(11, TEXT_MUTED, false), true);
        c.TextIn(171, -3, 212, 15, Tr("sec"), Style(11, TEXT_MUTED, false), true);
        c.TextIn(0, 16, 106, 34, Tr("Pictures"), t, true);
        Put(set.skin, Name("AutoCaptureSettingLabel"), std::move(c));
    }

    auto bigRound = [](Color top, Color bottom, Color edge, const Glyph& inner) {
        return [=](Canvas& c, float x0, float y0, float x1, float y1, Color col) {
            // The radius comes from the shorter side minus 4; a 56 x 54 slice gives 23. The shadow
            // is one pixel larger and one pixel lower. The inner glyph gets the circle's bounding
            // square.
            float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, r = std::min(x1 - x0, y1 - y0) / 2 - 4;
            c.FillCircle(cx, cy + 1, r + 1, Rgb(0x000000, 30));
            c.FillCircle(cx, cy, r, Paint(top, bottom));
            c.StrokeCircle(cx, cy, r - 0.5f, 1, edge);
            inner(c, cx - r, cy - r, cx + r, cy + r, col);
        };
    };
    // The main actions are round buttons on the panel itself.
    auto roundButton = [&](const std::string& base, int x, int w, Color hue, Color hueDark, const Glyph& inner) {
        for (State s : STATES) {
            Canvas c = Slice(painted, x, 116, w, 54);
            Color top = hue, bottom = hueDark, edge = hueDark;
            if (s == State::Hover) {
                // Hover moves the top colour 25% toward white; Select darkens the bottom 20%
                // toward black; Disable swaps in fixed greys. The glyph turns off-white when
                // disabled.
                top = Mix(hue, WHITE, 0.25f);
                bottom = hue;
            } else if (s == State::Select) {
                top = hueDark;
                bottom = Mix(hueDark, Rgb(0x000000), 0.2f);
            } else if (s == State::Disable) {
                top = Rgb(0xCDD5E0);
                bottom = Rgb(0xBCC6D3);
                edge = Rgb(0xAEB9C8);
            }
            bigRound(top, bottom, edge, inner)(c, 0, 0, float(w), 54, s == State::Disable ? Rgb(0xF2F4F7) : WHITE);
            Put(set.skin, Name(base, Suffix(s)), std::move(c));
        }
    };
    // Both round buttons use the slice at x 166, so their backdrops are identical.
    roundButton("CaptureButton", 166, 56, ACCENT, ACCENT_DARK, [](Canvas& c, float x0, float y0, float x1, float y1, Color col) {
        GlyphCamera(c, (x0 + x1) / 2, (y0 + y1) / 2, 11, col, ACCENT_DARK);
    });
    roundButton("RecordButton", 166, 56, RED, Rgb(0xB5322A), [](Canvas& c, float x0, float y0, float x1, float y1, Color col) {
        c.StrokeCircle((x0 + x1) / 2, (y0 + y1) / 2, 10, 2, col);
        c.FillCircle((x0 + x1) / 2, (y0 + y1) / 2, 6, col);
    });

    auto tall = [&](const std::string& base, const Glyph& glyph) {
        for (State s : STATES)
            Put(set.skin, Name(base, Suffix(s)), Button(Slice(painted, 118, 116, 44, 54), s, glyph, 8));
    };
    tall("CaptureRawButton", [](Canvas& c, float x0, float y0, float x1, float, Color col) {
        float cx = (x0 + x1) / 2;
        // A sensor: a grid of photosites.
        c.StrokeRoundRect(cx - 10, y0 + 9, cx + 10, y0 + 29, 2, 1.5f, col);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) c.FillRect(cx - 7 + 5.2f * i, y0 + 12 + 5.2f * j, cx - 4 + 5.2f * i, y0 + 15 + 5.2f * j, col);
        c.TextIn(x0, y0 + 32, x1, y0 + 47, "RAW", Style(11, col));
    });
    tall("StopButton", [](Canvas& c, float x0, float y0, float x1, float, Color col) {
        float cx = (x0 + x1) / 2;
        // The square stays red except when the glyph colour is the disabled grey or white, which
        // the Select state hands over.
        Color square = Same(col, TEXT_DISABLED) || Same(col, WHITE) ? col : RED;
        c.FillRoundRect(cx - 8, y0 + 11, cx + 8, y0 + 27, 2.5f, square);
        c.TextIn(x0, y0 + 32, x1, y0 + 47, Tr("Stop"), Style(11, col));
    });

    // The clock sits at (18, 20) in a 36 x 36 cut of the panel.
    auto iconPicture = [&](int x, int y, bool off, float hand) {
        Canvas c = Slice(painted, x, y, 36, 36);
        GlyphClock(c, 18, 20, 12, hand, off ? TEXT_DISABLED : ACCENT_DARK);
        return c;
    };
    StaticPair(set, "AutoCaptureIcon", [&](bool off) { return iconPicture(8, 129, off, PI / 2); });
    for (int i = 1; i <= 3; ++i) {
        // Three frames turn the hand in 120-degree steps clockwise from 12 o'clock. The red dot is
        // fully opaque only in the middle frame.
        Canvas c = iconPicture(8, 129, false, PI / 2 - (i - 1) * 2 * PI / 3);
        c.FillCircle(30, 8, 4, i == 2 ? RED : RED.WithAlpha(110));
        Put(set.skin, Name("AutoCaptureActionIcon" + std::to_string(i)), std::move(c));
    }
    // A camcorder shape: a body, a lens wedge on the right, two reels on top and a recording light
    // that turns red when enabled.
    StaticPair(set, "RecordingIcon", [&](bool off) {
        Canvas c = Slice(painted, 8, 123, 36, 36);
        Color col = off ? TEXT_DISABLED : Rgb(0x24415F);
        c.FillRoundRect(3, 11, 24, 27, 3, col);
        c.FillPolygon({25, 17, 33, 12, 33, 26, 25, 21}, col);
        c.FillCircle(9, 8, 4, col);
        c.FillCircle(18, 8, 4, col);
        c.FillCircle(9, 19, 3, off ? Rgb(0xE6EAF0) : RED);
        return c;
    });
    StaticPair(set, "RecordingLabel",
               [&](bool off) { return Label(Slice(painted, 50, 147, 66, 16), Tr("Working..."), 11, RED, off); });
}

// Panel 3: the strip under the preview; 655 x 63 at (0, 532).
void ViewPanel(SkinSet& set) {
    Canvas bk = PanelBody(655, 63, false, true);
    Put(set.skin, Name("Panel3Bk"), bk);
    Canvas channelBk = Well(100, 30), crossBk = Well(76, 30), sep = Separator(2, 32, true);
    Put(set.skin, Name("ChannelBk"), channelBk);
    Put(set.skin, Name("CrossLineBk"), crossBk);
    Put(set.skin, Name("SeparateBar"), sep);
    // The wells and the separator are blitted into painted, so buttons cut from it over those
    // places carry the well backdrop.
    Canvas painted = bk;
    painted.Blit(channelBk, 95, 25);
    painted.Blit(crossBk, 206, 25);
    painted.Blit(sep, 601, 16);

    struct L {
        const char* base;
        const char* text;
        int x, w;
    } labels[] = {{"FocusRefLabel", "Focus value", 16, 76}, {"ChannelLabel", "Colour channels", 95, 108},
                  {"CrossLineLabel", "Cross line", 206, 88}, {"QualityLabel", "Quality", 298, 80},
                  {"ResolutionLabel", "Resolution", 382, 136}};
    for (const L& l : labels)
        StaticPair(set, l.base, [&](bool off) { return Label(Slice(painted, l.x, 11, l.w, 13), Tr(l.text), 10, TEXT_MUTED, off); });

    StaticPair(set, "FocusRefValue", [&](bool off) { return Field(Slice(painted, 33, 25, 56, 22), off); });

    struct Ch {
        const char* base;
        const char* letter;
        Color color;
        int x;
    } channels[] = {{"RChannelButton", "R", RED, 99}, {"GChannelButton", "G", Rgb(0x2FA84F), 131},
                    {"BChannelButton", "B", ACCENT, 163}};
    for (const Ch& ch : channels) {
        for (State s : {State::Normal, State::Disable, State::Select}) {
            // Only three states are made. Select is drawn as Normal and then covered with a face
            // in the channel's own colour, with white lettering; Normal adds a small coloured dot
            // at the top right.
            Canvas c = Button(Slice(painted, ch.x, 29, 28, 22), s == State::Select ? State::Normal : s,
                              TextGlyph(ch.letter, 12), 4);
            if (s == State::Select) {
                // Channel on: filled with its own colour.
                c.FillRoundRect(0.5f, 0.5f, 27.5f, 21, 4, Paint(Mix(ch.color, WHITE, 0.15f), Mix(ch.color, Rgb(0), 0.15f)));
                c.StrokeRoundRect(0.5f, 0.5f, 27.5f, 21, 4, 1, Mix(ch.color, Rgb(0), 0.35f));
                c.TextIn(0, 0, 28, 21, ch.letter, Style(12, WHITE));
            } else if (s == State::Normal) {
                c.FillCircle(22, 5, 2, ch.color.WithAlpha(160));
            }
            Put(set.skin, Name(ch.base, Suffix(s)), std::move(c));
        }
    }

    auto crossGlyph = [](bool white) {
        return [white](Canvas& c, float x0, float y0, float x1, float y1, Color col) {
            float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
            // A disabled cross uses the disabled colour on a light tile. Otherwise it is a black
            // cross on the button, or a white cross on a dark tile.
            bool off = Same(col, TEXT_DISABLED);
            Color line = off ? col : white ? WHITE : Rgb(0x10151B);
            if (white) c.FillRoundRect(cx - 9, cy - 8, cx + 9, cy + 8, 2.5f, off ? Rgb(0xD5DBE3) : Rgb(0x33404F));
            c.Line(cx - 7, cy, cx + 7, cy, 2, line);
            c.Line(cx, cy - 6, cx, cy + 6, 2, line);
        };
    };
    Buttons(set, "BlackCrossLineButton", painted, 209, 27, 32, 24, crossGlyph(false), 4);
    Buttons(set, "WhiteCrossLineButton", painted, 245, 27, 32, 24, crossGlyph(true), 4);

    Buttons(set, "HFlipButton", painted, 526, 16, 32, 32, [](Canvas& c, float x0, float y0, float x1, float y1, Color col) {
        float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        // Two triangles mirror each other about a dashed vertical axis; the right one is
        // translucent.
        c.FillPolygon({cx - 2.5f, cy - 7, cx - 2.5f, cy + 7, cx - 11, cy + 7}, col);
        c.FillPolygon({cx + 2.5f, cy - 7, cx + 2.5f, cy + 7, cx + 11, cy + 7}, col.WithAlpha(120));
        for (float y = cy - 10; y < cy + 10; y += 4) c.Line(cx, y, cx, y + 2, 1.2f, col);
    });
    Buttons(set, "VFlipButton", painted, 561, 16, 32, 32, [](Canvas& c, float x0, float y0, float x1, float y1, Color col) {
        float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        c.FillPolygon({cx - 7, cy - 2.5f, cx + 7, cy - 2.5f, cx + 7, cy - 11}, col);
        c.FillPolygon({cx - 7, cy + 2.5f, cx + 7, cy + 2.5f, cx + 7, cy + 11}, col.WithAlpha(120));
        for (float x = cx - 10; x < cx + 10; x += 4) c.Line(x, cy, x + 2, cy, 1.2f, col);
    });
    Buttons(set, "FullScreenButton", painted, 606, 16, 40, 32, [](Canvas& c, float x0, float y0, float x1, float y1, Color col) {
        float l = (x0 + x1) / 2 - 10, r = (x0 + x1) / 2 + 10, t = (y0 + y1) / 2 - 7, b = (y0 + y1) / 2 + 7;
        float k = 5;
        // Each tuple is a corner with the directions pointing inward, and two short lines form an
        // L bracket there.
        for (auto [x, y, dx, dy] : {std::tuple{l, t, 1.f, 1.f}, {r, t, -1.f, 1.f}, {l, b, 1.f, -1.f}, {r, b, -1.f, -1.f}}) {
            c.Line(x, y, x + dx * k, y, 2, col);
            c.Line(x, y, x, y + dy * k, 2, col);
        }
    });

    auto combo = [&](const std::string& base, int x, int w) {
        Canvas c = Slice(painted, x, 25, w, 22);
        c = Field(c, false);
        // A 20-pixel drop-down area is laid over the right end of the field, with a separating
        // line and a down-pointing triangle.
        c.FillRoundRect(w - 20.5f, 1.5f, w - 1.5f, 20.5f, 2.5f, Paint(Rgb(0xEEF3FA), Rgb(0xD9E4F3)));
        c.Line(w - 20.5f, 2, w - 20.5f, 20, 1, Rgb(0xC3D0E2));
        c.FillPolygon({w - 15.0f, 9, w - 6.0f, 9, w - 10.5f, 14}, Rgb(0x24415F));
        Put(set.skin, Name(base), std::move(c));
    };
    combo("QualityComboBox", 298, 80);
    combo("ResolutionComboBox", 382, 136);
}

// The progress bar pictures, combined with masks by the progress thread.
void ProgressBar(SkinSet& set) {
    // The shape is drawn on its own transparent canvas so its alpha can serve as an inside test.
    // Pixels with alpha 128 or more count as inside.
    Canvas bk(400, 30, Rgb(0x000000));
    Canvas shape(400, 30, Rgb(0x000000, 0));
    shape.FillRoundRect(0.5f, 0.5f, 399.5f, 29.5f, 8, WHITE);
    bk.FillRoundRect(0.5f, 0.5f, 399.5f, 29.5f, 8, Paint(WHITE, Rgb(0xE3EAF4)));
    bk.StrokeRoundRect(0.5f, 0.5f, 399.5f, 29.5f, 8, 1, Rgb(0x7F93AE));
    bk.FillRoundRect(37, 8, 344, 24, 5, Rgb(0xC9D4E3));
    bk.StrokeRoundRect(37, 8, 344, 24, 5, 1, Rgb(0xAFBFD4));
    // Outside the rounded outline: black in the picture, white in the mask.
    Canvas mask(400, 30, WHITE);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 400; ++x)
            if (shape.At(x, y).a >= 128) mask.Set(x, y, Rgb(0x000000));
            else bk.Set(x, y, Rgb(0x000000));
    Put(set.skin, Name("ProgressBarBk"), bk);
    Put(set.skin, Name("ProgressBarBkMask"), mask);

    for (int phase = 1; phase <= 4; ++phase) {
        Canvas c(30, 30);
        for (int i = 0; i < 8; ++i) {
            float a = PI / 2 - i * PI / 4;
            // The double modulo keeps the age within 0..7 for negative differences. The alpha
            // falls from 255 at age 0 to 59 at age 7. Example: in phase 2 the dot at i = 2 has age
            // 0 and is the brightest. Dots run clockwise from the top in 45-degree steps.
            int age = ((i - 2 * (phase - 1)) % 8 + 8) % 8;
            c.FillCircle(15 + 9 * std::cos(a), 15 - 9 * std::sin(a), 2.6f, ACCENT.WithAlpha(uint8_t(255 - age * 28)));
        }
        Put(set.skin, Name("ProgressBarCircle0" + std::to_string(phase)), std::move(c));
    }
    // The left and middle pieces are drawn as they are over the groove; the
    // right piece goes through its mask, so its outside is black.
    auto thumb = [](bool left, bool right, int w, bool asMask) {
        Canvas shape(w, 12, Rgb(0x000000, 0));
        float l = left ? 0.5f : -6, r = right ? w - 0.5f : float(w) + 6;
        shape.FillRoundRect(l, 0.5f, r, 11.5f, 4, WHITE);
        Canvas c(w, 12, asMask ? WHITE : right ? Rgb(0x000000) : Rgb(0xC9D4E3));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < w; ++x) {
                if (shape.At(x, y).a < 128) continue;
                float t = y / 11.0f;
                c.Set(x, y, asMask ? Rgb(0x000000) : Mix(Rgb(0x5AA0FF), ACCENT_DARK, t));
            }
        return c;
    };
    Put(set.skin, Name("ProgressBarLeftThumb"), thumb(true, false, 6, false));
    Put(set.skin, Name("ProgressBarLeftThumbMask"), thumb(true, false, 6, true));
    // The middle piece has no mask picture.
    Put(set.skin, Name("ProgressBarMidThumb"), thumb(false, false, 3, false));
    Put(set.skin, Name("ProgressBarRightThumb"), thumb(false, true, 6, false));
    Put(set.skin, Name("ProgressBarRightThumbMask"), thumb(false, true, 6, true));
}

// The about picture: a card whose outside is magenta, cut out of the window.
Canvas AboutPicture() {
    const int w = 420, h = 260;
    // The card is drawn on transparency and then copied onto a magenta field. Pixels with alpha of
    // 128 or more become fully opaque, and the rest stay magenta.
    Canvas card(w, h, Rgb(0x000000, 0));
    card.FillRoundRect(0, 0, w, h, 18, Paint(Rgb(0x27497A), Rgb(0x121F33)));
    card.StrokeRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, 18, 1.5f, Rgb(0x4D76AD));
    // Lens rings on the left.
    float cx = 96, cy = 118;
    // Ring radii fall from 58 to 14 in steps of 11, and their alpha from 230 to 130.
    for (int i = 0; i < 5; ++i)
        card.StrokeCircle(cx, cy, 58.0f - i * 11, 2, Mix(Rgb(0x6FB0FF), Rgb(0x2D7FF9), i / 4.0f).WithAlpha(uint8_t(230 - i * 25)));
    card.FillCircle(cx, cy, 12, Rgb(0x0A1422));
    card.FillCircle(cx - 4, cy - 4, 3.5f, WHITE.WithAlpha(200));
    card.Text(178, 62, "Zephyrix", Style(34, WHITE));
    card.Text(180, 106, Tr("Digital Microscope Camera"), Style(14, Rgb(0xBFD3EE), false));
    card.FillRect(180, 132, 390, 133, Rgb(0x4D76AD));
    card.Text(180, 142, Tr("Version 3.0"), Style(13, Rgb(0x8FB8F0)));
    card.Text(180, 162, Tr("Live view, capture, video and measurement"), Style(11, Rgb(0x9FB2CC), false));
    card.TextIn(0, h - 30, w, h - 16, Tr("Click to close"), Style(11, Rgb(0x7F95B3), false));
    Canvas c(w, h, Rgb(0xFF00FF));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color p = card.At(x, y);
            // Edge pixels are either kept whole or cut: no pink fringe.
            if (p.a >= 128) c.Set(x, y, Color{p.r, p.g, p.b, 255});
        }
    // A kept pixel of exact magenta would be cut out as well.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (card.At(x, y).a >= 128 && c.At(x, y).r == 255 && c.At(x, y).g == 0 && c.At(x, y).b == 255)
                c.Set(x, y, Rgb(0xFE00FE));
    return c;
}

void ToolPictures(SkinSet& set) {
    auto tool = [&](const std::string& base, const Glyph& glyph) {
        // Tool pictures are 32 x 19 on the tool window face and go into the tool set, not the skin
        // set.
        Canvas c(32, 19, TOOL_FACE);
        glyph(c, 0, 0, 32, 19, Rgb(0x1E2B3C));
        Put(set.tool, Name(base), std::move(c));
    };
    tool("MeasureTool_Line", [](Canvas& c, float, float, float, float, Color col) {
        c.Line(5, 14, 27, 5, 1.8f, ACCENT_DARK);
        GlyphCross(c, 5, 14, 2.5f, 1.2f, col);
        GlyphCross(c, 27, 5, 2.5f, 1.2f, col);
    });
    tool("MeasureTool_Circle", [](Canvas& c, float, float, float, float, Color col) {
        c.StrokeCircle(16, 9.5f, 7.5f, 1.8f, ACCENT_DARK);
        c.FillCircle(16, 9.5f, 1.5f, col);
        c.Line(16, 9.5f, 22.5f, 5.8f, 1, col);
    });
    tool("MeasureTool_Angle", [](Canvas& c, float, float, float, float, Color col) {
        c.Line(6, 15, 27, 15, 1.8f, ACCENT_DARK);
        c.Line(6, 15, 22, 3, 1.8f, ACCENT_DARK);
        // The arc ends at 0.64 radians, close to atan(12 / 16) = 0.6435, the slope of the second
        // ray from (6, 15) to (22, 3). So it spans the drawn angle.
        c.StrokeArc(6, 15, 9, 0, 0.64f, 1.2f, col);
    });
    // The main window and the about window may also ask the skin archive,
    // which has a copy in each language; the tool archive is only English.
    Put(set.skin, Name("LabelV30"), LabelV30());
    Put(set.skin, Name("InfoV30"), AboutPicture());
    // The current label language is read first and set back afterwards, so the switch to English
    // covers only these two tool pictures.
    std::string language = LabelLanguage();
    SetLabelLanguage("en");
    Put(set.tool, Name("LabelV30"), LabelV30());
    Put(set.tool, Name("InfoV30"), AboutPicture());
    SetLabelLanguage(language);
}

}  // namespace

// All measures scale with size. The stroke widths get an extra 0.5 so that small icons keep
// visible lines. Example: at 16 pixels the border is 16 * 0.012 + 0.5 = 0.69 wide.
Canvas AppIcon(int size) {
    const float s = float(size);
    Canvas c(size, size);
    c.FillRoundRect(s * 0.04f, s * 0.04f, s * 0.96f, s * 0.96f, s * 0.2f, Paint(Rgb(0x27497A), Rgb(0x121F33)));
    c.StrokeRoundRect(s * 0.04f, s * 0.04f, s * 0.96f, s * 0.96f, s * 0.2f, s * 0.012f + 0.5f, Rgb(0x4D76AD));
    // The lens mark of the title label, large.
    const float cx = s * 0.5f, cy = s * 0.5f;
    for (int i = 0; i < 4; ++i)
        c.StrokeCircle(cx, cy, s * (0.36f - i * 0.07f), s * 0.025f + 0.5f,
                       Mix(Rgb(0x6FB0FF), ACCENT, i / 3.0f).WithAlpha(uint8_t(240 - i * 30)));
    c.FillCircle(cx, cy, s * 0.1f, Rgb(0x0A1422));
    c.FillCircle(cx - s * 0.035f, cy - s * 0.035f, s * 0.03f, WHITE.WithAlpha(210));
    return c;
}

void DrawSkin(SkinSet& set) {
    // The title bar is kept in a local because TitleButtons cuts every title button from it.
    Canvas top = TopBar();
    Put(set.skin, Name("TopBarBk"), top);
    Put(set.skin, Name("PreviewAreaBk"), PreviewArea());
    TitleButtons(set, top);
    AdjustmentPanel(set);
    CapturePanel(set);
    ViewPanel(set);
    ProgressBar(set);
    ToolPictures(set);
}
