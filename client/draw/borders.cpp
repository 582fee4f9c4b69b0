/*
 * Paints frames directly onto the caller's bitmap, one with fixed sides and one with sides chosen
 * by a bit mask. Neither function keeps state or fills the interior.
 */
#include "borders.h"

#include "vesk_bitmap.h"
#include "vesk_color.h"

void draw_thin_border(vesk_bitmap &bitmap, const vesk_color &color, int w, int h)
{
    bitmap.DrawLine(0, 1, 0, h - 1, color);
    bitmap.DrawLine(w - 1, 1, w - 1, h - 1, color);
    bitmap.DrawLine(1, 0, w - 1, 0, color);
    bitmap.DrawLine(1, h - 1, w - 1, h - 1, color);
    // The corners must come after the lines, which start one pixel in but run to the far end: with
    // w = 10 the top line covers x 1 to 9, so the right corner is already coloured.
    bitmap.DrawPixel(0, 0, vesk_BLACK);
    bitmap.DrawPixel(w - 1, 0, vesk_BLACK);
    bitmap.DrawPixel(0, h - 1, vesk_BLACK);
    bitmap.DrawPixel(w - 1, h - 1, vesk_BLACK);
}

void draw_strong_border(vesk_bitmap &bitmap, int w, int h, int sides, const vesk_color *color)
{
    // The lines run to w and h, one past the last pixel; the bitmap clips them.
    const vesk_color main = color ? *color : vesk_color(255, 255, 255);
    const vesk_color second = color ? *color : vesk_color(128, 128, 128);
    if (sides & STRONG_BORDER_LEFT) {
        bitmap.DrawLine(0, 0, 0, h, main);
        bitmap.DrawLine(1, 0, 1, h, second);
    }
    if (sides & STRONG_BORDER_RIGHT) {
        bitmap.DrawLine(w - 1, 0, w - 1, h, main);
        bitmap.DrawLine(w - 2, 0, w - 2, h, main);
    }
    if (sides & STRONG_BORDER_TOP)
        bitmap.DrawLine(0, 0, w, 0, main);
    if (sides & STRONG_BORDER_BOTTOM)
        bitmap.DrawLine(0, h - 1, w, h - 1, main);
}
