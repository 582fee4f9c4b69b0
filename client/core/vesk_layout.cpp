/*
 * Computes the pane rectangles by carving strips off the client area and giving the main display
 * what remains. L, R and B are the running left, right and bottom edges, and Y is the bottom of
 * the space above the input line. Each step uses the edges left by earlier ones, so reordering the
 * steps moves panes.
 */
#include "vesk_layout.h"

static int at_least_1(int v) { return v < 1 ? 1 : v; }

// Only the size is clamped; the position passes through unchanged and may be negative in a very
// small window.
static vesk_rect rect(int x, int y, int w, int h)
{
    vesk_rect r;
    r.x = x;
    r.y = y;
    r.w = at_least_1(w);
    r.h = at_least_1(h);
    return r;
}

vesk_layout_result compute_layout(const vesk_layout_input &in)
{
    vesk_layout_result out;
    const int W = in.width, H = in.height;
    int R = W, B = H;
    const bool map_in_column = in.automap_docked && in.automap_enabled;

    if (!in.automap_docked) {
        out.automap_frame_sized = true;
        out.automap_floating = rect(0, 0, in.automap_width, in.automap_height);
    }

    // Right column: direction pad above the hint bar.
    out.direction_pad_shown = in.direction_pad;
    out.hint_bar_shown = in.hint_bar;
    if (in.direction_pad || in.hint_bar) {
        const int mw = in.pad_min_width, mh = in.pad_min_height;
        // The column takes the pad's width plus 2 pixels on either side: with W 984 and mw 100, R
        // is 880 and the pad spans 882 to 982.
        R = W - mw - 4;
        int y = 2;
        if (in.direction_pad) {
            out.direction_pad = rect(W - mw - 2, 2, mw, mh);
            y = mh + 4;
        }
        if (in.hint_bar)
            out.hint_bar = rect(W - mw - 2, y, mw, H - y);
    }

    // Left column (layouts 1 and 2): the docked automap and the group display.
    if (in.layout == 1) {
        int y = 2, cw = 160;
        if (map_in_column) {
            out.automap_placed = true;
            out.automap = rect(2, 2, in.automap_width, in.automap_height);
            y = in.automap_height + 12;
            cw = in.automap_width;
        }
        if (in.group_display) {
            out.group_placed = true;
            out.group = rect(2, y, cw, in.group_height);
        }
    } else if (in.layout == 2) {
        // Here y is the group's bottom edge, since this column stacks upwards. With H 600 and a
        // map 200 high, the map starts at 398 and the group ends at 388.
        int y, cw = 160;
        if (map_in_column) {
            const int h = in.automap_height;
            out.automap_placed = true;
            out.automap = rect(2, H - h - 2, in.automap_width, h);
            y = H - h - 12;
            cw = in.automap_width;
        } else {
            y = H - 2;
            if (in.fkey_bar || in.popup_bar)
                y -= 46;
        }
        if (in.group_display) {
            const int g = in.group_height;
            out.group_placed = true;
            out.group = rect(2, y - g, cw, g);
        }
    }

    // The text starts 4 pixels beyond the column's width, so 164 goes with the group's default
    // width of 160.
    int L = 0;
    if (in.layout == 1 || in.layout == 2) {
        if (map_in_column)
            L = in.automap_width + 4;
        else if (in.group_display)
            L = 164;
    }
    if (R <= L)
        R = L + 1;

    // Bottom bars: F-key bar, then the popup button bar beside it.
    if (in.fkey_bar || in.popup_bar)
        B -= 46;
    int x = L;
    out.fkey_bar_shown = in.fkey_bar;
    if (in.fkey_bar) {
        out.fkey_bar = rect(L, B, in.fkey_min_width, 46);
        x = L + in.fkey_min_width;
    }
    out.popup_bar_shown = in.popup_bar;
    if (in.popup_bar)
        out.popup_bar = rect(x, B, W - x, 46);

    out.status_bar_shown = in.status_bar;
    if (in.status_bar) {
        B -= 21;
        out.status_bar = rect(L, B, R - L, 21);
    }

    const int T = R - L;
    const int I = in.input_height;
    out.input = rect(L, B - I, T, I);
    int Y = B - I;

    if (in.hp_bars || in.exp_display || in.enemy_bar) {
        // Only health and enemy bars together need a second row; experience alone adds none.
        const int sh = (in.hp_bars && in.enemy_bar) ? 42 : 21;
        out.status_display_placed = true;
        out.status_display = rect(L, Y - sh, T, sh);
        Y -= sh;
    }

    int c = 0;
    if (in.logged_in && in.channel_window) {
        // Multiplying before dividing keeps the integer percentage from truncating to zero: 30
        // percent of 500 gives 150, leaving 350 for the main display.
        c = at_least_1(in.channel_height_percent * Y / 100);
        out.channel_shown = true;
        out.channel = rect(L, 0, T, c);
    }
    out.main_display = rect(L, c, T, Y - c);

    out.left = L;
    out.right = R;
    out.bottom = B;
    return out;
}
