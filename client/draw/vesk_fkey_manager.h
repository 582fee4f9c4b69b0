#ifndef VESK_FKEY_MANAGER_H
#define VESK_FKEY_MANAGER_H

#include "vesk_transparent_window.h"

class vesk_fkey_button;

// The bar of the eight function-key buttons (keys 1..8). The server sets a
// button's text with the tag "bf" followed by its number.
class vesk_fkey_manager : public vesk_transparent_window {
public:
    enum { button_count = 8 };

    explicit vesk_fkey_manager(wxWindow *parent);

    // `tag` is the tag's name ("bf3"); the first line of `text` (leading
    // newlines skipped) becomes the button's text, or the button is cleared
    // when nothing is left. Numbers outside 1..8 are ignored.
    void setup_button(const char *tag, const char *text);
    void clear_buttons();
    void enable_buttons(int on);
    void change_theme() override;
    void resize() override;
    void show_handler(int show) override;
    // The bar's width for a height of h: eight squares of side h - 5, 3 apart.
    static int calc_min_xsize(int h) { return 8 * h - 10; }

    vesk_fkey_button *button(int i) { return buttons[i]; }

private:
    vesk_fkey_button *buttons[button_count];
};

#endif
