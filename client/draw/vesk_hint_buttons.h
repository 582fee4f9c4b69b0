#ifndef VESK_HINT_BUTTONS_H
#define VESK_HINT_BUTTONS_H

#include "vesk_transparent_window.h"

class vesk_command_button;

// The column of twelve command buttons that the server fills with suggested
// commands ("b" followed by the button number). Only enabled buttons are
// shown; a gap of 16 pixels opens before each run of them.
class vesk_hint_buttons : public vesk_transparent_window {
public:
    enum { button_count = 12, button_width = 97, button_height = 26, button_step = 33, gap = 16 };

    explicit vesk_hint_buttons(wxWindow *parent);

    // `tag` is the tag's name ("b3"): the payload's first line is the label,
    // the rest after the first newline the command. Numbers outside 1..12 and
    // names whose digits are followed by "t" are ignored.
    void setup_button(const char *tag, const char *text);
    void clear();
    void disable_cmd_buttons();
    // "Connect" and "Quit" on buttons 1 and 12 (after the connection closed).
    void enable_disconnected_buttons();
    void start_newbie_demo_mode_flashing();
    void change_theme() override;
    void resize() override;
    void show_handler(int show) override;
    static int get_min_xsize() { return 97; }

    vesk_command_button *button(int i) { return buttons[i]; }

private:
    void resize_lower();
    vesk_command_button *buttons[button_count];
};

#endif
