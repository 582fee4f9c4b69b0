/*
 * Exercises vesk_bitmap's drawing primitives, copies and constructors, mostly on bitmaps a few
 * pixels wide, where each expected pixel can be written out by hand. Shape tests give check_shapes
 * a table of drawing callbacks with ASCII pictures; it clears a bitmap to black, runs the callback
 * and compares the whole picture. Tests where the exact channel values matter read pixels back
 * through pixel_at, which includes alpha, or rgb_at, which is compared with a plain colour. Where
 * alpha matters, set_all_alpha first puts a known value in the bitmap, so that a changed or kept
 * alpha shows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pixel_helpers.h"
#include "vesk_bitmap.h"
#include "vesk_font.h"

namespace {

// The three channels differ, so a primitive that swaps red, green and blue does not match the '#'
// colour.
const vesk_color INK(200, 100, 50);
const vesk_color FILL(0, 0, 200);

// Black becomes '.', INK '#' and FILL 'o'. Each row ends in a newline, the same form join gives
// the expected rows, so two pictures compare as single strings.
std::string picture(const vesk_bitmap &bmp)
{
    std::string out;
    for (const std::string &row : ascii_art(bmp, {{vesk_BLACK, '.'}, {INK, '#'}, {FILL, 'o'}}))
        out += row + "\n";
    return out;
}

std::string join(const std::vector<std::string> &rows)
{
    std::string out;
    for (const std::string &row : rows)
        out += row + "\n";
    return out;
}

// One drawing and its result. expected holds one string per bitmap row, top row first, so it needs
// height strings of width characters each.
struct shape_case {
    const char *name;
    int width, height;
    std::function<void(vesk_bitmap &)> draw;
    std::vector<std::string> expected;
};

void check_shapes(const std::vector<shape_case> &cases)
{
    for (const shape_case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new bitmap per case keeps one drawing from showing in the next. The clear to black is
        // needed because picture knows only black, INK and FILL as background, outline and fill.
        vesk_bitmap bmp(c.width, c.height);
        bmp.Clear(vesk_BLACK);
        c.draw(bmp);
        // Comparing the whole picture also catches stray pixels outside the intended shape, not
        // just missing ones.
        EXPECT_EQ(picture(bmp), join(c.expected));
    }
}

} // namespace

TEST(VeskBitmap, SizesAndClear)
{
    // A default-constructed bitmap is 16 by 16, not empty, so it can be drawn on at once.
    EXPECT_EQ(vesk_bitmap().GetWidth(), 16);
    EXPECT_EQ(vesk_bitmap().GetHeight(), 16);
    vesk_bitmap bmp(7, 3);
    EXPECT_EQ(bmp.GetWidth(), 7);
    EXPECT_EQ(bmp.GetHeight(), 3);
    EXPECT_EQ(bmp.GetDepth(), 32);

    // Alpha starts at 0, so the 255 expected below can only come from Clear. The colour 266, -1,
    // 255 is stored as 10, 255, 255, since 266 - 256 = 10 and the low 8 bits of -1 are all set.
    set_all_alpha(bmp, 0);
    // Only the low 8 bits of each channel are stored.
    bmp.Clear(vesk_color(256 + 10, -1, 255));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(pixel_at(bmp, x, y), (rgba{10, 255, 255, 255})) << x << "," << y;
}

// Every primitive but Clear writes red, green and blue only.
TEST(VeskBitmap, NoPrimitiveButClearChangesAlpha)
{
    // Has to run before the two text entries, which dereference global_font.
    create_global_fonts();
    vesk_bitmap src(4, 4);
    // Clear leaves the source with alpha 255, so a DrawBitmap that copied alpha along with the
    // colours would turn the destination's 77 into 255.
    src.Clear(vesk_WHITE);
    wxPoint tri[] = {{0, 0}, {9, 2}, {3, 9}};
    // Some callbacks capture tri and src by reference, so both have to outlive the loop that runs
    // them.
    std::vector<std::pair<const char *, std::function<void(vesk_bitmap &)>>> ops = {
        {"pixel", [](vesk_bitmap &b) { b.DrawPixel(1, 1, vesk_RED); b.DrawPixel(2, 2, 1, 2, 3); }},
        {"line", [](vesk_bitmap &b) { b.DrawLine(0, 0, 9, 7, vesk_RED); }},
        {"gradient line", [](vesk_bitmap &b) { b.DrawGradientLine(0, 9, 9, 0, vesk_RED, vesk_BLUE); }},
        {"rectangle", [](vesk_bitmap &b) { b.DrawFilledRectangle(-1, -1, 20, 20, vesk_RED); }},
        {"y gradient", [](vesk_bitmap &b) { b.DrawYGradientRectangle(0, 0, 9, 9, vesk_RED, vesk_BLUE); }},
        {"x gradient", [](vesk_bitmap &b) { b.DrawXGradientRectangle(0, 0, 9, 9, vesk_RED, vesk_BLUE); }},
        {"circle", [](vesk_bitmap &b) { b.DrawFilledCircle(5, 5, 4, vesk_RED); }},
        {"polygon", [&](vesk_bitmap &b) { b.DrawPolygon(3, tri, 0, 0, vesk_RED, vesk_BLUE); }},
        {"bitmap", [&](vesk_bitmap &b) { b.DrawBitmap(src, 2, 2); }},
        {"bitmap nuke alpha", [&](vesk_bitmap &b) { b.DrawBitmapNukeAlpha(src, 2, 2); }},
        {"text", [](vesk_bitmap &b) { b.RenderText(*global_font, "Hi", 0, 0, vesk_WHITE, vesk_BLUE); }},
        {"text transparent", [](vesk_bitmap &b) { b.RenderTextTransparent(*global_font, "Hi", 0, 0, vesk_WHITE); }},
    };
    for (const auto &op : ops) {
        SCOPED_TRACE(op.first);
        vesk_bitmap bmp(10, 10);
        bmp.Clear(vesk_BLACK);
        // 77 is neither transparent nor opaque, so a primitive that writes 0 or 255 into alpha is
        // caught either way.
        set_all_alpha(bmp, 77);
        op.second(bmp);
        // Guards against an empty pass: a primitive that draws nothing would also leave alpha
        // alone. The bitmap starts black, so one nonzero channel proves that something was drawn.
        bool drew = false;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                rgba p = pixel_at(bmp, x, y);
                ASSERT_EQ(p.a, 77) << x << "," << y;
                drew = drew || p.r || p.g || p.b;
            }
        EXPECT_TRUE(drew);
    }
}

TEST(VeskBitmap, PixelsAreClipped)
{
    check_shapes({
        {"inside and outside", 4, 3,
         [](vesk_bitmap &b) {
             b.DrawPixel(0, 0, INK);
             b.DrawPixel(3, 2, INK.red, INK.green, INK.blue);
             // The four calls from here on miss the 4 by 3 bitmap by exactly one pixel on each
             // side. Without a check on x, rows stored one after another would put (-1, 1) at (3,
             // 0) and (4, 1) at (0, 2), and the picture would show it.
             b.DrawPixel(-1, 1, INK);
             b.DrawPixel(4, 1, INK);
             b.DrawPixel(1, -1, INK);
             b.DrawPixel(1, 3, INK);
         },
         {"#...", "....", "...#"}},
    });
}

// Both end points are drawn, and swapping them must not change the pixels. The line (0, 0) to (4,
// 2) has ties at x = 1 and x = 3, where y is 0.5 and 1.5; both go to the smaller y. A walk from
// the other end that simply stayed on its own row at a tie would draw (3, 2) instead of (3, 1).
TEST(VeskBitmap, Lines)
{
    check_shapes({
        {"single point", 3, 3, [](vesk_bitmap &b) { b.DrawLine(1, 1, 1, 1, INK); }, {"...", ".#.", "..."}},
        {"x-major", 5, 3, [](vesk_bitmap &b) { b.DrawLine(0, 0, 4, 2, INK); }, {"##...", "..##.", "....#"}},
        {"x-major reversed covers the same pixels", 5, 3, [](vesk_bitmap &b) { b.DrawLine(4, 2, 0, 0, INK); },
         {"##...", "..##.", "....#"}},
        {"y-major", 2, 4, [](vesk_bitmap &b) { b.DrawLine(1, 0, 0, 3, INK); }, {".#", ".#", "#.", "#."}},
        {"y-major reversed", 2, 4, [](vesk_bitmap &b) { b.DrawLine(0, 3, 1, 0, INK); }, {".#", ".#", "#.", "#."}},
        {"diagonal is y-major", 3, 3, [](vesk_bitmap &b) { b.DrawLine(2, 0, 0, 2, INK); }, {"..#", ".#.", "#.."}},
        {"clipped on both ends", 4, 1, [](vesk_bitmap &b) { b.DrawLine(-3, 0, 9, 0, INK); }, {"####"}},
        {"outside", 4, 2, [](vesk_bitmap &b) { b.DrawLine(-3, -1, 9, -1, INK); }, {"....", "...."}},
    });
}

// The colour advances by (c2 - c1) * 256 / pixel count and is cut to whole levels, so the first
// pixel has exactly c1 and the last stays one step short of c2. For three pixels the step is 65280
// / 3 = 21760, which gives 0, 85 and 170; for two it is 32640, which gives 0 and 127.
TEST(VeskBitmap, GradientLineStepsInFixedPoint)
{
    struct gradient_case {
        const char *name;
        int x1, y1, x2, y2;
        std::vector<std::pair<wxPoint, int>> expected; // pixel and its grey level
    };
    std::vector<gradient_case> cases = {
        // four pixels: step 255 * 256 / 4 = 16320; the last pixel stops at 3/4.
        {"left to right", 0, 0, 3, 0, {{{0, 0}, 0}, {{1, 0}, 63}, {{2, 0}, 127}, {{3, 0}, 191}}},
        {"right to left keeps the given order", 3, 0, 0, 0, {{{3, 0}, 0}, {{2, 0}, 63}, {{1, 0}, 127}, {{0, 0}, 191}}},
        {"single pixel has c1", 2, 1, 2, 1, {{{2, 1}, 0}}},
        // Moves the minor coordinate when the error reaches zero: one pixel
        // earlier than DrawLine (which draws (1, 0) here).
        {"tie moves early", 0, 0, 2, 1, {{{0, 0}, 0}, {{1, 1}, 85}, {{2, 1}, 170}}},
        {"y-major", 0, 0, 1, 3, {{{0, 0}, 0}, {{1, 1}, 63}, {{1, 2}, 127}, {{1, 3}, 191}}},
        // A two-pixel straight line stays straight.
        {"two pixels across", 0, 1, 1, 1, {{{0, 1}, 0}, {{1, 1}, 127}}},
        {"two pixels down", 1, 0, 1, 1, {{{1, 0}, 0}, {{1, 1}, 127}}},
    };
    for (const gradient_case &c : cases) {
        SCOPED_TRACE(c.name);
        vesk_bitmap bmp(4, 4);
        // Red is not a grey, so a pixel drawn in the gradient's black start colour can be told
        // from one never drawn.
        bmp.Clear(vesk_RED);
        bmp.DrawGradientLine(c.x1, c.y1, c.x2, c.y2, vesk_BLACK, vesk_WHITE);
        std::vector<std::string> expected(4, "????");
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // -1 marks a pixel that is not on the line and must still be red; level 0 cannot
                // serve for this, since it is the start colour.
                int level = -1;
                for (const auto &e : c.expected)
                    if (e.first == wxPoint(x, y))
                        level = e.second;
                vesk_color want = level < 0 ? vesk_RED : vesk_color(level, level, level);
                EXPECT_EQ(rgb_at(bmp, x, y), want) << x << "," << y;
            }
    }
    // The same end points as "tie moves early", drawn by DrawLine: at x = 1 the exact y is 0.5 and
    // the pixel stays in row 0, while the gradient line has already moved to row 1. The two do not
    // cover each other exactly.
    vesk_bitmap line(4, 4);
    line.Clear(vesk_BLACK);
    line.DrawLine(0, 0, 2, 1, INK);
    EXPECT_EQ(picture(line), join({"##..", "..#.", "....", "...."}));
}

// Both corners belong to the rectangle: x from 2 to 5 fills four columns and y from 1 to 3 three
// rows. The corners may come in any order. In the last two cases the rectangle starts at x = 4 or
// y = 3, the first column or row past the edge of a 4 by 3 bitmap.
TEST(VeskBitmap, FilledRectangles)
{
    check_shapes({
        {"corners in order", 7, 6, [](vesk_bitmap &b) { b.DrawFilledRectangle(2, 1, 5, 3, INK); },
         {".......", "..####.", "..####.", "..####.", ".......", "......."}},
        {"corners reversed", 7, 6, [](vesk_bitmap &b) { b.DrawFilledRectangle(5, 3, 2, 1, INK); },
         {".......", "..####.", "..####.", "..####.", ".......", "......."}},
        {"corners mixed", 7, 6, [](vesk_bitmap &b) { b.DrawFilledRectangle(2, 3, 5, 1, INK); },
         {".......", "..####.", "..####.", "..####.", ".......", "......."}},
        {"one pixel", 3, 3, [](vesk_bitmap &b) { b.DrawFilledRectangle(1, 1, 1, 1, INK); }, {"...", ".#.", "..."}},
        {"clipped top left", 4, 3, [](vesk_bitmap &b) { b.DrawFilledRectangle(-5, -5, 1, 0, INK); },
         {"##..", "....", "...."}},
        {"clipped bottom right", 4, 3, [](vesk_bitmap &b) { b.DrawFilledRectangle(2, 1, 50, 50, INK); },
         {"....", "..##", "..##"}},
        {"entirely left", 4, 3, [](vesk_bitmap &b) { b.DrawFilledRectangle(-5, 0, -1, 2, INK); },
         {"....", "....", "...."}},
        {"entirely above", 4, 3, [](vesk_bitmap &b) { b.DrawFilledRectangle(0, -5, 3, -1, INK); },
         {"....", "....", "...."}},
        {"starts at the right edge", 4, 3, [](vesk_bitmap &b) { b.DrawFilledRectangle(4, 0, 9, 2, INK); },
         {"....", "....", "...."}},
        {"starts at the bottom edge", 4, 3, [](vesk_bitmap &b) { b.DrawFilledRectangle(0, 3, 3, 9, INK); },
         {"....", "....", "...."}},
    });
}

// With n rows or columns the colour range is split into n + 1 steps and the first line gets c1
// plus one step, so neither end colour appears. For four columns the step is 65280 / 5 = 13056,
// exactly 51 levels, which gives 51, 102, 153 and 204.
TEST(VeskBitmap, GradientRectangles)
{
    struct gradient_case {
        const char *name;
        bool vertical;
        int x1, y1, x2, y2;
        vesk_color c1, c2;
        std::vector<int> levels; // grey level of drawn rows (vertical) or columns, from the first drawn one
    };
    std::vector<gradient_case> cases = {
        // one row: two steps of 255 * 256 / 2 = 32640, i.e. the middle grey 127
        {"one row gets the middle", true, 0, 2, 5, 2, vesk_BLACK, vesk_WHITE, {127}},
        // three rows: four steps of 16320; neither end colour is reached
        {"three rows", true, 0, 1, 5, 3, vesk_BLACK, vesk_WHITE, {63, 127, 191}},
        {"corners reversed", true, 5, 3, 0, 1, vesk_BLACK, vesk_WHITE, {63, 127, 191}},
        // rows -2..2: six steps of 10880 counted from the unclipped corners,
        // but the first drawn row still gets c1 plus one step
        {"top clipped", true, 0, -2, 5, 2, vesk_BLACK, vesk_WHITE, {42, 85, 127}},
        {"four columns", false, 1, 0, 4, 3, vesk_BLACK, vesk_WHITE, {51, 102, 153, 204}},
        {"four columns falling", false, 1, 0, 4, 3, vesk_WHITE, vesk_BLACK, {204, 153, 102, 51}},
        {"left clipped", false, -2, 0, 2, 3, vesk_BLACK, vesk_WHITE, {42, 85, 127}},
    };
    for (const gradient_case &c : cases) {
        SCOPED_TRACE(c.name);
        vesk_bitmap bmp(6, 5);
        bmp.Clear(vesk_RED);
        if (c.vertical)
            bmp.DrawYGradientRectangle(c.x1, c.y1, c.x2, c.y2, c.c1, c.c2);
        else
            bmp.DrawXGradientRectangle(c.x1, c.y1, c.x2, c.y2, c.c1, c.c2);
        // Works out the visible part independently of the bitmap code: corners sorted, then
        // limited to columns 0 to 5 and rows 0 to 4 of the 6 by 5 bitmap.
        int left = std::max(std::min(c.x1, c.x2), 0), right = std::min(std::max(c.x1, c.x2), 5);
        int top = std::max(std::min(c.y1, c.y2), 0), bottom = std::min(std::max(c.y1, c.y2), 4);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                vesk_color want = vesk_RED;
                if (x >= left && x <= right && y >= top && y <= bottom) {
                    // Counts from the first visible line, not from the rectangle's own corner.
                    // With the top at -2, row 0 therefore takes levels[0] = 42, the cut-off value
                    // of 10880 / 256 = 42.5.
                    int level = c.levels[c.vertical ? y - top : x - left];
                    want = vesk_color(level, level, level);
                }
                EXPECT_EQ(rgb_at(bmp, x, y), want) << x << "," << y;
            }
    }
    // Rectangles wholly outside, one to the left and one below, must leave every pixel red.
    vesk_bitmap bmp(3, 3);
    bmp.Clear(vesk_RED);
    bmp.DrawYGradientRectangle(-5, -5, -1, 2, vesk_BLACK, vesk_WHITE);
    bmp.DrawXGradientRectangle(0, 3, 2, 9, vesk_BLACK, vesk_WHITE);
    EXPECT_EQ(join(ascii_art(bmp, {{vesk_RED, '.'}})), join({"...", "...", "..."}));
}

// At distance d from the centre a row reaches out by the whole part of the root of r * (r + 1) - d
// * d. For r = 2 that is 2 at d = 0 and d = 1 (roots of 6 and 5) and 1 at d = 2 (root of 2), hence
// rows of 5, 5 and 3 pixels. For r = 1 both roots give 1, which makes the full 3 by 3 block.
TEST(VeskBitmap, FilledCircles)
{
    check_shapes({
        {"radius 0", 3, 3, [](vesk_bitmap &b) { b.DrawFilledCircle(1, 1, 0, INK); }, {"...", ".#.", "..."}},
        {"negative radius counts as 0", 3, 3, [](vesk_bitmap &b) { b.DrawFilledCircle(1, 1, -3, INK); },
         {"...", ".#.", "..."}},
        {"radius 1 is a 3x3 block", 5, 5, [](vesk_bitmap &b) { b.DrawFilledCircle(2, 2, 1, INK); },
         {".....", ".###.", ".###.", ".###.", "....."}},
        {"radius 2", 7, 7, [](vesk_bitmap &b) { b.DrawFilledCircle(3, 3, 2, INK); },
         {".......", "..###..", ".#####.", ".#####.", ".#####.", "..###..", "......."}},
        {"clipped at the corner", 3, 3, [](vesk_bitmap &b) { b.DrawFilledCircle(0, 0, 2, INK); },
         {"###", "###", "##."}},
        {"above", 3, 3, [](vesk_bitmap &b) { b.DrawFilledCircle(1, -3, 2, INK); }, {"...", "...", "..."}},
        {"below", 3, 3, [](vesk_bitmap &b) { b.DrawFilledCircle(1, 5, 2, INK); }, {"...", "...", "..."}},
        {"span right of the bitmap", 3, 3, [](vesk_bitmap &b) { b.DrawFilledCircle(6, 1, 2, INK); },
         {"...", "...", "..."}},
    });
}

// The half width of a row is taken from a single-precision square root: for
// r = 4111 at d = 345, r * (r + 1) - d * d = 16785407, whose float root is
// 4097 while the exact root is 4096.9...
TEST(VeskBitmap, CircleRowUsesSinglePrecisionRoot)
{
    // One row is enough, because the centre lies 345 rows below it. 16785407 is above 2^24, where
    // a float holds only even whole numbers, so it becomes 16785408 and its root rounds to 4097.
    // The span is then 4100 - 4097 = 3 to 4100 + 4097 = 8197; a double root would be cut to 4096
    // and leave columns 3 and 8197 black.
    vesk_bitmap bmp(8200, 1);
    bmp.Clear(vesk_BLACK);
    bmp.DrawFilledCircle(4100, 345, 4111, INK);
    EXPECT_EQ(rgb_at(bmp, 2, 0), vesk_BLACK);
    EXPECT_EQ(rgb_at(bmp, 3, 0), INK);
    EXPECT_EQ(rgb_at(bmp, 8197, 0), INK);
    EXPECT_EQ(rgb_at(bmp, 8198, 0), vesk_BLACK);
}

// Polygons are drawn for 3 to 999 points; with 2 or 1000 the call leaves the bitmap as it was,
// outline included.
TEST(VeskBitmap, PolygonLimits)
{
    wxPoint two[] = {{0, 0}, {5, 5}};
    std::vector<wxPoint> many;
    // A zigzag between columns 0 and 9 that moves down from row 0 to row 9, so all the points lie
    // inside a 10 by 10 bitmap.
    for (int i = 0; i < 1000; ++i)
        many.push_back(wxPoint(i % 2 ? 9 : 0, i * 9 / 999));
    std::vector<wxPoint> most(many.begin(), many.begin() + 999);
    // The offset (2, -1) moves these points to columns 3 to 7 of row 1. The points are not in
    // order along the row, yet the outline covers the whole stretch.
    wxPoint row[] = {{1, 2}, {5, 2}, {3, 2}};
    check_shapes({
        {"two points draw nothing", 10, 3, [&](vesk_bitmap &b) { b.DrawPolygon(2, two, 0, 0, INK, FILL); },
         {"..........", "..........", ".........."}},
        {"1000 points draw nothing", 10, 3,
         [&](vesk_bitmap &b) { b.DrawPolygon(1000, many.data(), 0, 0, INK, FILL); },
         {"..........", "..........", ".........."}},
        {"collinear points on one row draw only the outline", 10, 3,
         [&](vesk_bitmap &b) { b.DrawPolygon(3, row, 2, -1, INK, FILL); },
         {"..........", "...#####..", ".........."}},
    });
    vesk_bitmap bmp(10, 10);
    bmp.Clear(vesk_BLACK);
    bmp.DrawPolygon(999, most.data(), 0, 0, INK, FILL);
    // The first vertex is on the outline, so INK here shows that 999 points were accepted and not
    // dropped like 1000.
    EXPECT_EQ(rgb_at(bmp, 0, 0), INK);
}

// Even-odd scan-line fill under the outline: the fill spans run from the
// truncated x of one edge to the next, an edge covers the rows below its top
// down to and including its bottom, and a self-crossing star leaves its
// centre open.
TEST(VeskBitmap, PolygonFill)
{
    wxPoint diamond[] = {{4, 0}, {8, 4}, {4, 8}, {0, 4}};
    // In row 5 the slanted edges cross at 1.3, 4.6, 7.4 and 10.7, cut to 1, 4, 7 and 10. The fill
    // runs from 1 to 4 and from 7 to 10, so column 6 stays open. In row 1 the left edge is at 6 -
    // 3/11 = 5.7: the fill starts at 5 while the outline rounds to 6, which leaves the 'o' beside
    // the tip.
    wxPoint star[] = {{6, 0}, {9, 11}, {0, 4}, {12, 4}, {3, 11}};
    // The upper edge is at x = 3.5 in row 1, so the fill runs from 0 to 3, and the outline then
    // covers columns 0 and 2 to 5. Only column 1 still shows fill.
    wxPoint sliver[] = {{0, 0}, {7, 2}, {0, 4}};
    check_shapes({
        {"diamond shifted by the offset", 11, 10,
         [&](vesk_bitmap &b) { b.DrawPolygon(4, diamond, 1, 1, INK, FILL); },
         {"...........",
          ".....#.....",
          "....#o#....",
          "...#ooo#...",
          "..#ooooo#..",
          ".#ooooooo#.",
          "..#ooooo#..",
          "...#ooo#...",
          "....#o#....",
          ".....#....."}},
        // Where Bresenham rounds the other way than the truncated edge
        // positions, fill pixels show beside the outline.
        {"sliver", 8, 5, [&](vesk_bitmap &b) { b.DrawPolygon(3, sliver, 0, 0, INK, FILL); },
         {"##......",
          "#o####..",
          "#ooooo##",
          "#o####..",
          "##......"}},
        {"star", 13, 12, [&](vesk_bitmap &b) { b.DrawPolygon(5, star, 0, 0, INK, FILL); },
         {"......#......",
          ".....o#......",
          ".....#o#.....",
          ".....#o#.....",
          "#############",
          ".#ooo#.#ooo#.",
          "..###..o###..",
          "...o#..o#....",
          "...o##o##....",
          "...o#####....",
          "...##..o##...",
          "..o#.....#..."}},
    });
}

TEST(VeskBitmap, DrawBitmapClipsOnAllSides)
{
    // A 3 x 3 source with a distinct colour per pixel and no alpha at all.
    vesk_bitmap src(3, 3);
    // Red carries the source column and green the source row, so a wrongly clipped copy shows
    // which source pixel landed where.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            src.DrawPixel(x, y, 100 + x, 50 + y, 7);
    // Alpha 0 throughout shows that DrawBitmap ignores the source's alpha: the pixels still arrive
    // at full strength, and the destination keeps its own 90.
    set_all_alpha(src, 0);
    // The offsets cut the source at each side and at two corners. At (-3, 0), (0, 5) and (5, 0) it
    // lies just outside, touching the edge, and nothing may be drawn.
    const wxPoint offsets[] = {{1, 1}, {-1, 1}, {1, -2}, {3, 1}, {1, 3}, {-1, -1}, {4, 4}, {-3, 0}, {0, 5}, {5, 0}};
    for (const wxPoint &at : offsets) {
        SCOPED_TRACE(testing::Message() << "at " << at.x << "," << at.y);
        vesk_bitmap dst(5, 5);
        dst.Clear(vesk_BLACK);
        set_all_alpha(dst, 90);
        dst.DrawBitmap(src, at.x, at.y);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                int sx = x - at.x, sy = y - at.y;
                bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 3;
                rgba want = inside ? rgba{100 + sx, 50 + sy, 7, 90} : rgba{0, 0, 0, 90};
                EXPECT_EQ(pixel_at(dst, x, y), want) << x << "," << y;
            }
    }
}

// Each channel becomes channel * alpha / 256, cut to a whole number, and replaces the destination
// colour instead of mixing with it. Even alpha 255 darkens slightly: 255, 200, 10 becomes 254,
// 199, 9. Alpha 128 gives 127, 100, 5, and alpha 0 gives black, not the green that was there.
TEST(VeskBitmap, DrawBitmapNukeAlphaFlattensOntoBlack)
{
    vesk_bitmap src(3, 1);
    src.Clear(vesk_color(255, 200, 10));
    {
        // The inner scope ends the direct pixel access before src is used as a drawing source.
        wxAlphaPixelData data(src);
        wxAlphaPixelData::Iterator p(data);
        p.Alpha() = 255;
        ++p;
        p.Alpha() = 128;
        ++p;
        p.Alpha() = 0;
    }
    vesk_bitmap dst(4, 2);
    dst.Clear(vesk_GREEN);
    set_all_alpha(dst, 33);
    dst.DrawBitmapNukeAlpha(src, 1, 1);
    EXPECT_EQ(pixel_at(dst, 0, 1), (rgba{0, 255, 0, 33}));
    EXPECT_EQ(pixel_at(dst, 1, 1), (rgba{254, 199, 9, 33}));
    EXPECT_EQ(pixel_at(dst, 2, 1), (rgba{127, 100, 5, 33}));
    EXPECT_EQ(pixel_at(dst, 3, 1), (rgba{0, 0, 0, 33}));
    EXPECT_EQ(pixel_at(dst, 1, 0), (rgba{0, 255, 0, 33}));
    dst.DrawBitmapNukeAlpha(src, -2, 0); // only the last source column lands, at x = 0
    EXPECT_EQ(pixel_at(dst, 0, 0), (rgba{0, 0, 0, 33}));
    EXPECT_EQ(pixel_at(dst, 1, 0), (rgba{0, 255, 0, 33}));
}

TEST(VeskBitmap, DrawBitmapOntoItself)
{
    vesk_bitmap bmp(4, 1);
    for (int x = 0; x < 4; ++x)
        bmp.DrawPixel(x, 0, x, 0, 0);
    // The source and destination overlap. Every pixel must take the value its left neighbour had
    // before the call, giving 0, 0, 1, 2; a plain left-to-right copy would read pixels it had just
    // written and spread the first one over the whole row.
    bmp.DrawBitmap(bmp, 1, 0);
    EXPECT_EQ(rgb_at(bmp, 0, 0), vesk_color(0, 0, 0));
    EXPECT_EQ(rgb_at(bmp, 1, 0), vesk_color(0, 0, 0));
    EXPECT_EQ(rgb_at(bmp, 2, 0), vesk_color(1, 0, 0));
    EXPECT_EQ(rgb_at(bmp, 3, 0), vesk_color(2, 0, 0));
}

// A plain wxBitmap shares its pixels between copies, so drawing on one could show in another. Here
// a copy and an assigned bitmap must each have pixels of their own, alpha included.
TEST(VeskBitmap, CopiesAreDeep)
{
    vesk_bitmap original(3, 2);
    original.Clear(vesk_RED);
    set_all_alpha(original, 40);
    vesk_bitmap copy(original);
    // Starts at another size to show that assignment takes over the source's dimensions as well as
    // its pixels.
    vesk_bitmap assigned(9, 9);
    assigned = original;
    EXPECT_EQ(assigned.GetWidth(), 3);
    EXPECT_EQ(assigned.GetHeight(), 2);
    EXPECT_EQ(pixel_at(copy, 2, 1), (rgba{255, 0, 0, 40}));
    EXPECT_EQ(pixel_at(assigned, 2, 1), (rgba{255, 0, 0, 40}));

    // Changes two of the three bitmaps after copying. The copy is checked at (1, 1), away from its
    // own green pixel, and the assigned one at (0, 0), where both changes would show if storage
    // were shared.
    original.Clear(vesk_BLUE);
    copy.DrawPixel(0, 0, vesk_GREEN);
    EXPECT_EQ(pixel_at(copy, 1, 1), (rgba{255, 0, 0, 40}));
    EXPECT_EQ(pixel_at(assigned, 0, 0), (rgba{255, 0, 0, 40}));
    EXPECT_EQ(rgb_at(original, 0, 0), vesk_BLUE);
}

// Alpha comes from the image's alpha channel if it has one, and from its mask otherwise, with
// masked pixels at 0 and the rest at 255. An image with neither comes out fully opaque.
TEST(VeskBitmap, ConstructionFromImage)
{
    wxImage plain(2, 1);
    plain.SetRGB(0, 0, 1, 2, 3);
    plain.SetRGB(1, 0, 4, 5, 6);
    vesk_bitmap a(plain);
    EXPECT_EQ(a.GetWidth(), 2);
    EXPECT_EQ(pixel_at(a, 0, 0), (rgba{1, 2, 3, 255}));
    EXPECT_EQ(pixel_at(a, 1, 0), (rgba{4, 5, 6, 255}));

    wxImage with_alpha = plain.Copy();
    with_alpha.SetAlpha();
    // Only pixel (1, 0) is given a definite alpha value, so it is the only one checked below.
    with_alpha.SetAlpha(1, 0, 9);
    vesk_bitmap b(with_alpha);
    EXPECT_EQ(pixel_at(b, 1, 0), (rgba{4, 5, 6, 9}));

    wxImage masked = plain.Copy();
    // The mask colour equals the second pixel's colour, so that pixel becomes transparent and the
    // first stays opaque.
    masked.SetMaskColour(4, 5, 6);
    vesk_bitmap c(masked);
    EXPECT_EQ(pixel_at(c, 0, 0).a, 255);
    EXPECT_EQ(pixel_at(c, 1, 0).a, 0);
}
