// The main window's background bitmap: its size rule, when it is rebuilt, the
// repeatability of its patterns and a golden image of each style.
#include <gtest/gtest.h>

#include <string>

#include "backgrounds.h"
#include "golden.h"
#include "pixel_helpers.h"
#include "vesk_bitmap.h"
#include "vesk_theme.h"

namespace {

bool same_pixels(const vesk_bitmap &a, const vesk_bitmap &b, int w, int h)
{
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (rgb_at(a, x, y) != rgb_at(b, x, y))
                return false;
    return true;
}

} // namespace

TEST(Backgrounds, ExtentRule)
{
    const int rows[][3] = {
        // window, stored, expected
        {500, -1, 512}, {512, -1, 768}, {1000, -1, 1024}, {700, -1, 768}, {1030, 1024, 1280},
        {760, 768, 768},  {700, 768, 768}, {1000, 1024, 1024}, {0, -1, 256},  {100, 1280, 1280},
    };
    for (const auto &r : rows)
        EXPECT_EQ(background_extent(r[0], r[1]), r[2]) << r[0] << " with " << r[1];
}

// 1000 x 700 gets 1024 x 768; 1020 x 760 keeps it; 1030 wide makes 1280 x 768;
// shrinking never makes a smaller bitmap, not even when forced.
TEST(Backgrounds, RebuiltOnlyWhenTheWindowOutgrowsIt)
{
    reset_theme(1, 1);
    vesk_frame_background bg;
    EXPECT_EQ(bg.redraw(1000, 700, BG_STYLE_MAZE2, 1, 0), 1);
    EXPECT_EQ(bg.width, 1024);
    EXPECT_EQ(bg.height, 768);
    EXPECT_EQ(bg.bitmap()->GetWidth(), 1024);
    EXPECT_EQ(bg.bitmap()->GetHeight(), 768);
    const vesk_bitmap *first = bg.bitmap();
    EXPECT_EQ(bg.redraw(1020, 760, BG_STYLE_MAZE2, 1, 0), 0);
    EXPECT_EQ(bg.bitmap(), first);
    EXPECT_EQ(bg.redraw(1030, 760, BG_STYLE_MAZE2, 1, 0), 1);
    EXPECT_EQ(bg.width, 1280);
    EXPECT_EQ(bg.height, 768);
    EXPECT_EQ(bg.redraw(300, 200, BG_STYLE_MAZE2, 1, 0), 0);
    EXPECT_EQ(bg.redraw(300, 200, BG_STYLE_MAZE2, 1, 1), 1);  // forced: rebuilt, still never smaller
    EXPECT_EQ(bg.width, 1280);
    EXPECT_EQ(bg.height, 768);
}

// Colour and style changes rebuild the bitmap at the window's size: a dozen
// theme changes at 1000 x 700 leave it 1024 x 768 (each once added 256 each
// way), and so does a forced rebuild.
TEST(Backgrounds, ThemeChangesNeverGrowTheBitmap)
{
    vesk_frame_background bg;
    const int colours[] = {0, 1, 2, 40, 50, 60, 70, 80, 90, 0, 1, 2};
    int style = BG_STYLE_NONE;
    for (int colour : colours) {
        reset_theme(1, colour);
        EXPECT_EQ(bg.redraw(1000, 700, style, colour, 0), 1) << colour;
        EXPECT_EQ(bg.width, 1024) << colour;
        EXPECT_EQ(bg.height, 768) << colour;
        style = (style + 1) % 5;
    }
    EXPECT_EQ(bg.redraw(1000, 700, style, 2, 1), 1);
    EXPECT_EQ(bg.bitmap()->GetWidth(), 1024);
    EXPECT_EQ(bg.bitmap()->GetHeight(), 768);
    EXPECT_EQ(bg.builds, 13);
    reset_theme(1, 1);
}

TEST(Backgrounds, StyleOrColourChangeRebuilds)
{
    reset_theme(1, 1);
    vesk_frame_background bg;
    bg.redraw(400, 300, BG_STYLE_NONE, 1, 0);
    EXPECT_EQ(bg.redraw(400, 300, BG_STYLE_NONE, 1, 0), 0);
    // Only the colour changes with style "None": rebuilt, black again.
    reset_theme(1, 2);
    EXPECT_EQ(bg.redraw(400, 300, BG_STYLE_NONE, 2, 0), 1);
    EXPECT_EQ(rgb_at(*bg.bitmap(), 10, 10), vesk_BLACK);
    EXPECT_EQ(bg.redraw(400, 300, BG_STYLE_SOLID, 2, 0), 1);
    EXPECT_EQ(rgb_at(*bg.bitmap(), 10, 10), vesk_color(32, 0, 0));
    EXPECT_EQ(bg.builds, 3);
    reset_theme(1, 1);
}

// Two paints give the same pattern; a maze does not depend on the width.
TEST(Backgrounds, PatternsRepeat)
{
    reset_theme(1, 60);
    for (int style : {BG_STYLE_MAZE1, BG_STYLE_MAZE2, BG_STYLE_BUBBLES}) {
        vesk_bitmap a(300, 200), b(300, 200);
        paint_background_style(a, 300, 200, style);
        paint_background_style(b, 300, 200, style);
        EXPECT_TRUE(same_pixels(a, b, 300, 200)) << "style " << style;
    }
    for (int style : {BG_STYLE_MAZE1, BG_STYLE_MAZE2}) {
        vesk_bitmap narrow(150, 200), wide(300, 200);
        paint_background_style(narrow, 150, 200, style);
        paint_background_style(wide, 300, 200, style);
        EXPECT_TRUE(same_pixels(narrow, wide, 145, 200)) << "style " << style;
    }
    reset_theme(1, 1);
}

// Each style in the cyan background theme (colour codes go with the style
// number: 0 none .. 4 bubbles; 7 falls back to maze 2).
TEST(Backgrounds, GoldenImageOfEachStyle)
{
    reset_theme(1, 70);
    const struct {
        int style;
        const char *name;
    } styles[] = {{0, "none"}, {1, "solid"}, {2, "maze1"}, {3, "maze2"}, {4, "bubbles"}};
    for (const auto &s : styles) {
        vesk_bitmap b(160, 120);
        paint_background_style(b, 160, 120, s.style);
        EXPECT_TRUE(matches_golden(b, std::string("background_") + s.name)) << s.name;
    }
    vesk_bitmap maze2(160, 120), other(160, 120);
    paint_background_style(maze2, 160, 120, BG_STYLE_MAZE2);
    paint_background_style(other, 160, 120, 7);
    EXPECT_TRUE(same_pixels(maze2, other, 160, 120));
    reset_theme(1, 1);
}

// A 192 x 43 logo over a 120 x 14 address in a 1000 x 700 window: box 192 x 52.
TEST(Backgrounds, LogoPlacementByLayout)
{
    struct row {
        int layout;
        vesk_logo_placement expected;
    } rows[] = {
        {2, {0, 0, 36, 38, 0, 0, 192, 52}},          // "Left Bottom": top left
        {1, {0, 653, 36, 686, 0, 648, 192, 52}},     // "Left Top": bottom left
        {0, {808, 653, 844, 686, 808, 648, 192, 52}}, // "Embedded": bottom right
    };
    for (const row &r : rows) {
        const vesk_logo_placement p = place_logo(r.layout, 1000, 700, 192, 43, 120, 14);
        const int got[8] = {p.logo_x, p.logo_y, p.text_x, p.text_y, p.box_x, p.box_y, p.box_w, p.box_h};
        const int want[8] = {r.expected.logo_x, r.expected.logo_y, r.expected.text_x, r.expected.text_y,
                             r.expected.box_x,  r.expected.box_y,  r.expected.box_w,  r.expected.box_h};
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(got[i], want[i]) << "layout " << r.layout << " value " << i;
    }
}
