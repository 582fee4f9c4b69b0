/*
 * Keeps a button group's rectangle and shown flag, storing new values before calling the subclass
 * hook so the hook can read them.
 */
#include "vesk_transparent_window.h"

vesk_transparent_window::vesk_transparent_window(wxWindow *parent) : parent(parent) {}

vesk_transparent_window::~vesk_transparent_window() = default;

void vesk_transparent_window::SetSize(int x, int y, int w, int h)
{
    this->x = x;
    this->y = y;
    width = w;
    height = h;
    resize();
}

void vesk_transparent_window::Show(int show)
{
    shown = show;
    show_handler(show);
}
