/*
 * Builds and drives a pad of movement buttons from one table of labels, commands, places and exit
 * bits. The buttons are children of the pad's parent, not of the pad, so moves, visibility and
 * theme changes must be passed on to each. They start hidden and blank; initial_setup fills them
 * in but leaves them disabled until enable() is called. Highlighting is separate and does not
 * affect whether a button can be clicked.
 */
#include "vesk_direction_buttons.h"

#include "vesk_command_button.h"

namespace {

struct direction {
    const char *label;
    const char *command;
    int x, y, w, h;
    int exit_bit; // -1: always highlighted
};

const direction directions[vesk_direction_buttons::button_count] = {
    {"Dn", "down", 0, 0, 48, 31, 9},    {"Up", "up", 49, 0, 48, 31, 8},
    {"NW", "nwest", 0, 33, 31, 31, 7},  {"N", "north", 33, 33, 31, 31, 0},
    {"NE", "neast", 66, 33, 31, 31, 1}, {"W", "west", 0, 66, 31, 31, 6},
    {"Out", "out", 33, 66, 31, 31, -1}, {"E", "east", 66, 66, 31, 31, 2},
    {"SW", "swest", 0, 99, 31, 31, 5},  {"S", "south", 33, 99, 31, 31, 4},
    {"SE", "seast", 66, 99, 31, 31, 3},
};

} // namespace

vesk_direction_buttons::vesk_direction_buttons(wxWindow *parent) : vesk_transparent_window(parent)
{
    for (int i = 0; i < button_count; i++) {
        const direction &d = directions[i];
        buttons[i] = new vesk_command_button(parent, wxID_ANY, "", "");
        buttons[i]->SetSize(d.w, d.h);
        buttons[i]->Show(false);
    }
}

void vesk_direction_buttons::initial_setup()
{
    for (int i = 0; i < button_count; i++)
        buttons[i]->setup(directions[i].label, directions[i].command, 0);
}

void vesk_direction_buttons::enable()
{
    for (vesk_command_button *b : buttons)
        b->set_enabled(1);
}

void vesk_direction_buttons::disable()
{
    for (vesk_command_button *b : buttons)
        b->set_enabled(0);
}

void vesk_direction_buttons::enable(int exit_set)
{
    for (int i = 0; i < button_count; i++) {
        const int bit = directions[i].exit_bit;
        // An exit_set of 17 (bits 0 and 4) lights N, S and Out; the bit < 0 test comes first, so
        // -1 is never used as a shift count.
        const int on = bit < 0 || (exit_set >> bit) & 1;
        if (buttons[i]->is_highlighted() != on)
            buttons[i]->highlight(on);
    }
}

void vesk_direction_buttons::change_theme()
{
    for (vesk_command_button *b : buttons)
        b->redraw_bitmaps();
}

void vesk_direction_buttons::resize()
{
    for (int i = 0; i < button_count; i++) {
        const direction &d = directions[i];
        buttons[i]->SetSize(x + d.x, y + d.y, d.w, d.h);
    }
}

void vesk_direction_buttons::show_handler(int show)
{
    // Placed before being shown, so no button appears at an old position.
    if (show)
        resize();
    for (vesk_command_button *b : buttons)
        b->Show(show != 0);
}
