/*
 * Draws thin and strong borders on a small bitmap and compares the result with pictures made of
 * letters. Each case runs through the same loop: a new bitmap is filled with the background, the
 * case's own function draws on it, and ascii_art turns the pixels into rows of letters by way of
 * the legend. No bitmap is shared, so the order of the cases does not matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "borders.h"
#include "pixel_helpers.h"
#include "vesk_bitmap.h"
#include "vesk_color.h"

namespace {

const vesk_color background(10, 20, 30);
// Three unequal channels: with red and blue swapped it would be (90, 40, 200), which the legend
// lacks, and show as '?'.
const vesk_color given(200, 40, 90);

// One letter per pixel: '.' untouched background, 'K' black, 'C' the given
// colour, 'W' white, 'G' grey (128); '?' anything else.
const std::vector<std::pair<vesk_color, char>> legend = {
    {background, '.'}, {vesk_color(0, 0, 0), 'K'}, {given, 'C'}, {vesk_color(255, 255, 255), 'W'},
    {vesk_color(128, 128, 128), 'G'}};

struct border_case {
    const char *name;
    std::function<void(vesk_bitmap &)> draw;
    // Top row first; a missing row or letter makes the comparison fail.
    std::vector<std::string> expected; // 6 x 5 bitmap
};

} // namespace

TEST(Borders, PixelTables)
{
    // These must stay compile-time constants, because the lambdas below use them without capturing
    // them.
    const int w = 6, h = 5;
    // A strong border is one pixel thick at the top and bottom but two at the sides. With mask 15
    // the grey column at x = 1 covers rows 1 to 3, as the top and bottom rows are white there;
    // with the left side alone it covers rows 0 to 4.
    const border_case cases[] = {
        {"thin: sides in colour, corners black",
         [](vesk_bitmap &b) { draw_thin_border(b, given, w, h); },
         {"KCCCCK",
          "C....C",
          "C....C",
          "C....C",
          "KCCCCK"}},
        {"thin: frame follows the given size, not the bitmap's",
         [](vesk_bitmap &b) { draw_thin_border(b, given, 4, 3); },
         {"KCCK..",
          "C..C..",
          "KCCK..",
          "......",
          "......"}},
        {"strong, mask 15, no colour: white with a grey inner left column",
         [](vesk_bitmap &b) { draw_strong_border(b, w, h, 15, nullptr); },
         {"WWWWWW",
          "WG..WW",
          "WG..WW",
          "WG..WW",
          "WWWWWW"}},
        {"strong, mask 15, colour given: both columns in it",
         [](vesk_bitmap &b) { draw_strong_border(b, w, h, 15, &given); },
         {"CCCCCC",
          "CC..CC",
          "CC..CC",
          "CC..CC",
          "CCCCCC"}},
        {"strong, top only",
         [](vesk_bitmap &b) { draw_strong_border(b, w, h, STRONG_BORDER_TOP, nullptr); },
         {"WWWWWW",
          "......",
          "......",
          "......",
          "......"}},
        {"strong, right only",
         [](vesk_bitmap &b) { draw_strong_border(b, w, h, STRONG_BORDER_RIGHT, nullptr); },
         {"....WW",
          "....WW",
          "....WW",
          "....WW",
          "....WW"}},
        {"strong, bottom only",
         [](vesk_bitmap &b) { draw_strong_border(b, w, h, STRONG_BORDER_BOTTOM, nullptr); },
         {"......",
          "......",
          "......",
          "......",
          "WWWWWW"}},
        {"strong, left only: grey column runs the full height",
         [](vesk_bitmap &b) { draw_strong_border(b, w, h, STRONG_BORDER_LEFT, nullptr); },
         {"WG....",
          "WG....",
          "WG....",
          "WG....",
          "WG...."}},
        {"strong, left only, colour given",
         [](vesk_bitmap &b) { draw_strong_border(b, w, h, STRONG_BORDER_LEFT, &given); },
         {"CC....",
          "CC....",
          "CC....",
          "CC....",
          "CC...."}},
        {"strong, mask 0 draws nothing",
         [](vesk_bitmap &b) { draw_strong_border(b, w, h, 0, nullptr); },
         {"......",
          "......",
          "......",
          "......",
          "......"}},
    };
    for (const auto &c : cases) {
        vesk_bitmap bitmap(w, h);
        bitmap.Clear(background);
        c.draw(bitmap);
        // A mismatch is reported under the case's name and the remaining cases still run.
        EXPECT_EQ(ascii_art(bitmap, legend), c.expected) << c.name;
    }
}
