#ifndef BACKGROUNDS_H
#define BACKGROUNDS_H

class vesk_bitmap;

// The main window's background: one off-screen bitmap painted in one of five
// styles with the colours of the current background theme, drawn behind the
// panes. The patterns are painted once per rebuild, never per repaint.
//
// Style codes (the "theme_bg_setting" setting): 0 (and below) none (black),
// 1 solid, 2 maze 1, 3 maze 2, 4 bubbles; other codes paint maze 2.
enum {
    BG_STYLE_NONE = 0,
    BG_STYLE_SOLID = 1,
    BG_STYLE_MAZE1 = 2,
    BG_STYLE_MAZE2 = 3,
    BG_STYLE_BUBBLES = 4,
};

// Each paints the whole w x h bitmap in one style.
void paint_black_background(vesk_bitmap &bitmap, int w, int h);
void paint_solid_background(vesk_bitmap &bitmap, int w, int h);
void paint_maze1_background(vesk_bitmap &bitmap, int w, int h);
void paint_maze2_background(vesk_bitmap &bitmap, int w, int h);
void paint_circles_background(vesk_bitmap &bitmap, int w, int h);
void paint_background_style(vesk_bitmap &bitmap, int w, int h, int style);

// The bitmap's size along one axis for a window of `window` pixels and a
// stored bitmap of `stored` (-1 when there is none): the window's size
// rounded down to a multiple of 256, plus 256, or the stored size when that
// is larger. So the bitmap always has slack (500 -> 512, 512 -> 768,
// 1000 -> 1024, 1030 -> 1280), never shrinks, and a rebuild for a new style
// or colour at the same window size keeps its size.
int background_extent(int window, int stored);

// Where the logo (lw x lh) and the web address under it (tw x th) go in a
// window of w x h, by the layout setting: 2 "Left Bottom" top left, 1 "Left
// Top" bottom left, 0 "Embedded" (and any other value) bottom right. The box
// (max(lw, tw) wide, th + lh - 5 high) is where a click opens the web site.
struct vesk_logo_placement {
    int logo_x, logo_y;
    int text_x, text_y;
    int box_x, box_y, box_w, box_h;
};
vesk_logo_placement place_logo(int layout, int w, int h, int lw, int lh, int tw, int th);

// The bitmap with its bookkeeping: rebuilt only when the window grew past it
// or the style or colour changed (or when forced).
class vesk_frame_background {
public:
    vesk_frame_background() = default;
    vesk_frame_background(const vesk_frame_background &) = delete;
    vesk_frame_background &operator=(const vesk_frame_background &) = delete;
    ~vesk_frame_background();

    // Brings the bitmap up to date for a window of w x h; `style` and `color`
    // are the settings' codes (the colours come from the current background
    // theme). Returns 1 when it built a new bitmap.
    int redraw(int w, int h, int style, int color, int force);

    const vesk_bitmap *bitmap() const { return image; }
    int width = -1;
    int height = -1;
    int prev_bgstyle = -1;
    int prev_bgcolor = -1;
    int builds = 0;

private:
    vesk_bitmap *image = nullptr;
};

#endif
