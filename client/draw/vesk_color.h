#ifndef VESK_COLOR_H
#define VESK_COLOR_H

#include <cstdint>

// A colour as the client's raster code uses it: red, green and blue as plain
// signed integers meant to lie in 0..255. Nothing clamps them; the primitives
// of vesk_bitmap store the low 8 bits of each channel. There is no alpha.
struct vesk_color {
    int32_t red;
    int32_t green;
    int32_t blue;

    constexpr vesk_color() : red(0), green(0), blue(0) {}
    constexpr vesk_color(int32_t r, int32_t g, int32_t b) : red(r), green(g), blue(b) {}

    constexpr bool operator==(const vesk_color &o) const
    {
        return red == o.red && green == o.green && blue == o.blue;
    }
    constexpr bool operator!=(const vesk_color &o) const { return !(*this == o); }
};

extern const vesk_color vesk_RED;
extern const vesk_color vesk_YELLOW;
extern const vesk_color vesk_GREEN;
extern const vesk_color vesk_CYAN;
extern const vesk_color vesk_BLUE;
extern const vesk_color vesk_PURPLE;
extern const vesk_color vesk_BLACK;
extern const vesk_color vesk_DARK_GREY;
extern const vesk_color vesk_GREY;
extern const vesk_color vesk_LIGHT_GREY;
extern const vesk_color vesk_WHITE;

#endif
