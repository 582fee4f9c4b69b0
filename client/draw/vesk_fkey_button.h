#ifndef VESK_FKEY_BUTTON_H
#define VESK_FKEY_BUTTON_H

#include <string>

#include "vesk_image_button.h"

// One function-key button: a small "F<n>" label in the corner and the text
// the server gave it, wrapped into two lines that fit the button. A click
// sends "f%02d" with the key number while the character is logged in (what
// the key does is the server's business).
class vesk_fkey_button : public vesk_image_button {
public:
    enum { max_command = 400, max_line = 7999 };

    vesk_fkey_button(wxWindow *parent, wxWindowID id, int key_number);

    // The text (empty when none; at most 400 characters), the ignored second
    // argument kept for the call's shape, and whether the text is shown.
    void setup(const char *text, const char *ignored, int enabled);
    void clear();
    // The bar on or off (the main window turns it on at login).
    void set_enable(int enabled);
    // Wraps `text` into line1 and line2 for the button's current width.
    void construct_formatted_display_string(const char *text);
    void redraw_bitmaps();
    void resize(int changed) override;
    void clicked_handler(wxCommandEvent &event);

    const char *get_command() const { return command; }
    const char *get_key_tag() const { return key_tag; }
    const std::string &get_line1() const { return line1; }
    const std::string &get_line2() const { return line2; }
    int is_fkey_enabled() const { return fkey_enabled; }

private:
    char command[max_command + 1];
    char key_tag[8];
    char key_label[8];
    int fkey_enabled = 0;
    std::string line1;
    std::string line2;
};

#endif
