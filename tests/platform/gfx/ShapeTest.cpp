/*
 * Tests the shape calls on white Canvas bitmaps: one-pixel and wide lines, Polyline, FillRect,
 * Rectangle, Ellipse, DrawEdge and the XOR focus frame. Results are compared with '#' pictures
 * from Canvas::Picture or with ink bounding boxes. The local Flood helper checks that an ellipse
 * outline encloses its centre. All coordinates are in pixels, with right and bottom edges
 * exclusive.
 */
#include <gtest/gtest.h>

#include <deque>

#include "GfxTestUtil.h"

namespace plat {
namespace {

using testing::Canvas;
using testing::Rows;

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF RED = RGB(255, 0, 0);

TEST(ShapeTest, OnePixelLinesLeaveOutTheirEndPoint) {
    Canvas c(8, 6);
    c.dc.MoveTo(1, 0);
    // Each segment leaves out its end point. (1,0)-(6,0) marks x 1 to 5, and the upward line
    // (7,5)-(7,2) marks y 5, 4 and 3.
    c.dc.LineTo(6, 0);
    c.dc.MoveTo(0, 1);
    c.dc.LineTo(0, 5);
    c.dc.MoveTo(2, 2);
    c.dc.LineTo(5, 5);
    c.dc.MoveTo(7, 5);
    c.dc.LineTo(7, 2);
    EXPECT_EQ(c.Picture(BLACK), Rows({".#####..",
                                      "#.......",
                                      "#.#.....",
                                      "#..#...#",
                                      "#...#..#",
                                      ".......#"}));
    // The current position ends at the last LineTo target, even though that pixel was not drawn.
    EXPECT_EQ(c.dc.GetCurrentPosition(), (POINT{7, 2}));
}

TEST(ShapeTest, ShallowLineHasOnePixelPerColumn) {
    Canvas c(12, 5);
    c.dc.MoveTo(0, 0);
    c.dc.LineTo(10, 3);
    int lastY = 0;
    for (int x = 0; x < 12; ++x) {
        int count = 0;
        for (int y = 0; y < 5; ++y) {
            if (c.At(x, y) == BLACK) {
                ++count;
                EXPECT_GE(y, lastY) << "x " << x;
                lastY = y;
            }
        }
        // A 10-wide, 3-high line marks exactly one pixel in each column 0 to 9. The excluded end
        // point leaves column 10 empty.
        EXPECT_EQ(count, x < 10 ? 1 : 0) << "x " << x;
    }
    EXPECT_EQ(c.At(0, 0), BLACK);
}

TEST(ShapeTest, PolylineJoinsSegmentsAndKeepsThePosition) {
    Canvas c(6, 5);
    c.dc.MoveTo(0, 4);
    const POINT points[] = {{1, 1}, {4, 1}, {4, 4}};
    // Polyline starts at points[0], not at the current position. Each segment again omits its end
    // point, so (4,4) stays white.
    EXPECT_TRUE(c.dc.Polyline(points, 3));
    EXPECT_EQ(c.Picture(BLACK), Rows({"......",
                                      ".####.",
                                      "....#.",
                                      "....#.",
                                      "......"}));
    // The position set by MoveTo is kept, and a single point is rejected.
    EXPECT_EQ(c.dc.GetCurrentPosition(), (POINT{0, 4}));
    EXPECT_FALSE(c.dc.Polyline(points, 1));
}

TEST(ShapeTest, WidePenHasRoundEndsCoveringBothPoints) {
    Canvas c(12, 10);
    c.dc.SelectObject(Pen(PS_SOLID, 3, RED));
    c.dc.MoveTo(2, 5);
    c.dc.LineTo(8, 5);
    // A width-3 pen adds one pixel on every side, and the round ends cover both end points. The
    // ink therefore runs from x 1 to 9, including (8,5) + 1, and from y 4 to 6.
    EXPECT_EQ(c.Ink(WHITE), (RECT{1, 4, 10, 7}));
    c.dc.SelectObject(Pen::Null());
    c.dc.LineTo(2, 2);
    // The null pen draws nothing.
    EXPECT_EQ(c.Ink(WHITE), (RECT{1, 4, 10, 7}));
}

TEST(ShapeTest, FillRectExcludesRightAndBottomEdges) {
    Canvas c(8, 6);
    EXPECT_TRUE(c.dc.FillRect(RECT{2, 1, 5, 3}, Brush(RED)));
    EXPECT_EQ(c.Ink(WHITE), (RECT{2, 1, 5, 3}));
    // A hollow brush paints nothing, and a zero-width rectangle is empty.
    c.dc.FillRect(RECT{0, 0, 8, 6}, Brush::Hollow());
    c.dc.FillRect(RECT{6, 4, 6, 6}, Brush(RED));  // empty
    EXPECT_EQ(c.Ink(WHITE), (RECT{2, 1, 5, 3}));
}

TEST(ShapeTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    Canvas c(8, 7);
    c.dc.SelectObject(Brush(RED));
    c.dc.Rectangle(1, 1, 6, 5);
    // The default black pen outlines x 1 to 5 and y 1 to 4, inside the exclusive right and bottom
    // edges. The brush fills the rest.
    EXPECT_EQ(c.Picture(BLACK), Rows({"........",
                                      ".#####..",
                                      ".#...#..",
                                      ".#...#..",
                                      ".#####..",
                                      "........",
                                      "........"}));
    EXPECT_EQ(c.Ink(WHITE), (RECT{1, 1, 6, 5}));
    EXPECT_EQ(c.At(2, 2), RED);
    EXPECT_EQ(c.At(4, 3), RED);

    // Without a pen the filled area is one pixel smaller each way.
    Canvas n(8, 7);
    n.dc.SelectObject(Pen::Null());
    n.dc.SelectObject(Brush(RED));
    n.dc.Rectangle(1, 1, 6, 5);
    // Without the outline, the fill stops at x 4 and y 3.
    EXPECT_EQ(n.Ink(WHITE), (RECT{1, 1, 5, 4}));
}

// Pixels reachable from (x, y) through pixels of the start pixel's colour.
int Flood(const Canvas& c, int x, int y, bool& touchedBorder) {
    COLORREF colour = c.At(x, y);
    int w = c.bitmap.Width(), h = c.bitmap.Height();
    std::vector<bool> seen(size_t(w * h), false);
    std::deque<POINT> todo{{x, y}};
    seen[size_t(y * w + x)] = true;
    int count = 0;
    touchedBorder = false;
    while (!todo.empty()) {
        POINT p = todo.front();
        todo.pop_front();
        ++count;
        // A fill that reaches the canvas edge has escaped through a gap in the outline.
        if (p.x == 0 || p.y == 0 || p.x == w - 1 || p.y == h - 1) touchedBorder = true;
        const POINT next[] = {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}};
        for (POINT q : next) {
            if (q.x < 0 || q.y < 0 || q.x >= w || q.y >= h || seen[size_t(q.y * w + q.x)]) continue;
            if (c.At(q.x, q.y) != colour) continue;
            seen[size_t(q.y * w + q.x)] = true;
            todo.push_back(q);
        }
    }
    return count;
}

TEST(ShapeTest, EllipseStaysInsideItsBoxAndIsClosedAndSymmetric) {
    // The list includes odd and even sizes, wide and tall boxes, and 3x3, 2x2 and 1x1 boxes.
    const RECT boxes[] = {{2, 2, 22, 22}, {3, 4, 16, 17}, {2, 3, 25, 11}, {5, 2, 12, 24},
                          {4, 4, 7, 7},   {4, 4, 6, 6},   {4, 4, 5, 5}};
    for (const RECT& box : boxes) {
        SCOPED_TRACE(std::to_string(box.left) + "," + std::to_string(box.top) + "," +
                     std::to_string(box.right) + "," + std::to_string(box.bottom));
        Canvas c(30, 30);
        c.dc.SelectObject(Brush::Hollow());
        c.dc.Ellipse(box.left, box.top, box.right, box.bottom);
        // Ink equal to the box means the outline touches all four sides and nothing lies outside
        // them.
        EXPECT_EQ(c.Ink(WHITE), box);
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                // Mirror positions inside the box. For (2,2)-(22,22), x 2 maps to 21.
                int mx = box.left + box.right - 1 - x, my = box.top + box.bottom - 1 - y;
                EXPECT_EQ(c.At(x, y), c.At(mx, y)) << x << "," << y;
                EXPECT_EQ(c.At(x, y), c.At(x, my)) << x << "," << y;
            }
        }
        // Smaller boxes may have no interior pixel, so the closure check needs at least 7x7.
        if (box.Width() >= 7 && box.Height() >= 7) {
            bool escaped = false;
            int inside = Flood(c, (box.left + box.right) / 2, (box.top + box.bottom) / 2, escaped);
            EXPECT_FALSE(escaped) << "the outline has a gap";
            EXPECT_GT(inside, 1);
        }
    }
}

TEST(ShapeTest, EllipseFillsInsideItsOutline) {
    Canvas c(20, 20);
    c.dc.SelectObject(Brush(RED));
    c.dc.SelectObject(Pen(PS_SOLID, 1, RGB(0, 250, 0)));
    c.dc.Ellipse(1, 1, 14, 14);  // the measuring tools' 13-pixel marker circle
    EXPECT_EQ(c.At(7, 7), RED);
    // For the 13-pixel box 1..13, the outline touches the middle of each side, such as (7,1) and
    // (13,7), while the corner (1,1) stays white.
    EXPECT_EQ(c.At(7, 1), RGB(0, 250, 0));
    EXPECT_EQ(c.At(1, 7), RGB(0, 250, 0));
    EXPECT_EQ(c.At(13, 7), RGB(0, 250, 0));
    EXPECT_EQ(c.At(1, 1), WHITE);
    EXPECT_EQ(c.Ink(WHITE), (RECT{1, 1, 14, 14}));
    bool escaped = false;
    Flood(c, 7, 7, escaped);
    // The fill must stay inside the outline.
    EXPECT_FALSE(escaped);
}

TEST(ShapeTest, DrawEdgeUsesTheThreeDColours) {
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), dark = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF hi = GetSysColor(COLOR_3DHILIGHT), shadow = GetSysColor(COLOR_3DSHADOW);
    struct Case {
        UINT edge;
        COLORREF outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
    } cases[] = {
        {EDGE_RAISED, light, dark, hi, shadow},
        {EDGE_SUNKEN, shadow, hi, dark, light},
        {EDGE_ETCHED, shadow, hi, hi, shadow},
    };
    for (const Case& k : cases) {
        Canvas c(8, 7, RGB(1, 2, 3));
        RECT r{1, 1, 7, 6};
        // Each edge here is two pixels thick, and BF_ADJUST shrinks r by both: {1,1,7,6} becomes
        // {3,3,5,4}.
        EXPECT_TRUE(c.dc.DrawEdge(&r, k.edge, BF_RECT | BF_ADJUST | BF_MIDDLE));
        EXPECT_EQ(r, (RECT{3, 3, 5, 4})) << k.edge;
        EXPECT_EQ(c.At(1, 1), k.outerTopLeft) << k.edge;
        EXPECT_EQ(c.At(1, 4), k.outerTopLeft) << k.edge;
        EXPECT_EQ(c.At(6, 5), k.outerBottomRight) << k.edge;
        // The top-right corner takes the right line's colour, not the top's.
        EXPECT_EQ(c.At(6, 1), k.outerBottomRight) << k.edge;  // corner belongs to the right line
        EXPECT_EQ(c.At(2, 2), k.innerTopLeft) << k.edge;
        EXPECT_EQ(c.At(5, 4), k.innerBottomRight) << k.edge;
        EXPECT_EQ(c.At(3, 3), GetSysColor(COLOR_3DFACE)) << k.edge;
        EXPECT_EQ(c.Ink(RGB(1, 2, 3)), (RECT{1, 1, 7, 6})) << k.edge;
    }
    // Only the bottom side: one line each, nothing else.
    Canvas b(6, 5, RGB(1, 2, 3));
    RECT r{0, 0, 6, 5};
    b.dc.DrawEdge(&r, EDGE_SUNKEN, BF_BOTTOM | BF_ADJUST);
    // With BF_BOTTOM alone, only the bottom shrinks by 2, and only rows 3 and 4 get ink.
    EXPECT_EQ(r, (RECT{0, 0, 6, 3}));
    EXPECT_EQ(b.Ink(RGB(1, 2, 3)), (RECT{0, 3, 6, 5}));
}

TEST(ShapeTest, FocusFrameIsDottedAndRemovedByDrawingItAgain) {
    Canvas c(7, 5, RGB(10, 20, 30));
    c.dc.FillSolidRect(2, 1, 3, 2, RGB(200, 0, 0));
    Bitmap before(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) before.SetPixel(x, y, c.At(x, y));
    RECT r{1, 0, 6, 4};
    c.dc.DrawFocusRect(r);
    EXPECT_EQ(c.At(1, 0), before.GetPixel(1, 0));  // every other pixel
    // The frame inverts colour by XOR: (10,20,30) becomes (245,235,225). Of the frame pixels
    // checked, (2,0), (1,1) and (3,3) are inverted, and (1,0) is not.
    EXPECT_EQ(c.At(2, 0), ~RGB(10, 20, 30) & 0xFFFFFF);
    EXPECT_EQ(c.At(1, 1), ~RGB(10, 20, 30) & 0xFFFFFF);
    EXPECT_EQ(c.At(3, 3), ~RGB(10, 20, 30) & 0xFFFFFF);
    EXPECT_EQ(c.At(3, 2), before.GetPixel(3, 2));             // inside untouched
    // XOR-ing the same pixels again restores every pixel.
    c.dc.DrawFocusRect(r);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(c.At(x, y), before.GetPixel(x, y)) << x << "," << y;
    c.dc.InvertRect(RECT{0, 0, 1, 1});
    EXPECT_EQ(c.At(0, 0), ~RGB(10, 20, 30) & 0xFFFFFF);
    // PatBlt has no source, so SRCCOPY fails.
    EXPECT_FALSE(c.dc.PatBlt(0, 0, 1, 1, SRCCOPY));
}

}  // namespace
}  // namespace plat
