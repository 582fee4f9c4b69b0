#include "backgrounds.h"

#include <algorithm>
#include <cstdint>

#include "random.h"
#include "vesk_bitmap.h"
#include "vesk_theme.h"

namespace {

// The pattern generator. Every row (every ring row of a pass) restarts it
// from a seed of its own, so a pattern is the same at every rebuild and does
// not depend on the bitmap's width.
NRandom background_prng;

void paint_maze(vesk_bitmap &bitmap, int w, int h, bool bright_segments)
{
    const vesk_background_theme &theme = background_theme();
    bitmap.Clear(vesk_BLACK);
    for (int y = 0; y < h; y += 5) {
        background_prng.seed(static_cast<uint32_t>(y));
        for (int x = 0; x < w; x += 5) {
            const uint32_t r = background_prng.rnd();
            // Maze 2: one segment in eight (bits 2..4 clear) is bright.
            const vesk_color &c = (bright_segments && (r & 0x1C) == 0) ? theme.color1 : theme.color2;
            switch (r & 3) {
            case 0: bitmap.DrawLine(x, y, x + 5, y, c); break;
            case 1: bitmap.DrawLine(x, y, x, y + 5, c); break;
            case 2: bitmap.DrawLine(x, y, x - 5, y, c); break;
            default: bitmap.DrawLine(x, y, x, y - 5, c); break;
            }
        }
    }
}

} // namespace

void paint_black_background(vesk_bitmap &bitmap, int w, int h)
{
    bitmap.Clear(vesk_BLACK);
}

void paint_solid_background(vesk_bitmap &bitmap, int w, int h)
{
    bitmap.Clear(background_theme().color3);
}

void paint_maze1_background(vesk_bitmap &bitmap, int w, int h)
{
    paint_maze(bitmap, w, h, false);
}

void paint_maze2_background(vesk_bitmap &bitmap, int w, int h)
{
    paint_maze(bitmap, w, h, true);
}

// Four passes of rings on a 16-pixel grid, each ring a filled circle in the
// pass's colour with a black one a pixel smaller on top; later passes draw
// over earlier ones.
void paint_circles_background(vesk_bitmap &bitmap, int w, int h)
{
    const vesk_background_theme &theme = background_theme();
    const vesk_color *ring[4] = {&theme.color3, &theme.color3, &theme.color2, &theme.color1};
    bitmap.Clear(vesk_BLACK);
    for (uint32_t p = 0; p < 4; p++) {
        const uint32_t base = 169135679u + 137u * p, step = 19753072u + 16u * p;
        uint32_t row = 0;
        for (int y = 0; y < h; y += 16, row++) {
            background_prng.seed(base + row * step);
            for (int x = -16; x < w; x += 16) {
                const uint32_t a = background_prng.rnd(), b = background_prng.rnd(), c = background_prng.rnd();
                const int cx = x + static_cast<int>(a & 15), cy = y + static_cast<int>(b & 15);
                const int s = static_cast<int>(c & 15) >> 2;
                bitmap.DrawFilledCircle(cx, cy, s + 2, *ring[p]);
                bitmap.DrawFilledCircle(cx, cy, s + 1, vesk_BLACK);
            }
        }
    }
}

void paint_background_style(vesk_bitmap &bitmap, int w, int h, int style)
{
    if (style < 1)
        paint_black_background(bitmap, w, h);
    else if (style == BG_STYLE_SOLID)
        paint_solid_background(bitmap, w, h);
    else if (style == BG_STYLE_MAZE1)
        paint_maze1_background(bitmap, w, h);
    else if (style == BG_STYLE_BUBBLES)
        paint_circles_background(bitmap, w, h);
    else
        paint_maze2_background(bitmap, w, h);
}

int background_extent(int window, int stored)
{
    // The window's size is rounded first and only then compared with the
    // stored one: rounding the larger of the two would add another 256 to an
    // already rounded bitmap at every theme change.
    const int rounded = (std::max(window, 0) & ~255) + 256;
    return std::max(rounded, stored);
}

vesk_logo_placement place_logo(int layout, int w, int h, int lw, int lh, int tw, int th)
{
    vesk_logo_placement p;
    p.box_w = std::max(lw, tw);
    p.box_h = th + lh - 5;
    const int half = p.box_w / 2;
    if (layout == 2) {
        p.logo_x = half - lw / 2;
        p.logo_y = 0;
        p.text_x = half - tw / 2;
        p.text_y = lh - 5;
        p.box_x = 0;
        p.box_y = 0;
    } else if (layout == 1) {
        p.logo_x = half - lw / 2;
        p.logo_y = h - th - lh + 10;
        p.text_x = half - tw / 2;
        p.text_y = h - th;
        p.box_x = 0;
        p.box_y = h - p.box_h;
    } else {
        p.logo_x = w - half - lw / 2;
        p.logo_y = h - th - lh + 10;
        p.text_x = w - half - tw / 2;
        p.text_y = h - th;
        p.box_x = w - p.box_w;
        p.box_y = h - p.box_h;
    }
    return p;
}

vesk_frame_background::~vesk_frame_background()
{
    delete image;
}

int vesk_frame_background::redraw(int w, int h, int style, int color, int force)
{
    if (!force && image && width >= w && height >= h && style == prev_bgstyle && color == prev_bgcolor)
        return 0;
    const int nw = background_extent(w, width), nh = background_extent(h, height);
    delete image;
    image = new vesk_bitmap(nw, nh);
    width = nw;
    height = nh;
    paint_background_style(*image, nw, nh, style);
    prev_bgstyle = style;
    prev_bgcolor = color;
    builds++;
    return 1;
}
