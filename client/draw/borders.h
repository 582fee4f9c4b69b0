#ifndef BORDERS_H
#define BORDERS_H

struct vesk_color;
class vesk_bitmap;

// A one-pixel frame in color along the edges of a w x h bitmap, with the four
// corner pixels black. Buttons and panes use it.
void draw_thin_border(vesk_bitmap &bitmap, const vesk_color &color, int w, int h);

// The frame bits of draw_strong_border: which sides get a two-pixel edge.
enum {
    STRONG_BORDER_TOP = 1,
    STRONG_BORDER_RIGHT = 2,
    STRONG_BORDER_BOTTOM = 4,
    STRONG_BORDER_LEFT = 8,
};

// A two-pixel frame on the sides given by the mask (bits above). Without a
// colour (null) the edges are white with a grey inner left column; with one,
// everything is that colour. The left side is drawn first, then right, top
// and bottom, so the top and bottom rows cover the ends of the columns.
void draw_strong_border(vesk_bitmap &bitmap, int w, int h, int sides, const vesk_color *color);

#endif
