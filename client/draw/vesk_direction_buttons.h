#ifndef VESK_DIRECTION_BUTTONS_H
#define VESK_DIRECTION_BUTTONS_H

#include "vesk_transparent_window.h"

class vesk_command_button;

// The pad of eleven movement buttons. The buttons whose exit exists in the
// current room are highlighted ("Out" always is); "dirs" on/off enables or
// disables the whole pad.
class vesk_direction_buttons : public vesk_transparent_window {
public:
    enum { button_count = 11 };

    explicit vesk_direction_buttons(wxWindow *parent);

    void initial_setup();
    void enable();
    void disable();
    // Highlights by the 10-bit exit set: bit 0 north, 1 north-east, 2 east,
    // 3 south-east, 4 south, 5 south-west, 6 west, 7 north-west, 8 up, 9 down.
    void enable(int exit_set);
    void change_theme() override;
    void resize() override;
    void show_handler(int show) override;
    static int get_min_xsize() { return 97; }
    static int get_min_ysize() { return 130; }

    // Buttons in the order of the table in the .cpp: down, up, north-west,
    // north, north-east, west, out, east, south-west, south, south-east.
    vesk_command_button *button(int i) { return buttons[i]; }

private:
    vesk_command_button *buttons[button_count];
};

#endif
