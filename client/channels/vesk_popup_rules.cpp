/*
 * Plain integer arithmetic for choosing, sizing and placing popups and their buttons, with results
 * passed back through pointers and no state kept.
 */
#include "vesk_popup_rules.h"

#include <algorithm>

int popup_pick(int n, int bar_count, int menu_count, int *index)
{
    if (n < 1)
        return -1;
    if (n <= bar_count) {
        *index = n - 1;
        return 0;
    }
    // From here n counts within the menu-only windows: n = 3 with 2 bar windows becomes 1, which
    // is index 0.
    n -= bar_count;
    if (n <= menu_count) {
        *index = n - 1;
        return 1;
    }
    return -1;
}

void popup_client_size(int columns, int rows, int cw, int lh, int max_w, int max_h, int *w, int *h)
{
    *w = std::min(std::max(columns, 1) * cw, std::max(max_w, 1));
    *h = std::min(std::max(rows, 1) * lh + lh / 2, std::max(max_h, 1));
}

void popup_bring_on_screen(int *x, int *y, int w, int X, int Y)
{
    if (*x < 1 - w / 2 || *x >= X - w / 2)
        *x = 50;
    if (*y < 0 || *y >= Y - 20)
        *y = 50;
}

void popup_bar_button_place(int i, int x, int y, int h, int *bx, int *by, int *side)
{
    int s = std::max(h - 7, 1);
    *side = s;
    *bx = x + 4 + i * (s + 4);
    *by = y + 4;
}
