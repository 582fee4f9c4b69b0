/*
 * Computes colours, arrow positions and pointer hits from the arguments alone, keeping no state
 * between calls. compass_arrows, calc_mouseover_sector and sector_command share one sector
 * numbering, so renumbering one means changing all three.
 */
#include "vesk_automap_geometry.h"

#include <cmath>

#include "util.h"

void get_terrain_color(vesk_color &dark, vesk_color &base, vesk_color &bright, int code)
{
    // These three codes have hand-set shades; their slots in the table below stay filled so that
    // later codes keep their index.
    switch (code) {
    case 19:
        dark = vesk_color(0, 192, 240);
        base = vesk_color(0, 240, 240);
        bright = vesk_color(128, 255, 255);
        return;
    case 24:
        dark = vesk_color(160, 240, 255);
        base = vesk_color(255, 255, 255);
        bright = vesk_color(192, 255, 255);
        return;
    case 25:
        dark = vesk_color(224, 0, 0);
        base = vesk_color(255, 32, 0);
        bright = vesk_color(255, 160, 0);
        return;
    default:
        break;
    }
    static const vesk_color bases[] = {
        {64, 64, 64},    {96, 96, 96},    {128, 90, 34},   {0, 255, 0},     {0, 192, 0},
        {0, 128, 0},     {0, 64, 0},      {64, 96, 128},   {96, 160, 96},   {240, 240, 32},
        {192, 192, 192}, {128, 128, 128}, {240, 240, 64},  {128, 80, 128},  {240, 240, 96},
        {64, 144, 64},   {240, 240, 128}, {32, 192, 64},   {0, 0, 128},     {0, 240, 240},
        {0, 32, 208},    {0, 0, 96},      {48, 48, 48},    {0, 0, 0},       {255, 255, 255},
        {255, 32, 0},    {128, 96, 96},   {64, 64, 64},    {144, 112, 64},  {32, 160, 96},
        {240, 240, 160}, {255, 255, 255}, {0, 16, 160},
    };
    const int count = sizeof bases / sizeof bases[0];
    // The map parser subtracts 64 from each byte, so negative codes can occur; they and codes past
    // the table get dark grey.
    base = code >= 0 && code < count ? bases[code] : vesk_color(64, 64, 64);
    // The cap keeps a channel in range: 240 gives 216 for dark, and 288, cut to 255, for bright.
    auto scale = [](int v, int num) { return v * num / 10 > 255 ? 255 : v * num / 10; };
    dark = vesk_color(scale(base.red, 9), scale(base.green, 9), scale(base.blue, 9));
    bright = vesk_color(scale(base.red, 12), scale(base.green, 12), scale(base.blue, 12));
}

void compass_arrows(int P, vesk_compass_arrow out[compass_arrow_count])
{
    // For P = 201 this gives b = 100, a = 82, M = 58 and D = 184. 71/100 approximates the cosine
    // of 45 degrees, so diagonal arrows sit about as far from the centre as straight ones.
    const int b = P / 2, a = P * 41 / 100, M = a * 71 / 100;
    const int big = P * 20 / 250, small = P / 10, D = P * 92 / 100;
    const vesk_compass_arrow arrows[compass_arrow_count] = {
        {"N", b, b - a, 0, big, 7, 0},        {"S", b, b + a, 180, big, 3, 4},
        {"E", b + a, b, 90, big, 1, 2},       {"W", b - a, b, 270, big, 5, 6},
        {"D", D, D, 180, big, 9, 9},          {"U", D, P * 8 / 100, 0, big, 10, 8},
        {"NW", b - M, b - M, -45, small, 6, 7}, {"NE", b + M, b - M, 45, small, 8, 1},
        {"SW", b - M, b + M, -135, small, 4, 5}, {"SE", b + M, b + M, 135, small, 2, 3},
    };
    for (int i = 0; i < compass_arrow_count; ++i)
        out[i] = arrows[i];
}

int calc_mouseover_sector(int x, int y, int P, int s)
{
    // The corners are tested before the angles, which would otherwise claim them for other
    // sectors; for P = 201 they start at x = 168.
    if (x >= P * 84 / 100) {
        if (y >= P * 84 / 100)
            return 9;
        if (y <= P * 16 / 100)
            return 10;
    }
    const int dx = x - P / 2, dy = y - P / 2;
    if (dx >= -(s + 1) && dx <= s + 1 && dy >= -(s + 1) && dy <= s + 1)
        return 0;
    // Adding 22 centres each 45-degree sector on its direction: 45 gives 2, while 350 gives 372 /
    // 45 + 1 = 9, which wraps to east.
    int sector = (calc_angle(dx, dy) + 22) / 45 + 1;
    return sector == 9 ? 1 : sector;
}

const char *sector_command(int sector)
{
    static const char *const commands[] = {nullptr,     "east",  "southeast", "south", "southwest", "west",
                                           "northwest", "north", "northeast", "down",  "up"};
    if (sector < 1 || sector > 10)
        return nullptr;
    return commands[sector];
}

void arrow_corners(int angle, int size, vesk_point out[7])
{
    // Corners are whole multiples of two rounded axes, u to the arrow's right and v towards its
    // tail, which keeps the shape symmetric. Size 16 at angle 0 has q = 4, tip (0, -16) and right
    // shoulder (16, 0); a size below 4 collapses to a point.
    const int q = size / 4;
    const double t = angle * 3.1415926536 / 180;
    auto rnd = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
    const int ux = rnd(q * std::cos(t)), uy = rnd(q * std::sin(t));
    const int vx = rnd(-q * std::sin(t)), vy = rnd(q * std::cos(t));
    out[0] = {-4 * vx, -4 * vy};
    out[1] = {4 * ux, 4 * uy};
    out[2] = {2 * ux, 2 * uy};
    out[3] = {2 * ux + 3 * vx, 2 * uy + 3 * vy};
    out[4] = {-2 * ux + 3 * vx, -2 * uy + 3 * vy};
    out[5] = {-2 * ux, -2 * uy};
    out[6] = {-4 * ux, -4 * uy};
}
