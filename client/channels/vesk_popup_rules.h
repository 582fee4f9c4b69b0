#ifndef VESK_POPUP_RULES_H
#define VESK_POPUP_RULES_H

// The popup windows' arithmetic, apart from any window: which window
// Control-n toggles, the window size for a text size, where an opened window
// lands, where the bar puts its buttons, and the "&Windows" menu's slots.

// Control-n: n counts the bar windows from the newest, then the menu-only
// windows from the newest. Returns 0 (bar), 1 (menu-only) or -1 (none, also
// for n < 1) and the index within that list in *index.
int popup_pick(int n, int bar_count, int menu_count, int *index);

// Client size for a text size: (max(columns,1) x cw) by (max(rows,1) x lh + lh/2),
// held to max_w x max_h (the screen): every pixel of a window has a back
// buffer behind it, and a window larger than the screen shows nothing more.
void popup_client_size(int columns, int rows, int cw, int lh, int max_w, int max_h, int *w, int *h);

// An opened window is brought on screen: x becomes 50 when x < 1 - w/2 or
// x >= X - w/2, y becomes 50 when y < 0 or y >= Y - 20 (X x Y the screen).
void popup_bring_on_screen(int *x, int *y, int w, int X, int Y);

// The bar's i-th button (newest first) in a bar at x, y of height h: a square
// of side s = max(h - 7, 1) at (x + 4 + i (s + 4), y + 4).
void popup_bar_button_place(int i, int x, int y, int h, int *bx, int *by, int *side);

enum {
    VESK_POPUP_MENU_FIRST_ID = 12446,  // window entries 12446 .. 12461
    VESK_POPUP_MENU_ENTRIES = 16,
    VESK_POPUP_MENU_NOT_CONNECTED_ID = 12462,
    VESK_POPUP_MENU_RESET_ID = 12463,
};

#endif
