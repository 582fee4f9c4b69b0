#ifndef VESK_LAYOUT_H
#define VESK_LAYOUT_H

// The main window's pane layout as a pure computation: the window's client
// size, the settings and the sizes the panes ask for go in; every pane's
// rectangle and visibility come out. Keeping it free of windows lets the
// whole table of layouts be tested without a display. Every width and height
// handed out is at least 1.

struct vesk_rect {
    int x = 0, y = 0, w = 1, h = 1;
    bool operator==(const vesk_rect &o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

struct vesk_layout_input {
    int width = 0, height = 0;        // client size (already defaulted to the last non-zero size)
    int layout = 0;                   // 0 "Embedded", 1 "Left Top", 2 "Left Bottom"
    bool logged_in = false;

    bool direction_pad = false;       // settings of the bars
    bool hint_bar = false;
    bool fkey_bar = false;
    bool popup_bar = false;
    bool status_bar = false;
    bool group_display = false;       // group display setting not off
    bool hp_bars = false, exp_display = false, enemy_bar = false;
    bool channel_window = false;
    int channel_height_percent = 30;
    int input_height = 24;

    bool automap_docked = true;
    bool automap_enabled = false;
    int automap_width = 1, automap_height = 1;

    int pad_min_width = 1, pad_min_height = 1;  // direction pad's minimum size
    int fkey_min_width = 1;                     // F-key bar's minimum width for a height of 46
    int group_height = 1;                       // group display's own height
};

struct vesk_layout_result {
    int left = 0, right = 0, bottom = 0;        // text column: L, R and B after the bottom bars

    bool direction_pad_shown = false;
    vesk_rect direction_pad;
    bool hint_bar_shown = false;
    vesk_rect hint_bar;

    bool automap_placed = false;                // docked automap placed in a left column
    vesk_rect automap;
    bool automap_frame_sized = false;           // floating automap: frame client size and pane
    vesk_rect automap_floating;

    bool group_placed = false;                  // group display placed in a left column
    vesk_rect group;

    bool fkey_bar_shown = false;
    vesk_rect fkey_bar;
    bool popup_bar_shown = false;
    vesk_rect popup_bar;
    bool status_bar_shown = false;
    vesk_rect status_bar;

    vesk_rect input;
    bool status_display_placed = false;         // none of its three parts on: left alone
    vesk_rect status_display;
    bool channel_shown = false;
    vesk_rect channel;
    vesk_rect main_display;
};

vesk_layout_result compute_layout(const vesk_layout_input &in);

#endif
