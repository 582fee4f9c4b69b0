/*
 * Checks how settings codes choose the button and background colours, and that the lookups follow
 * that choice. Each test calls reset_theme, then reads the result back through the two
 * current-theme pointers and through theme_color and background_theme. The pointers keep their
 * values between tests, so each test sets its own codes before it looks at anything.
 */
#include <gtest/gtest.h>

#include "vesk_theme.h"

namespace {

struct theme_case {
    int code;
    const char *name;
    vesk_color frame;       // colour 0
    vesk_color face;        // colour 3
    vesk_color background1; // bright background colour
};

} // namespace

// Each settings code against its theme's first frame colour, first face colour
// and bright background colour; 1 and every unlisted code give blue.
TEST(Themes, SelectionByCode)
{
    const theme_case cases[] = {
        {0, "yellow", {192, 192, 0}, {96, 96, 96}, {80, 80, 0}},
        {1, "blue", {48, 48, 192}, {0, 0, 80}, {0, 0, 96}},
        {2, "red", {192, 0, 0}, {80, 0, 0}, {80, 0, 0}},
        {40, "brown", {160, 96, 64}, {80, 48, 32}, {80, 32, 16}},
        {50, "ygreen", {144, 192, 0}, {72, 96, 0}, {48, 80, 0}},
        {60, "green", {0, 192, 0}, {0, 80, 0}, {0, 80, 0}},
        {70, "cyan", {48, 144, 192}, {0, 64, 80}, {0, 56, 80}},
        {80, "purple", {192, 96, 192}, {80, 0, 80}, {80, 0, 80}},
        {90, "grey", {192, 192, 192}, {80, 80, 80}, {64, 64, 64}},
        {5, "unlisted 5 is blue", {48, 48, 192}, {0, 0, 80}, {0, 0, 96}},
        {-1, "unlisted -1 is blue", {48, 48, 192}, {0, 0, 80}, {0, 0, 96}},
        {3, "unlisted 3 is blue", {48, 48, 192}, {0, 0, 80}, {0, 0, 96}},
        {100, "unlisted 100 is blue", {48, 48, 192}, {0, 0, 80}, {0, 0, 96}},
    };
    // The same code goes to both halves, so one row covers the button and the background table.
    // The null checks are fatal because the lines after them index and dereference the pointers.
    for (const theme_case &c : cases) {
        reset_theme(c.code, c.code);
        ASSERT_NE(current_button_theme, nullptr) << c.name;
        ASSERT_NE(current_background_theme, nullptr) << c.name;
        EXPECT_EQ(current_button_theme[THEME_FRAME], c.frame) << c.name;
        EXPECT_EQ(current_button_theme[THEME_HIGHLIGHT_FACE], c.face) << c.name;
        EXPECT_EQ(theme_color(THEME_HIGHLIGHT_FACE), c.face) << c.name;
        EXPECT_EQ(current_background_theme->color1, c.background1) << c.name;
        EXPECT_EQ(background_theme().color1, c.background1) << c.name;
    }
}

TEST(Themes, ButtonAndBackgroundSwitchIndependently)
{
    // The first argument picks the buttons and the second the background: 2 gives red buttons, 60
    // a green background. Switching the buttons to 90 must then leave the green background alone.
    reset_theme(2, 60);
    EXPECT_EQ(current_button_theme, theme_buttons_red);
    EXPECT_EQ(current_background_theme, theme_background_green);
    switch_button_theme(90);
    EXPECT_EQ(current_button_theme, theme_buttons_grey);
    EXPECT_EQ(current_background_theme, theme_background_green);
}

// A few cells of the grey and purple rows read across the table, and the
// index clamp of theme_color.
TEST(Themes, TableCells)
{
    reset_theme(90, 90);
    EXPECT_EQ(theme_color(THEME_PUSHED_FACE), vesk_color(32, 32, 32));
    EXPECT_EQ(theme_color(THEME_DISABLED_EDGE), vesk_color(64, 64, 64));
    EXPECT_EQ(theme_color(THEME_DISABLED_TEXT), vesk_color(96, 96, 96));
    EXPECT_EQ(background_theme().color3, vesk_color(16, 16, 16));
    reset_theme(80, 80);
    EXPECT_EQ(theme_color(THEME_TOGGLED_HOVER_FACE), vesk_color(32, 0, 32));
    EXPECT_EQ(theme_color(THEME_PUSHED_TEXT), vesk_color(192, 192, 192));
    EXPECT_EQ(background_theme().color2, vesk_color(56, 0, 56));
    // Indexes outside the table fall back to entry 0 at both ends, so 26 gives the frame colour
    // and not the last entry.
    EXPECT_EQ(theme_color(26), theme_color(0));
    EXPECT_EQ(theme_color(-3), theme_color(0));
    // Leaves both current themes on blue instead of purple for whatever runs next in this process.
    reset_theme(1, 1);
}
